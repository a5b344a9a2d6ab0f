// Data-entry forms: one screen of the screen table edited field by field over the
// field editor. Each value item is a field bound to a program variable (bind_variable,
// kind 'S') or to a field of an open data file; what the user types is checked by the
// field's data type and, when the item asks for it, by its validation record, then
// converted and stored at once.
//
// Value item bytes read here (besides the value formatter's): 22 the editor flags ('H'
// 65, 'L' 64, 'l' 0, others 1); 23 the entry kind ('I' and 'V' editable, 'M' editable
// and must-visit, others shown only); 25 the alignment of texts ('L', 'R'); 26 'Y' =
// the item check applies, and on a date item 'E' = the item check applies but the
// empty date passes: a date typed that is no date is refused, an entry left empty
// (blank, or only zeros: "00/00/00" as the empty date shows) is the empty date.
//
// Validation record (type 4, same screen, row and column as its value item, behind the
// screen's value items): 8..19 the low bound and 20..33 the high bound (range kinds);
// 8 the number of entries and from 9 the entries, each followed by '|' (list kinds);
// 8..12 the module code and 13 the file number (file kinds); 34 the check kind: '1'
// or 'V' a key of an index file, '2' a record number of a data file (0 refused), 'D' a
// record number, '3' or 'S' one of the listed entries, any other a range.
//
// Start code (the caller's, one per dialogue): -2 starts at the last editable field,
// 0 at the first, n > 0 where an advance of n fields from the first value item stops,
// other negative values fast-forward. On return: -2 after leaving backwards, 0 after
// an ordinary end, negative after a fast-forward past the last field.
#ifndef QX_VALUES_FORM_ENTRY_H_
#define QX_VALUES_FORM_ENTRY_H_

#include <cstdint>

#include "base/status.h"
#include "data/layout_item.h"

namespace qx {

inline constexpr Status kEntryRefused = -1;
inline constexpr uint8_t kDateOrEmptyCheck = 'E';  // byte 26 of a date item
inline constexpr Status kFormLeftBackwards = 45;
inline constexpr int kEntryTextSize = 256;  // an edit text and what checks make of it

// Edits screen `screen` (negative: every field with the field editor's truncate flag)
// at `position` of a repeated screen (0 for a plain one). Returns 0 when the form is
// done, 45 when the user left it backwards from its first field (or with Escape from
// any field, without storing what was typed there), or the status of a
// store that failed, after showing it at location 76. A refused entry shows message 62
// at location 76 and the field is edited again from its stored value.
int16_t form_entry(int16_t screen, int16_t position, int16_t* start_code);

// The item that form entry, store entry and the item check work on.
LayoutItem*& current_form_item();

// True when the item's entry kind (byte 23) is 'I', 'M' or 'V'.
bool editable(const LayoutItem& item);

// Checks, converts and stores `text` into the current item's variable or data field.
// Returns 0, -1 when refused, or the status of a failed store (12 when the data file
// is not open). May rewrite text (an aligned text, a completed date).
// REQUIRES: text holds kEntryTextSize bytes.
Status store_entry(int16_t screen, char* text);

// Whether byte 26 asks for the item check ('Y', or 'E' on a date item).
bool item_check_applies(const LayoutItem& item);

// The current item's validation: 0 accepted, -1 refused. May rewrite text (a key
// completed from its index).
// REQUIRES: text holds kEntryTextSize bytes.
Status item_check(int16_t screen, char* text);

// 0 when low, value and high all read as numbers and low <= value <= high; 1 otherwise.
int16_t range_test(const char* low, const char* value, const char* high);

// The bounds that a 'D' item's width and decimals allow ("-9999.99" and "9999.99"
// for width 8 and 2 decimals with a sign column), at most 9 integer digits.
void digits_range(const LayoutItem& item, char low[24], char high[24]);

// The decimal number at the start of text (after blanks and a sign), kept within 32
// bits; 0 when there is none.
int32_t leading_decimal(const char* text);

// Moves the current item forward (see form_entry.cc). Returns 0 stopped at a field to
// edit, -1 past the screen's last value item, -2 at a field whose stored value fails
// its item check.
int16_t advance(int16_t screen, int16_t* count);

// Makes the screen's last editable value item the current item.
void last_editable_field(int16_t screen);

// The look-up list of a field, installed by the look-up lists' code: whether a list is
// offered for the item (a look-up record at its place, its data files open), and
// running it with the edit text, which gives 45 when cancelled or leaves the chosen
// value in the text.
// (The look-up record may be completed in the screen table, so the item is not const.)
struct LookUpHooks {
  bool (*available)(LayoutItem* item) = nullptr;
  int16_t (*run)(LayoutItem* item, char* text) = nullptr;
};
void set_look_up_hooks(const LookUpHooks& hooks);

}  // namespace qx

#endif  // QX_VALUES_FORM_ENTRY_H_
