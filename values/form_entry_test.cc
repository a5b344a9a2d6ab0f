#include "values/form_entry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "base/scratch_text.h"
#include "data/key_index.h"
#include "data/screen_formats.h"
#include "services/open_file_table.h"
#include "services/services.h"
#include "tests/support/ansi_station.h"
#include "tests/support/data_files.h"
#include "tests/support/index_file.h"
#include "tests/support/layout_files.h"
#include "tests/support/report_fixture.h"
#include "values/calendar.h"
#include "values/value_formatter.h"
#include "values/value_text.h"
#include "values/variable_binding.h"

namespace qx {
namespace {

namespace keys = testing::ansi_keys;

// An editable field of screen `screen` bound to program variable `variable`.
LayoutItem field(uint8_t screen, uint8_t row, uint8_t column, uint16_t variable, uint8_t width,
                 char type, uint8_t flags = 0, char kind = 'I', char screen_option = 'D') {
  LayoutItem item = testing::value_item(screen, row, column, variable, width, type, flags, 'N', 'l',
                                        screen_option);
  item.bytes[kItemEntryKindByte] = static_cast<uint8_t>(kind);
  return item;
}

LayoutItem checked(LayoutItem item) {
  item.bytes[kItemCheckByte] = 'Y';
  return item;
}

// A date that must be valid, or left empty.
LayoutItem date_or_empty(LayoutItem item) {
  item.bytes[kItemCheckByte] = kDateOrEmptyCheck;
  return item;
}

LayoutItem validation(const LayoutItem& of, char kind) {
  LayoutItem r = testing::text_item(of.set(), of.row(), of.column(), "");
  r.bytes[kItemTypeByte] = kItemValidation;
  r.bytes[kItemCheckKindByte] = static_cast<uint8_t>(kind);
  return r;
}

LayoutItem range_record(const LayoutItem& of, const char* low, const char* high) {
  LayoutItem r = validation(of, 'R');
  std::memcpy(r.bytes + kItemLowBoundByte, low, std::strlen(low));
  std::memcpy(r.bytes + kItemHighBoundByte, high, std::strlen(high));
  return r;
}

LayoutItem list_record(const LayoutItem& of, uint8_t count, const char* entries) {
  LayoutItem r = validation(of, '3');
  r.bytes[kItemListCountByte] = count;
  std::memcpy(r.bytes + kItemListEntriesByte, entries, std::strlen(entries));
  return r;
}

LayoutItem file_record(const LayoutItem& of, char kind, uint8_t file) {
  LayoutItem r = validation(of, kind);
  std::memcpy(r.bytes + kItemCheckModuleByte, "QXPY", 4);
  r.bytes[kItemCheckFileByte] = file;
  return r;
}

LayoutItem screen_header(uint8_t screen) {
  LayoutItem h = testing::set_header(screen, 'N', 0);
  return h;
}

class FormTest : public testing::ReportFixture {
 protected:
  // The screen table in memory: the items given, then the terminator.
  void use_screens(std::vector<LayoutItem> items) {
    table_ = std::move(items);
    LayoutItem end;
    std::memset(end.bytes, 0xFF, sizeof end.bytes);
    table_.push_back(end);
    screen_formats().items = table_.data();
  }
  void TearDown() override {
    screen_formats() = ScreenFormats{};
    ReportFixture::TearDown();
  }
  // Store entry on the table's first value item of screen 1.
  Status store(const char* typed, char* text) {
    current_form_item() = find_screen_item(1, kItemValue);
    std::snprintf(text, kEntryTextSize, "%s", typed);
    return store_entry(1, text);
  }
  std::vector<LayoutItem> table_;
};

TEST_F(FormTest, StoreEntryChecksEveryType) {
  struct Case {
    const char* what;
    LayoutItem item;
    const char* typed;
    Status result;
    double real = 0;             // D, F, J
    int32_t whole = 0;           // I, L, Y
    const char* text = nullptr;  // T
  } cases[] = {
      {"D 8.2 top", field(1, 5, 5, 1, 8, 'D', 2), "9999.99", 0, 9999.99},
      {"D 8.2 bottom", field(1, 5, 5, 1, 8, 'D', 2), "-9999.99", 0, -9999.99},
      {"D 8.2 too large", field(1, 5, 5, 1, 8, 'D', 2), "10000", -1},
      {"D 8.2 rounded", field(1, 5, 5, 1, 8, 'D', 2), "12.345", 0, 12.35},
      {"D 5 no sign", field(1, 5, 5, 1, 5, 'D', 0x80), "-99999", 0, -99999},
      {"D 5 no sign over", field(1, 5, 5, 1, 5, 'D', 0x80), "100000", -1},
      {"D no room for decimals", field(1, 5, 5, 1, 2, 'D', 2), "1", -1},
      {"D no room, zero", field(1, 5, 5, 1, 2, 'D', 2), "0", 0, 0},
      {"D 14.2 nine digits", field(1, 5, 5, 1, 14, 'D', 2), "999999999.99", 0, 999999999.99},
      {"D 14.2 ten digits", field(1, 5, 5, 1, 14, 'D', 2), "1000000000", -1},
      {"D not a number", field(1, 5, 5, 1, 8, 'D', 2), "abc", -1},
      {"I fraction", field(1, 5, 5, 1, 6, 'I'), "12.5", -1},
      {"I over", field(1, 5, 5, 1, 6, 'I'), "32768", -1},
      {"I lowest", field(1, 5, 5, 1, 6, 'I'), "-32768", 0, 0, -32768},
      {"I whole real", field(1, 5, 5, 1, 6, 'I'), "12.0", 0, 0, 12},
      {"Y over", field(1, 5, 5, 1, 3, 'Y'), "256", -1},
      {"Y negative", field(1, 5, 5, 1, 3, 'Y'), "-1", -1},
      {"Y top", field(1, 5, 5, 1, 3, 'Y'), "255", 0, 0, 255},
      {"F top", field(1, 5, 5, 1, 10, 'F', 2), "214748.36", 0, 214748.36},
      {"F over", field(1, 5, 5, 1, 10, 'F', 2), "214748.37", -1},
      {"L", field(1, 5, 5, 1, 10, 'L'), "-70000", 0, 0, -70000},
      {"J without check", field(1, 5, 5, 1, 8, 'J'), "13/45/95", 0, 0},
      {"J with check", checked(field(1, 5, 5, 1, 8, 'J')), "13/45/95", -1},
      {"J completed", field(1, 5, 5, 1, 8, 'J'), "070426", 0,
       static_cast<double>(parse_date("07.04.26"))},
      {"J with check, left empty", checked(field(1, 5, 5, 1, 8, 'J')), "", -1},
      {"J valid or empty: no such day", date_or_empty(field(1, 5, 5, 1, 8, 'J')), "02/30/26", -1},
      {"J valid or empty: letters", date_or_empty(field(1, 5, 5, 1, 8, 'J')), "ABC", -1},
      {"J valid or empty: no such month", date_or_empty(field(1, 5, 5, 1, 8, 'J')), "13/45/26", -1},
      {"J valid or empty: left empty", date_or_empty(field(1, 5, 5, 1, 8, 'J')), "", 0, 0},
      {"J valid or empty: the empty date as shown", date_or_empty(field(1, 5, 5, 1, 8, 'J')),
       "00/00/00", 0, 0},
      {"J valid or empty: digits alone are this century", date_or_empty(field(1, 5, 5, 1, 8, 'J')),
       "112726", 0, static_cast<double>(parse_date("11.27.26"))},
      {"J valid or empty: slashes are the 1900s", date_or_empty(field(1, 5, 5, 1, 8, 'J')),
       "11/27/26", 0, static_cast<double>(parse_date("11/27/26"))},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    use_screens({screen_header(1), c.item});
    alignas(8) uint8_t variable[16] = {};
    ASSERT_EQ(bind_variable('S', 1, 1, variable), 0);
    char text[kEntryTextSize];
    EXPECT_EQ(store(c.typed, text), c.result);
    if (c.result != 0) {
      EXPECT_EQ(std::memcmp(variable, "\0\0\0\0\0\0\0\0", 8), 0) << "nothing stored";
      continue;
    }
    switch (c.item.data_type()) {
      case 'D':
      case 'F':
      case 'J': {
        double x;
        std::memcpy(&x, variable, sizeof x);
        EXPECT_DOUBLE_EQ(x, c.real);
        break;
      }
      case 'I': {
        int16_t v;
        std::memcpy(&v, variable, sizeof v);
        EXPECT_EQ(v, c.whole);
        break;
      }
      case 'L': {
        int32_t v;
        std::memcpy(&v, variable, sizeof v);
        EXPECT_EQ(v, c.whole);
        break;
      }
      case 'Y':
        EXPECT_EQ(variable[0], c.whole);
        break;
    }
  }
}

TEST_F(FormTest, TextsAreAlignedAndKeptWithinTheirWidth) {
  struct Case {
    char alignment;
    const char* typed;
    const char* stored;
  } cases[] = {
      {'L', "AB", "AB   "}, {'R', "AB", "   AB"}, {' ', "AB", "AB"}, {' ', "ABCDEFG", "ABCDE"}};
  for (const Case& c : cases) {
    LayoutItem item = field(1, 5, 5, 1, 5, 'T');
    item.bytes[kItemAlignmentByte] = static_cast<uint8_t>(c.alignment);
    use_screens({screen_header(1), item});
    char variable[6 + 8] = "zzzzzzzzzzzzz";
    ASSERT_EQ(bind_variable('S', 1, 1, variable), 0);
    char text[kEntryTextSize];
    EXPECT_EQ(store(c.typed, text), 0);
    EXPECT_STREQ(variable, c.stored);
    EXPECT_EQ(variable[7], 'z');  // nothing written past the width and its zero byte
  }
}

TEST_F(FormTest, AVariableShownTwiceOnAScreenKeepsItsTextInItsSlot) {
  // Variable 1 stands twice on the screen, as a number and as a text of 20; variable 2
  // between them. Unbound, both variables live in the loaded table's value slots.
  LayoutItem number = field(1, 5, 5, 1, 4, 'I', 0x80);
  LayoutItem other = field(1, 6, 5, 2, 4, 'I', 0x80);
  LayoutItem text = field(1, 7, 5, 1, 20, 'T');
  write("QXPYSCFM.DAT", testing::screen_format_map({{18, {number, other, text}}}));
  ASSERT_EQ(load_screen_formats(), 0);
  LayoutItem* items = find_screen_item(1, kItemValue);
  ASSERT_NE(items, nullptr);
  char t[kEntryTextSize];
  current_form_item() = &items[1];
  std::snprintf(t, sizeof t, "7");
  ASSERT_EQ(store_entry(1, t), 0);
  current_form_item() = &items[2];
  std::snprintf(t, sizeof t, "ABCDEFGHIJKLMNOPQRST");
  ASSERT_EQ(store_entry(1, t), 0);
  // The text is read back whole, and variable 2 is untouched.
  ASSERT_EQ(value_formatter(items[2], kUseScreenText, -1), 0);
  EXPECT_STREQ(scratch_text(), "ABCDEFGHIJKLMNOPQRST");
  ASSERT_EQ(value_formatter(items[1], kUseScreenText, -1), 0);
  EXPECT_STREQ(scratch_text(), "0007");
  release_screen_formats();
}

TEST_F(FormTest, RecordsBehindTheFieldsAreNeverEdited) {
  // A range record whose high bound puts a 'V' (editable) at byte 23, and a look-up
  // record, behind the screen's two fields.
  LayoutItem first = field(1, 5, 5, 1, 4, 'I', 0x80);
  LayoutItem last = field(1, 6, 5, 2, 4, 'I', 0x80);
  LayoutItem range = range_record(last, "0", "999V");
  ASSERT_EQ(range.bytes[kItemEntryKindByte], 'V');
  LayoutItem look_up = testing::text_item(1, 9, 9, "");
  look_up.bytes[kItemTypeByte] = kItemLookup;
  look_up.bytes[kItemEntryKindByte] = 'I';
  use_screens({screen_header(1), first, last, range, look_up});
  int16_t values[2] = {};
  ASSERT_EQ(bind_variable('S', 1, 1, &values[0]), 0);
  ASSERT_EQ(bind_variable('S', 1, 2, &values[1]), 0);
  // Entered backwards, the form starts on its last field: 8 goes there.
  int16_t code = -2;
  console().type(std::string("8") + testing::ansi_keys::kF7 + "\r");
  EXPECT_EQ(form_entry(1, 0, &code), 0);
  EXPECT_EQ(values[1], 8);
  EXPECT_EQ(code, 0);
  // Forward, Enter on both fields ends the form without stopping behind them.
  console().type("1\r2\r");
  EXPECT_EQ(form_entry(1, 0, &code), 0);
  EXPECT_EQ(values[0], 1);
  EXPECT_EQ(values[1], 2);
}

TEST_F(FormTest, ItemCheckRangesAndLists) {
  LayoutItem text = checked(field(1, 5, 5, 1, 3, 'T'));
  LayoutItem month = checked(field(1, 6, 5, 2, 2, 'I', 0x80));
  use_screens({screen_header(1), text, month, list_record(text, 3, "A|B|C|"),
               range_record(month, "1", "12")});
  struct Case {
    int item;
    const char* typed;
    Status result;
  } cases[] = {{1, "B", 0},  {1, "BB", -1}, {1, "D", -1}, {1, "C", 0},
               {2, "12", 0}, {2, "0", -1},  {2, "13", -1}};
  for (const Case& c : cases) {
    current_form_item() = &table_[static_cast<size_t>(c.item)];
    char t[kEntryTextSize];
    std::snprintf(t, sizeof t, "%s", c.typed);
    EXPECT_EQ(item_check(1, t), c.result) << c.typed;
  }
  // A text range compares the bytes.
  LayoutItem code = checked(field(1, 5, 5, 1, 3, 'T'));
  use_screens({screen_header(1), code, range_record(code, "B", "D")});
  current_form_item() = &table_[1];
  char t[kEntryTextSize] = "CZ";
  EXPECT_EQ(item_check(1, t), 0);
  std::strcpy(t, "DA");
  EXPECT_EQ(item_check(1, t), -1);
  EXPECT_EQ(range_test("1", "x", "3"), 1);
}

TEST_F(FormTest, FileChecks) {
  // Data file 5 with records 0 to 3, record 2 free; index file 14 holding SMITH.
  write("QXPY0105.DAT", testing::record_file(20, {2, 3, 3, 3}, {{1, "one"}, {3, "three"}}));
  char name[256];
  std::snprintf(name, sizeof name, "%s", dir_.file("QXPY0105.DAT").c_str());
  int16_t data = -1;
  ASSERT_EQ(svc_open_file(name, 0, &data), 0);
  OpenFileEntry& e = open_file_entry(data);
  e = OpenFileEntry{};
  e.record_length = 20;
  e.file_number = 5;
  std::memcpy(e.module, "QXPY", 5);
  std::memcpy(e.company, "01", 3);
  testing::IndexFile index(dir_, "QXPY0114.DAT", 64, 9, 8);
  uint8_t key[9] = {'S', 'M', 'I', 'T', 'H', 0, 0, 0, 3};
  ASSERT_EQ(index_insert(key, index.handle()), 0);

  LayoutItem number = checked(field(1, 5, 5, 1, 4, 'L'));
  LayoutItem nonzero = checked(field(1, 6, 5, 2, 4, 'L'));
  LayoutItem surname = checked(field(1, 7, 5, 3, 5, 'T'));
  LayoutItem unopened = checked(field(1, 8, 5, 4, 4, 'L'));
  use_screens({screen_header(1), number, nonzero, surname, unopened, file_record(number, 'D', 5),
               file_record(nonzero, '2', 5), file_record(surname, '1', 14),
               file_record(unopened, '2', 9)});
  struct Case {
    int item;
    const char* typed;
    Status result;
    const char* after;
  } cases[] = {
      {1, "0", 0, "0"},                               // record 0 (the header) is in use
      {1, "2", -1, "2"},                              // a free record
      {1, "3", 0, "3"},      {2, "0", -1, "0"},       // kind 2 refuses 0
      {2, "1", 0, "1"},      {3, "SMI", 0, "SMITH"},  // completed from the index, cut to the width
      {3, "JON", -1, "JON"}, {3, "   ", -1, "   "},
      {4, "0", 0, "0"},  // file 9 is not open: accepted unchecked
  };
  for (const Case& c : cases) {
    current_form_item() = &table_[static_cast<size_t>(c.item)];
    char t[kEntryTextSize];
    std::snprintf(t, sizeof t, "%s", c.typed);
    EXPECT_EQ(item_check(1, t), c.result) << c.typed;
    EXPECT_STREQ(t, c.after);
  }
  open_file_entry(data) = OpenFileEntry{};
}

TEST_F(FormTest, RefusedEntryIsEditedAgainFromTheStoredValue) {
  use_screens({screen_header(1), field(1, 5, 5, 1, 8, 'D', 2)});
  double amount = 0;
  ASSERT_EQ(bind_variable('S', 1, 1, &amount), 0);
  console().type(std::string("10000\r") + keys::kF7 + "9999.99\r");
  int16_t code = 0;
  EXPECT_EQ(form_entry(1, 0, &code), 0);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(shown(76, 62));
  EXPECT_DOUBLE_EQ(amount, 9999.99);
  EXPECT_EQ(console().recorded_text(5, 5, 8), "9999.99 ");
}

TEST_F(FormTest, HelpReturnsToTheFieldWithItsStoredValue) {
  use_screens({screen_header(1), field(1, 5, 5, 1, 8, 'D', 2)});
  double amount = 3;
  ASSERT_EQ(bind_variable('S', 1, 1, &amount), 0);
  // 12 typed, then help: the field is edited again from 3.00, which Enter keeps.
  console().type(std::string("12") + keys::kF1 + "\r");
  int16_t code = 0;
  EXPECT_EQ(form_entry(1, 0, &code), 0);
  EXPECT_TRUE(shown(0, 1));  // there is no help file
  EXPECT_DOUBLE_EQ(amount, 3);
}

// Fields on screens 1 and 2; the second of screen 1 is shown only, the second of
// screen 2 must be visited.
class FormWalkTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    use_screens({screen_header(1), field(1, 5, 5, 1, 4, 'I', 0x80),
                 field(1, 6, 5, 2, 4, 'I', 0x80, 'S'), field(1, 7, 5, 3, 4, 'I', 0x80),
                 field(1, 8, 5, 4, 4, 'I', 0x80), field(1, 9, 5, 5, 4, 'I', 0x80), screen_header(2),
                 field(2, 5, 5, 1, 4, 'I', 0x80), field(2, 6, 5, 2, 4, 'I', 0x80, 'M', 'Z'),
                 field(2, 7, 5, 3, 4, 'I', 0x80)});
    for (uint16_t v = 1; v <= 5; ++v) ASSERT_EQ(bind_variable('S', 1, v, &one_[v - 1]), 0);
    for (uint16_t v = 1; v <= 3; ++v) ASSERT_EQ(bind_variable('S', 2, v, &two_[v - 1]), 0);
  }
  int16_t one_[5] = {};
  int16_t two_[3] = {};
};

