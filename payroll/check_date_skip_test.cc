// The skip of the check index's keys of other dates against the plain walk: for every
// date range, the keys it hands on are exactly the plain walk's keys whose checks are
// of those dates, in the same order.
#include "payroll/check_date_skip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "data/dictionary.h"
#include "data/field_access.h"
#include "data/field_values.h"
#include "data/key_index.h"
#include "data/record_file.h"
#include "payroll/index_key_room.h"
#include "tests/support/data_files.h"
#include "tests/support/data_fixture.h"
#include "tests/support/index_file.h"

namespace qx {
namespace {

constexpr int16_t kData = 2;
constexpr int kDays = 12;       // the checks are dated 100 to 100 + 11 x 7
constexpr int kCapacity = 400;

double day(int k) { return 100 + 7 * k; }

class CheckDateSkipTest : public testing::DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    const uint16_t record_length = 6 + 4 + 8;
    const int16_t key_length = 6 + 4 + 4;
    const int32_t node_size = 6 + 4 * (key_length + 4);  // four keys a node: a deep tree
    testing::FileSpec checks{13, record_length};
    checks.key_slots = {{15, 'S'}};
    checks.control_fields = {{1, 'L', 4}};
    checks.data_fields = {{16, 'T', 6, 'S'}, {275, 'J', 4, 'S'}, {262, 'T', 8}};
    testing::FileSpec index{15, static_cast<uint16_t>(node_size), 'I'};
    index.control_fields = {{16, 'T', 6}, {275, 'J', 4}};
    write("QXPY01FR.DAT", testing::dictionary_file({checks, index}, 1));
    write("UTPATHTB.DAT", testing::path_table_file({dir_.path()}));
    write("QXPY0113.DAT", testing::record_file(record_length, {0, 0, kCapacity, 0}, {}));
    write("QXPY0115.DAT", testing::empty_index_file(node_size, key_length, kCapacity));
    FileOpenEntry list[] = {{13, 0, 0, &checks_}, {15, 0, 0, &index_}, {0, 0, 0, nullptr}};
    ASSERT_EQ(open_company_files("QXPY", "01", list), kOk);
    // Employees with checks of some of the days each, added in an order of their own;
    // two checks of one employee and day; one employee with a check of a negative day.
    std::mt19937 rng(7);
    std::vector<std::pair<std::string, double>> adds;
    for (int e = 0; e < 20; ++e) {
      for (int k = 0; k < kDays; ++k) {
        if (rng() % 3 != 0) adds.push_back({"E" + std::to_string(1000 + e), day(k)});
      }
    }
    adds.push_back({"E1003", day(4)});
    adds.push_back({"E1007", -5});
    std::shuffle(adds.begin(), adds.end(), rng);
    for (const auto& [employee, date] : adds) add_check(employee, date);
  }

  void add_check(const std::string& employee, double date) {
    ignore_status(clear_record_buffer(kData, checks_));
    ignore_status(put_field(kData, 16, employee.c_str(), checks_));
    ignore_status(put_number_field(kData, 275, date, checks_));
    int32_t record = 0;
    ASSERT_EQ(record_op(kData, &record, checks_, kRecordAdd), kOk);
  }

  double date_of(int32_t record) {
    EXPECT_EQ(record_op(kData, &record, checks_, kRecordGet), kOk);
    double date = 0;
    ignore_status(get_number_field(kData, 275, checks_, &date));
    return date;
  }

  // The records of the plain walk from the start whose checks lie in the range.
  std::vector<int32_t> plain(double first, double last) {
    std::vector<int32_t> out;
    std::vector<uint8_t> key(index_key_room(checks_, index_), 0);
    int32_t record = 0;
    while (index_find(key.data(), 14, kFindGreater, index_, &record) == kOk) {
      const double date = date_of(record);
      if (date >= first && date <= last) out.push_back(record);
    }
    return out;
  }

  // The records the skip hands on from the start, and the finds it took.
  std::vector<int32_t> skipped(double first, double last) {
    CheckDateSkip skip(checks_, index_, first, last);
    std::vector<int32_t> out;
    std::vector<uint8_t> key(index_key_room(checks_, index_), 0);
    int32_t record = 0;
    while (skip.find_next(key.data(), 14, &record) == kOk) {
      const double date = date_of(record);
      if (date >= first && date <= last) out.push_back(record);
      // Nothing of another date comes through, unless the range is one it walks plainly.
      EXPECT_TRUE((date >= first && date <= last) || first < 0 || first > last)
          << "record " << record << " of " << first << " to " << last;
    }
    return out;
  }

  int16_t checks_ = -1;
  int16_t index_ = -1;
};

TEST_F(CheckDateSkipTest, HandsOnThePlainWalksChecksOfTheRangeInItsOrder) {
  struct Range {
    double first, last;
  } ranges[] = {
      {0, 73049},             // every date
      {day(4), day(4)},       // one day, with two checks of one employee on it
      {day(3), day(7)},       // several days
      {day(0), day(0)},       // the first day
      {day(11), day(11)},     // the last day
      {day(4) + 1, day(5) - 1},  // between two days: none
      {0, day(0) - 1},        // before every check
      {day(11) + 1, 73049},   // after every check
      {day(6), day(2)},       // the first date after the last: none
      {day(2) - 0.5, day(2) + 0.5},  // bounds that are not whole days
      {-10, day(3)},          // a negative first date: every key walked, as plainly
      {day(1), -10},          // a negative last date: the same
  };
  for (const Range& r : ranges) {
    EXPECT_EQ(skipped(r.first, r.last), plain(r.first, r.last)) << r.first << " to " << r.last;
  }
}

}  // namespace
}  // namespace qx
