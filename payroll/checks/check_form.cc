#include "payroll/checks/check_form.h"

#include <algorithm>
#include <cstring>

#include "base/decimal_rounding.h"
#include "base/format.h"
#include "data/field_access.h"
#include "data/field_values.h"
#include "data/print_layout.h"
#include "data/record_file.h"
#include "payroll/checks/amount_words.h"
#include "payroll/checks/check_fields.h"
#include "payroll/checks/check_number.h"
#include "payroll/checks/check_passes.h"
#include "payroll/payroll_bytes.h"
#include "report/print_failure.h"
#include "report/print_file_buffer.h"
#include "report/print_line.h"
#include "report/print_set.h"
#include "report/print_state.h"
#include "services/message_line.h"
#include "services/messages.h"
#include "values/variable_binding.h"

namespace qx {
namespace {

namespace f = check_fields;

constexpr int16_t kDataRecord = 2;
constexpr uint8_t kFormSet = 1;
constexpr int16_t kNotWrittenOutLocation = 170;
constexpr int16_t kNotMarkedLocation = 171;
constexpr int kDescriptionSize = 128;

double number(int16_t field, int16_t handle) {
  double v = 0;
  ignore_status(get_number_field(kDataRecord, field, handle, &v));
  return v;
}

// The field's text without the spaces around it.
void trimmed_text(int16_t field, int16_t handle, char* out, size_t capacity) {
  ignore_status(get_text_field(kDataRecord, field, handle, out, capacity));
  size_t n = std::strlen(out);
  while (n > 0 && out[n - 1] == ' ') out[--n] = '\0';
  size_t lead = std::strspn(out, " ");
  std::memmove(out, out + lead, n - lead + 1);
}

void bind(uint16_t variable, void* address) {
  ignore_status(bind_variable(kBindPrint, kFormSet, variable, address));
}

bool manual_run(const CheckRun& run) { return run.choice == CheckChoice::kManual; }

// The employee's taxable pay of the year with the check's in it (in memory only), when
// the check has not been counted in the totals yet (field 278 empty).
void add_to_employee_totals(const CheckRun& run) {
  const int16_t c = run.files.checks;
  char posted[kScreenTextSize];
  ignore_status(get_text_field(kDataRecord, f::kPostedMark, c, posted, sizeof posted));
  if (!all_spaces(posted)) return;
  const int16_t e = run.files.employees;
  ignore_status(put_number_field(kDataRecord, f::kYearTaxable,
                                 number(f::kYearTaxable, e) + number(f::kTaxablePay, c), e));
}

bool stub_empty(const CheckRun& run) {
  // "Other Pay" takes no stub line of the count, but a check that pays only through
  // it has pay to print all the same.
  return run.stub.lines_used == 0 && run.stub.rows[kOtherPayRow].highest_line == 0 &&
         run.deductions.current.count == 0;
}

void name_failure(CheckRun& run, int16_t location, int16_t message) {
  char text[kDescriptionSize];
  describe_check(run, text, sizeof text);
  message_line_flag() = 0;  // a message of the layer below names only the file
  show_message(location, message, text);
  run.stopped = true;
}

}  // namespace

void bind_check_form(CheckRun& run) {
  FormTexts& texts = *run.texts;
  DeductionTable& current = run.deductions.current;
  DeductionTable& summary = run.deductions.summary;
  bind(1, texts[0]);
  for (uint16_t r = 1; r <= kStubLines; ++r) bind(r + 1, texts[r]);
  for (uint16_t i = 1; i < kFormDeductionRows; ++i) {
    bind(13 + i, current.rows[i].name);
    bind(23 + i, &current.rows[i].amount);
    bind(34 + i, &summary.rows[i].amount);
    bind(59 + i, summary.rows[i].name);
  }
  bind(34, &run.deductions.total);
  bind(45, run.protected_amount);
  bind(46, run.deposit_note);
  bind(70, current.rows[kFormDeductionRows].name);
  bind(71, &current.rows[kFormDeductionRows].amount);
  bind(72, summary.rows[kFormDeductionRows].name);
  bind(73, &summary.rows[kFormDeductionRows].amount);
  RunLayout& l = run.layout;
  for (uint16_t k = 0; k <= kStubLines; ++k) l.widths[k] = bound_item_width(kFormSet, k + 1);
  l.protected_width = bound_item_width(kFormSet, 45);
  SetInfo info{};
  ignore_status(set_info(kFormSet, &info));
  l.across = info.across;
  l.form_lines = info.line_count;
  l.usable_lines = info.usable_lines;
}

bool build_check_form(CheckRun& run) {
  const CheckControl& control = run.control;
  const int16_t c = run.files.checks;
  run.stub = EarningsStub{};
  earnings_pass(run);
  clear_deductions(&run.deductions, kFormDeductionRows, control.decimals);
  deduction_passes(run);
  if (stub_empty(run)) return false;
  FormTexts& texts = *run.texts;
  const StubFormat format{control.decimals, control.rate_decimals, control.hours_minutes,
                          control.clock};
  build_stub_texts(run.stub, run.layout.widths, format, texts);
  if (!manual_run(run))
    ignore_status(put_field(kDataRecord, f::kCheckNumber, run.selection.check_number, c));
  ignore_status(put_number_field(kDataRecord, f::kCheckDate, run.selection.check_date, c));
  // The net amount as the form prints it, so that figures and words agree.
  const double net = decimal_rounded(number(f::kNetPay, c), control.decimals, kRoundHalfAway);
  const int words_width = std::min<int>(run.layout.widths[0], kFormTextLimit);
  amount_in_words(net, texts[0], static_cast<uint8_t>(words_width));  // too long: left empty
  build_protected_amount(net, control.decimals, run.layout.protected_width, run.protected_amount);
  build_deposit_note(number(f::kDirectDeposit, c), control.decimals, run.deposit_note);
  add_to_employee_totals(run);
  return true;
}

void print_form_lines(const CheckRun& run) {
  for (int16_t k = 1; k <= run.layout.form_lines; ++k) print_set(kFormSet, k, kStyleNormal);
}

Status write_out_form() {
  // A form is a page of its own: its page is ended when it is full, so that the line
  // count of the page never runs on from form to form.
  const uint8_t page_length = print_page().page_length;
  if (page_length > 0 && print_state().line_on_page >= page_length) end_page();
  return confirm_printed_lines();
}

void print_on_check_form(CheckRun& run) {
  if (!build_check_form(run)) return;
  print_form_lines(run);
  Status written = write_out_form();
  if (!run.preview) {
    if (written != kOk) return name_failure(run, kNotWrittenOutLocation, kCheckNotWrittenOut);
    // The mark and the record written: a check that is not marked prints again.
    int32_t record = run.check_record;
    if (put_number_field(kDataRecord, f::kPrinted, 1, run.files.checks) != kOk ||
        record_op(kDataRecord, &record, run.files.checks, kRecordPut) != kOk) {
      return name_failure(run, kNotMarkedLocation, kCheckNotMarked);
    }
  }
  if (!manual_run(run)) increment_check_number(run.selection.check_number, kCheckNumberWidth);
}

void describe_check(const CheckRun& run, char* text, int capacity) {
  char number_text[kScreenTextSize], employee[kScreenTextSize], name[kScreenTextSize];
  trimmed_text(f::kCheckNumber, run.files.checks, number_text, sizeof number_text);
  trimmed_text(f::kEmployeeNumber, run.files.employees, employee, sizeof employee);
  trimmed_text(f::kEmployeeName, run.files.employees, name, sizeof name);
  format_to_buffer(text, static_cast<size_t>(capacity), "check %s, employee %s %s", number_text,
                   employee, name);
}

}  // namespace qx
