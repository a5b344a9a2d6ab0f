// Entries of any text into value items of any bytes. Input:
//   bytes 0..35   the value item (screen 1, type 3 forced; its place kept)
//   bytes 36..71  its validation record (screen 1, type 4, at the item's place)
//   the rest      the typed text (at most 255 bytes, cut at a zero byte)
// Store entry, the item check, the digits range and an advance over the screen must
// answer with a status, never a crash, an overrun or a hang; nothing is written
// outside the bound variable.
#include <cstdint>
#include <cstring>

#include "base/scratch_text.h"
#include "data/layout_item.h"
#include "data/screen_formats.h"
#include "services/heap.h"
#include "services/message_line.h"
#include "values/form_entry.h"

namespace {

// The variable, with guard bytes around it that nothing may change.
struct Guarded {
  uint8_t before[16];
  alignas(8) uint8_t variable[256];
  uint8_t after[16];
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 * qx::kLayoutItemSize) return 0;
  qx::heap_reset();
  qx::message_line_flag() = 1;
  qx::LayoutItem table[4];
  std::memset(table, 0, sizeof table);
  table[0].bytes[qx::kItemSetByte] = 1;  // the screen's header
  std::memcpy(table[1].bytes, data, qx::kLayoutItemSize);
  table[1].bytes[qx::kItemSetByte] = 1;
  table[1].bytes[qx::kItemTypeByte] = qx::kItemValue;
  std::memcpy(table[2].bytes, data + qx::kLayoutItemSize, qx::kLayoutItemSize);
  table[2].bytes[qx::kItemSetByte] = 1;
  table[2].bytes[qx::kItemTypeByte] = qx::kItemValidation;
  table[2].bytes[qx::kItemLineByte] = table[1].row();
  table[2].bytes[qx::kItemColumnByte] = table[1].column();
  std::memset(table[3].bytes, 0xFF, qx::kLayoutItemSize);

  static Guarded g;
  std::memset(&g, 0xA5, sizeof g);
  std::memset(g.variable, 0, sizeof g.variable);
  qx::set_item_value_address(&table[1], g.variable);
  qx::screen_formats().items = table;

  char text[qx::kEntryTextSize] = {};
  size_t length = size - 2 * qx::kLayoutItemSize;
  if (length > qx::kEntryTextSize - 1) length = qx::kEntryTextSize - 1;
  std::memcpy(text, data + 2 * qx::kLayoutItemSize, length);

  char copy[qx::kEntryTextSize];
  std::memcpy(copy, text, sizeof text);
  qx::current_form_item() = &table[1];
  qx::ignore_status(qx::store_entry(1, copy));
  std::memcpy(copy, text, sizeof text);
  qx::current_form_item() = &table[1];
  qx::ignore_status(qx::item_check(1, copy));
  char low[24], high[24];
  qx::digits_range(table[1], low, high);
  qx::range_test(low, text, high);
  const int16_t counts[] = {-1, 0, 1, 3};
  for (int16_t count : counts) {
    qx::current_form_item() = &table[1];
    qx::advance(1, &count);
  }
  qx::last_editable_field(1);

  qx::screen_formats() = qx::ScreenFormats{};
  for (uint8_t b : g.before) {
    if (b != 0xA5) __builtin_trap();
  }
  for (uint8_t b : g.after) {
    if (b != 0xA5) __builtin_trap();
  }
  return 0;
}
