// The terminal's control strings, taken from the station record: the cursor address
// and the attribute strings. A terminal station (video method 0) is driven only
// through these strings and plain characters.
#ifndef QX_SERVICES_SCREEN_TERMINAL_H_
#define QX_SERVICES_SCREEN_TERMINAL_H_

#include <cstddef>
#include <cstdint>

namespace qx {

// Room for a cursor address: three strings of up to 25 bytes and two coordinates.
inline constexpr size_t kCursorAddressSize = 3 * 25 + 2 * 3 + 1;

// The cursor address of a screen position: prefix, first coordinate, middle, second
// coordinate, suffix. Each coordinate is the row plus the row offset or the column
// plus the column offset (the row first when the row-first flag is "Y"), sent as one
// binary byte (format 1), three digits (format 3) or two digits (any other format).
// REQUIRES: out holds kCursorAddressSize bytes. Returns the length (no NUL is added).
size_t cursor_address(int16_t row, int16_t column, char* out);

// A string of the station record: at most 25 bytes, ending at the first NUL.
struct StationString {
  const char* text;
  size_t length;
};
StationString station_string(int offset);
// Attribute string k (0 the base string, k + 1 the string of flag bit k).
StationString attribute_string(int k);

}  // namespace qx

#endif  // QX_SERVICES_SCREEN_TERMINAL_H_
