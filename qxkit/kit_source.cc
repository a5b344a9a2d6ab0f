/*
 * Turns kit text into sections and supplies the value parsers for what the sections hold.
 * parse_source cuts the text at newlines and hands each numbered line to a SourceParser, which
 * files it under the last section as a property, a row or part of a block. The parser remembers
 * the open block from line to line, so lines must arrive in order. Errors go to Diagnostics and
 * parsing continues, so one run can report several. Values keep their quotes and escapes until a
 * caller passes them to a helper such as decode_string.
 */
#include "qxkit/kit_source.h"

#include <cerrno>
#include <cstring>

#include "platform/platform.h"
#include "qxkit/kit_format.h"

namespace qx::kit {

void Diagnostics::error(const std::string& file, int line, const std::string& message) {
  messages_.push_back(file + ":" + std::to_string(line) + ": " + message);
}

// With duplicate keys the first one in the source wins. The pointer leads into properties, so
// adding a property may invalidate it.
const Property* Section::find(const std::string& key) const {
  for (const Property& p : properties) {
    if (p.key == key) return &p;
  }
  return nullptr;
}

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string trim(const std::string& s) {
  size_t b = 0;
  size_t e = s.size();
  while (b < e && is_blank(s[b])) ++b;
  while (e > b && is_blank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// The value without a trailing comment: a '#' preceded by a blank, outside quotes.
std::string strip_comment(const std::string& s) {
  bool quoted = false;
  for (size_t i = 0; i < s.size(); ++i) {
    // A backslash inside quotes takes the next character with it, so \" does not close the string
    // and "a \" # b" keeps its '#'.
    if (s[i] == '\\' && quoted) {
      ++i;
    } else if (s[i] == '"') {
      quoted = !quoted;
    } else if (s[i] == '#' && !quoted && (i == 0 || is_blank(s[i - 1]))) {
      return s.substr(0, i);
    }
  }
  return s;
}

// Builds the lines of one source into sections.
class SourceParser {
 public:
  SourceParser(const std::string& name, SourceFile* out, Diagnostics* d)
      : name_(name), out_(out), d_(d) {}

  // Sorts a line by its first non-blank character, then by '=' and a final ':'. The order of the
  // tests matters: '|' lines must be taken before block_ is cleared, and '=' is looked for before
  // ':', so "title = Total:" is a property with the value "Total:", not a block name.
  void line(const std::string& raw, int number) {
    std::string body = raw;
    if (!body.empty() && body.back() == '\r') body.pop_back();
    std::string t = trim(body);
    if (t.empty()) {
      block_ = nullptr;
      return;
    }
    if (t[0] == '#') return;  // comments do not end a block
    if (t[0] == '|') {
      block_line(body, number);
      return;
    }
    block_ = nullptr;
    if (t[0] == '[') {
      section(t, number);
      return;
    }
    if (current() == nullptr) {
      d_->error(name_, number, "text before the first [section]");
      return;
    }
    // s cannot be empty, so s.back() below is defined: t starts with a non-blank character other
    // than '#', and strip_comment keeps at least that one.
    std::string s = trim(strip_comment(t));
    size_t eq = s.find('=');
    if (eq != std::string::npos) {
      property(s, eq, number);
    } else if (s.back() == ':') {
      Section* sec = current();
      sec->blocks.push_back(Block{trim(s.substr(0, s.size() - 1)), number, {}});
      // push_back may move the blocks in memory, so the pointer is taken anew after each one.
      block_ = &sec->blocks.back();
    } else {
      current()->rows.push_back(TextLine{s, number});
    }
  }

 private:
  Section* current() { return out_->sections.empty() ? nullptr : &out_->sections.back(); }

  void block_line(const std::string& body, int number) {
    Section* sec = current();
    if (sec == nullptr) {
      d_->error(name_, number, "text before the first [section]");
      return;
    }
    if (block_ == nullptr) {
      sec->blocks.push_back(Block{"", number, {}});
      block_ = &sec->blocks.back();
    }
    size_t bar = body.find('|');
    std::string text = body.substr(bar + 1);
    while (!text.empty() && is_blank(text.back())) text.pop_back();
    block_->lines.push_back(TextLine{text, number});
  }

  // After a refused header the previous section stays current and receives the lines that follow;
  // the recorded error already makes parse_source return false.
  void section(const std::string& t, int number) {
    std::string s = trim(strip_comment(t));
    if (s.size() < 2 || s.back() != ']') {
      d_->error(name_, number, "a section header must end with ']'");
      return;
    }
    Section sec;
    sec.words = split_words(s.substr(1, s.size() - 2));
    sec.line = number;
    if (sec.words.empty()) {
      d_->error(name_, number, "empty section header");
      return;
    }
    out_->sections.push_back(std::move(sec));
  }

  void property(const std::string& s, size_t eq, int number) {
    Property p{trim(s.substr(0, eq)), trim(s.substr(eq + 1)), number};
    if (p.key.empty()) {
      d_->error(name_, number, "a property needs a name before '='");
      return;
    }
    current()->properties.push_back(std::move(p));
  }

  std::string name_;
  SourceFile* out_;
  Diagnostics* d_;
  Block* block_ = nullptr;
};

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool parse_source(const std::string& name, const std::string& text, SourceFile* out,
                  Diagnostics* diagnostics) {
  out->name = name;
  out->sections.clear();
  // The diagnostics may already hold errors from other sources; only a growing count marks this
  // one as failed.
  size_t before = diagnostics->messages().size();
  SourceParser parser(name, out, diagnostics);
  int number = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    ++number;
    // Skips the empty rest after a final newline: for "a\n" the second pass has start == end == 2.
    // Empty lines inside the text do reach the parser, where they end a block.
    if (!(end == text.size() && start == end)) parser.line(text.substr(start, end - start), number);
    start = end + 1;
  }
  return diagnostics->messages().size() == before;
}

// Reads at a running offset until read_at returns 0, so a short read is simply continued. The
// bytes gather in a local string, which leaves *text untouched on failure. Negative results are
// negated errno values, hence strerror(-fd).
bool read_whole_file(const std::string& path, std::string* text, std::string* error) {
  Platform& p = platform();
  // A device or a pipe may never end (or never open); a directory holds no text.
  if (p.is_directory(path.c_str()) ||
      (p.path_exists(path.c_str()) && !p.is_regular_file(path.c_str()))) {
    *error = fmt::format("cannot read {}: it is not a file", path);
    return false;
  }
  int fd = p.open_file(path.c_str(), kOpenRead);
  if (fd < 0) {
    *error = fmt::format("cannot open {}: {}", path, std::strerror(-fd));
    return false;
  }
  std::string result;
  char buf[65536];
  int64_t offset = 0;
  for (;;) {
    int64_t n = p.read_at(fd, buf, sizeof buf, offset);
    if (n < 0) {
      p.close_file(fd);
      *error = fmt::format("cannot read {}: {}", path, std::strerror(static_cast<int>(-n)));
      return false;
    }
    if (n == 0) break;
    result.append(buf, static_cast<size_t>(n));
    offset += n;
  }
  p.close_file(fd);
  *text = std::move(result);
  return true;
}

std::string printable_text(const std::string& text, size_t limit) {
  std::string r;
  // The limit counts input bytes, not printed ones: ESC [ 2 J with limit 2 gives \e[... and a
  // limit of 0 means none.
  const size_t n = limit && text.size() > limit ? limit : text.size();
  for (size_t i = 0; i < n; ++i) {
    const auto c = static_cast<uint8_t>(text[i]);
    if (c == 0x1b)
      r += "\\e";
    else if (c == '\\')
      r += "\\\\";
    else if (c >= 32 && c < 127)
      r += static_cast<char>(c);
    else
      r += fmt::format("\\x{:02x}", c);
  }
  if (n < text.size()) r += "...";
  return r;
}

bool parse_number(const std::string& text, int64_t low, int64_t high, int64_t* out) {
  std::string t = trim(text);
  if (t.empty()) return false;
  size_t i = 0;
  bool negative = false;
  if (t[0] == '-' || t[0] == '+') {
    negative = t[0] == '-';
    i = 1;
  }
  if (i == t.size()) return false;
  int64_t v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    v = v * 10 + (t[i] - '0');
    // Checked after each digit, this keeps v far from overflow however long the text is. It also
    // caps the size of the number whatever low and high allow.
    if (v > 4000000000LL) return false;
  }
  if (negative) v = -v;
  if (v < low || v > high) return false;
  *out = v;
  return true;
}

// Strips one pair of outer quotes, then replaces escapes from left to right. A lone '"' counts as
// an opening quote without an end and is refused.
bool decode_string(const std::string& value, std::string* out, std::string* error) {
  std::string v = value;
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') {
    v = v.substr(1, v.size() - 2);
  } else if (!v.empty() && v.front() == '"') {
    *error = "a quoted string must end with '\"'";
    return false;
  }
  std::string r;
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] != '\\') {
      r += v[i];
      continue;
    }
    if (++i == v.size()) {
      *error = "a '\\' must be followed by an escape letter";
      return false;
    }
    switch (v[i]) {
      case 'e':
        r += '\x1b';
        break;
      case 'r':
        r += '\r';
        break;
      case 'n':
        r += '\n';
        break;
      case 't':
        r += '\t';
        break;
      case 's':
        r += ' ';
        break;
      case '\\':
        r += '\\';
        break;
      case '"':
        r += '"';
        break;
      case 'x': {
        int hi = i + 1 < v.size() ? hex_digit(v[i + 1]) : -1;
        int lo = i + 2 < v.size() ? hex_digit(v[i + 2]) : -1;
        // A NUL byte would end the text early for a reader of C strings. For \x7f, hi is 7 and lo
        // is 15, giving 7 * 16 + 15 = 127.
        if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) {
          *error = "\\x needs two hex digits other than 00";
          return false;
        }
        r += static_cast<char>(hi * 16 + lo);
        i += 2;
        break;
      }
      default:
        *error = std::string("unknown escape \\") + v[i];
        return false;
    }
  }
  *out = std::move(r);
  return true;
}

