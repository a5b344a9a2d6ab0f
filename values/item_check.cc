// The item check: a value item's validation record applied to an entry.
#include <cstring>

#include "base/format.h"
#include "base/scratch_text.h"
#include "data/dictionary.h"
#include "data/key_index.h"
#include "data/record_file.h"
#include "values/calendar.h"
#include "values/form_entry.h"

namespace qx {

namespace {

constexpr int kLowBoundSize = 12;             // bytes 8..19
constexpr int kHighBoundSize = 14;            // bytes 20..33
constexpr int kListEnd = kItemCheckKindByte;  // list entries stand in bytes 9..33

// Copies the zero-terminated text at record byte `at` (at most `limit` bytes).
void record_text(const LayoutItem& record, int at, int limit, char* out) {
  // A field filled to its limit has no terminating zero, so the length is capped here; out must
  // hold limit + 1 bytes.
  size_t n = strnlen(reinterpret_cast<const char*>(record.bytes + at), static_cast<size_t>(limit));
  std::memcpy(out, record.bytes + at, n);
  out[n] = '\0';
}

// The validation record of the current item: same screen, row and column, further on.
const LayoutItem* validation_record(int16_t screen, const LayoutItem* item) {
  // The search stops at the table's end or at the first record of another screen, so it relies on
  // a screen's records standing together.
  for (const LayoutItem* r = item + 1; !r->ends_table() && r->set() == screen; ++r) {
    if (r->type() == kItemValidation && r->row() == item->row() && r->column() == item->column()) {
      return r;
    }
  }
  return nullptr;
}

// Empty text counts as blank too.
bool blank(const char* text) {
  for (; *text; ++text) {
    if (*text != ' ') return false;
  }
  return true;
}

// An entry must match whole, case and spaces included. With a count of 3 and "A|BC|D", the text
// "BC" fails on the one-byte first entry, then matches the two bytes after the separator; "B"
// matches nothing.
bool list_check(const LayoutItem& record, const char* text) {
  int count = record.bytes[kItemListCountByte];
  int at = kItemListEntriesByte;
  for (int entry = 1; entry <= count; ++entry) {
    int start = at;
    while (at < kListEnd && record.bytes[at] != '|' && record.bytes[at] != '\0') ++at;
    size_t length = static_cast<size_t>(at - start);
    if (std::strlen(text) == length && std::memcmp(record.bytes + start, text, length) == 0) {
      return true;
    }
    if (at >= kListEnd || record.bytes[at] != '|') return false;  // the list ends here
    ++at;
    // A zero after a separator ends the list, so "A|" does not accept an empty text.
    if (at >= kListEnd || record.bytes[at] == '\0') return false;
  }
  return false;
}

// Kinds 'D' and '2' read the text as a record number and ask whether that record is in use; the
// others look it up as an index key. After a successful lookup the key buffer is copied back over
// text, so the caller's buffer needs room for the item's width, capped at kEntryTextSize - 1, plus
// a zero.
bool file_check(const LayoutItem& record, const LayoutItem& item, char* text) {
  char module[kItemModuleSize + 1];
  record_text(record, kItemCheckModuleByte, kItemModuleSize, module);
  int16_t handle = find_open_file(module, "00", record.bytes[kItemCheckFileByte]);
  if (handle < 0) return true;  // not open: accepted unchecked
  uint8_t kind = record.bytes[kItemCheckKindByte];
  if (kind == 'D' || kind == '2') {
    int32_t v = leading_decimal(text);
    // Kind '2' refuses zero without asking the file, while 'D' lets record 0 go on to
    // record_in_use.
    if (kind == '2' && v == 0) return false;
    return record_in_use(v, handle) == kRecordInUse;
  }
  if (blank(text)) return false;
  char* key = scratch_text();
  int length = format_to_buffer(key, kScratchTextSize, "%s", text);
  int32_t found = 0;
  if (index_find(reinterpret_cast<uint8_t*>(key), static_cast<int16_t>(length), kFindEqual, handle,
                 &found) != kOk) {
    return false;
  }
  size_t width = item.width() < kEntryTextSize - 1 ? item.width() : kEntryTextSize - 1;
  std::memcpy(text, key, width);
  text[width] = '\0';
  return true;
}

// For type 'T' both bounds are inclusive and compared byte by byte, so "10" sorts before "9".
// Other types leave the comparison to range_test, where only 0 accepts.
bool range_check(const LayoutItem& record, const LayoutItem& item, const char* text) {
  char low[kLowBoundSize + 1];
  char high[kHighBoundSize + 1];
  record_text(record, kItemLowBoundByte, kLowBoundSize, low);
  record_text(record, kItemHighBoundByte, kHighBoundSize, high);
  if (item.data_type() == 'T') return std::strcmp(low, text) <= 0 && std::strcmp(text, high) <= 0;
  return range_test(low, text, high) == 0;
}

}  // namespace

bool item_check_applies(const LayoutItem& item) {
  uint8_t check = item.bytes[kItemCheckByte];
  return check == 'Y' || (check == kDateOrEmptyCheck && item.data_type() == 'J');
}

Status item_check(int16_t screen, char* text) {
  const LayoutItem* item = current_form_item();
  if (!item_check_applies(*item) || !editable(*item)) return kOk;
  if (item->data_type() == 'J') {
    // Store entry has refused a typed date that is none; the empty date is left.
    bool empty_allowed = item->bytes[kItemCheckByte] == kDateOrEmptyCheck;
    // 'Y' refuses the empty date and kDateOrEmptyCheck accepts it; a date item ends here and never
    // reaches a validation record.
    return !empty_allowed && std::strcmp(text, kEmptyDate) == 0 ? kEntryRefused : kOk;
  }
  const LayoutItem* record = validation_record(screen, item);
  // Without a validation record there is nothing to check against, and the entry is accepted.
  if (record == nullptr) return kOk;
  bool accepted = false;
  switch (record->bytes[kItemCheckKindByte]) {
    case '1':
    case 'V':
    case '2':
    case 'D':
      accepted = file_check(*record, *item, text);
      break;
    case '3':
    case 'S':
      accepted = list_check(*record, text);
      break;
    default:
      accepted = range_check(*record, *item, text);
      break;
  }
  return accepted ? kOk : kEntryRefused;
}

}  // namespace qx
