#include "services/print.h"

#include "services/screen_output.h"

namespace qx {
namespace {

void console_sink(void*, const char* data, size_t length) {
  for (size_t i = 0; i < length; ++i) put_character(static_cast<uint8_t>(data[i]));
}

// Line feeds go out as carriage return and line feed; one that already follows a
// carriage return in the text gets no second one.
void line_sink(void* context, const char* data, size_t length) {
  bool& after_return = *static_cast<bool*>(context);
  for (size_t i = 0; i < length; ++i) {
    if (data[i] == '\n' && !after_return) put_character('\r');
    put_character(static_cast<uint8_t>(data[i]));
    after_return = data[i] == '\r';
  }
}

}  // namespace

void print_args(const char* fmt, const FormatArg* args, int count) {
  bool after_return = false;
  format(line_sink, &after_return, fmt, args, count);
  flush_console();
}

int16_t print_at_args(int16_t row, int16_t column, int16_t flags, const char* fmt,
                      const FormatArg* args, int count) {
  move_cursor(row, column);
  set_attributes_if_changed(flags);
  format(console_sink, nullptr, fmt, args, count);
  flush_console();
  return 0;
}

void blank_line(int16_t row) { print_at(row, 0, 0, "%*r", 80, ' '); }

}  // namespace qx
