/*
 * Brings the process-wide print state to a known start before each test and back to it afterwards.
 * In between, a test loads a layout, opens a print file and searches the console output gathered
 * in harness_ for messages. fp() reaches through harness_, so the harness is made first and given
 * up last.
 */
#include "tests/support/report_fixture.h"

#include <cstdio>

#include "data/print_layout.h"
#include "data/screen_formats.h"
#include "report/print_device.h"
#include "report/print_state.h"
#include "services/message_line.h"
#include "services/messages.h"
#include "services/open_file_table.h"
#include "services/program_context.h"
#include "services/services.h"
#include "tests/support/shown_messages.h"

namespace qx::testing {

void ReportFixture::SetUp() {
  harness_ = std::make_unique<ConsoleHarness>();
  fp().set_env("AUSER", dir_.path().c_str());
  fp().set_env("AFILES", dir_.path().c_str());
  fp().trap_exec(true);
  write("UTMESSAG.DAT", numbered_message_file());
  message_line_flag() = 0;
  reset_message_cache_for_testing();
  set_program_context("Reports", "QXPY", "02.01", 18);
  std::snprintf(program_context().company, sizeof program_context().company, "01");
  program_context().report_number = 0;
  clear_open_file_table();
  print_layout() = PrintLayout{};
  screen_formats() = ScreenFormats{};
  print_state() = PrintState{};
  print_page() = PrintPage{};
}

void ReportFixture::TearDown() {
  release_all_held_locks();
  // The status is ignored because a handle in this range need not be open.
  for (int16_t h = 3; h < kHandleCount; ++h) {
    if (h != kStandardPrinterHandle) ignore_status(svc_close_file(h));
  }
  ignore_status(svc_close_printer());
  print_layout() = PrintLayout{};
  screen_formats() = ScreenFormats{};
  print_state() = PrintState{};
  clear_open_file_table();
  harness_.reset();
}

// The file and the report number must be in place before the load. A failed ASSERT leaves only
// this helper, so the calling test still runs on.
void ReportFixture::load_layout(const std::vector<Report>& reports, uint8_t report) {
  write("QXPY01PL.DAT", print_layout_file(18, reports));
  program_context().report_number = report;
  ASSERT_EQ(load_print_layout(), 0);
}

void ReportFixture::print_to_file(const std::string& name) {
  std::snprintf(print_state().print_file_name, kPrintFileNameSize, "%s", dir_.file(name).c_str());
  // Creates the file or cuts it to nothing, so no earlier bytes are there when printing starts.
  write(name, "");
  print_destination() = kToFile;
  print_file_handle() = kNoPrintFile;
  start_print();
}

bool ReportFixture::shown(int location, int number) const {
  return message_shown(harness_->output(), location, number);
}

void ReportFixture::forget_messages() {
  harness_->clear_output();
  message_line_flag() = 0;
}

}  // namespace qx::testing
