#include "payroll/checks/check_traversal.h"

#include <climits>
#include <cmath>
#include <vector>

#include "data/field_access.h"
#include "data/field_values.h"
#include "data/key_index.h"
#include "data/record_file.h"
#include "payroll/chain_guard.h"
#include "payroll/check_date_skip.h"
#include "payroll/checks/check_fields.h"
#include "payroll/checks/check_number.h"
#include "payroll/checks/check_selection.h"
#include "payroll/payroll_bytes.h"

namespace qx {
namespace {

namespace f = check_fields;

constexpr int16_t kDataRecord = 2;
constexpr int kNameLength = 25;

double number(int16_t field, int16_t handle) {
  double v = 0;
  ignore_status(get_number_field(kDataRecord, field, handle, &v));
  return v;
}

// A record number held in a field: a whole number, 0 for anything that is none.
int32_t link(int16_t field, int16_t handle) {
  double v = std::trunc(number(field, handle));
  return v >= 1 && v <= INT32_MAX ? static_cast<int32_t>(v) : 0;
}

bool read_record(int32_t record, int16_t handle) {
  return record_op(kDataRecord, &record, handle, kRecordGet) == kOk;
}

// The name in print order when the selection asks for it (in the buffer only).
void take_employee(CheckRun& run) {
  int16_t e = run.files.employees;
  if (run.selection.reversed_names[0] == 'Y') {
    char name[kScreenTextSize];
    ignore_status(get_text_field(kDataRecord, f::kEmployeeName, e, name, sizeof name));
    reverse_name(name, kNameLength);
    ignore_status(put_field(kDataRecord, f::kEmployeeName, name, e));
  }
  run.pay_kind = static_cast<uint8_t>(number(f::kPayKind, e));
}

void visit_check(CheckRun& run, int32_t check, CheckVisitor visit) {
  run.check_record = check;
  run.pay_type_cache = -1;
  run.deduction_type_cache = -1;
  visit(run);
}

// A check of no net amount marked printed; a manual one whose field 274 is 0 has its
// fields 272 and 273 negated first. A failed write has been shown by the record layer
// and stops the run at this check, as any failed write of the run does: the check
// stays unmarked for a later run.
void mark_zero_net(CheckRun& run, int32_t check) {
  int16_t c = run.files.checks;
  const bool manual = [&] {
    char t[4];
    ignore_status(get_text_field(kDataRecord, f::kManual, c, t, sizeof t));
    return t[0] == 'Y';
  }();
  if (manual && number(f::kMemoAmount, c) == 0) {
    ignore_status(put_number_field(kDataRecord, f::kGrossPay, -number(f::kGrossPay, c), c));
    ignore_status(
        put_number_field(kDataRecord, f::kTotalDeductions, -number(f::kTotalDeductions, c), c));
  }
  if (put_number_field(kDataRecord, f::kPrinted, 1, c) != kOk ||
      record_op(kDataRecord, &check, c, kRecordPut) != kOk) {
    run.stopped = true;
  }
}

// One check of the chain, its record in the check file's buffer.
void take_check(CheckRun& run, int32_t check, CheckVisitor visit) {
  const int16_t c = run.files.checks;
  CheckVerdict verdict = check_verdict(run);
  if (verdict == CheckVerdict::kReject) return;
  if (run.preview) {
    if (verdict == CheckVerdict::kAccept) visit_check(run, check, visit);
    return;
  }
  if (lock_record(check, c) != kOk) return;  // another station has it
  // Read again under the lock: another station may have printed or changed it since.
  if (read_record(check, c)) {
    verdict = check_verdict(run);
    if (verdict == CheckVerdict::kMarkZeroNet) mark_zero_net(run, check);
    if (verdict == CheckVerdict::kAccept) visit_check(run, check, visit);
  }
  ignore_status(unlock_record(check, c));
}

// The checks of the employee's chain, from `first` to `last` through check field 6.
void walk_check_chain(CheckRun& run, int32_t first, int32_t last, CheckVisitor visit) {
  const int16_t c = run.files.checks;
  ChainGuard guard;
  guard.start();
  for (int32_t check = first; check != 0 && !run.stopped;) {
    if (!guard.first_visit(check)) {
      report_file_error(kShortTransfer, c);
      return;
    }
    if (!read_record(check, c)) return;  // shown by the record layer
    take_check(run, check, visit);
    if (check == last) return;
    check = link(f::kNextCheck, c);
  }
}

// The employee of an index entry and the first and last checks of its chain; false when
// it is not to be printed. The entry's record is read as the index gives it: a record
// that another station deleted after the key was found is passed over, and a record
// number past the data file is the index's damage (message 32 for the index, which
// ends the walk), not the data file's.
bool take_entry(CheckRun& run, int32_t record, int32_t* first, int32_t* last) {
  const CheckFiles& h = run.files;
  Status read = read_indexed_record(kDataRecord, record, run.walk_file, run.walk_index);
  if (read == kIndexDamaged) run.stopped = true;
  if (read != kRecordInUse) return false;
  if (run.walk_file == h.checks) {
    if (!read_record(link(f::kCheckEmployee, h.checks), h.employees)) return false;
    *first = *last = record;
  } else {
    *first = link(f::kFirstCheck, h.employees);
    *last = link(f::kLastCheck, h.employees);
  }
  if (!employee_selected(run)) return false;
  take_employee(run);
  return true;
}

}  // namespace

void traverse_selection(CheckRun& run, CheckVisitor visit) {
  std::vector<uint8_t> key = run.start_key;
  // Sort order 4 walks the check index: only the keys of the selection's dates, as the
  // check filter takes no other check (the employee indexes have no date: every key).
  const CheckDateSkip dates(run.walk_file, run.walk_index, run.selection.first_date,
                            run.selection.last_date);
  for (;;) {
    int32_t found = 0;
    if (Status s = dates.find_next(key.data(), run.key_length, &found); s != kOk) {
      if (s != kKeyNotFound) report_file_error(s, run.walk_index);
      return;
    }
    if (compare_bytes(key.data(), run.end_key.data(), static_cast<size_t>(run.key_length)) > 0) {
      return;
    }
    int32_t first = 0, last = 0;
    if (take_entry(run, found, &first, &last)) walk_check_chain(run, first, last, visit);
    if (run.stopped) return;
  }
}

}  // namespace qx
