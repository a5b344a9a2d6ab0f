// The walk of the check index with a dictionary of the test's own: keys of any width
// the dictionary gives the index, and the checks of the run's dates found in key order.
#include "payroll/register/register_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/dictionary.h"
#include "data/field_access.h"
#include "data/field_values.h"
#include "data/record_file.h"
#include "tests/support/data_files.h"
#include "tests/support/data_fixture.h"
#include "tests/support/index_file.h"
#include "values/calendar.h"

namespace qx {
namespace {

constexpr int16_t kData = 2;

// Files 13 (checks) and 15 (the check index on fields 16 and 275) of a company whose
// check field 16 is `key_width` characters wide.
class CheckWalkTest : public testing::DataFixture {
 protected:
  void write_company(uint8_t key_width) {
    const uint16_t record_length = key_width + 4 + 8 + 1 + 8 + 1;
    const int16_t key_length = static_cast<int16_t>(key_width + 4 + 4);
    const int32_t node_size = 6 + 4 * (key_length + 4);
    testing::FileSpec checks{13, record_length};
    checks.key_slots = {{15, 'S'}};
    checks.control_fields = {{1, 'L', 4}};
    checks.data_fields = {{16, 'T', key_width, 'S'},
                          {275, 'J', 4, 'S'},
                          {262, 'T', 8},
                          {263, 'T', 1},
                          {271, 'D', 8},
                          {277, 'Y', 1}};
    testing::FileSpec index{15, static_cast<uint16_t>(node_size), 'I'};
    index.control_fields = {{16, 'T', key_width}, {275, 'J', 4}};
    write("QXPY01FR.DAT", testing::dictionary_file({checks, index}, 1));
    write("UTPATHTB.DAT", testing::path_table_file({dir_.path()}));
    write("QXPY0113.DAT", testing::record_file(record_length, {0, 0, 20, 0}, {}));
    write("QXPY0115.DAT", testing::empty_index_file(node_size, key_length, 20));
    RegisterFiles& f = state_.files;
    FileOpenEntry list[] = {{13, 0, 0, &f.checks}, {15, 0, 0, &f.check_index}, {0, 0, 0, nullptr}};
    ASSERT_EQ(open_company_files("QXPY", "01", list), kOk);
    set_default_options(&state_.options);
  }

  void add_check(const char* employee, const char* date, const char* number) {
    int16_t checks = state_.files.checks;
    ignore_status(clear_record_buffer(kData, checks));
    ignore_status(put_field(kData, 16, employee, checks));
    ignore_status(put_number_field(kData, 275, parse_date(date), checks));
    ignore_status(put_field(kData, 262, number, checks));
    ignore_status(put_number_field(kData, 271, 100, checks));
    ignore_status(put_number_field(kData, 277, 1, checks));
    int32_t record = 0;
    ASSERT_EQ(record_op(kData, &record, checks, kRecordAdd), kOk);
  }

  // The check numbers that the walk visits.
  std::vector<std::string> walk() {
    visited().clear();
    EXPECT_EQ(walk_selected_checks(state_,
                                   [](RegisterState& state, int32_t) {
                                     char number[9];
                                     ignore_status(get_text_field(kData, 262, state.files.checks,
                                                                  number, sizeof number));
                                     visited().push_back(number);
                                   }),
              kOk);
    return visited();
  }
  static std::vector<std::string>& visited() {
    static std::vector<std::string> v;
    return v;
  }

  RegisterState state_;
};

TEST_F(CheckWalkTest, KeysWiderThanAFixedBufferAreWalkedWhole) {
  // Keys of 263 bytes: the employee number of 255 characters, the date, the record.
  write_company(255);
  add_check("000302", "03.02.26", "    8003");
  add_check("000301", "03.09.26", "    8002");
  add_check("000301", "03.02.26", "    8001");
  add_check("000301", "01.02.26", "    8000");  // before the first date
  state_.options.first_date = parse_date("03.01.26");
  EXPECT_EQ(walk(), (std::vector<std::string>{"    8001", "    8002", "    8003"}));
}

}  // namespace
}  // namespace qx
