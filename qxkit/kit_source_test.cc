/*
 * Checks the lexical layer from strings in memory, without any files. The first two tests drive
 * parse_source, one with a source that uses each kind of line and one with sources that must fail
 * at a known line; the other two call the value helpers directly. Tables of cases print the
 * failing text, so a new case needs only a new row.
 */
#include "qxkit/kit_source.h"

#include <gtest/gtest.h>

namespace qx::kit {
namespace {

TEST(KitSourceTest, SplitsSectionsPropertiesRowsAndBlocks) {
  const char* text =
      "# heading comment\n"
      "[file 1 \"Pay types\"]\n"
      "path = 1   # the data folder\n"
      "name = \"a # b\"\n"
      "  16  T  6  S  number   # a row\n"
      "picture at row 3:\n"
      "|Date @wd....\n"
      "# a comment inside the block\n"
      "|  # not a comment\n"
      "\n"
      "|second block\n"
      "[next]\n";
  Diagnostics d;
  SourceFile f;
  ASSERT_TRUE(parse_source("t.kit", text, &f, &d));
  ASSERT_EQ(f.sections.size(), 2u);
  const Section& s = f.sections[0];
  EXPECT_EQ(s.words, (std::vector<std::string>{"file", "1", "Pay types"}));
  EXPECT_EQ(s.line, 2);
  ASSERT_EQ(s.properties.size(), 2u);
  EXPECT_EQ(s.find("path")->value, "1");
  EXPECT_EQ(s.find("name")->value, "\"a # b\"");
  ASSERT_EQ(s.rows.size(), 1u);
  EXPECT_EQ(s.rows[0].text, "16  T  6  S  number");
  EXPECT_EQ(s.rows[0].line, 5);
  ASSERT_EQ(s.blocks.size(), 2u);
  EXPECT_EQ(s.blocks[0].name, "picture at row 3");
  ASSERT_EQ(s.blocks[0].lines.size(), 2u);
  EXPECT_EQ(s.blocks[0].lines[0].text, "Date @wd....");
  EXPECT_EQ(s.blocks[0].lines[1].text, "  # not a comment");
  EXPECT_EQ(s.blocks[0].lines[1].line, 9);
  EXPECT_EQ(s.blocks[1].name, "");
  EXPECT_EQ(s.blocks[1].lines[0].text, "second block");
}

TEST(KitSourceTest, ReportsTheLineOfEveryLexicalError) {
  struct Case {
    const char* text;
    int line;
    const char* said;
  } cases[] = {
      {"stray text\n", 1, "before the first [section]"},
      {"[a]\n[b\n", 2, "must end with ']'"},
      {"[a]\nx = 1\n = 2\n", 3, "needs a name"},
      {"# c\n\n[]\n", 3, "empty section"},
  };
  for (const Case& c : cases) {
    Diagnostics d;
    SourceFile f;
    EXPECT_FALSE(parse_source("t.kit", c.text, &f, &d)) << c.text;
    ASSERT_FALSE(d.messages().empty());
    // rfind with position 0 can match only at the start, so this tests for the prefix "t.kit:LINE:
    // ".
    EXPECT_EQ(d.messages()[0].rfind("t.kit:" + std::to_string(c.line) + ": ", 0), 0u)
        << d.messages()[0];
    EXPECT_NE(d.messages()[0].find(c.said), std::string::npos) << d.messages()[0];
  }
}

// The values are C++ literals, so each backslash is doubled: "\\x00" is the four characters \x00.
// Refused cases must also give a reason.
TEST(KitSourceTest, DecodesStringsAndRefusesBadEscapes) {
  struct Case {
    const char* value;
    const char* decoded;  // null: refused
  } cases[] = {
      {"\\e[H\\e[2J", "\x1b[H\x1b[2J"},
      {"\"  two  \"", "  two  "},
      {"\\x7f", "\x7f"},
      {"a\\sb\\\\c\\\"", "a b\\c\""},
      {"\\x00", nullptr},
      {"\\q", nullptr},
      {"\"open", nullptr},
      {"end\\", nullptr},
  };
  for (const Case& c : cases) {
    std::string out;
    std::string why;
    bool ok = decode_string(c.value, &out, &why);
    if (c.decoded == nullptr) {
      EXPECT_FALSE(ok) << c.value;
      EXPECT_FALSE(why.empty());
    } else {
      EXPECT_TRUE(ok) << c.value << ": " << why;
      EXPECT_EQ(out, c.decoded);
    }
  }
}

TEST(KitSourceTest, NumbersAndRanges) {
  int64_t v = 0;
  EXPECT_TRUE(parse_number(" 42 ", 0, 99, &v));
  EXPECT_EQ(v, 42);
  EXPECT_FALSE(parse_number("100", 0, 99, &v));
  EXPECT_FALSE(parse_number("4x", 0, 99, &v));
  EXPECT_FALSE(parse_number("", 0, 99, &v));
  // Refused although high would allow it: at the tenth digit the running value is 9999999999, past
  // the fixed cap of 4000000000 in parse_number.
  EXPECT_FALSE(parse_number("99999999999999", 0, INT64_MAX, &v));
  int64_t a = 0, b = 0;
  EXPECT_TRUE(parse_range("0-31", 0, 31, &a, &b));
  EXPECT_EQ(b, 31);
  EXPECT_TRUE(parse_range("5", 0, 31, &a, &b));
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 5);
  // Both numbers are in range here, but the end lies before the start; in the next case the end
  // itself is out of range.
  EXPECT_FALSE(parse_range("7-3", 0, 31, &a, &b));
  EXPECT_FALSE(parse_range("0-32", 0, 31, &a, &b));
}

}  // namespace
}  // namespace qx::kit
