// Pictures compiled into screen and layout items: where texts, lines and fields land,
// which bytes a field gets, repeated screens, and the errors an author can make.
#include "qxkit/kit_picture.h"

#include <gtest/gtest.h>

#include "base/byte_order.h"
#include "data/layout_item.h"
#include "qxkit/kit_layouts.h"
#include "qxkit/kit_screens.h"

namespace qx::kit {
namespace {

// The cases rely on these fields: 17 is a text that gives D1.17 its type, 16 serves the layout
// test, and 290 has two raw bytes, so that D1.290 must be refused.
const char kDictionary[] =
    "[work]\npath = 1\n"
    "[file 1 Employees]\npath = 1\ncapacity = 5\n"
    "[data 1]\n16 T 6 S number\n17 T 25 - name\n41 Y 1 - kind\n290 B 2 - union\n";

// Gives each test a parsed dictionary and a program that opens file 1. The helpers compile kit
// text held in a string, and item() then looks up results by their place.
class PictureTest : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so the tests can take dict_ as filled.
  void SetUp() override {
    SourceFile src;
    ASSERT_TRUE(parse_source("dictionary.kit", kDictionary, &src, &d_));
    ASSERT_TRUE(parse_dictionary(src, &dict_, &d_)) << d_.messages()[0];
    program_.number = 17;
    program_.opens = {1};
  }

  // Both the source reader and the screen compiler report into d_, which is not cleared here. A
  // loop over bad inputs must therefore reset d_ before each case, or errors() would still hold
  // the messages of the case before.
  bool screens(const std::string& text, ProgramScreens* out) {
    SourceFile src;
    if (!parse_source("s.kit", text, &src, &d_)) return false;
    return parse_screens(src, program_, dict_, "QXPY", out, &d_);
  }

  bool layouts(const std::string& text, std::vector<Report>* out) {
    SourceFile src;
    if (!parse_source("l.kit", text, &src, &d_)) return false;
    return parse_layouts(src, program_, dict_, "QXPY", out, &d_);
  }

  std::string errors() const {
    std::string s;
    for (const std::string& m : d_.messages()) s += m + "\n";
    return s;
  }

  // The type is part of the search because several items can share a place: a field and its
  // validation both stand at the field's row and column. The pointer goes into the vector and
  // holds only while that is unchanged.
  const LayoutItem* item(const std::vector<LayoutItem>& items, int set, int type, int row,
                         int col) {
    for (const LayoutItem& it : items) {
      if (it.set() == set && it.type() == type && it.row() == row && it.column() == col) return &it;
    }
    return nullptr;
  }

