#include "base/text_helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace qx {
namespace {

TEST(TextHelpersTest, ALongTextIsShownByItsEnd) {
  const std::string long_name = std::string(70, 'A') + "/REGISTER.TXT";
  struct Case {
    std::string text;
    int width;
    std::string want;
  } cases[] = {
      {"REGISTER.TXT", 12, "REGISTER.TXT"},   // fits exactly
      {"REGISTER.TXT", 11, "...STER.TXT"},
      {long_name, 20, "...AAAA/REGISTER.TXT"},
      {"ABCDEF", 2, "...F"},                  // at least the mark and one character
      {"", 10, ""},
  };
  for (const Case& c : cases) {
    char out[64];
    EXPECT_EQ(shown_tail(c.text.c_str(), c.width, out, sizeof out), c.want) << c.text;
  }
  char small[8];  // the buffer bounds the width as well
  EXPECT_STREQ(shown_tail(long_name.c_str(), 40, small, sizeof small), "....TXT");
  char tiny[4] = "xyz";
  EXPECT_STREQ(shown_tail(long_name.c_str(), 40, tiny, sizeof tiny), "");
}

}  // namespace
}  // namespace qx
