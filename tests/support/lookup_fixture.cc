/*
 * Prepares and clears the process-wide state that look-up tests depend on: environment, message
 * cache, program context and open file table. Tear-down releases locks and closes handles, so that
 * one test's files do not reach into the next.
 */
#include "tests/support/lookup_fixture.h"

#include <cstring>
#include <string>
#include <vector>

#include "services/messages.h"
#include "services/open_file_table.h"
#include "services/program_context.h"
#include "services/services.h"
#include "tests/support/shown_messages.h"

namespace qx::testing {

void LookupFixture::SetUp() {
  h_.fault_platform().set_env("AUSER", dir_.path().c_str());
  h_.fault_platform().set_env("AFILES", dir_.path().c_str());
  // Messages cached by an earlier test must not outlive its directory.
  reset_message_cache_for_testing();
  set_program_context("Look-up", "QXPY", "02.01", 18);
  std::memcpy(program_context().company, "01", 3);
  clear_open_file_table();
}

void LookupFixture::TearDown() {
  release_all_held_locks();
  // Tries each handle from 5 to 19 whether open or not, hence the ignored status.
  for (int16_t handle = 5; handle < 20; ++handle) ignore_status(svc_close_file(handle));
  clear_open_file_table();
}

std::unique_ptr<ChildProcess> LookupFixture::hold(const LookupCompany& c, int n) {
  // n = -3 spans records 0 to 3, which is 4 * 40 = 160 bytes from record 0; n = 3 spans 40.
  int length = kLookupRecordLength * (n < 0 ? 1 - n : 1);
  auto p = std::make_unique<ChildProcess>(
      built_program("tests/lock_holder"),
      std::vector<std::string>{c.data_path(), "0", std::to_string(n < 0 ? 0 : n),
                               std::to_string(length)});
  EXPECT_TRUE(p->wait_for_line("ready"));
  return p;
}

bool LookupFixture::shown(int location, int number) const {
  return message_shown(h_.output(), location, number);
}

}  // namespace qx::testing
