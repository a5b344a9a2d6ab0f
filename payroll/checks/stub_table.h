// The tables a check's stub is built from, filled detail by detail as the check run
// reads them: the earnings stub (rows of pay types with their hours lines, all sharing
// twelve stub lines, the twelfth being "Other Pay"), the current deductions and the
// deduction summary (year to date). Plain data and pure functions: the caller reads the
// records and hands each detail over.
#ifndef QX_PAYROLL_CHECKS_STUB_TABLE_H_
#define QX_PAYROLL_CHECKS_STUB_TABLE_H_

#include <cstdint>

namespace qx {

inline constexpr int kStubLines = 12;              // stub lines 1 to 12
inline constexpr int kOtherPayRow = 12;            // the row of "Other Pay"
inline constexpr int kHoursLineLimit = 11;         // hours lines take stub lines 1 to 11
inline constexpr int kTypeNameSize = 12;           // a pay or deduction name: 11 characters
inline constexpr int kFormDeductionRows = 11;      // check form: 10 named and "Other Ded."
inline constexpr int kListingDeductionRows = 255;  // register style: 254 named and "Other Ded."
inline constexpr char kOtherDeductions[] = "Other Ded.";

inline constexpr int16_t kBaseLine = 0;
inline constexpr int16_t kExtraRateLine = 1;

struct HoursLine {
  double hours = 0;
  double rate = 0;  // the rate, or for a line without a rate its amount
  int16_t kind = kBaseLine;
  char rate_flag = ' ';  // 'Y': hours at a rate (" @" on the stub), else " /"
  uint8_t line = 0;      // its stub line; 0: not used
};

struct EarningsRow {
  char name[kTypeNameSize] = {};
  double amount = 0;
  uint8_t highest_line = 0;                   // the row's last stub line; 0: the row is not printed
  HoursLine lines[kHoursLineLimit + 1] = {};  // by stub line 1 to 11
};

// Rows are numbered by the stub line they start on, so the stub reads in the order
// the details came.
struct EarningsStub {
  EarningsRow rows[kStubLines + 1] = {};  // rows 1 to 12
  int lines_used = 0;                     // 0 to 12
};

// An earnings detail (check detail fields 285, 286, 287, 288, 289 and 400) and what its
// pay type says of it.
struct EarningsDetail {
  double hours = 0;            // 285
  double value = 0;            // 286: a rate when rate_flag is 'Y', otherwise the amount
  char rate_flag = ' ';        // 287
  double extra_hours = 0;      // 288
  double extra_rate = 0;       // 289
  uint8_t merge = 0;           // 400: 1 merges into any hours-at-a-rate line of the row
  const char* type_name = "";  // pay type field 108, at most 11 characters taken
  bool class_t = false;        // pay type field 113 'T': always "Other Pay"
};

struct EarningsRules {
  bool hours_minutes = false;  // control field 26: hours are held as hours.minutes
  int decimals = 2;            // control field 29: decimals of amounts
  uint8_t pay_kind = 0;        // employee field 41: 1 leaves out lines without amount
};

// Adds the detail to its pay type's row (a new row on the next stub line when the type
// has none yet), on an hours line of its rate, and its extra hours on an extra-rate
// line; what finds no stub line goes to "Other Pay". Amounts are rounded to the
// decimals as they are added.
void add_earnings(EarningsStub* stub, const EarningsDetail& detail, const EarningsRules& rules);

struct DeductionRow {
  char name[kTypeNameSize] = {};
  double amount = 0;
  bool in_use = false;
};

struct DeductionTable {
  DeductionRow rows[kListingDeductionRows + 1] = {};  // rows 1 to the limit
  int count = 0;
};

struct DeductionTables {
  DeductionTable current;
  DeductionTable summary;
  double total = 0;  // of the current deductions
  int limit = kFormDeductionRows;
  int decimals = 2;
};

// Empties both tables and the total for a check; `limit` is kFormDeductionRows or
// kListingDeductionRows (the last row of each is "Other Ded.").
void clear_deductions(DeductionTables* tables, int limit, int decimals);

// A deduction of the check (detail field 291 and the type's name): into its current
// row and into its summary row; a summary row that it starts begins at 0 instead of the
// amount when `summary_from_zero` (detail field 278 not empty).
void add_deduction(DeductionTables* tables, double amount, const char* name,
                   bool summary_from_zero);

// An amount of the deduction summary (a period-to-date year value) under the name.
void add_to_summary(DeductionTables* tables, double amount, const char* name);

}  // namespace qx

#endif  // QX_PAYROLL_CHECKS_STUB_TABLE_H_
