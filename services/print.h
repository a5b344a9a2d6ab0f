// Formatted text on the console, through the system's formatter (base/format.h)
// and put_character. Arguments are typed as for format_to_buffer.
//
//   print("\nExiting to Operating System.\n");
//   print_at(22, 0, 1, "%s Selected.", item);
#ifndef QX_SERVICES_PRINT_H_
#define QX_SERVICES_PRINT_H_

#include <cstdint>

#include "base/format.h"

namespace qx {

// Formats to the console, each line feed sent as carriage return and line feed (one
// that follows a carriage return as it is), then flushes.
void print_args(const char* fmt, const FormatArg* args, int count);
// Moves the cursor to (row, column) of the current window, sets the attribute flags if
// they differ, formats to the console and flushes. Returns 0.
int16_t print_at_args(int16_t row, int16_t column, int16_t flags, const char* fmt,
                      const FormatArg* args, int count);

template <typename... Args>
void print(const char* fmt, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    print_args(fmt, nullptr, 0);
  } else {
    const FormatArg list[] = {FormatArg(args)...};
    print_args(fmt, list, static_cast<int>(sizeof...(Args)));
  }
}

template <typename... Args>
int16_t print_at(int16_t row, int16_t column, int16_t flags, const char* fmt,
                 const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return print_at_args(row, column, flags, fmt, nullptr, 0);
  } else {
    const FormatArg list[] = {FormatArg(args)...};
    return print_at_args(row, column, flags, fmt, list, static_cast<int>(sizeof...(Args)));
  }
}

// Blanks a whole line of the screen (80 blanks from column 0) with normal attributes.
void blank_line(int16_t row);

}  // namespace qx

#endif  // QX_SERVICES_PRINT_H_
