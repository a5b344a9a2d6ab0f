// The sort utility's lines on the console: its banner, progress line and failure
// messages, formatted by the system's formatter, each line feed sent as carriage
// return and line feed.
#ifndef QX_SORT_SORT_CONSOLE_H_
#define QX_SORT_SORT_CONSOLE_H_

#include "console/format.h"

namespace qx {

void sort_print_args(const char* fmt, const FormatArg* args, int count);

template <typename... Args>
void sort_print(const char* fmt, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    sort_print_args(fmt, nullptr, 0);
  } else {
    const FormatArg list[] = {FormatArg(args)...};
    sort_print_args(fmt, list, static_cast<int>(sizeof...(Args)));
  }
}

}  // namespace qx

#endif  // QX_SORT_SORT_CONSOLE_H_
