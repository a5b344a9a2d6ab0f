// The stub of a check as the clerk reads it: which stub line each pay type and each
// hours line takes, what goes to "Other Pay" and "Other Ded.", and the summary rows.
#include "payroll/checks/stub_table.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "payroll/checks/stub_texts.h"

namespace qx {
namespace {

// The flag 'Y' makes the value a rate, so the detail pays h times rate.
EarningsDetail hours(const char* type, double h, double rate) {
  return {.hours = h, .value = rate, .rate_flag = 'Y', .type_name = type};
}
// The flag keeps its default, so the value is the amount itself and the hours stay 0.
EarningsDetail amount(const char* type, double a) { return {.value = a, .type_name = type}; }
// Works on a copy, so it can wrap another helper inside a case.
EarningsDetail with_extra(EarningsDetail d, double x, double y) {
  d.extra_hours = x;
  d.extra_rate = y;
  return d;
}
EarningsDetail merging(EarningsDetail d) {
  d.merge = 1;
  return d;
}
// Quantity and rate go into the extra fields, where add_earnings takes them from for class T; it
// also replaces the flag given here by 'Y'.
EarningsDetail class_t(const char* type, double quantity, double rate) {
  return {.rate_flag = 'T',
          .extra_hours = quantity,
          .extra_rate = rate,
          .type_name = type,
          .class_t = true};
}

// The stub lines that are not empty, by line number, each 30 characters wide as on the
// kit's check form.
std::map<int, std::string> stub_of(const std::vector<EarningsDetail>& details,
                                   const EarningsRules& rules, const StubFormat& format = {}) {
  // A new stub for each call, so no lines are carried from one case to the next.
  EarningsStub stub;
  for (const EarningsDetail& d : details) add_earnings(&stub, d, rules);
  uint8_t widths[kStubLines + 1];
  for (uint8_t& w : widths) w = 30;
  char texts[kStubLines + 1][kFormTextSize];
  build_stub_texts(stub, widths, format, texts);
  std::map<int, std::string> lines;
  // Empty lines stay out of the map, so an expected map also checks that the lines it does not
  // name are empty.
  for (int k = 1; k <= kStubLines; ++k) {
    if (texts[k][0] != '\0') lines[k] = texts[k];
  }
  return lines;
}

TEST(StubTableTest, EarningsTakeTheStubLinesInTheOrderTheyCome) {
  const EarningsRules hourly{.pay_kind = 1};
  // A kind other than 1 keeps the line of 0 hours, which also makes its row print.
  const EarningsRules salaried{.pay_kind = 2};
  struct Case {
    const char* name;
    std::vector<EarningsDetail> details;
    EarningsRules rules;
    std::map<int, std::string> want;
  } cases[] = {
      {"a row, its hours line, the next row",
       {hours("Regular", 40, 15), hours("Overtime", 5, 22.5), hours("Regular", 40, 15)},
       hourly,
       {{1, "Regular               1200.00 "},
        {2, "   80.0000  @    15.00 "},
        {3, "Overtime               112.50 "},
        {4, "    5.0000  @    22.50 "}}},
      {"a second rate of a pay type: a line of its own",
       {hours("Regular", 40, 15), hours("Regular", 8, 16)},
       hourly,
       {{1, "Regular                728.00 "},
        {2, "   40.0000  @    15.00 "},
        {3, "    8.0000  @    16.00 "}}},
      {"a merging detail joins the line and keeps its rate",
       {hours("Regular", 40, 15), merging(hours("Regular", 2, 20))},
       hourly,
       {{1, "Regular                640.00 "}, {2, "   42.0000  @    15.00 "}}},
      {"a merging detail with no line to join: a line of its own at its rate",
       {merging(hours("Regular", 2, 20)), merging(hours("Regular", 3, 25))},
       hourly,
       {{1, "Regular                115.00 "}, {2, "    5.0000  @    20.00 "}}},
      {"amounts without a rate: a line each",
       {amount("Salary", 2000), amount("Salary", 150)},
       salaried,
       {{1, "Salary                2150.00 "},
        {2, "    0.0000  /  2000.00 "},
        {3, "    0.0000  /   150.00 "}}},
      {"hourly staff: no line for hours of 0; the row left without lines is not printed",
       {hours("Holiday", 0, 15), hours("Regular", 8, 15)},
       hourly,
       {{2, "Regular                120.00 "}, {3, "    8.0000  @    15.00 "}}},
      {"salaried staff: the line of 0 is printed",
       {hours("Holiday", 0, 15)},
       salaried,
       {{1, "Holiday                  0.00 "}, {2, "    0.0000  @    15.00 "}}},
      {"extra hours at their own rate",
       {with_extra(hours("Regular", 40, 15), 5, 7.5)},
       hourly,
       {{1, "Regular                637.50 "},
        {2, "   40.0000  @    15.00 "},
        {3, "      5.00  @     7.50 "}}},
      {"class T: always Other Pay, quantity times rate",
       {class_t("Mileage", 100, 0.5), hours("Regular", 8, 15)},
       hourly,
       {{1, "Regular                120.00 "},
        {2, "    8.0000  @    15.00 "},
        {12, "Other Pay               50.00 "}}},
      {"more than 11 lines: what finds no line goes to Other Pay; the sixth row is left unprinted",
       {hours("A", 1, 10), hours("B", 2, 10), hours("C", 3, 10), hours("D", 4, 10),
        hours("E", 5, 10), hours("F", 6, 10), hours("G", 7, 10)},
       hourly,
       {{1, "A                       10.00 "},
        {2, "    1.0000  @    10.00 "},
        {3, "B                       20.00 "},
        {4, "    2.0000  @    10.00 "},
        {5, "C                       30.00 "},
        {6, "    3.0000  @    10.00 "},
        {7, "D                       40.00 "},
        {8, "    4.0000  @    10.00 "},
        {9, "E                       50.00 "},
        {10, "    5.0000  @    10.00 "},
        {12, "Other Pay              130.00 "}}},
      {"an hours line that fits, an extra-rate line that does not: only x times y to Other Pay",
       {hours("A", 1, 10), hours("B", 1, 10), hours("C", 1, 10), hours("D", 1, 10),
        hours("E", 1, 10), hours("A", 1, 11), with_extra(hours("A", 2, 10), 2, 30)},
       hourly,
       {{1, "A                       41.00 "},
        {2, "    3.0000  @    10.00 "},
        {3, "B                       10.00 "},
        {4, "    1.0000  @    10.00 "},
        {5, "C                       10.00 "},
        {6, "    1.0000  @    10.00 "},
        {7, "D                       10.00 "},
        {8, "    1.0000  @    10.00 "},
        {9, "E                       10.00 "},
        {10, "    1.0000  @    10.00 "},
        {11, "    1.0000  @    11.00 "},
        {12, "Other Pay               60.00 "}}},
  };
  for (const Case& c : cases) EXPECT_EQ(stub_of(c.details, c.rules), c.want) << c.name;
}

TEST(StubTableTest, HoursAndMinutesAreAddedAsMinutesAndPaidAsDecimalHours) {
  const EarningsRules rules{.hours_minutes = true, .pay_kind = 1};
  // The format has its own hours_minutes, set here to agree with the rules the hours were added
  // under.
  const StubFormat clock{.hours_minutes = true, .clock = true};
  // 7:45 and 0:30 make 8:15, paid as 8.25 hours.
  EXPECT_EQ(stub_of({hours("Regular", 7.45, 10), hours("Regular", 0.30, 10)}, rules, clock),
            (std::map<int, std::string>{{1, "Regular                 82.50 "},
                                        {2, "      8:15  @    10.00 "}}));
}

struct Row {
  std::string name;
  double amount;
  // Lets whole vectors of rows be compared at once; amounts must match exactly, without a
  // tolerance.
  bool operator==(const Row&) const = default;
};
std::vector<Row> rows_of(const DeductionTable& t) {
  std::vector<Row> rows;
  // Starts at 1 because row 0 of a table holds no deduction.
  for (int i = 1; i <= t.count; ++i) {
    if (t.rows[i].in_use) rows.push_back({t.rows[i].name, t.rows[i].amount});
  }
  return rows;
}

// The form has ten named rows and an eleventh for the rest, so Parking (20) and Charity (21) share
// the last one in both tables.
TEST(StubTableTest, DeductionsBeyondTheTenthAreOtherDed) {
  DeductionTables t;
  clear_deductions(&t, kFormDeductionRows, 2);
  const char* names[] = {"Federal", "State",  "FICA",   "Medicare", "Union",   "401k",
                         "Health",  "Dental", "Vision", "Life",     "Parking", "Charity"};
  for (int i = 0; i < 12; ++i) add_deduction(&t, 10 + i, names[i], false);
  // The current table sends this to its last row, while the summary still finds the row of Federal
  // and adds it there.
  add_deduction(&t, 1.5, "Federal", false);  // the rows are full: to Other Ded. too
  add_to_summary(&t, 500, "Federal");        // a year-to-date value of a named row
  add_to_summary(&t, 77, "Savings");         // of a deduction not on this check
  std::vector<Row> current = rows_of(t.current);
  ASSERT_EQ(current.size(), 11u);
  EXPECT_EQ(current[0], (Row{"Federal", 10}));
  EXPECT_EQ(current[9], (Row{"Life", 19}));
  EXPECT_EQ(current[10], (Row{"Other Ded.", 20 + 21 + 1.5}));
  // The amounts 10 to 21 add up to 10 * 12 + 66 = 186; the total takes in the overflowed ones as
  // well.
  EXPECT_DOUBLE_EQ(t.total, 10 * 12 + 66 + 1.5);
  std::vector<Row> summary = rows_of(t.summary);
  ASSERT_EQ(summary.size(), 11u);
  // 10 from the first deduction, 1.5 from the second and 500 from the year to date.
  EXPECT_EQ(summary[0], (Row{"Federal", 511.5}));
  // Savings finds no free named row, so its 77 joins the 20 and 21.
  EXPECT_EQ(summary[10], (Row{"Other Ded.", 20 + 21 + 77}));
}

// The larger limit leaves room for all names here, so nothing overflows and each name keeps its
// own row.
TEST(StubTableTest, SummaryRowsStartFromTheYearToDateOrFromZero) {
  DeductionTables t;
  clear_deductions(&t, kListingDeductionRows, 2);
  add_deduction(&t, 25, "Federal", false);
  add_deduction(&t, 4.255, "Union", true);  // a new summary row starts at 0
  add_deduction(&t, 4.255, "Union", true);  // the row is there: the amount is added
  // Joins the summary row that the deduction of 25 started, giving 325; the current row stays at
  // 25.
  add_to_summary(&t, 300, "Federal");
  add_to_summary(&t, 40, "Savings");  // only in the period-to-date file
  // Union is rounded at each step: 4.255 becomes 4.26, then 8.515 becomes 8.52.
  EXPECT_EQ(rows_of(t.current), (std::vector<Row>{{"Federal", 25}, {"Union", 8.52}}));
  EXPECT_EQ(rows_of(t.summary),
            (std::vector<Row>{{"Federal", 325}, {"Union", 4.26}, {"Savings", 40}}));
  // Savings came through add_to_summary alone, so it counts in the summary and not among the
  // current deductions.
  EXPECT_EQ(t.current.count, 2);
  EXPECT_EQ(t.summary.count, 3);
}

TEST(StubTableTest, ProtectedAmountAndDepositNote) {
  char text[kFormTextSize];
  // The text is 13 characters long, so a width of 19 puts six spaces before it.
  build_protected_amount(1215.5, 2, 19, text);
  EXPECT_STREQ(text, "      $*****1215.50");
  build_protected_amount(1215.5, 2, 5, text);  // too narrow: the figures stay whole
  EXPECT_STREQ(text, "$*****1215.50");
  build_protected_amount(7, 0, 200, text);  // at most 80 characters
  // The width of 200 is cut to 80: 73 spaces and 7 characters.
  EXPECT_EQ(std::string(text), std::string(73, ' ') + "$*****7");
  build_deposit_note(1668.49, 2, text);
  EXPECT_STREQ(text, "Dir.Dep.     1668.49 ");
  // An amount of 0 gives an empty text, not a note showing zero.
  build_deposit_note(0, 2, text);
  EXPECT_STREQ(text, "");
}

}  // namespace
}  // namespace qx
