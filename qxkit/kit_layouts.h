// The print layouts of a module's programs (kit/layouts/<module><nn>.kit) and the
// print layout files "%s%4s%2sPL.DAT" and "%s%4s00PL.DAT" they make.
//
// Source: [layout n] starts report n of the program (name, width, page_length,
// foot_lines); the [set n] sections after it are its line sets (kind N or R, lines,
// across and offsets for kind R), each with one picture whose first '|' line is line 1.
//
// Layout file, 36-byte records: record 0 the file header (offset 12 = last sorted
// record); records 1 to last sorted on bytes 0..5, one block per report:
//   0 program, 1 report, 2 set (0 = the report's block header), 3 line, 4 item type,
//   5 column, 6..7 zero, 8..35 item bytes 8..35
//   block header: 8..9 records of the block, 10..11 value slots (one per distinct set
//     and variable of the 'V' value items), 13 page length, 14 width, 15..30 name
//     (zero-terminated), 31 foot lines
//   set header (line 0, type 0): 12 kind 'N' or 'R', 13 line count
//   repetition record (line 0, type 5): 8 repetitions across, 9.. column offsets
#ifndef QX_QXKIT_KIT_LAYOUTS_H_
#define QX_QXKIT_KIT_LAYOUTS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "data/layout_item.h"
#include "qxkit/kit_dictionary.h"
#include "qxkit/kit_screens.h"
#include "qxkit/kit_source.h"

namespace qx::kit {

inline constexpr int kMaxReportWidth = 243;
inline constexpr int kLayoutNameSize = 16;  // bytes 15..30

struct Report {
  uint8_t program = 0;
  uint8_t number = 0;
  std::string name;
  int width = 0;
  int page_length = 0;
  int foot_lines = 0;
  // The block in item form, sorted as in the file: the block header (set 0) first.
  std::vector<LayoutItem> items;
  std::vector<int> lines;  // the source line of each item (the header's: the [layout])
  std::string source;      // the source file
};

bool parse_layouts(const SourceFile& source, const ProgramInfo& program, const Dictionary& dict,
                   const std::string& module, std::vector<Report>* out, Diagnostics* d);

std::vector<uint8_t> layout_file_image(const std::vector<Report>& reports);

}  // namespace qx::kit

#endif  // QX_QXKIT_KIT_LAYOUTS_H_
