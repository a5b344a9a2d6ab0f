/*
 * Stores the sort specifications in a request file, one block each, and ends the program with the
 * sort set as next; a failure returns to the caller instead.
 */
#include "sort/start_sort.h"

#include "base/format.h"
#include "data/chaining.h"
#include "services/messages.h"
#include "services/next_program.h"
#include "services/services.h"
#include "sort/sort_memory.h"
#include "sort/sort_names.h"

namespace qx {

Status start_sort(const SortSpec* const* specs) {
  char name[kSortFileNameSize];
  if (Status s = sort_file_name(name, kSortRequestFile)) return s;
  int16_t request = -1;
  if (Status s = svc_create_file(name, 1, &request)) {
    show_message(kSortLocation, s, sort_request_display_name());
    return s;
  }
  for (int32_t i = 0; specs[i]; ++i) {
    uint8_t record[kSortSpecSize];
    encode_sort_spec(*specs[i], record);
    if (Status s = svc_write_block(record, i, kSortSpecSize, request)) {
      // The caller gets the write's status, so the results of this cleanup are dropped.
      ignore_status(svc_close_file(request));
      ignore_status(svc_delete_file(name));
      return s;
    }
  }
  // The sort reads the request from the file: a close that fails may have lost it.
  if (Status s = svc_close_file(request)) {
    ignore_status(svc_delete_file(name));
    return s;
  }
  // Set only after the close succeeds, so a failure leaves the earlier next-program name in place.
  char next[kNextProgramNameSize];
  format_to_buffer(next, "SORT00%02d.OVR", kSubNumber);
  set_next_program_name(next);
  end_program();
}

const char* sort_request_display_name() {
  // Static, so the pointer outlives the call; the next call overwrites the text.
  static char shown[16];
  format_to_buffer(shown, "WORK%02d.DAT", svc_console_number());
  return shown;
}

}  // namespace qx