TEST_F(FormWalkTest, StartCodesAndLeavingBackwards) {
  int16_t code = 0;
  // From the first field, Up leaves the form backwards.
  console().type(keys::kUp);
  EXPECT_EQ(form_entry(1, 0, &code), kFormLeftBackwards);
  EXPECT_EQ(code, -2);
  // Entered again with -2 it starts on its last editable field: 7 there (over the
  // shown 0000, the rest blanked), Up to the field before, 3, Up, Up (the shown-only
  // field is passed over backwards), Up: out.
  console().type(std::string("7") + keys::kF7 + keys::kUp + "3" + keys::kF7 + keys::kUp +
                 keys::kUp + keys::kUp);
  EXPECT_EQ(form_entry(1, 0, &code), kFormLeftBackwards);
  EXPECT_EQ(code, -2);
  EXPECT_EQ(one_[4], 7);
  EXPECT_EQ(one_[3], 3);
  EXPECT_EQ(one_[1], 0);
}

TEST_F(FormWalkTest, EscapeLeavesTheFormFromAnyFieldWithoutStoring) {
  int16_t code = 0;
  // Field 1 takes 4; on field 3, 8 is typed and Escape leaves the form as Up does from
  // the first field: the 8 is not stored.
  console().type(std::string("4\r") + "8" + keys::kEscape);
  EXPECT_EQ(form_entry(1, 0, &code), kFormLeftBackwards);
  EXPECT_EQ(code, -2);
  EXPECT_EQ(one_[0], 4);
  EXPECT_EQ(one_[2], 0);
  EXPECT_EQ(console().recorded_text(7, 5, 4), "0000");
}

