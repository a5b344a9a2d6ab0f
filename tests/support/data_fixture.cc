/*
 * Gives each test its own directory, captured console and program context, and returns the
 * process-wide heap, open-file table and handles to a clean state afterwards. Tests write files,
 * open them through the services and look for messages in the captured output.
 */
#include "tests/support/data_fixture.h"

#include <cstdio>

#include "services/heap.h"
#include "services/message_line.h"
#include "services/messages.h"
#include "services/open_file_table.h"
#include "services/program_context.h"
#include "services/services.h"
#include "tests/support/child_process.h"
#include "tests/support/shown_messages.h"

namespace qx::testing {

void DataFixture::SetUp() {
  fp_.set_env("AUSER", dir_.path().c_str());
  fp_.set_env("AFILES", dir_.path().c_str());
  write("UTMESSAG.DAT", numbered_message_file());
  fp_.capture_console(true);
  fp_.script_console(std::string(2000, '\r'));
  fp_.trap_exit(true);
  fp_.trap_exec(true);
  message_line_flag() = 0;
  reset_message_cache_for_testing();
  set_program_context("Data", "QXPY", "02.01", 18);
  std::snprintf(program_context().company, sizeof program_context().company, "01");
  heap_reset();
  clear_open_file_table();
}

void DataFixture::TearDown() {
  // Locks are released while their file handles are still open.
  release_all_held_locks();
  // Handles 0 to 2 and the standard printer stay open. The rest are tried whether or not the test
  // opened them, so the statuses do not matter.
  for (int16_t h = 3; h < kHandleCount; ++h) {
    if (h != kStandardPrinterHandle) ignore_status(svc_close_file(h));
  }
  clear_open_file_table();
  heap_reset();
}

void DataFixture::write(const std::string& name, const std::string& bytes) {
  write_file(dir_.file(name), bytes);
}

int16_t DataFixture::open_shared(const std::string& name) {
  char buf[512];
  std::snprintf(buf, sizeof buf, "%s", dir_.file(name).c_str());
  int16_t h = -1;
  return svc_open_file(buf, 0, &h) == kOk ? h : -1;
}

bool DataFixture::shown(int location, int number) const {
  return message_shown(fp_.console_output(), location, number);
}

void DataFixture::forget_messages() {
  // shown() searches the whole captured output, so without this an earlier message would still
  // count.
  fp_.clear_console_output();
  message_line_flag() = 0;
}

std::string DataFixture::lock_holder() const { return built_program("tests/lock_holder"); }

}  // namespace qx::testing
