// The screens of a module's programs (kit/screens/<module><nn>.kit) and the screen
// format map "%s%4sSCFM.DAT" they make.
//
// Source: one [screen n] section per screen. Its picture ("picture at row r:") holds
// the screen's texts and lines; its fields may belong to other screens (screen=<n> in
// their legend), since a program paints one screen's captions and edits the values of
// others in place. A tag that stands more than once on a screen makes the screen a
// repeated one: each further place is a position. "area = top left bottom right"
// gives the rectangle that the screen-header operation blanks for the screen.
//
// Screen map file, 36-byte records: record 0 the file header (offset 12 = last sorted
// record); records 1 to last sorted on bytes 0..5, one block per program:
//   0 program, 1 zero, 2 screen (0 = the program's block header), 3 item type,
//   4 row, 5 column, 6..7 zero, 8..35 item bytes 8..35
//   block header: 8..9 records of the block, 10..11 value slots ('V' value items)
//   screen header (type 0): 8 top row, 9 left column, 10 bottom row, 11 right column
//     of the screen's area (all zero: none)
//   repeated screen: the first value item has byte 28 = 1; the repetition record
//     (type 5) stands at its row and column; continuation records follow at the
//     next columns
// Behind the last sorted record, record last + 1 + p / 8 holds eight big-endian
// record numbers: entry p % 8 is program p's block header (0: none); table records
// that cover no program are free.
#ifndef QX_QXKIT_KIT_SCREENS_H_
#define QX_QXKIT_KIT_SCREENS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "data/layout_item.h"
#include "qxkit/kit_dictionary.h"
#include "qxkit/kit_source.h"

namespace qx::kit {

inline constexpr int kScreenAreaByte = kItemAreaByte;        // top, left, bottom, right
inline constexpr int kRepeatedItemByte = kItemRepeatedByte;  // first item of a repeated screen

struct ProgramInfo {
  uint8_t number = 0;
  std::string title;
  std::vector<uint8_t> opens;  // data and index files of the program's file-open list
  std::string screens;         // source file of its screens, relative to the kit
  std::string layouts;         // source file of its print layouts, or empty
  Place at;

  bool opens_file(int f) const;
};

struct ProgramScreens {
  uint8_t program = 0;
  // The block in item form, sorted as in the file: the block header (screen 0) first.
  std::vector<LayoutItem> items;
  std::vector<int> lines;  // the source line of each item (the header's: 0)
  std::string source;      // the source file
};

bool parse_screens(const SourceFile& source, const ProgramInfo& program, const Dictionary& dict,
                   const std::string& module, ProgramScreens* out, Diagnostics* d);

std::vector<uint8_t> screen_map_image(const std::vector<ProgramScreens>& programs);

}  // namespace qx::kit

#endif  // QX_QXKIT_KIT_SCREENS_H_
