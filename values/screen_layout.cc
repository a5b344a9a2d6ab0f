/*
 * Draws a loaded screen layout on the console in two separate walks, one for fixed texts and lines
 * and one for values. Both walks start at an item found in the screen table and go on through its
 * neighbours until the set number changes or the table ends, so a screen's items must lie
 * together. Values and blanks are moved by the offsets of the chosen position; texts and lines are
 * painted where their items say. Painting changes the table itself, because the station's line
 * characters are written over the placeholders.
 */
#include "values/screen_layout.h"

#include <cstdlib>
#include <cstring>

#include "data/screen_formats.h"
#include "services/messages.h"
#include "services/print.h"
#include "services/station_record.h"
#include "values/value_formatter.h"

namespace qx {

namespace {

constexpr int16_t kPaintLocation = 39;
constexpr int16_t kOffsetsLocation = 59;
constexpr int16_t kValuesLocation = 37;
constexpr int16_t kHighlight = 1;
constexpr int kShownTextLimit = 25;                                      // bytes 10..34
constexpr int kFillTextLimit = kLayoutItemSize - kItemFillCharByte - 2;  // bytes 12..33
constexpr int kPairsPerRecord = 12;

uint8_t vertical_line() { return station_record()[kStationBoxChars]; }
uint8_t horizontal_line() { return station_record()[kStationBoxChars + 1]; }

int16_t item_flags(const LayoutItem& item) { return item.highlighted() ? kHighlight : 0; }

void paint_text(LayoutItem& item) {
  uint8_t* text = item.bytes + kItemTextByte;
  size_t length = strnlen(reinterpret_cast<const char*>(text), kShownTextLimit);
  for (size_t i = 0; i < length; ++i) {
    // The replacement stays in the item, so a later change of the station's characters does not
    // reach a text already painted.
    if (text[i] == '|') text[i] = vertical_line();
    if (text[i] == '~') text[i] = horizontal_line();
  }
  print_at(item.row(), item.column(), item_flags(item), "%.*s", static_cast<int16_t>(length),
           reinterpret_cast<const char*>(text));
}

void paint_horizontal(LayoutItem& item) {
  uint8_t& fill = item.bytes[kItemFillCharByte];
  if (fill == '~') fill = horizontal_line();
  // Both end columns count: 5 to 14 gives 14 - 5 + 1 = 10 characters. An end column left of the
  // start paints nothing.
  int width = item.bytes[kItemEndColumnByte] - item.column() + 1;
  if (width <= 0) return;
  print_at(item.row(), item.column(), item_flags(item), "%*r", static_cast<int16_t>(width),
           static_cast<char>(fill));
}

void paint_vertical(LayoutItem& item) {
  char text[kFillTextLimit + 1];
  uint8_t* fill = item.bytes + kItemFillCharByte;
  if (fill[0] == '|') fill[0] = vertical_line();
  // The fill text may use all its bytes without a zero byte, so it is copied with a limit and
  // closed here before atoi and "%s" read it.
  size_t length = strnlen(reinterpret_cast<const char*>(fill), kFillTextLimit);
  std::memcpy(text, fill, length);
  text[length] = '\0';
  int end = item.bytes[kItemEndRowByte];
  int16_t flags = item_flags(item);
  uint8_t step = item.bytes[kItemStepByte];
  if (step <= 128) {
    for (int row = item.row(); row <= end; ++row) {
      print_at(static_cast<int16_t>(row), item.column(), flags, "%s", text);
    }
    return;
  }
  int number = std::atoi(text);
  int16_t width = static_cast<int8_t>(item.bytes[kItemNumberWidthByte]);
  // The step byte is above 128 here, so the move is 1 to 127 rows and the loop ends. Step 254
  // moves 256 - 254 = 2 rows: from row 5 to 9 with fill "7", rows 5, 7 and 9 show 7, 8 and 9.
  for (int row = item.row(); row <= end; row += 256 - step) {
    print_at(static_cast<int16_t>(row), item.column(), flags, "%*d", width, number++);
  }
}

// The walk over the screen's value items at a position; `show` true shows their
// values, false blanks their fields.
void each_value_item(uint8_t screen, int16_t position, bool show) {
  ScreenOffsets offsets;
  // The status can be dropped: it fails when the screen has no value item, and then the search
  // below finds none either and the loop does not run.
  ignore_status(repetition_offsets(screen, position, &offsets));
  LayoutItem* item = find_screen_item(screen, kItemValue);
  for (; item != nullptr && !item->ends_table() && item->set() == screen; ++item) {
    if (item->type() != kItemValue) continue;
    auto row = static_cast<int16_t>(item->row() + offsets.row);
    auto column = static_cast<int16_t>(item->column() + offsets.column);
    if (show) {
      Status s = value_formatter(*item, row, column);
      if (s != kOk) show_message(kValuesLocation, s, "");
    } else {
      // Blanking does not look at the screen option, while value_formatter leaves items with an
      // option other than 'D' or 'Z' untouched.
      print_at(row, column, kHighlight, "%*r", static_cast<int16_t>(item->width()), ' ');
    }
  }
}

// The repetition record of the screen at the row and column of its first value item.
const LayoutItem* repetition_record(uint8_t screen, const LayoutItem& first) {
  const LayoutItem* item = &first;
  for (; !item->ends_table() && item->set() == screen; ++item) {
    if (item->type() == kItemRepetition && item->row() == first.row() &&
        item->column() == first.column()) {
      return item;
    }
  }
  return nullptr;
}

}  // namespace

Status paint_screen(uint8_t screen) {
  LayoutItem* item = find_screen_item(screen, kItemSetHeader);
  if (item == nullptr) return show_message(kPaintLocation, kNoScreenLayout, "");
  for (++item; !item->ends_table() && item->set() == screen; ++item) {
    if (item->type() == kItemText) {
      paint_text(*item);
    } else if (item->type() == kItemFill) {
      // An item is a vertical line when its end row lies below its start row. One that starts and
      // ends on row 4 is painted as horizontal.
      if (item->bytes[kItemEndRowByte] <= item->row()) {
        paint_horizontal(*item);
      } else {
        paint_vertical(*item);
      }
    }
  }
  return kOk;
}

Status repetition_offsets(uint8_t screen, int16_t position, ScreenOffsets* offsets) {
  *offsets = ScreenOffsets{};
  const LayoutItem* first = find_screen_item(screen, kItemValue);
  if (first == nullptr) return show_message(kOffsetsLocation, kNoValueItems, "");
  static const uint8_t kZero[4] = {};
  if (std::memcmp(first->bytes + 28, kZero, 4) == 0 || position <= 1) return kOk;
  const LayoutItem* repetition = repetition_record(screen, *first);
  if (repetition == nullptr) return kOk;
  // The first position counts too, so 13 extra positions make n = 14. Higher positions wrap round:
  // 15 gives i = 14 % 14 = 0, the first position, and 16 gives i = 1.
  int n = repetition->bytes[kItemRepeatCountByte] + 1;
  int i = position - 1;
  if (i >= n) i %= n;
  if (i == 0) return kOk;
  int record = i / kPairsPerRecord;
  int pair = i % kPairsPerRecord;
  // Pairs count from 1, so a multiple of twelve is the last pair of the record before. i = 12
  // becomes record 0, pair 12; i = 13 is record 1, pair 1.
  if (pair == 0) {
    --record;
    pair = kPairsPerRecord;
  }
  const LayoutItem* holder = repetition;
  for (int k = 0; k < record; ++k) {
    ++holder;
    if (holder->ends_table()) return kOk;  // the pairs run past the table
  }
  const uint8_t* at = holder->bytes + kItemRepeatOffsetsByte + 2 * (pair - 1);
  // The pairs hold places on the screen, not distances. A pair at row 12 with the first value item
  // at row 10 gives an offset of 2; a place higher up gives a negative one.
  offsets->row = static_cast<int16_t>(at[0] - first->row());
  offsets->column = static_cast<int16_t>(at[1] - first->column());
  return kOk;
}

void show_screen_values(uint8_t screen, int16_t position) {
  each_value_item(screen, position, true);
}

void blank_screen_fields(uint8_t screen, int16_t position) {
  each_value_item(screen, position, false);
}

}  // namespace qx
