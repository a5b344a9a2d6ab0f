/*
 * Pins the exact text of the formatter by comparing whole strings. The conversion tests go through
 * fmt() and so through the buffer form; the last test calls format() with a sink of its own, to
 * check the returned count and a text that takes several pieces.
 */
#include "base/format.h"

#include <gtest/gtest.h>

#include <string>

namespace qx {
namespace {

// The array form of format_to_buffer() takes the capacity from buf, so a text of more than 511
// characters would come back cut.
template <typename... Args>
std::string fmt(const char* f, const Args&... args) {
  char buf[512];
  format_to_buffer(buf, f, args...);
  return buf;
}

TEST(FormatTest, IntegersStringsAndCharacters) {
  // The texts are made while the table is built, because the rows pass different numbers and types
  // of arguments.
  struct Case {
    std::string got, want;
  } cases[] = {
      {fmt("%-5d|", 42), "42   |"},
      {fmt("%5s", "abc"), "  abc"},
      {fmt("%.2s", "abc"), "ab"},
      {fmt("%c", 65), "A"},
      {fmt("%X", 5), "X"},  // an unknown conversion is the character itself, no argument
      {fmt("%X%d", 5), "X5"},
      {fmt("%04x", 10), "000a"},
      {fmt("%*r|", 0, '-'), "|"},
      {fmt("%*r", 5, '-'), "-----"},
      {fmt("%-3r|", '*'), "   |"},
      {fmt("%05d", -42), "00-42"},
      {fmt("%.2d", 12345), "12"},
      {fmt("%d", 40000), "-25536"},  // 16-bit unless "l"
      {fmt("%ld", 40000), "40000"},
      {fmt("%u", -1), "65535"},
      {fmt("%lu", -1), "4294967295"},
      {fmt("%o", 8), "10"},
      {fmt("%x", 255), "ff"},
      {fmt("%d", -32768), "-32768"},
      {fmt("%ld", INT32_MIN), "-2147483648"},
      {fmt("%%"), "%"},
      {fmt("%5%"), "    %"},
      {fmt("%s"), ""},           // a missing argument is the empty text
      {fmt("%d"), "0"},          // or 0
      {fmt("%s", 12), ""},       // a number where a text is expected
      {fmt("%-*.*s|", 6, 3, "abcdef"), "abc   |"},
      {fmt("%02.2d", 7), "07"},
      {fmt("abc%"), "abc"},      // a format that ends inside a conversion
      {fmt("%s%s%02d%010ld", "QXPY", "01", 3, 42L), "QXPY01030000000042"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// Half a unit of the last digit is added in binary and the rest is cut off, so a result can depend
// on how the sum falls. "%g" counts significant digits and keeps trailing zeros: 1.5 gives
// 1.50000.
TEST(FormatTest, FloatingPointRoundsAtTheLastDigit) {
  struct Case {
    const char* format;
    double value;
    const char* want;
  } cases[] = {
      {"%.2lf", 9.995, "10.00"},
      {"%.0lf", 0.5, "1"},
      {"%.2lf", 0.006, "0.01"},
      {"%.2lf", 0.004, "0.00"},
      {"%e", 0.0, "0.000000e+00"},
      {"%g", 1.5, "1.50000"},
      {"%g", 100.0, "100.000"},
      {"%lf", 3.25, "3.250000"},
      {"%.2f", -1234.5, "-1234.50"},
      {"%10.2f", -3.14159, "     -3.14"},
      {"%010.2f", 2.5, "0000002.50"},
      {"%-8.1f|", 2.25, "2.2     |"},  // 2.25 + 0.05 lands just below 2.3
      {"%.3f", 0.0123, "0.012"},
      {"%.2f", 0.0001, "0.00"},
      {"%.2f", 0.0, "0.00"},
      {"%.0f", 0.0, "0"},
      {"%.0f", 0.3, "0"},  // no trailing point: "0", never "0."
      {"%.0f", 7.0, "7"},
      {"%.1f", 99.96, "100.0"},
      {"%e", 123456.0, "1.234560e+05"},
      {"%.2e", 1.0e-120, "1.00e-120"},
      {"%g", 0.00001, "1.00000e-05"},
      {"%.2f", 12345678901234567890.0, "12345678901234560000.00"}  // digits from the 17th on are 0,
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fmt(c.format, c.value), c.want) << c.format << " of " << c.value;
  }
}

// Infinities must return before the value is scaled into [1, 10), which would never end for them.
// A nan returns before the sign is looked at, so its text carries none.
TEST(FormatTest, NonFiniteValuesDoNotHang) {
  EXPECT_EQ(fmt("%.2f", 1.0 / 0.0), "inf");
  EXPECT_EQ(fmt("%.2f", -1.0 / 0.0), "-inf");
  EXPECT_EQ(fmt("%.2f", 0.0 / 0.0), "nan");
}

// Six bytes hold five characters and the NUL, one byte only the NUL. The result is the length
// stored, not the 10 or 5 characters produced.
TEST(FormatTest, BufferIsCutToItsCapacity) {
  char small[6];
  EXPECT_EQ(format_to_buffer(small, "%s", "abcdefghij"), 5);
  EXPECT_STREQ(small, "abcde");
  char tiny[1];
  EXPECT_EQ(format_to_buffer(tiny, "%d", 12345), 0);
  EXPECT_STREQ(tiny, "");
}

TEST(FormatTest, CountIncludesPadding) {
  std::string got;
  auto sink = [](void* ctx, const char* d, size_t n) {
    static_cast<std::string*>(ctx)->append(d, n);
  };
  FormatArg args[] = {FormatArg(7)};
  // Two brackets and a field of four columns make 6.
  EXPECT_EQ(format(sink, &got, "[%4d]", args, 1), 6);
  EXPECT_EQ(got, "[   7]");
  // Longer than the 256 bytes that Output gathers, so the sink is called several times; a piece
  // lost, repeated or out of place would show in the joined text.
  std::string big(1000, 'x');
  FormatArg bigarg[] = {FormatArg(big.c_str())};
  got.clear();
  EXPECT_EQ(format(sink, &got, "%s", bigarg, 1), 1000);
  EXPECT_EQ(got, big);
}

}  // namespace
}  // namespace qx
