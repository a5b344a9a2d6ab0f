// Builders of layout items and of the files that hold them, for tests: print layout
// files ("PL.DAT") and screen format maps ("SCFM.DAT"), as the bytes that go on disk.
//
//   Report r{3, "Checks", 40, 20, 2,
//            {set_header(1, 'N', 3), text_item(1, 2, 5, "Name"), value_item(1, 2, 12, 1, 8, 'D')}};
//   write("QXPY00PL.DAT", print_layout_file(18, {r}));
#ifndef QX_TESTS_SUPPORT_LAYOUT_FILES_H_
#define QX_TESTS_SUPPORT_LAYOUT_FILES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "data/layout_item.h"

namespace qx::testing {

// Items in item form (value address 0).
LayoutItem set_header(uint8_t set, char kind, uint8_t lines);
LayoutItem text_item(uint8_t set, uint8_t line, uint8_t column, const std::string& text);
LayoutItem fill_item(uint8_t set, uint8_t line, uint8_t column, uint8_t end_column, char fill);
// A program-variable value item ('V'); type, width, format flags, rounding and options
// as the value formatter reads them.
LayoutItem value_item(uint8_t set, uint8_t line, uint8_t column, uint16_t variable, uint8_t width,
                      char type, uint8_t flags = 0, char rounding = 'N', char print_option = 'D',
                      char screen_option = 'D');
// A print repetition record: `across` repetitions with these column offsets.
LayoutItem repetition_item(uint8_t set, uint8_t across, const std::vector<uint8_t>& offsets);

struct Report {
  uint8_t number;
  std::string name;
  uint8_t width;
  uint8_t page_length;
  uint8_t foot_lines;
  std::vector<LayoutItem> items;  // without the report's header
  int slot_count = -1;            // announced value slots; -1: one per 'V' item
};

struct ScreenProgram {
  uint8_t number;
  std::vector<LayoutItem> items;  // without the program's header
  int slot_count = -1;
};

// The record files: header (last sorted record), the blocks sorted by their keys.
std::string print_layout_file(uint8_t program, const std::vector<Report>& reports);
// With `direct_table`, the direct table behind the last sorted record holds the
// header record of every program given.
std::string screen_format_map(const std::vector<ScreenProgram>& programs, bool direct_table = true);

// The record number of a program's header in a map that screen_format_map built.
int32_t screen_header_record(const std::vector<ScreenProgram>& programs, uint8_t program);

}  // namespace qx::testing

#endif  // QX_TESTS_SUPPORT_LAYOUT_FILES_H_
