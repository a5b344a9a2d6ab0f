// Loading and releasing the print layout: the memory table when the block fits in the
// arena, the layout file left open with a variable table when it does not.
#include "data/print_layout.h"
#include "data/screen_formats.h"

#include <cstring>
#include <vector>

#include "base/byte_order.h"
#include "data/file_names.h"
#include "data/layout_file.h"
#include "data/value_slots.h"
#include "services/fatal_exit.h"
#include "services/heap.h"
#include "services/messages.h"
#include "services/program_context.h"
#include "services/services.h"

namespace qx {

namespace {

constexpr int16_t kLayoutLocation = 62;
// Sizes are handed to the heap as 16-bit numbers, so a larger request has to be refused before the
// cast would cut it down.
constexpr uint32_t kLargestBlock = 65535;

// What the steps of one load share. The name lies here and not in the control block, so it can
// still be shown after the block has been emptied.
struct Loading {
  PrintLayout& layout;
  char name[kFileNameSize];
  uint8_t program;
  uint8_t report;
};

// Null both for a size over the limit and for a full heap. load_print_layout takes null for the
// item table as the sign to work from the file.
void* allocate(uint32_t size) {
  return size > kLargestBlock ? nullptr : heap_allocate(static_cast<uint16_t>(size));
}

// For blocks that neither form of the layout can do without. The exit reports the size in 16 bits,
// so a larger one is given as 0xFFFF.
void* allocate_or_exit(uint32_t size) {
  void* block = allocate(size);
  if (block == nullptr) {
    out_of_memory_exit(kLayoutLocation,
                       static_cast<uint16_t>(size > kLargestBlock ? 0xFFFF : size));
  }
  return block;
}

// Empties the control block after a failure and shows the status.
Status fail(Status status, const char* text) {
  release_print_layout();
  show_message(kLayoutLocation, status, text);
  return status;
}

// A zeroed slot area of at least `bytes`, replacing `area` when that is smaller than
// `have` bytes.
uint8_t* enlarge_slots(uint8_t* area, uint32_t have, uint32_t bytes) {
  // An area that suffices stays. Otherwise its contents are dropped, not copied: both callers come
  // here before any value is stored, when it holds only zeros.
  if (bytes <= have) return area;
  heap_release(area);
  auto* larger = static_cast<uint8_t*>(allocate_or_exit(bytes));
  std::memset(larger, 0, bytes);
  return larger;
}

// Memory form: the block's records turned into items, the terminator, the slots.
void convert_table(PrintLayout& l, int32_t count, uint32_t slot_bytes) {
  // The raw records lie in the very memory the items will take, so each one is copied out before
  // its item is written over it.
  auto* bytes = reinterpret_cast<uint8_t*>(l.items);
  ValueSlots slots(/*shared_per_set=*/true);
  for (int32_t i = 0; i < count; ++i) {
    uint8_t record[kLayoutItemSize];
    std::memcpy(record, bytes + i * kLayoutItemSize, kLayoutItemSize);
    print_record_to_item(record, &l.items[i]);
    slots.add(l.items[i]);
  }
  // The loader allocates two items more than count, which leaves room for this one.
  std::memset(&l.items[count], 0xFF, kLayoutItemSize);
  l.slots = enlarge_slots(l.slots, slot_bytes, slots.area_bytes());
  // Comes after enlarge_slots, which may have released the area that earlier addresses would point
  // into.
  slots.assign(l.items, l.slots);
}

// Leaves bytes 4 to 7 zero; the caller sets the slot's token there with
// set_variable_entry_address.
void write_variable_entry(const LayoutItem& item, uint8_t entry[kVariableEntrySize]) {
  std::memset(entry, 0, kVariableEntrySize);
  entry[0] = 'V';
  entry[1] = item.set();
  uint16_t variable = item.variable_number();
  std::memcpy(entry + 2, &variable, sizeof variable);
  entry[8] = item.width();
  entry[9] = item.format_flags();
  // The 'S' is what find_layout_variable tests when the caller does not allow text.
  entry[10] = item.data_type() == 'T' ? 'S' : item.rounding_mode();
}

// File mode: the block's 'V' value items read one by one into the variable table.
Status build_variable_table(Loading& g, uint32_t slot_bytes) {
  PrintLayout& l = g.layout;
  ValueSlots slots(/*shared_per_set=*/true);
  std::vector<LayoutItem> variables;  // the first item of each (set, variable)
  // The count includes the header: with the header at record 10 and 5 records, the items are 11 to
  // 14, so the loop starts one past the header.
  int32_t end = l.first_record + l.record_count - 1;
  for (int32_t r = l.first_record + 1; r <= end && r <= l.last_sorted; ++r) {
    uint8_t record[kLayoutItemSize];
    Status s = svc_read_block(record, r, kLayoutItemSize, l.handle);
    // Nothing is released here; load_print_layout passes the status to fail, which gives the slots
    // back and closes the file.
    if (s != kOk) return s;
    if (record[0] != g.program || record[1] != g.report) break;
    LayoutItem item;
    print_record_to_item(record, &item);
    if (!is_variable_item(item)) continue;
    // Repeats of a variable are added too; only the entry list below is reduced to the first item
    // of each (set, variable).
    slots.add(item);
    bool known = false;
    for (const LayoutItem& v : variables) {
      if (v.set() == item.set() && v.variable_number() == item.variable_number()) known = true;
    }
    if (!known) variables.push_back(item);
  }
  // One entry more for the terminator: 3 variables take 4 * 12 = 48 bytes.
  uint32_t table_bytes = static_cast<uint32_t>(variables.size() + 1) * kVariableEntrySize;
  l.variables = static_cast<uint8_t*>(allocate_or_exit(table_bytes));
  l.slots = enlarge_slots(l.slots, slot_bytes, slots.area_bytes());
  // The offsets are asked for in the loop below, so the slots must be laid out first. The items
  // themselves are not kept in this form.
  slots.lay_out();
  uint8_t* entry = l.variables;
  for (const LayoutItem& v : variables) {
    write_variable_entry(v, entry);
    set_variable_entry_address(entry, l.slots + slots.offset_of(v));
    entry += kVariableEntrySize;
  }
  std::memset(entry, 0xFF, kVariableEntrySize);
  return kOk;
}

// Finds the report's header; takes the page from it and the block's extent.
Status find_report(Loading& g, uint8_t header[kLayoutItemSize]) {
  PrintLayout& l = g.layout;
  Status s = read_last_sorted(l.handle, &l.last_sorted);
  if (s != kOk) return fail(s, g.name);
  if (g.report == 0) return fail(kNoReportLayout, "");
  // Zeros for set, line and type pick the header, which sorts before the report's other records.
  const uint8_t key[5] = {g.program, g.report, 0, 0, 0};
  int32_t first = 0;
  s = find_first_keyed(l.last_sorted, key, 5, header, l.handle, kLayoutLocation, 0, &first,
                       g.name);
  // The search was given the location and the name for its own message, so this path releases
  // without calling fail, which would show a second one.
  if (s != kOk) {
    release_print_layout();
    return s;
  }
  if (first == 0) return fail(kNoReportLayout, "");
  l.first_record = first;
  l.record_count = block_record_count(header, first, l.last_sorted);
  if (l.record_count == 0) return fail(kShortTransfer, g.name);  // runs past the file
  // Failures up to here leave the previous page values in place; a read that fails later does not
  // bring them back.
  PrintPage& page = print_page();
  page.page_length = header[kBlockPageLengthByte];
  page.report_width = header[kBlockReportWidthByte];
  // A width of 250 becomes 243, so that the line and its end fit the line buffer.
  if (page.report_width > kReportWidthLimit) page.report_width = kReportWidthLimit;
  page.foot_lines = header[kBlockFootLinesByte];
  return kOk;
}

}  // namespace

PrintLayout& print_layout() {
  static PrintLayout layout;
  return layout;
}

PrintPage& print_page() {
  static PrintPage page;
  return page;
}

// The memory form has items and handle -1, the file form an open handle and no items, so either
// one counts.
bool print_layout_loaded() {
  const PrintLayout& l = print_layout();
  return l.items != nullptr || l.handle >= 0;
}

Status open_print_layout_file(const char* module, const char* company, int16_t* handle,
                              char* name) {
  company_print_layouts_name(name, kFileNameSize, module, company);
  Status s = svc_open_file(name, 0, handle);
  // Only a missing company file leads to the common one. Any other failure is returned, so that
  // the common layouts do not silently replace a company's own.
  if (s != kNotFound) return s;
  common_print_layouts_name(name, kFileNameSize, module);
  return svc_open_file(name, 0, handle);
}

Status load_print_layout() {
  PrintLayout& l = print_layout();
  // Overwrites the control block without giving anything back, so an earlier layout has to be
  // released before this call.
  l = PrintLayout{};
  const ProgramContext& context = program_context();
  Loading g{l, {}, context.program_number, context.report_number};
  Status s = open_print_layout_file(context.module, context.company, &l.handle, g.name);
  if (s != kOk) {
    // Whatever the failed open left in the handle, print_layout_loaded must answer false.
    l.handle = -1;
    show_message(kLayoutLocation, s, g.name);
    return s;
  }
  uint8_t header[kLayoutItemSize];
  s = find_report(g, header);
  if (s != kOk) return s;

  // Eight bytes a slot and 16 more: 10 slots take 96 bytes. A count above 8189 passes the block
  // limit and ends in the fatal exit.
  uint32_t slot_bytes = uint32_t{get_be16(header + kBlockSlotCountByte)} * 8 + 16;
  l.slots = static_cast<uint8_t*>(allocate_or_exit(slot_bytes));
  std::memset(l.slots, 0, slot_bytes);
  l.print_file_handle = 0;
  l.destination = 0;

  int32_t count = l.record_count;
  l.items = static_cast<LayoutItem*>(
      allocate(static_cast<uint32_t>(count) * kLayoutItemSize + 2 * kLayoutItemSize));
  // File form: the layout file stays open and its handle remains in the control block.
  if (l.items == nullptr) {
    s = build_variable_table(g, slot_bytes);
    return s == kOk ? kOk : fail(s, g.name);
  }
  // The byte count cannot overflow, as the allocation above has already held it below 64 KB.
  s = svc_read_at(l.items, int64_t{l.first_record} * kLayoutItemSize, count * kLayoutItemSize,
                  l.handle);
  if (s != kOk) return fail(s, g.name);
  ignore_status(svc_close_file(l.handle));
  // Marks the memory form and keeps release_print_layout from closing the handle again.
  l.handle = -1;
  convert_table(l, count, slot_bytes);
  return kOk;
}

void forget_format_maps() {
  PrintLayout& l = print_layout();
  // Saved because the fresh control block would set them to none, as release_print_layout does.
  const uint8_t destination = l.destination;  // the print state's, not the layout's
  const int16_t print_file = l.print_file_handle;
  l = PrintLayout{};
  l.destination = destination;
  l.print_file_handle = print_file;
  screen_formats() = ScreenFormats{};
}

// On an empty control block this does nothing, and the reset at the end makes a second call
// harmless to the heap.
int16_t release_print_layout() {
  PrintLayout& l = print_layout();
  if (l.items != nullptr) heap_release(l.items);
  if (l.variables != nullptr) heap_release(l.variables);
  if (l.slots != nullptr) heap_release(l.slots);
  if (l.handle > 0) ignore_status(svc_close_file(l.handle));
  l = PrintLayout{};
  return 0;
}

}  // namespace qx
