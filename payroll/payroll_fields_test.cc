#include "payroll/payroll_fields.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>
#include <tuple>

namespace qx {
namespace {

// A form the kit's check knows: L, J, R, I, N, B1, R2, T, or T or T> with a length.
bool known_form(std::string_view form) {
  for (std::string_view plain : {"L", "J", "R", "I", "N", "B1", "R2", "T"}) {
    if (form == plain) return true;
  }
  for (std::string_view sized : {"T", "T>"}) {
    if (form.substr(0, sized.size()) != sized || form.size() == sized.size()) continue;
    std::string_view length = form.substr(sized.size());
    if (length.find_first_not_of("0123456789") == std::string_view::npos) return true;
  }
  return false;
}

// Each field of the table once, under a file of the module, with a form the kit's
// check knows and a name; a field added twice (or with another's number) shows here.
TEST(PayrollFieldsTest, EachFieldOnceWithAKnownForm) {
  const std::set<int16_t> files = {kEmployeeFile,  kPayTypeFile,     kDeductionTypeFile,
                                   kUnionFile,     kCheckFile,       kCheckDetailFile,
                                   kPtdDeductionFile, kPtdPayFile};
  std::set<std::tuple<int16_t, int16_t, int16_t>> seen;
  for (const PayrollField& f : kPayrollFields) {
    SCOPED_TRACE(f.name);
    EXPECT_TRUE(seen.insert({f.file, f.record_type, f.number}).second) << "field " << f.number;
    EXPECT_TRUE(files.count(f.file));
    // Only the employee file has a control record with fields of its own.
    EXPECT_TRUE(f.record_type == kDataRecordType ||
                (f.record_type == kControlRecordType && f.file == kEmployeeFile));
    EXPECT_TRUE(known_form(f.form)) << f.form;
    EXPECT_NE(f.name[0], '\0');
  }
}

// The leave kinds' fields lie in the employee record in the order the posting takes
// them: balance, used, rate, maximum, class, five to a kind.
TEST(PayrollFieldsTest, LeaveKindsFollowEachOther) {
  for (int k = 0; k < 3; ++k) {
    const LeaveFields& l = kLeaveFields[k];
    const int16_t b = kLeaveFields[0].balance.number + 5 * k;
    EXPECT_EQ(l.balance.number, b);
    EXPECT_EQ(l.used.number, b + 1);
    EXPECT_EQ(l.rate.number, b + 2);
    EXPECT_EQ(l.maximum.number, b + 3);
    EXPECT_EQ(l.class_code.number, b + 4);
  }
}

}  // namespace
}  // namespace qx
