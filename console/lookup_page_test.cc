// Finding and checking a look-up record, and filling pages forward and backward over
// real data and index files, with records that another process holds locked.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "console/lookup_list.h"
#include "console/lookup_state.h"
#include "services/message_line.h"
#include "services/messages.h"
#include "services/open_file_table.h"
#include "services/program_context.h"
#include "services/services.h"
#include "tests/support/child_process.h"
#include "tests/support/lookup_company.h"
#include "tests/support/lookup_fixture.h"
#include "tests/support/shown_messages.h"
#include "tests/support/temp_dir.h"

namespace qx {
namespace {

using testing::ChildProcess;
using testing::LookupCompany;
using testing::LookupRecord;

// Record numbers rise in key order, so both modes list the same sequence. Nine records can be
// listed and HERB is marked free: two more than a page of seven holds, so paging has to run past
// the end.
const std::vector<LookupRecord> kProduce = {
    {1, "APPLE", "Red fruit"}, {2, "BEAN", "Green pod"}, {3, "CORN", "Yellow cob"},
    {4, "DATE", "Sweet"},      {5, "EGG", "Not a plant"}, {6, "FIG", "Soft"},
    {7, "GRAPE", "Bunches"},   {8, "HERB", "", true},     {9, "KALE", "Leafy"},
    {10, "LEEK", "Mild onion"}};

class LookupPageTest : public testing::LookupFixture {
 protected:
  // The state after the checks, with buffers of the test for the key, the selection
  // and the lines.
  LookupState& prepare(LayoutItem* item) {
    // The check comes first because it sets key_mode, width and the file handles, and the line
    // length below depends on the first two.
    EXPECT_EQ(check_lookup_record(item, true), kOk);
    LookupState& s = lookup_state();
    // Key mode searches and copies whole index keys, so the line length is the key's length and
    // not the shown width.
    s.line_length = s.key_mode ? testing::kLookupKeyLength : s.width;
    s.key_size = kLookupKeySize;
    s.key = key_;
    // The selection starts right after the key's kLookupKeySize + 1 bytes, which is exactly what
    // clearing the key overwrites.
    s.selection = reinterpret_cast<char*>(key_ + kLookupKeySize + 1);
    for (int i = 0; i < kLookupLines; ++i) s.line_text[i] = lines_[i];
    return s;
  }

  // The page's lines (key texts or record numbers, trimmed), "*" after the current one.
  static std::string page() {
    const LookupState& s = lookup_state();
    std::string out;
    for (int i = 1; i <= s.lines_filled; ++i) {
      std::string text(s.line_text[i - 1], static_cast<size_t>(s.width));
      // The text is cut at the first blank or NUL. The explicit length 2 keeps the NUL in the
      // search set; without it the literal would end after the blank.
      text = text.substr(0, text.find_first_of(std::string(" \0", 2)));
      if (!out.empty()) out += " ";
      out += text + (i == s.current_line ? "*" : "");
    }
    return out;
  }

