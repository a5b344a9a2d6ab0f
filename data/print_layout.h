// The print layout: one report layout of the current program, loaded from the
// company's print layout file "%s%4s%2sPL.DAT" (AUSER) or, when the company has none,
// the common one "%s%4s00PL.DAT" (AFILES).
//
// A layout file (data/layout_file.h) is sorted by program number, report number, set,
// line, item type and column; a report's block begins with its header, key (program,
// report, 0, 0, 0). Loaded, the layout is held as a memory table of items (the header
// first) ended by a record of 36 bytes 0xFF. A layout too large for the arena is used
// from its file instead, which then stays open; only a variable table is built:
//
// Variable table entry (12 bytes; the table ends with an entry of 12 bytes 0xFF), one
// per distinct (set, variable number) of the layout's 'V' value items, in file order:
//   0      'V'
//   1      set number
//   2..3   variable number, machine order
//   4..7   token of the value slot, later of the bound program variable (big-endian)
//   8      item byte 18 (width)
//   9      item byte 20
//   10     'S' when item byte 19 is 'T' (a text variable), otherwise item byte 21
#ifndef QX_DATA_PRINT_LAYOUT_H_
#define QX_DATA_PRINT_LAYOUT_H_

#include <cstddef>
#include <cstdint>

#include "base/status.h"
#include "data/layout_file.h"
#include "data/layout_item.h"

namespace qx {

inline constexpr int kVariableEntrySize = 12;
inline constexpr int kLayoutNameSize = kBlockNameSize;
// Lines are assembled in a buffer of 246 bytes: a report width of at most 243 and the
// line end.
inline constexpr uint8_t kReportWidthLimit = 243;

// The print control block. "Empty" (all 0xFF in the old form) is handle -1, no tables,
// destination 0xFF (none) and print file handle 0xFFFF; loading sets the destination
// and the print file handle to 0.
struct PrintLayout {
  int16_t handle = -1;  // the layout file while it is open
  int32_t last_sorted = -1;
  LayoutItem* items = nullptr;   // the memory table, in the heap
  uint8_t* variables = nullptr;  // file mode: the variable table, in the heap
  uint8_t* slots = nullptr;      // the value slots, in the heap
  int32_t first_record = -1;     // file mode: the report's header record
  int32_t record_count = -1;     // file mode: records of the block, the header included
  // The print destination and the print file handle of the print state.
  uint8_t destination = 0xFF;
  int16_t print_file_handle = -1;
};

PrintLayout& print_layout();

// Report width, page length and foot lines of the layout last loaded.
struct PrintPage {
  uint8_t report_width = 0;
  uint8_t page_length = 0;
  uint8_t foot_lines = 0;
};
PrintPage& print_page();

// Loads report layout (current program, report number of the program context). Returns
// 0, or the status shown with location 62: a file that does not open (with its name),
// a report number of 0 or a report without a header (message 55), a block that runs
// past the sorted records or a read failure. Out of memory for the slots is the fatal
// exit with location 62.
Status load_print_layout();

// Gives the layout's tables back, closes its file and empties the control block, so
// that the destination is none and the print file handle 0xFFFF. Returns 0.
int16_t release_print_layout();

// Forgets the tables and files of both format-map control blocks without giving
// anything back: for the end of a program, when the heap that held the tables has been
// reset and the files closed. The print state's destination and print file stay.
void forget_format_maps();

// True while a layout is in use: a memory table, or an open layout file.
bool print_layout_loaded();

// The first item of the memory table whose byte 0 is set (the set's header), or null.
LayoutItem* find_layout_set(uint8_t set);

// The variable-table entry of (set, variable), or null after message 52 (no entry of
// the set), 56 (no such variable in the set) or 63 (a text variable when text is not
// allowed), each at location 47; that message number goes to *status when given.
uint8_t* find_layout_variable(uint8_t set, uint16_t variable, bool text_allowed,
                              Status* status = nullptr);

// The address token of a variable-table entry, and setting it.
void* variable_entry_address(const uint8_t* entry);
void set_variable_entry_address(uint8_t* entry, void* address);

// The name of report layout `report` of the current program, zero-terminated, into
// name (kLayoutNameSize bytes), from the open layout file of the control block or from
// the company's or the common file (closed again). Returns 0, 55 when there is no
// such layout (no message), or the status of an open that failed (shown at location
// 52).
Status layout_name(const char* module, const char* company, uint8_t report, char* name);

// Opens the company's print layout file shared, or the common one when the company has
// none. Returns 0 with the handle and the name opened (kFileNameSize bytes), or the
// status of the last open (not shown).
Status open_print_layout_file(const char* module, const char* company, int16_t* handle, char* name);

}  // namespace qx

#endif  // QX_DATA_PRINT_LAYOUT_H_
