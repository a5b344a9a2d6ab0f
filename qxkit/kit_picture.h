// Pictures: screens and print line sets written the way they look.
//
// Every '|' line of a picture block is one screen row or one line of a set; the
// character after the '|' is column 0 on a screen and column 1 in print. In it:
//   @tag....   a value field at the '@': the tag (letters and digits) names its legend
//              entry, and the field is as wide as '@', tag and the '.' or '_' after it
//   @@         a literal '@'
//   ~~~ / ---  a run of three or more '~' (screens) or '-' / '=' (print) standing alone
//              is a line (screens) or a fill (print) instead of a text
//   other text texts, split where two or more blanks stand and into pieces of at most
//              24 characters
// Legend entries, properties of the section, describe the fields:
//   @tag = SOURCE [TYPE] [attributes]
//   SOURCE   V<n> a program variable, D<f>.<n> field n of file f's data records,
//            C<f>.<n> a field of file f's control record
//   TYPE     D F I J L T Y; data fields take their dictionary type when none is given
//   dec=<0..6> round=N|U|T opt=D|Z|F nosign width=<n>
//   screens: screen=<n> upper show must align=L|R range=<low>..<high> list=A|B|C
//            date=valid|valid-or-empty (dates: a date typed must be one; the empty date
//            is refused, or passes when the entry is left empty)
#ifndef QX_QXKIT_KIT_PICTURE_H_
#define QX_QXKIT_KIT_PICTURE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "qxkit/kit_dictionary.h"
#include "qxkit/kit_source.h"

namespace qx::kit {

struct Marker {
  std::string tag;
  int column = 0;
  int width = 0;
  int row = 0;   // index of the picture line, from 0
  int line = 0;  // source line
};

struct TextPiece {
  int column = 0;
  int row = 0;
  std::string text;  // the text, or the rule's characters
  bool rule = false;
  int line = 0;
};

struct Picture {
  std::vector<Marker> markers;  // in picture order: row, then column
  std::vector<TextPiece> texts;
  int rows = 0;
};

// Reads the lines of a picture block. `first_column` is 0 (screens) or 1 (print);
// `rule_chars` the characters that make lines or fills.
bool parse_picture(const Block& block, const std::string& file, int first_column,
                   const std::string& rule_chars, Picture* out, Diagnostics* d);

struct ValueSpec {
  char source = 'V';  // 'V' variable, 'D' data field
  uint16_t number = 0;
  uint8_t file = 0;
  uint8_t record_type = 0;
  char type = 0;   // 0: from the dictionary
  int width = -1;  // -1: the marker's width
  int decimals = 0;
  bool no_sign = false;
  char rounding = 'N';
  char option = 'D';
  int screen = -1;
  bool upper = false;
  char entry = 'I';
  char align = 'L';
  bool has_range = false;
  std::string low;
  std::string high;
  std::vector<std::string> list;
  char date_check = 0;  // 'Y' a valid date, 'E' a valid date or the empty one; 0 none
  int line = 0;
};

bool parse_value_spec(const Property& legend, bool screen, ValueSpec* out, std::string* error);

// Resolves the type of a data-field spec from the dictionary and checks a given type
// against it; false with an error text when the field does not exist or differs.
bool resolve_field_type(const Dictionary& dict, ValueSpec* spec, std::string* error);

// The first item bytes 8..26 of a value item (both uses): number, field reference,
// source, width, type, format flags, rounding.
void put_value_bytes(const ValueSpec& spec, int width, const std::string& module, uint8_t item[36]);

}  // namespace qx::kit

#endif  // QX_QXKIT_KIT_PICTURE_H_
