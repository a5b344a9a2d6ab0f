#include "payroll/payroll_fields.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <tuple>

namespace qx {
namespace {

// Each field of the table once, under a file of the module, with a form the kit's
// check knows and a name; a field added twice (or with another's number) shows here.
TEST(PayrollFieldsTest, EachFieldOnceWithAKnownForm) {
  const std::set<int16_t> files = {kEmployeeFile,  kPayTypeFile,     kDeductionTypeFile,
                                   kUnionFile,     kCheckFile,       kCheckDetailFile,
                                   kPtdDeductionFile, kPtdPayFile};
  const std::regex form("L|J|R|I|N|B1|T1|R2|T|T[0-9]+|T>[0-9]+");
  std::set<std::tuple<int16_t, int16_t, int16_t>> seen;
  for (const PayrollField& f : kPayrollFields) {
    SCOPED_TRACE(f.name);
    EXPECT_TRUE(seen.insert({f.file, f.record_type, f.number}).second) << "field " << f.number;
    EXPECT_TRUE(files.count(f.file));
    // Only the employee file has a control record with fields of its own.
    EXPECT_TRUE(f.record_type == kDataRecordType ||
                (f.record_type == kControlRecordType && f.file == kEmployeeFile));
    EXPECT_TRUE(std::regex_match(f.form, form)) << f.form;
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
