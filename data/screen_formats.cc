/*
 * Loads the current program's block of screen layout records from the module's map into one heap
 * table and answers questions about it. load_screen_formats opens the map, finds the block header
 * through the direct table or else by search, reads the block in one piece, converts it in place
 * and closes the map. The lookups then scan the table in memory up to its 0xFF terminator. They
 * share the one control block behind screen_formats, which release_screen_formats empties.
 */
#include "data/screen_formats.h"

#include <cstring>

#include "base/byte_order.h"
#include "base/format.h"
#include "data/file_names.h"
#include "data/layout_file.h"
#include "data/record_file.h"
#include "data/value_slots.h"
#include "services/fatal_exit.h"
#include "services/heap.h"
#include "services/messages.h"
#include "services/print.h"
#include "services/program_context.h"
#include "services/services.h"

namespace qx {

namespace {

constexpr int16_t kScreenLocation = 63;
constexpr int16_t kPositionsLocation = 110;
constexpr int kDirectEntries = 8;
constexpr uint32_t kLargestBlock = 65535;

// The handle goes back to -1 so that release_screen_formats does not close the map a second time.
void close_map(ScreenFormats& f) {
  ignore_status(svc_close_file(f.handle));
  f.handle = -1;
}

// Whether record `record` holds program p's block header (key p, 0, 0).
bool leads_to_header(int32_t record, uint8_t p, int32_t last, uint8_t header[kLayoutItemSize],
                     int16_t handle) {
  // An entry must name a sorted record; 0 and numbers within the direct table itself drop out
  // here, before anything is read.
  if (record < 1 || record > last) return false;
  if (record_in_use(record, kLayoutItemSize, handle) != kRecordInUse) return false;
  if (svc_read_block(header, record, kLayoutItemSize, handle) != kOk) return false;
  return header[0] == p && header[1] == 0 && header[2] == 0;
}

// The record number of program p's header from the direct table, or 0.
int32_t direct_header(uint8_t p, int32_t last, uint8_t header[kLayoutItemSize], int16_t handle) {
  // With last 100 and program 19 the table record is 101 + 2 = 103, and the entry is number 3,
  // bytes 12 to 15.
  int32_t table = last + 1 + p / kDirectEntries;
  if (record_in_use(table, kLayoutItemSize, handle) != kRecordInUse) return 0;
  uint8_t entries[kLayoutItemSize];
  if (svc_read_block(entries, table, kLayoutItemSize, handle) != kOk) return 0;
  int32_t record = get_be32s(entries + 4 * (p % kDirectEntries));
  return leads_to_header(record, p, last, header, handle) ? record : 0;
}

// The map's name as messages show it: "%4sSCFM.DAT" of the module.
const char* shown_map_name() {
  static char shown[16];
  format_to_buffer(shown, "%4sSCFM.DAT", program_context().module);
  return shown;
}

// The record number of the header of program p in *record, or the status (message
// shown): 44 when the program has no screens.
Status find_program_header(uint8_t p, int32_t last, uint8_t header[kLayoutItemSize],
                           int16_t handle, int32_t* record) {
  *record = direct_header(p, last, header, handle);
  if (*record > 0) return kOk;
  const uint8_t key[3] = {p, 0, 0};
  Status s = find_first_keyed(last, key, 3, header, handle, kScreenLocation, kNoScreenLayout,
                              record, shown_map_name());
  // A search that returns kOk with record 0 has found no header, which the caller must see as a
  // failure.
  return s == kOk && *record == 0 ? kNoScreenLayout : s;
}

void* allocate_or_exit(uint32_t size) {
  // heap_allocate is given a 16-bit size, so a larger one must stop here: 65536 would be cut to 0.
  if (size > kLargestBlock) out_of_memory_exit(kScreenLocation, 0xFFFF);
  void* block = heap_allocate(static_cast<uint16_t>(size));
  if (block == nullptr) out_of_memory_exit(kScreenLocation, static_cast<uint16_t>(size));
  return block;
}

// Turns the block's file records into items, ends the table and gives the 'V' value
// items their slots.
void convert_block(ScreenFormats& f, int32_t count, uint32_t slot_bytes) {
  uint8_t* bytes = reinterpret_cast<uint8_t*>(f.items);
  ValueSlots slots(/*shared_per_set=*/false);
  for (int32_t i = 0; i < count; ++i) {
    uint8_t record[kLayoutItemSize];
    // The item is written over the bytes of its own record, so the record is copied out first.
    std::memcpy(record, bytes + i * kLayoutItemSize, kLayoutItemSize);
    screen_record_to_item(record, &f.items[i]);
    slots.add(f.items[i]);
  }
  std::memset(&f.items[count], 0xFF, kLayoutItemSize);
  // A header count of 2 gives 2 * 8 + 16 = 32 bytes, but two text variables of width 20 need 24
  // each, 64 with the extra 16.
  if (slots.area_bytes() > slot_bytes) {
    // More variables than the header announced: a larger area, so that none is left
    // without its slot.
    heap_release(f.slots);
    f.slots = static_cast<uint8_t*>(allocate_or_exit(slots.area_bytes()));
    slot_bytes = slots.area_bytes();
  }
  std::memset(f.slots, 0, slot_bytes);
  slots.assign(f.items, f.slots);
}

Status fail(ScreenFormats& f, Status status) {
  close_map(f);
  release_screen_formats();
  show_message(kScreenLocation, status, shown_map_name());
  return status;
}

}  // namespace

ScreenFormats& screen_formats() {
  static ScreenFormats formats;
  return formats;
}

// Tables from an earlier load must be given back with release_screen_formats beforehand, because
// the reset below drops their pointers.
Status load_screen_formats() {
  ScreenFormats& f = screen_formats();
  f = ScreenFormats{};
  const ProgramContext& context = program_context();
  char name[kFileNameSize];
  screen_format_map_name(name, sizeof name, context.module);
  Status s = svc_open_file(name, 0, &f.handle);
  if (s != kOk) {
    show_message(kScreenLocation, s, shown_map_name());
    f.handle = -1;
    return s;
  }
  s = read_last_sorted(f.handle, &f.last_sorted);
  if (s != kOk) return fail(f, s);

  uint8_t header[kLayoutItemSize];
  int32_t first = 0;
  s = find_program_header(context.program_number, f.last_sorted, header, f.handle, &first);
  // No table is allocated yet, so closing the map is enough; the search was given the location and
  // message to show.
  if (s != kOk) {
    close_map(f);
    return s;
  }
  int32_t count = block_record_count(header, first, f.last_sorted);
  if (count == 0) return fail(f, kShortTransfer);  // the block runs past the file

  uint32_t slot_bytes = uint32_t{get_be16(header + kBlockSlotCountByte)} * 8 + 16;
  f.slots = static_cast<uint8_t*>(allocate_or_exit(slot_bytes));
  // Room for two records beyond the block, the first of which takes the terminator. Ten records
  // ask for 12 * 36 = 432 bytes.
  f.items = static_cast<LayoutItem*>(
      allocate_or_exit(static_cast<uint32_t>(count) * kLayoutItemSize + 2 * kLayoutItemSize));
  s = svc_read_at(f.items, int64_t{first} * kLayoutItemSize, count * kLayoutItemSize, f.handle);
  if (s != kOk) return fail(f, s);
  convert_block(f, count, slot_bytes);
  close_map(f);
  return kOk;
}

int16_t release_screen_formats() {
  ScreenFormats& f = screen_formats();
  if (f.items != nullptr) heap_release(f.items);
  if (f.slots != nullptr) heap_release(f.slots);
  if (f.handle > 0) ignore_status(svc_close_file(f.handle));
  f = ScreenFormats{};
  return 0;
}

LayoutItem* find_screen_item(uint8_t screen, uint8_t type) {
  LayoutItem* item = screen_formats().items;
  if (item == nullptr) return nullptr;
  for (; !item->ends_table(); ++item) {
    if (item->set() == screen && item->type() == type) return item;
  }
  return nullptr;
}

void blank_screen_area(int16_t screen) {
  const LayoutItem* header = find_screen_item(static_cast<uint8_t>(screen), kItemSetHeader);
  if (header == nullptr) return;
  const uint8_t* area = header->bytes + kItemAreaByte;
  if (area[0] == 0 && area[1] == 0 && area[2] == 0 && area[3] == 0) return;
  // Clipped to row 24 and column 79: an area of 2, 10, 30, 90 blanks rows 2 to 24, each 79 - 10 +
  // 1 = 70 columns wide.
  int bottom = area[2] < 24 ? area[2] : 24;
  int right = area[3] < 79 ? area[3] : 79;
  if (right < area[1]) return;
  for (int row = area[0]; row <= bottom; ++row) {
    print_at(static_cast<int16_t>(row), area[1], 0, "%*r",
             static_cast<int16_t>(right - area[1] + 1), ' ');
  }
}

int16_t screen_positions(uint8_t screen) {
  if (find_screen_item(screen, kItemValue) == nullptr) {
    show_message(kPositionsLocation, kNoValueItems, "");
    return 0;
  }
  const LayoutItem* repetition = find_screen_item(screen, kItemRepetition);
  if (repetition == nullptr) return 0;
  // A count byte of 0 gives 1 position, which keeps it apart from the 0 of a screen that is not
  // repeated.
  return static_cast<int16_t>(repetition->bytes[kItemRepeatCountByte] + 1);
}

}  // namespace qx
