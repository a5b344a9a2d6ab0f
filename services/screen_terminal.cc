/*
 * Builds a terminal's control strings from the station record, read afresh at each call.
 * cursor_address joins three record strings and two coordinates, each helper returning the place
 * just after what it wrote. A StationString only points at the record's text and does not own it.
 */
#include "services/screen_terminal.h"

#include <cstring>

#include "services/station_record.h"

namespace qx {
namespace {

char* put_string(char* out, StationString s) {
  std::memcpy(out, s.text, s.length);
  return out + s.length;
}

char* put_coordinate(char* out, int value, uint8_t format) {
  // At most 255 remains, so three digits are enough: 37 becomes "037" in format 3 and "37" in two
  // digits, where 123 would lose its hundreds and become "23".
  value &= 0xFF;  // coordinates and offsets are bytes
  if (format == 1) {
    *out++ = static_cast<char>(value);
    return out;
  }
  if (format == 3) *out++ = static_cast<char>('0' + value / 100);
  *out++ = static_cast<char>('0' + value / 10 % 10);
  *out++ = static_cast<char>('0' + value % 10);
  return out;
}

}  // namespace

StationString station_string(int offset) {
  const char* text = station_text(offset);
  // A string that fills its whole field has no NUL, so the search stops at the field size.
  return StationString{text, strnlen(text, kStationStringSize)};
}

StationString attribute_string(int k) {
  return station_string(kStationAttributes + k * kStationStringSize);
}

size_t cursor_address(int16_t row, int16_t column, char* out) {
  const uint8_t* station = station_record();
  int r = row + station[kStationRowOffset];
  int c = column + station[kStationColumnOffset];
  // Any value other than a capital Y puts the column first.
  bool row_first = station[kStationRowFirst] == 'Y';
  uint8_t format = station[kStationCoordinateFormat];
  char* p = out;
  p = put_string(p, station_string(kStationCursorPrefix));
  p = put_coordinate(p, row_first ? r : c, format);
  p = put_string(p, station_string(kStationCursorMiddle));
  p = put_coordinate(p, row_first ? c : r, format);
  p = put_string(p, station_string(kStationCursorSuffix));
  return static_cast<size_t>(p - out);
}

}  // namespace qx