  Diagnostics d_;
  Dictionary dict_;
  ProgramInfo program_;
};

// One picture shows all the placing rules at once. Its first line is row 3 and its first character
// column 0, so the third line is row 5.
TEST_F(PictureTest, ScreenTextsLinesAndFieldsStandWhereThePictureHasThem) {
  ProgramScreens p;
  ASSERT_TRUE(
      screens("[screen 1]\n"
              "picture at row 3:\n"
              "|  Name @n" +
                  std::string(23, '.') + " Mail @@ home\n" +
                  "|  ~~~~~~~~\n"
                  "|  Flag (Y/N) @f  Sort @s\n"
                  "@n = screen=4 D1.17\n"
                  "@f = screen=4 V10 T upper width=1 list=Y|N\n"
                  "@s = screen=4 V1 D nosign width=1 range=1..4\n",
              &p))
      << errors();
  const LayoutItem* name = item(p.items, 1, kItemText, 3, 2);
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(name->bytes + kItemTextByte), "Name");
  // The marker starts at column 7 and is 25 wide ('@', the tag and 23 dots), so it ends at 31;
  // after one blank the text starts at 33.
  const LayoutItem* mail = item(p.items, 1, kItemText, 3, 33);
  ASSERT_NE(mail, nullptr) << "texts after a field keep their columns";
  EXPECT_STREQ(reinterpret_cast<const char*>(mail->bytes + kItemTextByte), "Mail @ home");
  const LayoutItem* line = item(p.items, 1, kItemFill, 4, 2);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->bytes[kItemEndRowByte], 4);
  // Eight '~' from column 2 end at 2 + 8 - 1 = 9, on the row where they began.
  EXPECT_EQ(line->bytes[kItemEndColumnByte], 9);
  EXPECT_EQ(line->bytes[kItemFillCharByte], '~');

  // screen=4 puts the field into set 4, while its row and column still come from the picture of
  // screen 1.
  const LayoutItem* field = item(p.items, 4, kItemValue, 3, 7);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->variable_number(), 17);
  // The length of 5 takes in the zero behind the four module letters, which a plain C string
  // comparison would not check.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(field->bytes + kItemModuleByte), 5),
            std::string("QXPY\0", 5));
  EXPECT_EQ(field->file_number(), 1);
  EXPECT_EQ(field->record_type(), 2);
  EXPECT_EQ(field->source(), 'D');
  EXPECT_EQ(field->width(), 25);
  // The legend gives no type, so this T comes from the dictionary.
  EXPECT_EQ(field->data_type(), 'T');
  EXPECT_EQ(field->bytes[kItemEntryKindByte], 'I');
  EXPECT_EQ(field->bytes[kItemScreenOptionByte], 'D');
  EXPECT_EQ(field->bytes[kItemCheckByte], 'N');

  const LayoutItem* flag = item(p.items, 4, kItemValue, 5, 13);
  ASSERT_NE(flag, nullptr);
  // width=1 wins over the marker, which is two columns wide.
  EXPECT_EQ(flag->width(), 1);
  EXPECT_EQ(flag->bytes[kItemPrintOptionByte], 'H');
  EXPECT_EQ(flag->bytes[kItemCheckByte], 'Y');
  // The allowed answers stand in an item of their own at the same place as the field, with a bar
  // after each entry.
  const LayoutItem* list = item(p.items, 4, kItemValidation, 5, 13);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->bytes[kItemListCountByte], 2);
  EXPECT_STREQ(reinterpret_cast<const char*>(list->bytes + kItemListEntriesByte), "Y|N|");
  const LayoutItem* sort = item(p.items, 4, kItemValue, 5, 22);
  ASSERT_NE(sort, nullptr);
  // With no decimals the format byte holds the sign flag alone.
  EXPECT_EQ(sort->format_flags(), kFormatNoSignColumn);
  const LayoutItem* range = item(p.items, 4, kItemValidation, 5, 22);
  ASSERT_NE(range, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(range->bytes + kItemLowBoundByte), "1");
  EXPECT_STREQ(reinterpret_cast<const char*>(range->bytes + kItemHighBoundByte), "4");

  // The block: header first with its record count and one slot per 'V' field, then
  // every screen's header before its items, all in key order.
  EXPECT_EQ(p.items[0].set(), 0);
  // The count includes the header itself.
  EXPECT_EQ(get_be16(p.items[0].bytes + 8), p.items.size());
  // Two slots for three fields: @f and @s are variables, while @n reads a data field and needs
  // none.
  EXPECT_EQ(get_be16(p.items[0].bytes + 10), 2);
  // Strictly smaller also rules out two items with the same four key bytes. The loop starts at 2,
  // so the block header is not compared.
  for (size_t i = 2; i < p.items.size(); ++i) {
    EXPECT_LT(std::memcmp(p.items[i - 1].bytes, p.items[i].bytes, 4), 0) << i;
  }
  // Screen 4 has no section of its own; being named by screen=4 is enough to give it a header.
  EXPECT_NE(item(p.items, 4, kItemSetHeader, 0, 0), nullptr);
}

// Both tags stand on 14 rows, 4 to 17. Each tag becomes one value item at its first place, and its
// other places go into repetition records.
TEST_F(PictureTest, ATagStandingTwiceMakesARepeatedScreen) {
  std::string rows;
  for (int r = 0; r < 14; ++r) rows += "|  @n. @m..\n";
  ProgramScreens p;
  ASSERT_TRUE(
      screens("[screen 2]\npicture at row 4:\n" + rows + "@n = V1 I show\n@m = V2 T show\n", &p))
      << errors();
  const LayoutItem* first = item(p.items, 2, kItemValue, 4, 2);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->bytes[kRepeatedItemByte], 1);
  const LayoutItem* rep = item(p.items, 2, kItemRepetition, 4, 2);
  ASSERT_NE(rep, nullptr);
  // 14 places less the first, which the value item itself holds.
  EXPECT_EQ(rep->bytes[kItemRepeatCountByte], 13);
  EXPECT_EQ(rep->bytes[9], 5);  // position 2: row 5, column 2
  EXPECT_EQ(rep->bytes[10], 2);
  // The continuation is keyed one column further, at 3, so that its key differs from that of the
  // first record. Its first position is the 14th place, in row 17.
  const LayoutItem* more = item(p.items, 2, kItemRepetition, 4, 3);
  ASSERT_NE(more, nullptr) << "position 14 continues in the next record";
  EXPECT_EQ(more->bytes[9], 17);
  // Only the first place of each tag is an item.
  int values = 0;
  // Adds 1 for each value item; the 28 markers must come down to two.
  for (const LayoutItem& it : p.items) values += it.type() == kItemValue;
  EXPECT_EQ(values, 2);
}

