/*
 * Turns the run's selection into a key range for the walk and then judges each record the walk
 * brings up. The range is built first, using the employee and check record buffers as scratch
 * space, so it has to be finished before the walk reads records into them. The walk then stops at
 * the end key, while the employee filter and the check verdict test the fields in those same
 * buffers. Both tests read without changing anything, so the caller can repeat the verdict after
 * reading a check again under its lock.
 */
#include "payroll/checks/check_selection.h"

#include <climits>
#include <cstring>

#include "data/field_access.h"
#include "data/field_values.h"
#include "data/key_index.h"
#include "payroll/checks/check_fields.h"
#include "payroll/index_key_room.h"

namespace qx {
namespace {

namespace f = check_fields;

constexpr int16_t kDataRecord = 2;
constexpr int16_t kCheckOrder = 4;

double number(int16_t field, int16_t handle) {
  double v = 0;
  ignore_status(get_number_field(kDataRecord, field, handle, &v));
  return v;
}

bool flag_yes(int16_t field, int16_t handle) {
  char text[4];
  ignore_status(get_text_field(kDataRecord, field, handle, text, sizeof text));
  return text[0] == 'Y';
}

bool text_within(int16_t field, int16_t handle, const char* first, const char* last) {
  char text[kScreenTextSize];
  ignore_status(get_text_field(kDataRecord, field, handle, text, sizeof text));
  return std::strcmp(text, first) >= 0 && std::strcmp(text, last) <= 0;
}

// Both ends count, and a NaN value fails both comparisons and so lies outside every range.
bool number_within(int16_t field, int16_t handle, double first, double last) {
  double v = number(field, handle);
  return v >= first && v <= last;
}

// The selection's bounds of one end of the range in both record buffers.
void put_bounds(const CheckRun& run, bool upper) {
  // Bounds go into both buffers whatever the sort order, so the key builder finds its fields there
  // whichever index was chosen.
  const Selection& s = run.selection;
  const CheckFiles& h = run.files;
  ignore_status(put_field(kDataRecord, f::kEmployeeNumber,
                          upper ? s.last_employee : s.first_employee, h.employees));
  ignore_status(
      put_field(kDataRecord, f::kEmployeeName, upper ? s.last_name : s.first_name, h.employees));
  ignore_status(put_number_field(kDataRecord, f::kDepartment,
                                 upper ? s.highest_department : s.lowest_department, h.employees));
  ignore_status(
      put_number_field(kDataRecord, f::kPeriodDate, upper ? s.last_date : s.first_date, h.checks));
  ignore_status(
      put_field(kDataRecord, f::kCheckNumber, upper ? s.last_reprint : s.first_reprint, h.checks));
  ignore_status(put_number_field(kDataRecord, f::kCheckDate,
                                 upper ? s.last_reprint_date : s.first_reprint_date, h.checks));
}

// The index and the file of the sort order (an order outside 1 to 4 counts as 1).
void choose_walk(CheckRun& run) {
  const CheckFiles& h = run.files;
  // The fraction is cut off, so 2.9 selects order 2.
  int order = static_cast<int>(run.selection.sort_order);
  run.walk_file = order == kCheckOrder ? h.checks : h.employees;
  switch (order) {
    case 2:
      run.walk_index = h.by_name;
      break;
    case 3:
      run.walk_index = h.by_department;
      break;
    case kCheckOrder:
      run.walk_index = h.check_index;
      break;
    default:
      run.walk_index = h.by_number;
      break;
  }
}

}  // namespace

Status build_selection_range(CheckRun& run) {
  choose_walk(run);
  const CheckFiles& h = run.files;
  size_t room = index_key_room(run.walk_file, run.walk_index);
  run.start_key.assign(room, 0);
  run.end_key.assign(room, 0);
  // The fill has to come before the upper bounds, which then overwrite their own fields and leave
  // the rest at the highest value.
  fill_record_buffer(h.employees);
  fill_record_buffer(h.checks);
  put_bounds(run, true);
  // With equal key fields the record number decides, so the largest one here and 0 in the start
  // key keep records lying exactly on a bound inside the range.
  Status s =
      build_key(run.end_key.data(), INT32_MAX, run.walk_file, run.walk_index, &run.key_length);
  if (s != kOk) return s;
  // Both ends share these buffers, so the upper bounds and the fill must be cleared before the
  // lower bounds go in.
  ignore_status(clear_record_buffer(kDataRecord, h.employees));
  ignore_status(clear_record_buffer(kDataRecord, h.checks));
  put_bounds(run, false);
  return build_key(run.start_key.data(), 0, run.walk_file, run.walk_index, &run.key_length);
}

// The key range alone is not enough: in name order, for example, it does not limit the department.
// The walk calls this before it turns the name round, so the name is compared as stored.
bool employee_selected(const CheckRun& run) {
  const Selection& s = run.selection;
  int16_t e = run.files.employees;
  return text_within(f::kEmployeeNumber, e, s.first_employee, s.last_employee) &&
         text_within(f::kEmployeeName, e, s.first_name, s.last_name) &&
         number_within(f::kDepartment, e, s.lowest_department, s.highest_department);
}

CheckVerdict check_verdict(const CheckRun& run) {
  const Selection& s = run.selection;
  const int16_t c = run.files.checks;
  const bool form = run.layout.check_form;
  const bool manual = flag_yes(f::kManual, c);
  if ((run.choice == CheckChoice::kManual) != manual) return CheckVerdict::kReject;
  if (number(f::kReady, c) == 0) return CheckVerdict::kReject;
  const bool printed = number(f::kPrinted, c) != 0;
  // A register-style layout skips this test and lists printed and unprinted checks alike.
  if (form && !manual) {
    if (run.choice == CheckChoice::kPrint && printed) return CheckVerdict::kReject;
    if (run.choice == CheckChoice::kReprint && !printed) return CheckVerdict::kReject;
  }
  if (!number_within(f::kPeriodDate, c, s.first_date, s.last_date)) return CheckVerdict::kReject;
  // Marking a check of no net amount printed changes it once: a printed one (every
  // Manual run meets its manual checks again) is only passed over.
  if (form && !(number(f::kNetPay, c) > 0)) {
    return printed ? CheckVerdict::kReject : CheckVerdict::kMarkZeroNet;
  }
  if (run.choice == CheckChoice::kReprint &&
      !(text_within(f::kCheckNumber, c, s.first_reprint, s.last_reprint) &&
        number_within(f::kCheckDate, c, s.first_reprint_date, s.last_reprint_date))) {
    return CheckVerdict::kReject;
  }
  return CheckVerdict::kAccept;
}

}  // namespace qx
