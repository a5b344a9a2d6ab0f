/*
 * Turns a dollar amount into the text of a check's amount line. amount_in_words rounds the amount
 * once, splits the result into nine dollar digits and a cents text, and tries words, grouped
 * figures and plain figures in that order. Each attempt builds its text in a Line of its own and
 * gives up when that grows longer than the width, so the destination receives either a text that
 * fits or an empty one.
 */
#include "payroll/checks/amount_words.h"

#include <cstdlib>
#include <cstring>

#include "base/format.h"

namespace qx {

namespace {

// Words 1 to 19 end with one space; the tens words have none.
const char* word(int n) {
  static const char* const kOnes[20] = {
      "",          "One ",     "Two ",     "Three ",     "Four ",     "Five ",    "Six ",
      "Seven ",    "Eight ",   "Nine ",    "Ten ",       "Eleven ",   "Twelve ",  "Thirteen ",
      "Fourteen ", "Fifteen ", "Sixteen ", "Seventeen ", "Eighteen ", "Nineteen "};
  static const char* const kTens[10] = {"",      "",      "Twenty",  "Thirty", "Forty",
                                        "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};
  if (n < 20) return kOnes[n];
  // words_form passes 0 to 19 or a multiple of ten up to 90, so the units of a number such as 21
  // have to be asked for separately.
  return n % 10 == 0 ? kTens[n / 10] : "";
}

const char* const kGroupWords[3] = {"Million ", "Thousand ", ""};

// The result under construction: it may grow past the width before it is measured
// (the longest text is about 112 characters).
class Line {
 public:
  void append(const char* s) {
    size_t n = std::strlen(s);
    // Text past 127 characters is cut off, which keeps the last byte for the terminator.
    if (n > sizeof text_ - 1 - length_) n = sizeof text_ - 1 - length_;
    std::memcpy(text_ + length_, s, n);
    length_ += n;
    text_[length_] = '\0';
  }
  bool longer_than(int width) const { return length_ > static_cast<size_t>(width); }
  const char* text() const { return text_; }

 private:
  char text_[128] = {};
  size_t length_ = 0;
};

int digit(const char* digits, int i) { return digits[i] - '0'; }

bool words_form(const char* digits, const char* cents, int width, Line* line) {
  for (int g = 0; g < 3; ++g) {
    int h = digit(digits, 3 * g), t = digit(digits, 3 * g + 1), u = digit(digits, 3 * g + 2);
    if (h != 0) {
      line->append(word(h));
      line->append("Hundred ");
      if (line->longer_than(width)) return false;
    }
    // The teens are one word, so for 15 n takes the whole value and u becomes 0. With u at 0 an
    // extra space is added: 15 gives "Fifteen " and a second space, 21 gives "Twenty-One ", and an
    // empty group still gives one space, which is why 1215 begins with a blank.
    int n = 10 * t;
    if (t == 1) {
      n = 10 + u;
      u = 0;
    }
    line->append(word(n));
    if (n >= 20 && u != 0) line->append("-");
    if (u == 0) line->append(" ");
    line->append(word(u));
    if (n != 0 || u != 0 || h != 0) line->append(kGroupWords[g]);
    if (line->longer_than(width)) return false;
  }
  line->append(cents);
  return !line->longer_than(width);
}

bool figures_form(const char* digits, const char* cents, int width, Line* line) {
  for (int g = 0; g < 3; ++g) {
    int16_t group = static_cast<int16_t>(100 * digit(digits, 3 * g) +
                                         10 * digit(digits, 3 * g + 1) + digit(digits, 3 * g + 2));
    // A zero group is dropped together with its name: 1000215 gives "1 Million 215 ".
    if (group != 0) {
      char figures[8];
      format_to_buffer(figures, "%d ", group);
      line->append(figures);
      line->append(kGroupWords[g]);
      if (line->longer_than(width)) return false;
    }
  }
  line->append(cents);
  return !line->longer_than(width);
}

// Zero dollars are handled earlier in amount_in_words; here the loop would strip every digit and
// leave no figure.
bool digits_form(const char* digits, const char* cents, int width, Line* line) {
  while (*digits == '0') ++digits;
  line->append(digits);
  line->append(" ");
  line->append(cents);
  return !line->longer_than(width);
}

int16_t store(const Line& line, char* destination) {
  std::strcpy(destination, line.text());
  return 0;
}

int16_t fail(char* destination) {
  destination[0] = '\0';
  return -1;
}

}  // namespace

int16_t amount_in_words(double amount, char* destination, uint8_t width) {
  // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
  if (!(amount >= 0 && amount <= 999999999.99)) return fail(destination);
  char figures[32];
  int length = format_to_buffer(figures, "%0.02lf", amount);
  char cents[] = "And   /100";
  cents[4] = figures[length - 2];
  cents[5] = figures[length - 1];
  // Cutting at the decimal point keeps the dollars from being rounded a second time: 1215.75 gives
  // "1215" and cents 75, where formatting the amount without decimals would give 1216.
  figures[length - 3] = '\0';
  char digits[16];
  format_to_buffer(digits, "%09.0lf", std::strtod(figures, nullptr));
  // The cents text alone takes 10 characters.
  if (width <= 10) return fail(destination);

  Line line;
  if (std::strcmp(digits, "000000000") == 0) {
    line.append("No ");
    line.append(cents);
    return line.longer_than(width) ? fail(destination) : store(line, destination);
  }
  // A form that fails leaves its partial text behind, so the next one starts with a fresh Line.
  if (words_form(digits, cents, width, &line)) return store(line, destination);
  Line figures_line;
  if (figures_form(digits, cents, width, &figures_line)) return store(figures_line, destination);
  Line digits_line;
  if (digits_form(digits, cents, width, &digits_line)) return store(digits_line, destination);
  return fail(destination);
}

}  // namespace qx
