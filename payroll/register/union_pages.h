// The pages of the union report: its line sets by role and mode, the variables bound to
// them, their line counts and the page rule.
//
// The layout holds two sets for each role, one for each mode:
//   role (Report set)                 Audit set
//   1  page heading                   7
//   2  employee heading               8
//   3  a pay and a deduction line     9
//   4  a pay line alone               10
//   5  a deduction line alone         11
//   6  employee totals                12
//   16 union code totals              17
//   18 union number heading           19
//   20 union number totals            21
#ifndef QX_PAYROLL_REGISTER_UNION_PAGES_H_
#define QX_PAYROLL_REGISTER_UNION_PAGES_H_

#include <cstddef>
#include <cstdint>

#include "payroll/register/union_totals.h"
#include "payroll/register/union_work_file.h"
#include "values/calendar.h"

namespace qx {

enum class UnionRole : int16_t {
  kPageHeading = 1,
  kEmployeeHeading = 2,
  kPayAndDeduction = 3,
  kPayAlone = 4,
  kDeductionAlone = 5,
  kEmployeeTotals = 6,
  kCodeTotals = 16,
  kUnionHeading = 18,
  kUnionTotals = 20,
};

int16_t union_set(UnionRole role, UnionMode mode);

inline constexpr int kLastUnionSet = 21;
inline constexpr int kCompanyTexts = 4;
inline constexpr int kCompanyTextSize = 32;  // 31 bytes of the descriptor and the zero
inline constexpr int kUnionNameSize = 256;   // any text field and its zero byte
inline constexpr int kSubjectSize = 32;
// Five groups of "g: nnn, nnn, nnn" three blanks apart, and the zero byte.
inline constexpr int kColumnsTextSize = 100;

// The variables of one printed line (sets 3, 4, 5 and their Audit sets).
struct UnionLineValues {
  double amount = 0;                   // 1
  char quantity[kHoursTextSize] = {};  // 2: hours text
  int16_t pay_type = 0;                // 3
  int16_t job = 0;                     // 4: detail field 325 (Audit)
  int16_t deduction_type = 0;          // 5
  double first_value = 0;              // 6
  double second_value = 0;             // 7
};

// The variables of the page heading and the union number heading.
struct UnionPageValues {
  char working_date[kDateTextSize] = {};                     // 1
  double page_number = 0;                                    // 2
  char company_code[3] = {};                                 // 3
  char company_name[216] = {};                               // 4
  char code[2] = {};                                         // 5, and 17 of the code totals
  char company_texts[kCompanyTexts][kCompanyTextSize] = {};  // 6 to 9
  char union_name[kUnionNameSize] = {};                      // 10
  char subject[kSubjectSize] = {};                           // 11: what the report covers
  char columns[kColumnsTextSize] = {};                       // 12: the deduction columns' unions
  int16_t union_number = -1;                                 // sets 18, 19: 1
};

struct UnionPages {
  UnionMode mode = UnionMode::kAudit;
  UnionPageValues page;
  UnionLineValues line;
  UnionTotals totals;
  bool first_page = true;
  int16_t usable_lines = 0;
  int16_t set_lines[kLastUnionSet + 1] = {};
};

// The page heading's words for what the report covers: "AUDIT OF CHECKS", or "MONTH TO
// DATE", "QUARTER TO DATE" or "YEAR TO DATE".
const char* union_report_subject(UnionMode mode, UnionPeriod period);

// The union numbers of each deduction column, "1: 12, 14   2: 7", or "none chosen".
void describe_deduction_columns(const uint8_t* union_list, char* text, size_t size);

// Takes the page heading's texts (working date, company code, name and texts), binds
// every variable to the loaded layout and takes the usable lines and the line counts
// of sets 1 to 12 and 16 to 21.
void bind_union_layout(UnionPages& p);

// Prints the set of `role` after the page rule: a new page first when its lines do not
// fit in what is left of this one.
void print_union_set(UnionPages& p, UnionRole role);

// A new page: the page before ended (unless this is the first page), the page number
// counted up, the page heading printed.
void start_union_page(UnionPages& p);

}  // namespace qx

#endif  // QX_PAYROLL_REGISTER_UNION_PAGES_H_
