// Field access: get_field and put_field convert between a field's file form in the
// record buffer and its program form by the field's type letter; put_field keeps the
// change flag that tells the record layer whether a key field changed.
#include "data/field_access.h"

#include <cmath>
#include <cstring>

#include "base/byte_order.h"
#include "base/decimal_rounding.h"
#include "data/dictionary.h"
#include "data/record_file.h"
#include "services/messages.h"
#include "services/open_file_table.h"

namespace qx {
namespace {

constexpr int16_t kGetLocation = 51;
constexpr int16_t kPutLocation = 70;
constexpr int16_t kClearLocation = 13;
constexpr int kLargestField = 255;

double round4(double x) { return decimal_rounded(x, 4, kRoundHalfAway); }

// 32-bit integer of a real by truncation toward zero; reals beyond the range give its
// nearest end, and NaN gives 0.
int32_t truncated(double x) {
  if (std::isnan(x)) return 0;
  if (x >= 2147483647.0) return INT32_MAX;
  if (x <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(x);
}

// 'F' fields count ten-thousandths; both ways go through rounding to 4 places, in two
// steps of 100, so that a value comes back the way it prints.
double from_ten_thousandths(int32_t v) {
  double x = round4(v * 0.01);
  return round4(x * 0.01);
}

int32_t to_ten_thousandths(double value) {
  double x = round4(value);
  x = round4(x * 100);
  x = round4(x * 100);
  return truncated(x);
}

template <typename T>
T program_value_of(const void* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <typename T>
void deliver(void* out, T v) {
  std::memcpy(out, &v, sizeof v);
}

// The field's file form of a program value: the bytes put_field stores, returned in
// `form`; the result is their number.
int file_form(const FieldDescriptor& d, const void* value, uint8_t* form) {
  switch (d.type_letter) {
    case 'D':
      put_le_double(form, round4(program_value_of<double>(value)));
      return 8;
    case 'F':
      put_be32(form, static_cast<uint32_t>(to_ten_thousandths(program_value_of<double>(value))));
      return 4;
    case 'I':
      put_be16(form, static_cast<uint16_t>(program_value_of<int16_t>(value)));
      return 2;
    case 'J':
    case 'L':
      put_be32(form, static_cast<uint32_t>(program_value_of<int32_t>(value)));
      return 4;
    case 'T': {
      const auto* text = static_cast<const uint8_t*>(value);
      int n = 0;
      for (; n < d.length && text[n] != '\0'; ++n) form[n] = text[n];
      std::memset(form + n, ' ', static_cast<size_t>(d.length - n));
      return d.length;
    }
    default:
      std::memcpy(form, value, d.length);
      return d.length;
  }
}

void program_form(const FieldDescriptor& d, void* out) {
  switch (d.type_letter) {
    case 'D':
      deliver(out, get_le_double(d.data));
      return;
    case 'F':
      deliver(out, from_ten_thousandths(get_be32s(d.data)));
      return;
    case 'I':
      deliver(out, get_be16s(d.data));
      return;
    case 'J':
    case 'L':
      deliver(out, get_be32s(d.data));
      return;
    case 'T':
      std::memcpy(out, d.data, d.length);
      static_cast<uint8_t*>(out)[d.length] = '\0';
      return;
    default:
      std::memcpy(out, d.data, d.length);
      return;
  }
}

// The change flag after storing `form`: compared with the shadow copy in file form,
// so that a value equal to the one read counts as unchanged whatever its program form.
void keep_change_flag(FieldDescriptor& d, const uint8_t* form, int n) {
  if (!d.shadow) return;
  bool equal = std::memcmp(form, d.shadow, static_cast<size_t>(n)) == 0;
  if (!equal && d.change_flag == kUnchanged) d.change_flag = kChanged;
  if (equal && d.change_flag == kChanged) d.change_flag = kUnchanged;
}

// The field's descriptor when the file holds it in a record buffer; otherwise the
// message is shown with the location and null returned.
FieldDescriptor* bound_field(int16_t record_type, int16_t field_number, int16_t handle,
                             int16_t location) {
  FieldDescriptor* d = find_field(record_type, field_number, handle);
  if (d && d->data) return d;
  show_message(location, kFieldUnknown, file_display_name(handle));
  return nullptr;
}

}  // namespace

int numeric_form_width(uint8_t type_letter) {
  switch (type_letter) {
    case 'D':
      return 8;
    case 'F':
    case 'J':
    case 'L':
      return 4;
    case 'I':
      return 2;
    default:
      return 0;
  }
}

Status get_field(int16_t record_type, int16_t field_number, void* program_buffer, int16_t handle) {
  FieldDescriptor* d = bound_field(record_type, field_number, handle, kGetLocation);
  if (!d) return kFieldUnknown;
  program_form(*d, program_buffer);
  return kOk;
}

Status put_field(int16_t record_type, int16_t field_number, const void* program_value,
                 int16_t handle) {
  FieldDescriptor* d = bound_field(record_type, field_number, handle, kPutLocation);
  if (!d) return kFieldUnknown;
  uint8_t form[kLargestField];
  int n = file_form(*d, program_value, form);
  keep_change_flag(*d, form, n);
  std::memcpy(d->data, form, static_cast<size_t>(n));
  return kOk;
}

void fill_record_buffer(int16_t handle) {
  FieldDescriptor* first = find_field(0, 0, handle);
  if (!first || !first->data) return;
  std::memset(first->data, 0xFF, open_file_entry(handle).record_length);
}

Status clear_record_buffer(int16_t record_type, int16_t handle) {
  FieldDescriptor* d = find_field(record_type, 0, handle);
  if (!d || !d->data)
    return show_message(kClearLocation, kRecordTypeUnknown, file_display_name(handle));
  for (; !is_terminator(*d); ++d) {
    if (record_type != 0 && d->record_type != record_type) continue;
    if (!d->data) continue;
    std::memset(d->data, d->type_letter == 'T' ? ' ' : 0, d->length);
    if (d->change_flag == kChanged) d->change_flag = kUnchanged;
  }
  return kOk;
}

}  // namespace qx
