// The station record of the console from UTCONFIG.DAT, and the hand-over to Utility
// Program 2 when the station cannot be loaded.
#include <cstring>

#include "base/format.h"
#include "console/screen_setup.h"
#include "data/chaining.h"
#include "platform/platform.h"
#include "program/dispatcher.h"
#include "program/program_start_up.h"
#include "services/console_state.h"
#include "services/environment.h"
#include "services/fatal_exit.h"
#include "services/keys.h"
#include "services/messages.h"
#include "services/print.h"
#include "services/services.h"
#include "services/station_record.h"

namespace qx {
namespace {

constexpr char kConfigFile[] = "UTCONFIG.DAT";
// How long the locked-file wait sleeps between tries, watching the keyboard.
constexpr int kLockedRetryMs = 100;

void print_locked_notice() {
  print("\n\aThe %s file is locked. Another station may be", kConfigFile);
  print("\nusing Utility Program 2, Specify Station. Processing");
  print("\nwill continue as soon as the file is unlocked.");
  print("\n         Press 'Q' to Quit\n");
}

// Opens UTCONFIG.DAT shared, waiting while another station holds it exclusively.
Status open_config_waiting(int16_t* handle) {
  char name[128];
  format_to_buffer(name, "%s%s", env_or_empty("AUSER"), kConfigFile);
  Status s = svc_open_file(name, 0, handle);
  if (s == kAccessDenied) print_locked_notice();
  while (s == kAccessDenied) {
    int16_t key = read_key_within(kLockedRetryMs);
    if (key == 'q' || key == 'Q') quit_exit();  // the clerk's choice, not a failure
    s = svc_open_file(name, 0, handle);
  }
  return s;
}

bool station_undefined(const uint8_t* record) {
  char name[kStationStringSize + 1] = {};
  std::memcpy(name, record + kStationName, kStationStringSize);
  if (std::strcmp(name, "UNDEFINED") == 0) return true;
  for (const char* p = name; *p; ++p) {
    if (*p != ' ') return false;
  }
  return true;
}

}  // namespace

void run_utility_program_2(Status status) {
  if (status != kOk) show_message(status, kStationUnreadable, kConfigFile);
  const char* module =
      std::strncmp(kProductMenuName, "QAVIK", 5) == 0 ? "UTIL" : "QXBU";
  char name[kNextProgramNameSize];
  format_to_buffer(name, "%s02%02d.OVR", module, kSubNumber);
  set_next_program_name(name);
  end_program();
}

void load_station_record() {
  if (console_state().full_screen) return;
  int16_t file;
  Status s = open_config_waiting(&file);
  if (s == kNotFound) run_utility_program_2(kOk);
  if (s != kOk) {
    show_message(s, kStationUnreadable, kConfigFile);
    return;
  }
  // Read into a record of its own, so that a short or failed read leaves the station
  // record as it was.
  uint8_t record[kStationRecordSize];
  s = svc_read_block(record, console_number() + 1, kStationRecordSize, file);
  if (s != kOk) {
    ignore_status(svc_close_file(file));
    run_utility_program_2(s);
  }
  if (station_undefined(record)) {
    ignore_status(svc_close_file(file));
    run_utility_program_2(kOk);
  }
  std::memcpy(station_record(), record, kStationRecordSize);
  set_up_station_console();
  ignore_status(svc_close_file(file));
}

}  // namespace qx
