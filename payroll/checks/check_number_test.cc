#include "payroll/checks/check_number.h"

#include <gtest/gtest.h>

#include <string>

namespace qx {
namespace {

std::string incremented(const std::string& number, int width = kCheckNumberWidth) {
  char text[kLongestTextRule + 2] = {};
  number.copy(text, number.size());
  increment_check_number(text, width);
  return text;
}

TEST(CheckNumberTest, CountsUpFromTheRightEnd) {
  struct Case {
    const char* number;
    const char* want;
  } cases[] = {
      {"   10001", "   10002"}, {"    9999", "   10000"},  // the space in front takes the carry
      {"99999999", "       1"},                            // out of positions: "1" in the last one
      {"A0000099", "A0000100"},                            // a letter ends the carry
      {"0000009A", "000009A1"},  // a letter at the end: the rest moves left
      {"A9999999", "10000000"},  // the letter is the first position: it becomes "1"
      {"  12.99 ", "  12.991"},  // a trailing space counts as 0
      {"  12.999", "  13.000"},  // a "." is passed over
      {"        ", "       1"}, {"10001", "   10002"},  // a shorter text stands right-aligned
      {"", "       1"},
  };
  for (const Case& c : cases) EXPECT_EQ(incremented(c.number), c.want) << '"' << c.number << '"';
  EXPECT_EQ(incremented("9", 1), "1");
  EXPECT_EQ(incremented("12345", 0), "12345");  // no width: nothing to count
}

std::string reversed(const std::string& name, int length = 25) {
  char text[kLongestTextRule + 2] = {};
  name.copy(text, name.size());
  reverse_name(text, length);
  return text;
}

TEST(CheckNumberTest, NamesAreTurnedRoundAtTheirComma) {
  struct Case {
    const char* name;
    const char* want;
  } cases[] = {
      {"SMITH,JOHN               ", "JOHN SMITH               "},
      {"SMITH, JOHN              ", " JOHN SMITH              "},  // the space stays in front
      {"O'NEIL,MARY ANN          ", "MARY ANN O'NEIL          "},
      {"SMITH,JOHN,JR            ", "JOHN,JR SMITH            "},  // the first comma
      {"SMITH,                   ", " SMITH                   "},
      {"JOHN SMITH               ", "JOHN SMITH               "},  // no comma
      {"SMITH ,JOHN              ", "SMITH ,JOHN              "},  // a space before it
      {",JOHN                    ", ",JOHN                    "},  // the comma first
      {"                         ", "                         "},
  };
  for (const Case& c : cases) EXPECT_EQ(reversed(c.name), c.want) << '"' << c.name << '"';
  EXPECT_EQ(reversed("A,B", 2), "A,B");  // lengths below 3 are left alone
  EXPECT_EQ(reversed("A,B", 3), "B A");
}

}  // namespace
}  // namespace qx