// A list ending in '|' also accepts the empty answer; an empty entry anywhere else, or
// a list of the empty entry alone, is an authoring error.
TEST_F(PictureTest, ATrailingBarListsTheEmptyAnswer) {
  ProgramScreens p;
  ASSERT_TRUE(screens("[screen 1]\npicture at row 3:\n|  @f\n@f = V1 T width=1 list=Y|N|\n", &p))
      << errors();
  const LayoutItem* list = item(p.items, 1, kItemValidation, 3, 2);
  ASSERT_NE(list, nullptr);
  // The empty answer counts as an entry: Y, N and the blank.
  EXPECT_EQ(list->bytes[kItemListCountByte], 3);
  // The blank answer as the form entry checks it: the field's width of blanks.
  EXPECT_STREQ(reinterpret_cast<const char*>(list->bytes + kItemListEntriesByte), "Y|N| |");
  // In "|" and "|Y" the first entry is empty and a bar follows it; in "Y||N" the empty entry is in
  // the middle. Only an empty entry at the very end, behind another one, is accepted.
  for (const char* bad : {"list=|", "list=Y||N", "list=|Y"}) {
    d_ = Diagnostics{};
    ProgramScreens q;
    EXPECT_FALSE(screens(std::string("[screen 1]\npicture at row 3:\n|  @f\n@f = V1 T width=1 ") +
                             bad + "\n",
                         &q))
        << bad;
    EXPECT_NE(errors().find("bad value in"), std::string::npos) << bad << ": " << errors();
  }
}

// A date field's check: a valid date ('Y'), or a valid date or the empty one ('E');
// only date fields take it.
TEST_F(PictureTest, DateFieldsCarryTheirCheck) {
  ProgramScreens p;
  ASSERT_TRUE(
      screens("[screen 1]\npicture at row 3:\n|  @a...... @b......\n"
              "@a = V1 J date=valid-or-empty\n@b = V2 J date=valid\n",
              &p))
      << errors();
  EXPECT_EQ(item(p.items, 1, kItemValue, 3, 2)->bytes[kItemCheckByte], 'E');
  // @a is 8 wide from column 2 and ends at 9, so @b stands at 11 after one blank.
  EXPECT_EQ(item(p.items, 1, kItemValue, 3, 11)->bytes[kItemCheckByte], 'Y');
  EXPECT_EQ(item(p.items, 1, kItemValidation, 3, 2), nullptr);  // the type is the check
  // The first legend is refused for its type, as T is no date; the second because date= knows no
  // such word.
  for (const char* bad : {"@a = V1 T date=valid\n", "@a = V1 J date=soon\n"}) {
    d_ = Diagnostics{};
    ProgramScreens q;
    EXPECT_FALSE(screens(std::string("[screen 1]\npicture at row 3:\n|  @a......\n") + bad, &q))
        << bad;
  }
}

// The expected line is the one the author has to change, counted from 1: the picture row for a tag
// without a legend, the legend line for one that is not in the picture. In the "past column 79"
// case the marker starts at 72 and is 10 wide, so it would end at 81.
TEST_F(PictureTest, ScreenAuthoringErrorsNameTheirLines) {
  struct Case {
    std::string text;
    int line;
    const char* said;
  } cases[] = {
      {"[screen 1]\npicture at row 3:\n|  @x..\n", 3, "has no legend entry"},
      {"[screen 1]\npicture at row 3:\n|  @x..\n@x = V1 T\n@y = V2 T\n", 5,
       "has no field in the picture"},
      {"[screen 1]\npicture at row 3:\n|  @x..\n@x = D1.290\n", 4, "raw bytes"},
      {"[screen 1]\npicture at row 3:\n|  @x..\n@x = D2.5\n", 4, "no data field 5"},
      {"[screen 1]\npicture at row 3:\n|@a. @b.\n|@a.\n@a = V1 T\n@b = V2 T\n", 3, "must repeat"},
      {"[screen 1]\npicture at row 3:\n|" + std::string(72, ' ') + "@x........\n@x = V1 T\n", 3,
       "past column 79"},
      {"[screen 1]\npicture at row 3:\n|  @ alone\n", 3, "starts no field"},
      {"[screen 1]\npicture at row 30:\n", 2, "picture at row"},
  };
  for (const Case& c : cases) {
    d_ = Diagnostics{};
    ProgramScreens p;
    EXPECT_FALSE(screens(c.text, &p)) << c.text;
    std::string e = errors();
    // Line and wording are looked up in all messages together, so further messages do not fail a
    // case.
    EXPECT_NE(e.find("s.kit:" + std::to_string(c.line) + ":"), std::string::npos) << c.text << "\n"
                                                                                  << e;
    EXPECT_NE(e.find(c.said), std::string::npos) << e;
  }
}

