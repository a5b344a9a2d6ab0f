/*
 * Finds the checks a register run lists. The walk turns the options' dates into a low and a high
 * key, steps through the check index between them, reads each check into the check file's record
 * buffer and applies the selection to that buffer before calling the visitor. The key range alone
 * is not enough, since the dates do not lead the key, so the selection tests the date again.
 */
#include "payroll/register/register_selection.h"

#include <cstring>
#include <vector>

#include "data/field_access.h"
#include "data/field_values.h"
#include "data/key_index.h"
#include "data/record_file.h"
#include "payroll/check_date_skip.h"
#include "payroll/data_field_numbers.h"
#include "payroll/index_key_room.h"
#include "payroll/payroll_bytes.h"
#include "payroll/payroll_fields.h"
#include "services/open_file_table.h"

namespace qx {
namespace {


void set_option(char* option, char value) {
  option[0] = value;
  option[1] = '\0';
}

// The low key (the key's other field at its lowest, the first date, record number 0)
// and the high key (every byte 0xFF but the last date, the highest record number).
Status build_key_range(const RegisterState& state, uint8_t* low, uint8_t* high,
                       int16_t* key_length) {
  // The check file's record buffer is the scratch area for both keys, so a record held in it is
  // lost. Each key starts from a whole buffer of one value, which leaves the fields not set here
  // at their extreme.
  const RegisterFiles& f = state.files;
  fill_record_buffer(f.checks);
  ignore_status(put_number_field(kDataRecordType, kCheckPeriodDate.number, state.options.last_date, f.checks));
  Status s = build_key(high, INT32_MAX, f.checks, f.check_index, key_length);
  if (s != kOk) return s;
  ignore_status(clear_record_buffer(kDataRecordType, f.checks));
  ignore_status(put_number_field(kDataRecordType, kCheckPeriodDate.number, state.options.first_date, f.checks));
  return build_key(low, 0, f.checks, f.check_index, key_length);
}

// A find that gives no record: the end of the index, or a failure to show.
Status end_of_walk(Status found, int16_t index) {
  // Running out of keys is the normal end and gives kOk; other statuses are shown against the
  // index.
  if (found == kKeyNotFound) return kOk;
  report_file_error(found, index);
  return found;
}

}  // namespace

void set_default_options(RegisterOptions* options) {
  options->first_date = 0;
  options->last_date = parse_date(kLastDateText);
  set_option(options->manual, 'Y');
  set_option(options->computer, 'Y');
  set_option(options->sort, 'N');
  set_option(options->voided, 'Y');
  set_option(options->without_net_pay, 'Y');
}

bool check_selected(const RegisterState& state) {
  const RegisterOptions& o = state.options;
  int16_t checks = state.files.checks;
  double day = data_number(kCheckPeriodDate, checks);
  if (day < o.first_date || day > o.last_date) return false;
  if (data_number(kCheckPrinted, checks) == 0) return false;
  char text[kOptionTextSize];
  ignore_status(get_text_field(kDataRecordType, kCheckManual.number, checks, text, sizeof text));
  // A field 263 other than Y, blank included, falls under the computer option.
  if (!option_yes(text[0] == 'Y' ? o.manual : o.computer)) return false;
  ignore_status(get_text_field(kDataRecordType, kCheckNumber.number, checks, text, sizeof text));
  if (!option_yes(o.voided) && std::strcmp(text, kVoidedCheckNumber) == 0) return false;
  // Written as not above 0, so negative amounts are left out along with zero.
  if (!option_yes(o.without_net_pay) && !(data_number(kCheckNetAmount, checks) > 0)) return false;
  return true;
}

Status walk_selected_checks(RegisterState& state, CheckVisitor visit) {
  const RegisterFiles& f = state.files;
  // Both keys get the room this index needs, as the dictionary sets the key's width.
  std::vector<uint8_t> key(index_key_room(f.checks, f.check_index)), high(key.size());
  int16_t length = 0;
  Status s = build_key_range(state, key.data(), high.data(), &length);
  if (s != kOk) return s;
  // Only the keys of the selection's dates: their checks are the ones it can list.
  const CheckDateSkip dates(f.checks, f.check_index, state.options.first_date,
                            state.options.last_date);
  // The state outlives a run, so a flag left by an earlier walk would end this one before its
  // first check.
  state.walk_ended = false;
  while (!state.walk_ended) {
    int32_t check = 0;
    if (Status found = dates.find_next(key.data(), length, &check);
        found != kOk) {
      return end_of_walk(found, f.check_index);
    }
    // The find leaves the key it found in `key`; one equal to the high key is still inside the
    // range.
    if (compare_bytes(key.data(), high.data(), static_cast<size_t>(length)) > 0) return kOk;
    s = read_indexed_record(kDataRecordType, check, f.checks, f.check_index);
    if (s == kIndexDamaged) return s;
    if (s == kRecordInUse && check_selected(state)) visit(state, check);
  }
  // Reached only when a visitor ended the walk. The status is still kOk, so a visitor's failure
  // has to be kept by the visitor itself.
  return kOk;
}

}  // namespace qx
