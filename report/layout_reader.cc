/*
 * Answers three read operations on one line set, taking items either from a table in memory or
 * from records of a file. A header read sets the position in the shared print state, and next-item
 * reads continue from there, so the header has to be read first. The memory path keeps its
 * position as an entry pointer, the file path as a record number.
 */
#include "report/layout_reader.h"

#include <cstring>

#include "data/layout_file.h"
#include "data/print_layout.h"
#include "report/print_state.h"
#include "services/messages.h"
#include "services/program_context.h"
#include "services/services.h"

namespace qx {

namespace {

constexpr int16_t kReadLocation = 66;

// From the memory table.
Status read_from_memory(int16_t operation, uint8_t set, LayoutItem* item) {
  PrintState& p = print_state();
  switch (operation) {
    case kReadSetHeader: {
      const LayoutItem* header = find_layout_set(set);
      if (header == nullptr) return kNoLineSet;
      p.current_entry = header;
      *item = *header;
      return kOk;
    }
    case kReadNextItem: {
      // Testing the current entry before the increment keeps repeated calls from stepping past the
      // table's end marker.
      if (p.current_entry == nullptr || p.current_entry->ends_table()) return kEndOfSet;
      ++p.current_entry;
      if (p.current_entry->ends_table() || p.current_entry->set() != set) return kEndOfSet;
      *item = *p.current_entry;
      return kOk;
    }
    case kReadRepetition: {
      if (p.current_entry == nullptr) return kEndOfSet;
      // The scan includes the current entry and moves its own pointer, so the next-item position
      // stays put.
      for (const LayoutItem* e = p.current_entry; !e->ends_table() && e->set() == set; ++e) {
        if (e->type() == kItemRepetition) {
          *item = *e;
          return kOk;
        }
      }
      return kEndOfSet;
    }
  }
  return kEndOfSet;
}

// Reads record r of the layout file as an item of `set`; 5 when it is not one.
Status read_file_item(int32_t r, uint8_t set, LayoutItem* item) {
  const PrintLayout& l = print_layout();
  // With first_record 10 and record_count 5, records 10 to 14 qualify, less those above
  // last_sorted.
  if (r < l.first_record || r > l.first_record + l.record_count - 1 || r > l.last_sorted) {
    return kEndOfSet;
  }
  uint8_t record[kLayoutItemSize];
  Status s = svc_read_block(record, r, kLayoutItemSize, l.handle);
  if (s != kOk) return show_message(kReadLocation, s, "");
  const ProgramContext& c = program_context();
  if (record[0] != c.program_number || record[1] != c.report_number || record[2] != set) {
    return kEndOfSet;
  }
  print_record_to_item(record, item);
  return kOk;
}

// Finds the first record with the key (program, report, set, 0, type) in the file.
Status find_in_file(uint8_t set, uint8_t type, int32_t* found, LayoutItem* item) {
  const PrintLayout& l = print_layout();
  const ProgramContext& c = program_context();
  const uint8_t key[5] = {c.program_number, c.report_number, set, 0, type};
  uint8_t record[kLayoutItemSize];
  int32_t r = 0;
  if (Status s = find_first_keyed(l.last_sorted, key, 5, record, l.handle, kReadLocation, 0, &r);
      s != kOk) {
    return s;
  }
  // Record 0 means no match; *found and *item are then left as they were.
  if (r == 0) return type == kItemSetHeader ? kNoLineSet : kEndOfSet;
  *found = r;
  print_record_to_item(record, item);
  return kOk;
}

Status read_from_file(int16_t operation, uint8_t set, LayoutItem* item) {
  PrintState& p = print_state();
  switch (operation) {
    case kReadSetHeader:
      return find_in_file(set, kItemSetHeader, &p.current_record, item);
    case kReadNextItem: {
      Status s = read_file_item(p.current_record + 1, set, item);
      // The position advances only after a successful read: at record 12, a failed read of 13
      // leaves it at 12.
      if (s == kOk) ++p.current_record;
      return s;
    }
    case kReadRepetition: {
      // A local record number receives the match, leaving current_record alone.
      int32_t record = 0;
      return find_in_file(set, kItemRepetition, &record, item);
    }
  }
  return kEndOfSet;
}

}  // namespace

Status read_layout_record(int16_t operation, uint8_t set, LayoutItem* item) {
  // The memory table wins even when a file handle is open.
  if (print_layout().items != nullptr) return read_from_memory(operation, set, item);
  if (print_layout().handle >= 0) return read_from_file(operation, set, item);
  return kNoLineSet;
}

}  // namespace qx
