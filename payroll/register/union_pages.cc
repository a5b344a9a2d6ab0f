/*
 * Binds the fields of a UnionPages to the layout's sets once, then prints sets one at a time, each
 * line or totals set after a check that it fits the page. The bindings hold addresses, so the
 * caller changes the fields between prints, and the object must stay in place until the last set
 * is out. The mode must be set before bind_union_layout, which picks the sets by it; the line
 * counts taken there feed the page rule.
 */
#include "payroll/register/union_pages.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "payroll/register/union_list.h"
#include "program/program_start_up.h"
#include "report/print_line.h"
#include "report/print_set.h"
#include "report/print_state.h"
#include "services/company_file.h"
#include "services/program_context.h"
#include "services/station_record.h"
#include "values/variable_binding.h"

namespace qx {
namespace {

// The company descriptor's four texts of the page heading.
constexpr int kCompanyTextOffsets[kCompanyTexts] = {34, 65, 96, 127};

void bind(const UnionPages& p, UnionRole role, uint16_t variable, void* address) {
  ignore_status(
      bind_variable(kBindPrint, static_cast<uint8_t>(union_set(role, p.mode)), variable, address));
}

// The name relies on v starting zeroed, as strncpy adds no zero byte after a name that fills the
// field. The descriptor's texts stand 31 bytes apart (34 + 31 = 65), so strnlen stops there and
// the zero byte is added here.
void take_page_heading_texts(UnionPageValues& v) {
  std::memcpy(v.working_date, station_text(kStationWorkingDate), kDateTextSize - 1);
  v.working_date[kDateTextSize - 1] = '\0';
  std::memcpy(v.company_code, program_context().company, sizeof v.company_code - 1);
  v.company_code[sizeof v.company_code - 1] = '\0';
  std::strncpy(v.company_name, company_name(), sizeof v.company_name - 1);
  const uint8_t* descriptor = company_descriptor();
  for (int i = 0; i < kCompanyTexts; ++i) {
    const char* text = reinterpret_cast<const char*>(descriptor + kCompanyTextOffsets[i]);
    size_t n = strnlen(text, kCompanyTextSize - 1);
    std::memcpy(v.company_texts[i], text, n);
    v.company_texts[i][n] = '\0';
  }
}

void bind_page_heading(UnionPages& p) {
  UnionPageValues& v = p.page;
  UnionRole r = UnionRole::kPageHeading;
  bind(p, r, 1, v.working_date);
  bind(p, r, 2, &v.page_number);
  bind(p, r, 3, v.company_code);
  bind(p, r, 4, v.company_name);
  bind(p, r, 5, v.code);
  for (uint16_t i = 0; i < kCompanyTexts; ++i) bind(p, r, 6 + i, v.company_texts[i]);
  bind(p, r, 10, v.union_name);
  bind(p, r, 11, v.subject);
  bind(p, r, 12, v.columns);
}

void bind_lines(UnionPages& p) {
  UnionLineValues& l = p.line;
  for (UnionRole r : {UnionRole::kPayAndDeduction, UnionRole::kPayAlone}) {
    bind(p, r, 1, &l.amount);
    bind(p, r, 2, l.quantity);
    bind(p, r, 3, &l.pay_type);
    bind(p, r, 4, &l.job);
  }
  for (UnionRole r : {UnionRole::kPayAndDeduction, UnionRole::kDeductionAlone}) {
    bind(p, r, 5, &l.deduction_type);
    bind(p, r, 6, &l.first_value);
    bind(p, r, 7, &l.second_value);
  }
}

// A totals level bound to a set: amounts and columns as reals, quantities as their
// hours texts; the Audit sets show the quantities 7 to 9 as well.
void bind_level(UnionPages& p, UnionRole role, TotalsLevel& level, int last) {
  bool other_quantities = p.mode == UnionMode::kAudit || role == UnionRole::kUnionTotals;
  for (int v = 1; v <= last; ++v) {
    if (v >= kClassTQuantity && v <= 9 && !other_quantities) continue;
    // A quantity prints from its text, not its number, so the texts must be made again from the
    // totals before a totals set is printed.
    void* address = v >= kFirstQuantity && v <= kLastQuantity
                        ? static_cast<void*>(level.hours_text(v))
                        : static_cast<void*>(&level.value[v]);
    bind(p, role, static_cast<uint16_t>(v), address);
  }
}

// The counts are indexed by set number, not by role. Sets 13 to 15 belong to no role and keep a
// count of 0; usable_lines ends with the value of the last set asked.
void take_set_lines(UnionPages& p) {
  for (int16_t s = 1; s <= kLastUnionSet; ++s) {
    if (s > 12 && s < 16) continue;
    SetInfo info{};
    ignore_status(set_info(s, &info));
    p.usable_lines = info.usable_lines;
    p.set_lines[s] = info.line_count;
  }
}

}  // namespace

const char* union_report_subject(UnionMode mode, UnionPeriod period) {
  if (mode == UnionMode::kAudit) return "AUDIT OF CHECKS";
  if (period == UnionPeriod::kMonth) return "MONTH TO DATE";
  if (period == UnionPeriod::kQuarter) return "QUARTER TO DATE";
  return "YEAR TO DATE";
}

void describe_deduction_columns(const uint8_t* union_list, char* text, size_t size) {
  std::string s;
  for (int g = 1; g <= kUnionGroups; ++g) {
    std::string group;
    for (int i = 0; i < kUnionGroupSize; ++i) {
      uint8_t u = union_list[(g - 1) * kUnionGroupSize + i];
      if (u != 0) group += (group.empty() ? "" : ", ") + std::to_string(u);
    }
    // With 1 at index 0, 255 at index 3 and 2 at index 6 the text is "1: 1   2: 255   3: 2". An
    // empty group is left out and the others keep their numbers.
    if (!group.empty()) s += (s.empty() ? "" : "   ") + std::to_string(g) + ": " + group;
  }
  if (s.empty()) s = "none chosen";
  std::snprintf(text, size, "%s", s.c_str());
}

int16_t union_set(UnionRole role, UnionMode mode) {
  auto r = static_cast<int16_t>(role);
  if (mode == UnionMode::kReport) return r;
  // Pay alone, 4, becomes 10; the union code totals, 16, become 17.
  return static_cast<int16_t>(r <= 6 ? r + 6 : r + 1);
}

void bind_union_layout(UnionPages& p) {
  take_page_heading_texts(p.page);
  bind_page_heading(p);
  bind_lines(p);
  bind_level(p, UnionRole::kEmployeeTotals, p.totals.employee, kLastTotal);
  bind_level(p, UnionRole::kCodeTotals, p.totals.code, kLastTotal);
  // This is the buffer of the page heading's letter too, so the code totals must print before the
  // next letter is stored.
  bind(p, UnionRole::kCodeTotals, 17, p.page.code);
  bind(p, UnionRole::kUnionHeading, 1, &p.page.union_number);
  bind_level(p, UnionRole::kUnionTotals, p.totals.union_number, 9);
  take_set_lines(p);
}

void start_union_page(UnionPages& p) {
  if (!p.first_page) end_page();
  p.page.page_number += 1;
  // Not through print_union_set, which would start page after page if the heading did not fit.
  print_set(union_set(UnionRole::kPageHeading, p.mode), 0, kStyleNormal);
}

void print_union_set(UnionPages& p, UnionRole role) {
  int16_t set = union_set(role, p.mode);
  // With 60 usable lines and line_on_page at 58, a set of 2 lines stays and a set of 3 goes to a
  // new page. The test is made once, so a set taller than a page still prints.
  if (p.set_lines[set] + print_state().line_on_page > p.usable_lines) start_union_page(p);
  print_set(set, 0, kStyleNormal);
}

}  // namespace qx