// Print columns start at 1, unlike those of screens, and the rows of a set are its lines, also
// from 1.
TEST_F(PictureTest, LayoutSetsPrintAtTheirLinesAndColumns) {
  std::vector<Report> r;
  ASSERT_TRUE(
      layouts("[layout 1]\nname = Test\nwidth = 40\npage_length = 20\nfoot_lines = 2\n"
              "[set 1]\npicture:\n|Page @pg. of @nm...\n|--------\n"
              "@pg = V2 D nosign\n@nm = D1.16\n"
              "[set 2]\nlines = 2\npicture:\n|\n",
              &r))
      << errors();
  ASSERT_EQ(r.size(), 1u);
  const std::vector<LayoutItem>& items = r[0].items;
  const uint8_t* h = items[0].bytes;
  EXPECT_EQ(get_be16(h + 8), items.size());
  // @pg is the variable; @nm reads a data field and is not counted.
  EXPECT_EQ(get_be16(h + 10), 1);  // one 'V' field
  EXPECT_EQ(h[13], 20);
  EXPECT_EQ(h[14], 40);
  EXPECT_STREQ(reinterpret_cast<const char*>(h + 15), "Test");
  EXPECT_EQ(h[31], 2);
  const LayoutItem* set1 = item(items, 1, kItemSetHeader, 0, 0);
  ASSERT_NE(set1, nullptr);
  EXPECT_EQ(set1->bytes[kItemSetKindByte], 'N');
  // Set 1 gives no line count, so the two picture lines decide.
  EXPECT_EQ(set1->bytes[kItemLineCountByte], 2);
  EXPECT_NE(item(items, 1, kItemText, 1, 1), nullptr);  // "Page" at column 1
  const LayoutItem* pg = item(items, 1, kItemValue, 1, 6);
  ASSERT_NE(pg, nullptr);
  // '@', the two letters of the tag and one dot.
  EXPECT_EQ(pg->width(), 4);
  EXPECT_EQ(pg->bytes[kItemPrintOptionByte], 'D');
  const LayoutItem* fill = item(items, 1, kItemFill, 2, 1);
  ASSERT_NE(fill, nullptr);
  // Eight '-' from column 1 end at 8.
  EXPECT_EQ(fill->bytes[kItemEndColumnByte], 8);
  EXPECT_EQ(fill->bytes[kItemFillCharByte], '-');
  // A picture of blank lines prints blank lines: the set gets one blank text.
  const LayoutItem* blank = item(items, 2, kItemText, 1, 1);
  ASSERT_NE(blank, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(blank->bytes + kItemTextByte), " ");

  // File form: bytes 0..5 are program, report, set, line, type, column.
  std::vector<uint8_t> file = layout_file_image(r);
  // The type byte comes before the column in the key. The text "of" at column 11 therefore stands
  // ahead of the value at column 6.
  const uint8_t* rec = file.data() + 36 * 5;
  EXPECT_EQ(std::vector<uint8_t>(rec, rec + 6), (std::vector<uint8_t>{17, 1, 1, 1, kItemValue, 6}))
      << "set 1: its header, the texts of line 1, then its first value";
}

TEST_F(PictureTest, LayoutAuthoringErrorsNameTheirLines) {
  const std::string head =
      "[layout 1]\nname = T\nwidth = 20\npage_length = 20\n[set 1]\npicture:\n";
  // In the second case the marker starts at column 15 and is 9 wide, so it ends at 23 on a report
  // of width 20. In the last one across = 2 asks for two offsets and gets one.
  struct Case {
    std::string text;
    int line;
    const char* said;
  } cases[] = {
      {head + "|@a. @b.\n@a = V1 T\n@b = V1 D\n", 9, "stands twice in set 1"},
      {head + "|              @a.......\n@a = V1 T\n", 7, "past the report width"},
      {"[layout 2]\nname = T\nwidth = 20\npage_length = 20\n", 1, "without a gap"},
      {"[set 1]\n", 1, "belongs to the [layout] before it"},
      {head + "|x\n[set 2]\nkind = R\nacross = 2\noffsets = 0\npicture:\n|y\n", 11,
       "one column offset per"},
  };
  // d_ starts empty for each case, so a message left by an earlier one cannot satisfy the checks.
  for (const Case& c : cases) {
    d_ = Diagnostics{};
    std::vector<Report> r;
    EXPECT_FALSE(layouts(c.text, &r)) << c.text;
    std::string e = errors();
    EXPECT_NE(e.find("l.kit:" + std::to_string(c.line) + ":"), std::string::npos) << c.text << "\n"
                                                                                  << e;
    EXPECT_NE(e.find(c.said), std::string::npos) << e;
  }
}

}  // namespace
}  // namespace qx::kit
