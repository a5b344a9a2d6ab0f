/*
 * Ends the process after a signal or a memory failure. The two memory reports write their own line
 * first and then pass 0 to fatal_exit, which therefore adds no signal line and exits with status 0
 * instead of 255.
 */
#include "runtime/fatal_exit.h"

#include "console/format.h"
#include "platform/platform.h"

namespace qx {

// Until the service layer lands: the message, the terminal given back, the exit.
void fatal_exit(int16_t signal_number) {
  if (signal_number != 0) {
    char line[48];
    int n = format_to_buffer(line, "\r\n  SIGNAL %d CAUGHT!\r\n", signal_number);
    platform().write_console(line, static_cast<size_t>(n));
  }
  // Comes before exit_process, since nothing after that call would give the terminal back.
  platform().console_restore_mode();
  platform().exit_process(signal_number != 0 ? 255 : 0);
}

void out_of_memory_exit(int16_t location, uint16_t size) {
  char line[96];
  int n = format_to_buffer(line, "\n%d Out Of Memory. Size Needed - %d\n", location, size);
  platform().write_console(line, static_cast<size_t>(n));
  fatal_exit(0);
}

void fatal_allocation_error(uint32_t data_offset) {
  char line[48];
  int n = format_to_buffer(line, "\nAllocation Error. %04x\n", data_offset);
  platform().write_console(line, static_cast<size_t>(n));
  fatal_exit(0);
}

int16_t console_shut_down() { return 0; }

}  // namespace qx