  uint8_t key_[2 * (kLookupKeySize + 1)] = {};
  // Clearing a line writes line_length + 5 bytes, so the line length must not exceed
  // kLookupKeySize here.
  char lines_[kLookupLines][kLookupKeySize + 5] = {};
};

TEST_F(LookupPageTest, TheRecordIsFoundAndItsFilesAndFieldsChecked) {
  // Each case alters a new company's look-up record. The key field may be negative, as its
  // absolute value is looked up: 0xFFFF is -1 and finds field 1, while 0xFFF7 is -9 and there is
  // no field 9.
  struct Case {
    const char* what;
    void (*change)(LookupCompany&);
    int message;  // 0: the check passes
  } cases[] = {
      {"a complete record", [](LookupCompany&) {}, 0},
      {"no look-up record", [](LookupCompany& c) { c.lookup_record()->bytes[1] = kItemValidation; }, 36},
      {"a record at another column", [](LookupCompany& c) { c.lookup_record()->bytes[3] = 21; }, 36},
      {"a record of another screen", [](LookupCompany& c) { c.lookup_record()->bytes[0] = 2; }, 36},
      {"a data file that is not open", [](LookupCompany& c) { c.lookup_record()->bytes[17] = 9; }, 12},
      {"an index file that is not open", [](LookupCompany& c) { c.lookup_record()->bytes[18] = 8; }, 12},
      {"another module", [](LookupCompany& c) { std::memcpy(c.lookup_record()->bytes + 12, "QXBU", 5); }, 12},
      {"no such display field", [](LookupCompany& c) { put_be16(c.lookup_record()->bytes + 10, 7); }, 35},
      {"no such key field", [](LookupCompany& c) { put_be16(c.lookup_record()->bytes + 8, 0xFFF7); }, 35},
      {"a key field given negative", [](LookupCompany& c) { put_be16(c.lookup_record()->bytes + 8, 0xFFFF); }, 0},
  };
  for (const Case& c : cases) {
    LookupCompany company(dir_.path(), kProduce);
    ASSERT_EQ(company.open(), kOk);
    c.change(company);
    h_.clear_output();
    message_line_flag() = 0;
    EXPECT_EQ(look_up_list_available(company.value_item()), c.message ? kLookupNone : kOk) << c.what;
    EXPECT_EQ(h_.output(), "") << c.what << ": the test shows nothing";
    EXPECT_EQ(check_lookup_record(company.value_item(), true), c.message ? kLookupNone : kOk)
        << c.what;
    if (c.message) {
      EXPECT_TRUE(shown(kLookupLocation, c.message)) << c.what;
    }
    // Called by hand so that each case ends before the next company is set up; gtest calls it once
    // more after the test, so it has to bear repetition.
    TearDown();
  }
}

TEST_F(LookupPageTest, ABlankModuleCodeIsTakenFromTheValueItem) {
  LookupCompany company(dir_.path(), kProduce);
  ASSERT_EQ(company.open(), kOk);
  EXPECT_EQ(company.lookup_record()->bytes[12], 0);
  EXPECT_EQ(look_up_list_available(company.value_item()), kOk);
  // The check writes the value item's code into the look-up record itself, not into a copy.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(company.lookup_record()->bytes + 12)), "QXPY");
  EXPECT_EQ(lookup_state().key_mode, true);
  company.use_record_mode();
  EXPECT_EQ(look_up_list_available(company.value_item()), kOk);
  EXPECT_EQ(lookup_state().key_mode, false);
}

TEST_F(LookupPageTest, KeyModePagesPassOverLockedAndFreeRecordsAndWrap) {
  LookupCompany company(dir_.path(), kProduce);
  ASSERT_EQ(company.open(), kOk);
  auto holder = hold(company, 3);  // CORN
  LookupState& s = prepare(company.value_item());

  fill_page_forward();
  EXPECT_EQ(page(), "APPLE BEAN DATE EGG FIG GRAPE KALE*");
  EXPECT_EQ(s.line_record[2], 4);
  fill_page_forward(1);
  // The key buffer was left at KALE, so only LEEK follows. Running out then fills the key with
  // 0xFF bytes, which makes the next forward fill restart.
  EXPECT_EQ(page(), "LEEK*");
  fill_page_forward(1);  // past the last record: the first page again
  EXPECT_EQ(page(), "APPLE* BEAN DATE EGG FIG GRAPE KALE");

  fill_page_backward();  // before the first: the last page, its last line current
  // Stepping back from APPLE wraps and counts eight keys, LEEK down to APPLE, without CORN and
  // HERB. The key buffer stays at APPLE, so the forward fill begins with BEAN.
  EXPECT_EQ(page(), "BEAN DATE EGG FIG GRAPE KALE LEEK*");
  holder->finish();
}

TEST_F(LookupPageTest, ABackwardFillThatReachesTheStartBeginsWithTheFirstKey) {
  LookupCompany company(dir_.path(), kProduce);
  ASSERT_EQ(company.open(), kOk);
  LookupState& s = prepare(company.value_item());
  // The search wants a greater key, so starting from CORN's own key makes DATE the first line.
  std::memcpy(s.key, testing::lookup_key("CORN", 3).data(), testing::kLookupKeyLength);
  fill_page_forward();
  EXPECT_EQ(page(), "DATE EGG FIG GRAPE KALE LEEK*");
  fill_page_backward();  // four keys before DATE: the page starts at the first key
  // CORN, BEAN and APPLE are found before the start of the index. That count of 3 becomes the
  // current line, next to the old first line DATE.
  EXPECT_EQ(page(), "APPLE BEAN CORN* DATE EGG FIG GRAPE");
}

TEST_F(LookupPageTest, BeforeTheFirstKeyTheLastPageHoldsKeysAboveTheTilde) {
  std::vector<LookupRecord> records = kProduce;
  records.push_back({11, "\xC9PI", "Spinach"});  // a key whose first byte lies above '~'
  LookupCompany company(dir_.path(), records, 11);
  ASSERT_EQ(company.open(), kOk);
  prepare(company.value_item());
  fill_page_forward(1);
  EXPECT_EQ(page(), "APPLE* BEAN CORN DATE EGG FIG GRAPE");
  fill_page_backward();  // the last page ends with the last key of the index
  // The wrapped search starts from 0xFF bytes, above 0xC9, and so meets this key first. The eighth
  // key back is CORN, and the page begins after it.
  EXPECT_EQ(page(), "DATE EGG FIG GRAPE KALE LEEK \xC9PI*");
}

TEST_F(LookupPageTest, NothingToShowWhenEveryRecordIsLockedOrFree) {
  {
    LookupCompany company(dir_.path(), kProduce);
    ASSERT_EQ(company.open(), kOk);
    auto holder = hold(company, -10);
    prepare(company.value_item());
    fill_page_forward();
    EXPECT_EQ(page(), "");
    // A position other than 0 makes the fill restart once from record 1. It must still stop when
    // the second pass finds nothing either.
    lookup_state().current_record = 4;
    company.use_record_mode();
    prepare(company.value_item());
    // The check does not set last_record, and record mode lists nothing beyond it.
    lookup_state().last_record = 10;
    fill_page_forward();
    EXPECT_EQ(page(), "");
    holder->finish();
    TearDown();
  }
  std::vector<LookupRecord> all_free;
  // The loop copies each record, so the shared table keeps its own free marks.
  for (LookupRecord r : kProduce) {
    r.free = true;
    all_free.push_back(r);
  }
  LookupCompany company(dir_.path(), all_free);
  ASSERT_EQ(company.open(), kOk);
  prepare(company.value_item());
  fill_page_forward();
  EXPECT_EQ(page(), "");
}

TEST_F(LookupPageTest, RecordModePagesByRecordNumber) {
  std::vector<LookupRecord> records;
  // The numbers left out are gaps that paging must step over in both directions.
  for (int32_t n : {2, 5, 6, 9, 12, 13, 15, 17, 18, 20}) {
    records.push_back({n, "K" + std::to_string(n), "record " + std::to_string(n)});
  }
  LookupCompany company(dir_.path(), records, 20);
  ASSERT_EQ(company.open(), kOk);
  company.use_record_mode();
  company.set_width(4);
  LookupState& s = prepare(company.value_item());
  s.last_record = 20;

  fill_page_forward(1);
  EXPECT_EQ(page(), "2* 5 6 9 12 13 15");
  // The position is the record before the wanted one, because the fill adds 1 before it looks.
  s.current_record = 11;  // typing 12
  fill_page_forward(1);
  EXPECT_EQ(page(), "12* 13 15 17 18 20");
  fill_page_forward(1);
  EXPECT_EQ(page(), "2* 5 6 9 12 13 15");
  fill_page_backward();  // before the first: the last seven, the last current
  // From record 2 the search wraps to 21 and counts 20, 18, 17, 15, 13, 12, 9 and 6. The position
  // stays at 6, so the page starts with 9.
  EXPECT_EQ(page(), "9 12 13 15 17 18 20*");
  fill_page_backward();  // three in use before 9: the first page, line 3 current
  EXPECT_EQ(page(), "2 5 6* 9 12 13 15");
}

}  // namespace
}  // namespace qx
