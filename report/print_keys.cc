/*
 * Polls the keyboard during a report. check_print_keys takes waiting keys one by one, and an S
 * opens a dialogue that either returns to the report or leaves it by chaining to a program,
 * without coming back. The lock count and key_check_on live in PrintState, so they last from call
 * to call until resume_print resets them.
 */
#include "report/print_keys.h"

#include <cstring>

#include "base/format.h"
#include "data/chaining.h"
#include "data/path_table.h"
#include "report/print_device.h"
#include "report/print_file_buffer.h"
#include "report/print_line.h"
#include "report/print_state.h"
#include "services/keys.h"
#include "services/print.h"
#include "services/program_context.h"
#include "services/services.h"
#include "services/station_record.h"

namespace qx {

namespace {

constexpr int16_t kLockKey = '!';

// Abort print (the current program again) or the module menu: the report is ended,
// every file closed, the console's work file deleted, and the program chained.
[[noreturn]] void leave_report(bool to_module_menu) {
  print_state().stopped_by_user = true;
  finish_report();
  stop_print();
  print_state().repetition_index = 0;
  for (int16_t handle = 0; handle < kHandleCount; ++handle) ignore_status(svc_close_file(handle));
  const ProgramContext& context = program_context();
  if (std::strcmp(context.module, "UTIL") != 0) {
    char work[kWorkFileNameSize];
    if (work_file_name(work) == kOk) ignore_status(svc_delete_file(work));
  }
  char next[16];
  if (to_module_menu) {
    format_to_buffer(next, "P00");
  } else {
    format_to_buffer(next, "P%s%02d", context.module, context.program_number);
  }
  chain_to_program(next);
}

// Asks until the answer is Continue.
void stop_dialogue() {
  for (;;) {
    uint8_t destination = print_destination();
    // The file is closed before the wait for an answer; when an invalid answer brings the loop
    // round again, the handle is kNoPrintFile and the close is skipped.
    if (destination == kToFile && print_file_handle() != kNoPrintFile) {
      close_print_file();
    } else if (destination == kToAuxPort) {
      finish_report();
    }
    print(kStopPrompt, static_cast<char>(station_record()[kStationFillChar]));
    int16_t answer = read_key(1);
    switch (answer) {
      case 'A':
      case 'a':
        leave_report(false);
      case 'M':
      case 'm':
        leave_report(true);
      case 'C':
      case 'c':
        print("\r%43r\r", ' ');
        // Only these two were ended above; the other destinations go on without their set-up being
        // repeated.
        if (destination == kToFile || destination == kToAuxPort) resume_print();
        return;
      default:
        print("\r%50s\rInvalid Entry - Try Again.\n", " ");
        break;
    }
  }
}

}  // namespace

void check_print_keys() {
  PrintState& p = print_state();
  if (!p.key_check_on) return;
  while (key_waiting()) {
    int16_t key = read_key(0);
    if (key == kLockKey) {
      // Two ! in a row switch the check off and leave later keys unread; after !x! the count is
      // back at 1 and the check stays on.
      if (++p.lock_key_count >= 2) {
        p.key_check_on = 0;
        return;
      }
      continue;
    }
    p.lock_key_count = 0;
    p.key_check_on = 1;
    if (key == 's' || key == 'S') stop_dialogue();
  }
}

}  // namespace qx