TEST_F(FormWalkTest, SemicolonJumpsAndFastForwardAcrossTwoForms) {
  int16_t code = 0;
  // ";3" on field 1 jumps three editable fields (3, 4, 5: the shown field is not one)
  // without storing; 9 is stored in field 5 and the form ends.
  console().type(";3\r9\r");
  EXPECT_EQ(form_entry(1, 0, &code), 0);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(one_[0], 0);
  EXPECT_EQ(one_[4], 9);
  EXPECT_EQ(one_[2], 0);
  // ";" alone runs past the last field: the form ends with a negative start code, and
  // the next form fast-forwards to its must-visit field, where 5 is entered; Enter on
  // the field after it ends the form.
  console().type(";\r5\r\r");
  EXPECT_EQ(form_entry(1, 0, &code), 0);
  EXPECT_LT(code, 0);
  EXPECT_EQ(form_entry(2, 0, &code), 0);
  EXPECT_EQ(two_[1], 5);
  EXPECT_EQ(two_[0], 0);
  EXPECT_EQ(code, 0);
}

TEST_F(FormWalkTest, MustVisitFieldCannotBePassedWhileBlank) {
  int16_t code = 0;
  two_[2] = 7;
  // Enter on field 1; on the blank must-visit field Down is refused and so is ";";
  // Enter stores the empty entry, 0; field 3 then takes 3. Had the must-visit field been
  // passed, field 3 would have kept its 7.
  console().type(std::string("\r") + keys::kDown + ";\r" + "\r" + "3" + keys::kF7 + "\r");
  EXPECT_EQ(form_entry(2, 0, &code), 0);
  EXPECT_TRUE(shown(76, 62));
  EXPECT_EQ(two_[1], 0);
  EXPECT_EQ(two_[2], 3);
  EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace qx
