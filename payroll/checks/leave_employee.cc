/*
 * Posts leave hours to the employee whose record is in the employee file's buffer.
 * prepare_leave_run comes first, since it sets the field numbers and the rule that the other
 * functions use. post_employee then reads the stored hours, takes the basis from the same record
 * or from the check chain, has post_leave_hours work out the result, and writes it between two
 * journal steps. That buffer is shared by all of them, so it must keep the same employee until
 * write_hours has put it. Posting stops at the first failing status, while the selection reads
 * ignore theirs.
 */
#include "payroll/checks/leave_employee.h"

#include <cmath>
#include <cstring>

#include "data/field_values.h"
#include "data/record_file.h"
#include "payroll/chain_guard.h"
#include "services/signal_hold.h"
#include "values/hours.h"
#include "values/screen_layout.h"

namespace qx {
namespace {

constexpr int16_t kDataRecord = 2;
constexpr uint8_t kEmployeeScreen = 3;

// The selection reads its fields as they are: a field the dictionary lacks has been
// shown (message 35) and compares as 0.
double number(int16_t field, int16_t handle) {
  double v = 0;
  ignore_status(get_number_field(kDataRecord, field, handle, &v));
  return v;
}

// A record number held in a field; a value that is no record number gives -1.
Status read_record_number(int16_t field, int16_t handle, int32_t* record) {
  double v = 0;
  Status s = get_number_field(kDataRecord, field, handle, &v);
  // Truncated before the range test, so 17.9 gives 17 and -0.5 gives 0, which ends a chain. The
  // test protects the cast, as converting a double that does not fit an int32_t is undefined.
  v = std::trunc(v);
  *record = v >= 0 && v <= INT32_MAX ? static_cast<int32_t>(v) : -1;
  return s;
}

// An empty text counts as blank too, so a check with no mark at all has its hours counted.
bool blank(const char* text) {
  for (; *text; ++text) {
    if (*text != ' ') return false;
  }
  return true;
}

// Reads check `check` of the chain; 0, or the failing status after it was shown.
Status read_chained_check(int16_t checks, ChainGuard& guard, int32_t check) {
  // Without the first_visit test, a chain that leads back into itself would keep the walk in
  // check_hours going forever.
  if (check < 0 || !guard.first_visit(check)) return report_file_error(kShortTransfer, checks);
  Status s = read_record_in_use(kDataRecord, check, checks);
  // kRecordInUse is the good answer here. A plain kOk means the chain led to a free record, so it
  // is turned into an error below.
  if (s == kRecordInUse) return kOk;
  return report_file_error(s == kOk ? kShortTransfer : s, checks);
}

Status basis_hours(const LeaveRun& run, double* basis) {
  *basis = 0;
  // A rule that needs no basis returns before the chain is touched, so a damaged check chain
  // cannot stop such a run.
  if (run.rule.method == kAccrualNone || !basis_counts(run.rule.basis_number)) return kOk;
  if (run.rule.basis_number == 1) return check_hours(run, basis);
  return get_number_field(kDataRecord, basis_field(run.rule.basis_number),
                          run.state->files.employees, basis);
}

// The hours of check `checks`' buffer that count (field 278 blank), added to *total.
Status add_hours_of_check(int16_t checks, bool hm, double* total) {
  char posted[kLeaveTextSize];
  Status s = get_text_field(kDataRecord, kCheckPostedField, checks, posted, sizeof posted);
  // A marked check returns kOk with nothing added, and the walk goes on to the next one.
  if (s != kOk || !blank(posted)) return s;
  double h[3] = {};
  for (int i = 0; i < 3 && s == kOk; ++i) {
    s = get_number_field(kDataRecord, kCheckHoursFields[i], checks, &h[i]);
  }
  // Added only once all three hours have been read, so a failing field leaves the total without
  // part of a check.
  if (s == kOk) *total = add_check_hours(*total, h, hm);
  return s;
}

Status write_hours(const LeaveRun& run, int32_t record, const PostedHours& posted) {
  int16_t employees = run.state->files.employees;
  Status s = put_number_field(kDataRecord, run.fields.balance, posted.balance, employees);
  if (s == kOk) s = put_number_field(kDataRecord, run.fields.used, posted.used, employees);
  // Both fields are set in the buffer first, so one put carries the new balance and the new used
  // hours together.
  if (s == kOk) s = record_op(kDataRecord, &record, employees, kRecordPut);
  return s;
}

// The employee noted in the journal, its record written and its note marked done, with
// signals from outside held: a hang-up waits until the three are done. (A kill that
// cannot be held leaves the note, and the rest of the run tells from the record.)
Status note_write_and_mark(LeaveRun& run, int32_t record, const JournalEntry& entry,
                           const PostedHours& posted) {
  SignalHold hold;
  int32_t noted = 0;
  // The order matters: the note must exist before the record changes, and it is marked done only
  // after the put succeeded. If the write fails, the note stays unmarked with the values before
  // and after.
  Status s = note_journal_entry(run.journal, entry, &noted);
  if (s == kOk) s = write_hours(run, record, posted);
  if (s == kOk) s = mark_journal_entry_done(run.journal, noted);
  return s;
}

}  // namespace

// The caller must have set state and kind before this; kind indexes the leave field table
// unchecked, so it has to be 0, 1 or 2.
void prepare_leave_run(LeaveRun* run) {
  const LeaveOptions& o = run->state->options;
  run->fields = leave_fields(run->kind);
  run->rule.subtract_used = o.subtract[0] == 'Y';
  // An unanswered method becomes N, so that it accrues nothing.
  run->rule.method = o.method[0] == '\0' ? kAccrualNone : o.method[0];
  run->rule.maximum_applies = o.maximum[0];
  run->rule.basis_number = basis_number(o);
  run->rule.hours_minutes = run->state->hours_minutes;
  run->anniversaries = anniversary_range(o);
  run->posted = 0;
}

LeaveEmployee read_leave_employee(const LeaveRun& run) {
  int16_t employees = run.state->files.employees;
  LeaveEmployee e;
  ignore_status(
      get_text_field(kDataRecord, kEmployeeNumberField, employees, e.number, sizeof e.number));
  e.division = number(kDivisionField, employees);
  e.job_class = number(kJobClassField, employees);
  e.department = number(kDepartmentField, employees);
  double day = number(kAnniversaryField, employees);
  // A day outside the int32_t range becomes 0 instead of going through an undefined cast; pay kind
  // below gets -1 in the same way.
  e.anniversary = day >= 0 && day <= INT32_MAX ? static_cast<int32_t>(day) : 0;
  char status[kLeaveTextSize];
  ignore_status(
      get_text_field(kDataRecord, kEmployeeStatusField, employees, status, sizeof status));
  e.status = status[0];
  double pay_kind = number(kPayKindField, employees);
  e.pay_kind = pay_kind >= 0 && pay_kind <= 255 ? static_cast<int>(pay_kind) : -1;
  ignore_status(get_text_field(kDataRecord, run.fields.leave_class, employees, e.leave_class,
                               sizeof e.leave_class));
  return e;
}

Status read_leave_hours(const LeaveRun& run, LeaveHours* hours) {
  int16_t employees = run.state->files.employees;
  // The two arrays run in parallel, so a field and its target must keep the same position. A
  // failure ends the loop and leaves the later values as the caller had them.
  const int16_t fields[] = {run.fields.balance, run.fields.used, run.fields.rate,
                            run.fields.maximum};
  double* values[] = {&hours->balance, &hours->used, &hours->rate, &hours->maximum};
  Status s = kOk;
  for (int i = 0; i < 4 && s == kOk; ++i)
    s = get_number_field(kDataRecord, fields[i], employees, values[i]);
  return s;
}

// Adds in decimal hours and converts once at the end, because hours.minutes cannot be summed
// directly: 0.45 and 0.30 are 0.75 + 0.5 = 1.25 hours, returned as 1.15. An employee without
// checks gives 0. After a failure *hours holds only a partial sum, so the status must be tested
// first.
Status check_hours(const LeaveRun& run, double* hours) {
  const bool hm = run.state->hours_minutes;
  int16_t checks = run.state->files.checks;
  ChainGuard guard;
  guard.start();
  double total = 0;
  int32_t check = 0;
  Status s = read_record_number(kFirstCheckField, run.state->files.employees, &check);
  while (s == kOk && check != 0) {
    s = read_chained_check(checks, guard, check);
    if (s == kOk) s = add_hours_of_check(checks, hm, &total);
    // Comes last, since it overwrites check with the next number from the buffer that
    // read_chained_check has just filled.
    if (s == kOk) s = read_record_number(kNextCheckField, checks, &check);
  }
  *hours = hm ? to_hours_minutes(total) : total;
  return s;
}

Status post_employee(LeaveRun& run, int32_t record) {
  LeaveState& state = *run.state;
  int16_t employees = state.files.employees;
  // This text serves twice: the screen shows it, and the journal entry below copies it.
  ignore_status(get_text_field(kDataRecord, kEmployeeNumberField, employees, state.shown_employee,
                               sizeof state.shown_employee));
  show_screen_values(kEmployeeScreen, 0);
  LeaveHours stored;
  double basis = 0;
  Status s = read_leave_hours(run, &stored);
  if (s == kOk) s = basis_hours(run, &basis);
  // Nothing has been noted or written up to here, so a failure leaves the employee as it was.
  if (s != kOk) return s;
  PostedHours posted = post_leave_hours(stored, basis, run.rule);

  JournalEntry entry;
  entry.run = run.run_record;
  std::memcpy(entry.employee, state.shown_employee, kJournalEmployeeSize - 1);
  entry.record = record;
  // The entry keeps the old values beside the new ones, all in the record's own form, so they can
  // be compared directly with the employee's fields.
  entry.balance_before = stored.balance;
  entry.used_before = stored.used;
  entry.balance_after = posted.balance;
  entry.used_after = posted.used;
  s = note_write_and_mark(run, record, entry, posted);
  // Called only after note_write_and_mark has returned and its SignalHold is gone, so the program
  // cannot end here between the write and the mark.
  act_on_noted_signal();  // a hang-up meanwhile ends the program now
  if (s == kOk) ++run.posted;
  return s;
}

}  // namespace qx
