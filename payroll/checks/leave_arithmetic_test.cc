// The arithmetic of posting one employee, case by case: the used hours, the accrual
// and its basis, the maximum on the accrual or on the ending balance, and the
// hours.minutes form.
#include "payroll/checks/leave_arithmetic.h"

#include <gtest/gtest.h>

namespace qx {
namespace {

// One row of the table. The rows are filled by position, so the order of these members, and of
// those in LeaveHours and PostingRule, must match the braces: stored is balance, used, rate,
// maximum.
struct PostingCase {
  const char* name;
  LeaveHours stored;
  double basis;
  PostingRule rule;
  PostedHours expected;
};

// Names for the two bools of a PostingRule row, its first and its last value, which would
// otherwise read as bare true and false.
constexpr bool kSubtract = true;
constexpr bool kKeepUsed = false;
constexpr bool kHoursMinutes = true;
constexpr bool kDecimal = false;

// clang-format off
const PostingCase kCases[] = {
    {"used off the balance below the maximum",
     {40, 8, 0, 35}, 0, {kSubtract, 'N', 'E', 0, kDecimal}, {32, 0}},
    {"accrual of the year's hours (basis 4) at 0.0385, rounded to 4 places",
     {0, 0, 0.0385, 0}, 1234.5, {kKeepUsed, 'A', 'E', 4, kDecimal}, {47.5283, 0}},
    {"the accrual capped at the maximum (B), the balance may pass it",
     {50, 0, 0.25, 6}, 40, {kKeepUsed, 'A', 'B', 1, kDecimal}, {56, 0}},
    {"the ending balance capped at the maximum (E)",
     {50, 0, 0.25, 52}, 40, {kKeepUsed, 'A', 'E', 1, kDecimal}, {52, 0}},
    {"replace: the balance becomes the accrual",
     {50, 4, 0.1, 0}, 80, {kKeepUsed, 'R', 'E', 1, kDecimal}, {8, 4}},
    {"replace after subtracting used",
     {50, 4, 0.1, 0}, 80, {kSubtract, 'R', 'E', 1, kDecimal}, {8, 0}},
    {"another basis number: the rate itself is the accrual",
     {10, 0, 1.54, 0}, 999, {kKeepUsed, 'A', 'E', 0, kDecimal}, {11.54, 0}},
    {"basis 5 counts as another number",
     {10, 0, 1.54, 0}, 999, {kKeepUsed, 'A', 'E', 5, kDecimal}, {11.54, 0}},
    {"method N without subtract leaves both",
     {24, 6, 0.5, 0}, 80, {kKeepUsed, 'N', 'E', 1, kDecimal}, {24, 6}},
    {"hours.minutes: the basis 40:30 at 0.1 accrues 4.05 decimal hours",
     {1.15, 0, 0.1, 0}, 40.30, {kKeepUsed, 'A', 'E', 1, kHoursMinutes}, {5.18, 0}},
    {"hours.minutes: used 2:45 off 10:15, the maximum 7:20 caps it",
     {10.15, 2.45, 0, 7.20}, 0, {kSubtract, 'N', 'E', 0, kHoursMinutes}, {7.20, 0}},
    {"hours.minutes: used kept, turned back as it was",
     {10.15, 2.45, 0.5, 0}, 0, {kKeepUsed, 'A', 'E', 0, kHoursMinutes}, {10.45, 2.45}},
};
// clang-format on

TEST(LeaveArithmeticTest, PostsEachCase) {
  // The hours.minutes rows check both conversions: 1.15 is 1.25 hours, plus 4.05 makes 5.30, which
  // goes back as 5.18.
  for (const PostingCase& c : kCases) {
    PostedHours got = post_leave_hours(c.stored, c.basis, c.rule);
    // The case name is streamed because every row fails at the same two lines.
    EXPECT_DOUBLE_EQ(got.balance, c.expected.balance) << c.name;
    EXPECT_DOUBLE_EQ(got.used, c.expected.used) << c.name;
  }
}

TEST(LeaveArithmeticTest, CheckHoursAddUpInDecimalHours) {
  const double first[3] = {40, 2.5, 0};
  const double second[3] = {38.30, 0.45, 0};  // hours.minutes: 38.5 and 0.75
  EXPECT_DOUBLE_EQ(add_check_hours(0, first, kDecimal), 42.5);
  // The running total goes in as decimal hours even with the flag set; only the check's own hours
  // are converted: 42.5 + 38.5 + 0.75 = 81.75.
  EXPECT_DOUBLE_EQ(add_check_hours(42.5, second, kHoursMinutes), 81.75);
  const double thirds[3] = {0.20, 0.20, 0.20};  // 20 minutes each: 0.3333 rounded each time
  // The sum is rounded after each addition, so it runs 0.3333, 0.6666, 0.9999; rounding only once
  // at the end would give 1.
  EXPECT_DOUBLE_EQ(add_check_hours(0, thirds, kHoursMinutes), 0.9999);
}

}  // namespace
}  // namespace qx