std::vector<std::string> split_words(const std::string& text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_blank(text[i])) ++i;
    if (i == text.size()) break;
    std::string w;
    // A quote counts only at the start of a word, and the closing one ends the word at once:
    // "ab"cd gives ab and cd. Without a closing quote the word runs to the end of the text.
    if (text[i] == '"') {
      size_t end = text.find('"', i + 1);
      if (end == std::string::npos) end = text.size();
      w = text.substr(i + 1, end - i - 1);
      i = end + 1;
    } else {
      while (i < text.size() && !is_blank(text[i])) w += text[i++];
    }
    words.push_back(w);
  }
  return words;
}

bool parse_range(const std::string& text, int64_t low, int64_t high, int64_t* first,
                 int64_t* last) {
  // Searching from position 1 leaves a leading minus to the first number: "-5-3" splits into -5
  // and 3.
  size_t dash = text.find('-', 1);
  int64_t a;
  int64_t b;
  if (dash == std::string::npos) {
    if (!parse_number(text, low, high, &a)) return false;
    b = a;
  } else if (!parse_number(text.substr(0, dash), low, high, &a) ||
             !parse_number(text.substr(dash + 1), low, high, &b) || b < a) {
    return false;
  }
  *first = a;
  *last = b;
  return true;
}

}  // namespace qx::kit
