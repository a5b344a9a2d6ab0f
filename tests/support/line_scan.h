// Reading one line of printed text from left to right against a fixed layout: a run
// of spaces, a caption, so many digits, a field of so many characters. Each step takes
// what it reads and says whether the line went on that way; a step that fails takes
// nothing. Tests read reports back with it where a regular expression would do the
// same job at many times the build cost.
#ifndef QX_TESTS_SUPPORT_LINE_SCAN_H_
#define QX_TESTS_SUPPORT_LINE_SCAN_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace qx::testing {

class LineScan {
 public:
  static constexpr size_t kAny = std::string_view::npos;

  explicit LineScan(std::string_view line) : line_(line) {}

  // Where the scan stands, and the text read since an earlier position.
  size_t pos() const { return at_; }
  std::string since(size_t mark) const { return std::string(line_.substr(mark, at_ - mark)); }
  bool at_end() const { return at_ == line_.size(); }

  // Exactly `text`.
  bool text(std::string_view text) {
    if (line_.substr(at_, text.size()) != text) return false;
    at_ += text.size();
    return true;
  }

  // One character of `set`.
  bool one_of(std::string_view set) {
    if (at_ == line_.size() || set.find(line_[at_]) == std::string_view::npos) return false;
    ++at_;
    return true;
  }

  // From `min` to `max` digits, as many as there are.
  bool digits(size_t min, size_t max, std::string* out = nullptr) {
    return run(min, max, out, [](char c) { return c >= '0' && c <= '9'; });
  }

  // `min` spaces or more, as many as there are.
  bool spaces(size_t min = 1) {
    return run(min, kAny, nullptr, [](char c) { return c == ' '; });
  }

  // A word: one character or more up to the next white space.
  bool word(std::string* out) { return run(1, kAny, out, is_not_space); }

  // Exactly `n` characters that are not white space.
  bool word_of(size_t n, std::string* out) { return run(n, n, out, is_not_space); }

  // Exactly `n` characters of any kind but a line end.
  bool chars(size_t n, std::string* out = nullptr) {
    if (line_.size() - at_ < n) return false;
    std::string_view field = line_.substr(at_, n);
    if (field.find_first_of("\r\n") != std::string_view::npos) return false;
    if (out) *out = std::string(field);
    at_ += n;
    return true;
  }

  // One space or more and then `n` characters; where the line is too short for all the
  // spaces to go before the field, the last of them count as its first characters.
  bool spaced_chars(size_t n, std::string* out) {
    size_t from = at_;
    if (!spaces(1)) return false;
    for (size_t gap = at_ - from; gap >= 1; --gap) {
      at_ = from + gap;
      if (chars(n, out)) return true;
    }
    at_ = from;
    return false;
  }

  // Nothing more on the line but spaces.
  bool blank_to_end() {
    size_t from = at_;
    spaces(0);
    if (at_end()) return true;
    at_ = from;
    return false;
  }

 private:
  static bool is_not_space(char c) {
    return std::string_view(" \t\n\v\f\r").find(c) == std::string_view::npos;
  }

  template <typename Accept>
  bool run(size_t min, size_t max, std::string* out, Accept accept) {
    size_t end = at_;
    while (end < line_.size() && end - at_ < max && accept(line_[end])) ++end;
    if (end - at_ < min) return false;
    if (out) *out = std::string(line_.substr(at_, end - at_));
    at_ = end;
    return true;
  }

  std::string_view line_;
  size_t at_ = 0;
};

}  // namespace qx::testing

#endif  // QX_TESTS_SUPPORT_LINE_SCAN_H_
