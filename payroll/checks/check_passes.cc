#include "payroll/checks/check_passes.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "data/field_access.h"
#include "data/field_values.h"
#include "payroll/checks/check_fields.h"
#include "payroll/checks/record_chain.h"
#include "payroll/payroll_bytes.h"
#include "payroll/type_record.h"

namespace qx {
namespace {

namespace f = check_fields;

constexpr int16_t kDataRecord = 2;

double number(int16_t field, int16_t handle) {
  double v = 0;
  ignore_status(get_number_field(kDataRecord, field, handle, &v));
  return v;
}

int32_t record_number(int16_t field, int16_t handle) {
  double v = std::trunc(number(field, handle));
  return v >= 1 && v <= INT32_MAX ? static_cast<int32_t>(v) : 0;
}

// A type number held in a field, kept within 16 bits.
int32_t type_number(int16_t field, int16_t handle) {
  double v = std::trunc(number(field, handle));
  if (!(v >= INT16_MIN)) return INT16_MIN;  // NaN too
  return static_cast<int32_t>(std::min<double>(v, INT16_MAX));
}

void text(int16_t field, int16_t handle, char* out, size_t capacity) {
  ignore_status(get_text_field(kDataRecord, field, handle, out, capacity));
}

void look_up_deduction_type(CheckRun& run, int32_t type) {
  if (type == run.deduction_type_cache) return;
  run.deduction_type_cache = type;
  read_type_record(run.files.deduction_types, type);
}

// What the period-to-date file's buffer holds when the check is printed, without a
// search of the employee's period-to-date chain for each deduction: such a search
// leaves the record of the deduction's type there, or the buffer blanked when it finds
// none. The pass over the chain that follows reads it from its first record again, so
// whenever that pass reads a record the search's result is replaced whatever it was;
// when the pass can read none (no chain, or a first link that cannot be read) the
// search cannot have read one either and left the buffer blank. Blanking it once a
// deduction has been added, before the pass, leaves the very buffer the search would.
void take_period_deduction(const CheckRun& run) {
  ignore_status(clear_record_buffer(kDataRecord, run.files.period_deductions));
}

void deduction_name(const CheckRun& run, char* name, size_t capacity) {
  text(f::kDeductionName, run.files.deduction_types, name, capacity);
}

}  // namespace

void look_up_pay_type(CheckRun& run, int32_t type) {
  if (type == run.pay_type_cache) return;
  run.pay_type_cache = type;
  read_type_record(run.files.pay_types, type);
}

int32_t detail_type(const CheckRun& run) { return type_number(f::kTypeNumber, run.files.details); }

void earnings_pass(CheckRun& run) {
  const int16_t d = run.files.details;
  const int16_t pay_types = run.files.pay_types;
  const EarningsRules rules{run.control.hours_minutes, run.control.decimals, run.pay_kind};
  RecordChain chain(d, f::kNextDetail, record_number(f::kFirstEarnings, run.files.checks));
  while (chain.next()) {
    EarningsDetail e;
    e.value = number(f::kRateOrAmount, d);
    e.extra_rate = number(f::kExtraRate, d);
    if (e.value == 0 && e.extra_rate == 0) continue;
    look_up_pay_type(run, detail_type(run));
    char flag[4], name[kScreenTextSize], pay_class[4];
    text(f::kRateFlag, d, flag, sizeof flag);
    text(f::kPayTypeName, pay_types, name, sizeof name);
    text(f::kPayClass, pay_types, pay_class, sizeof pay_class);
    e.hours = number(f::kDetailHours, d);
    e.rate_flag = flag[0];
    e.extra_hours = number(f::kExtraHours, d);
    e.merge = static_cast<uint8_t>(number(f::kMergeFlag, d));
    e.type_name = name;
    e.class_t = pay_class[0] == 'T';
    add_earnings(&run.stub, e, rules);
  }
}

void deduction_passes(CheckRun& run) {
  const int16_t d = run.files.details;
  char name[kScreenTextSize];
  RecordChain details(d, f::kNextDetail, record_number(f::kFirstDeduction, run.files.checks));
  bool deducted = false;
  while (details.next()) {
    double amount = number(f::kDeductionAmount, d);
    if (amount == 0) continue;
    int32_t type = detail_type(run);
    look_up_deduction_type(run, type);
    deducted = true;
    char mark[kScreenTextSize];
    text(f::kSummaryMark, d, mark, sizeof mark);
    deduction_name(run, name, sizeof name);
    add_deduction(&run.deductions, amount, name, !all_spaces(mark));
  }
  if (deducted) take_period_deduction(run);
  const int16_t p = run.files.period_deductions;
  RecordChain periods(p, f::kNextPeriodDeduction,
                      record_number(f::kFirstPeriodDeduction, run.files.employees));
  while (periods.next()) {
    double year = number(f::kYearValue, p);
    if (year == 0) continue;
    look_up_deduction_type(run, type_number(f::kPeriodDeductionType, p));
    deduction_name(run, name, sizeof name);
    add_to_summary(&run.deductions, year, name);
  }
}

}  // namespace qx
