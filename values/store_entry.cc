// Store entry: the checks by data type, the conversion and the store of one entry.
#include <cstring>

#include "base/decimal_rounding.h"
#include "base/format.h"
#include "base/scratch_text.h"
#include "data/dictionary.h"
#include "data/field_access.h"
#include "values/calendar.h"
#include "values/date_entry.h"
#include "values/form_entry.h"
#include "values/number_parse.h"
#include "values/variable_binding.h"

namespace qx {

namespace {

constexpr double kLargestTenThousandths = 214748.36;  // an 'F' field holds 32 bits of them

// The leading number of text read as a real (0 when it is not a number).
double leading_real(const char* text) {
  double x = 0;
  return parse_number(text, 'D', &x) == kOk ? x : 0;
}

// A date entry left empty: blank, or zeros alone with the date's separators, as the
// empty date "00/00/00" shows.
bool empty_date_entry(const char* text) { return text[std::strspn(text, " 0/.")] == '\0'; }

// The check by data type; may rewrite text. False refuses the entry.
bool type_check(const LayoutItem& item, char* text) {
  switch (item.data_type()) {
    case 'D': {
      char low[24], high[24];
      digits_range(item, low, high);
      return range_test(low, text, high) == 0;
    }
    case 'F': {
      double x = leading_real(text);
      return x >= -kLargestTenThousandths && x <= kLargestTenThousandths;
    }
    case 'I':
    case 'Y': {
      double x = leading_real(text);
      if (decimal_rounded(x, 0, kRoundTruncate) != x) return false;
      return item.data_type() == 'I' ? range_test("-32768", text, "32767") == 0
                                     : range_test("0", text, "255") == 0;
    }
    case 'J': {
      const bool left_empty = empty_date_entry(text);
      char* scratch = scratch_text();
      format_to_buffer(scratch, kScratchTextSize, "%s", text);
      date_entry();
      format_to_buffer(text, kEntryTextSize, "%s", scratch);
      // A date that may stay empty still refuses one typed that is no date.
      bool no_date = std::strcmp(text, kEmptyDate) == 0 && !left_empty;
      return !(no_date && item.bytes[kItemCheckByte] == kDateOrEmptyCheck);
    }
    case 'T': {
      int length = static_cast<int>(strnlen(text, kEntryTextSize - 1));
      int pad = item.width() - length;
      if (pad <= 0) return true;
      char aligned[kEntryTextSize];
      if (item.bytes[kItemAlignmentByte] == 'L') {
        format_to_buffer(aligned, "%s%*r", text, pad, ' ');
      } else if (item.bytes[kItemAlignmentByte] == 'R') {
        format_to_buffer(aligned, "%*r%s", pad, ' ', text);
      } else {
        return true;
      }
      std::memcpy(text, aligned, sizeof aligned);
      return true;
    }
    default:
      return true;
  }
}

// The value in program form by data type. False when it does not read.
struct Converted {
  alignas(8) uint8_t bytes[kEntryTextSize] = {};
};

bool convert(const LayoutItem& item, const char* text, Converted* out) {
  switch (item.data_type()) {
    case 'D':
    case 'F': {
      double x = 0;
      if (parse_number(text, 'D', &x) != kOk) return false;
      decimal_round(&x, item.format_flags() & 0x7F, static_cast<char>(item.rounding_mode()));
      std::memcpy(out->bytes, &x, sizeof x);
      return true;
    }
    case 'I':
      return parse_number(text, 'I', out->bytes) == kOk;
    case 'L':
      return parse_number(text, 'L', out->bytes) == kOk;
    case 'J': {
      int32_t day = parse_date(text);
      std::memcpy(out->bytes, &day, sizeof day);
      return true;
    }
    case 'Y':
      out->bytes[0] = static_cast<uint8_t>(leading_decimal(text));
      return true;
    default:
      format_to_buffer(reinterpret_cast<char*>(out->bytes), sizeof out->bytes, "%s", text);
      return true;
  }
}

Status store_in_data_file(const LayoutItem& item, const Converted& value) {
  char module[kItemModuleSize + 1];
  item.module_code(module);
  int16_t handle = find_open_file(module, "00", item.file_number());
  if (handle < 0) return kFileNotOpen;
  return put_field(item.record_type(), static_cast<int16_t>(item.variable_number()), value.bytes,
                   handle);
}

Status store_in_variable(int16_t screen, const LayoutItem& item, const Converted& value) {
  void* address = nullptr;
  Status s =
      find_bound_address('S', static_cast<uint8_t>(screen), item.variable_number(), &address);
  if (s != kOk) return s;
  switch (item.data_type()) {
    case 'I':
      std::memcpy(address, value.bytes, 2);
      break;
    case 'L':
      std::memcpy(address, value.bytes, 4);
      break;
    case 'D':
    case 'F':
      std::memcpy(address, value.bytes, 8);
      break;
    case 'J': {
      int32_t day;
      std::memcpy(&day, value.bytes, sizeof day);
      double real = day;
      std::memcpy(address, &real, sizeof real);
      break;
    }
    case 'Y':
      std::memcpy(address, value.bytes, 1);
      break;
    case 'T': {
      // A text variable holds the item's width and its zero byte.
      size_t length = strnlen(reinterpret_cast<const char*>(value.bytes), item.width());
      std::memcpy(address, value.bytes, length);
      static_cast<char*>(address)[length] = '\0';
      break;
    }
    default:
      break;
  }
  return kOk;
}

}  // namespace

int16_t range_test(const char* low, const char* value, const char* high) {
  double l = 0, v = 0, h = 0;
  if (parse_number(low, 'D', &l) != kOk || parse_number(value, 'D', &v) != kOk ||
      parse_number(high, 'D', &h) != kOk) {
    return 1;
  }
  return l > v || v > h ? 1 : 0;
}

void digits_range(const LayoutItem& item, char low[24], char high[24]) {
  int f = item.format_flags();
  int w = item.width();
  if (f >= 128) {
    f -= 128;
  } else {
    w -= 1;  // the sign column
  }
  if (f != 0) w -= 1;  // the decimal point
  if (w < f) {
    f = 0;
    w = 0;
  }
  int n = w - f;
  if (n > 9) n = 9;
  if (f > 9) f = 9;
  if (f != 0) {
    format_to_buffer(high, 24, "%*r.%*r", n, '9', f, '9');
  } else {
    format_to_buffer(high, 24, "%*r", n, '9');
  }
  format_to_buffer(low, 24, "-%s", high);
}

Status store_entry(int16_t screen, char* text) {
  const LayoutItem& item = *current_form_item();
  if (!type_check(item, text)) return kEntryRefused;
  if (item_check_applies(item) && item_check(screen, text) != kOk) return kEntryRefused;
  Converted value;
  if (!convert(item, text, &value)) return kEntryRefused;
  if (item.source() == 'D') return store_in_data_file(item, value);
  return store_in_variable(screen, item, value);
}

}  // namespace qx
