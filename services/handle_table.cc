/*
 * Keeps one table of handle slots, built on first use with handles 0 to 4 already in use; the
 * functions here only look slots up, and callers mark them through the returned reference.
 */
#include "services/handle_table.h"

#include "services/services.h"

namespace qx {
namespace {

struct Table {
  HandleSlot slots[kHandleCount];
  Table() {
    for (int h = 0; h < 3; ++h) slots[h] = HandleSlot{true, true, false, h, 0};
    slots[kAuxiliaryHandle] = HandleSlot{true, true, false, -1, 0};
    slots[kStandardPrinterHandle] = HandleSlot{true, true, false, -1, 0};
  }
};

Table& table() {
  static Table t;
  return t;
}

}  // namespace

HandleSlot& handle_slot(int16_t handle) { return table().slots[handle]; }

int16_t free_handle() {
  for (int16_t h = 3; h < kHandleCount; ++h) {
    // Passed over even when not in use, so a file never gets it.
    if (h == kStandardPrinterHandle) continue;
    if (!table().slots[h].in_use) return h;
  }
  return -1;
}

bool handle_open(int16_t handle) {
  return handle >= 0 && handle < kHandleCount && table().slots[handle].in_use;
}

}  // namespace qx
