/*
 * Makes an installation by running qxkit inside the test process, links the built programs into it
 * and starts them in tmux sessions. A failed step is kept in ok_ and why_ instead of failing the
 * test, so ok() has to be checked before start(). The free functions type into a session, wait for
 * its text and compare printed files.
 */
#include "tests/support/sample_installation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "qxkit/qxkit_cli.h"
#include "services/heap.h"
#include "services/open_file_table.h"
#include "tests/support/child_process.h"

namespace qx::testing {
namespace {

// The executables a station may reach, as tools/start.sh links them.
constexpr const char* kPrograms[] = {"QXPY0002.EXE", "QXPY0602.EXE", "QXPY0702.EXE",
                                     "QAVIKC.EXE",   "QAVIK.EXE",    "UTIL0002.EXE"};

}  // namespace

// dir_ is declared before folder_, so its path exists when folder_ is built from it. The sample
// step is skipped when the install step fails.
SampleInstallation::SampleInstallation(const std::string& date) : folder_(dir_.path() + "inst/") {
  std::string out, err;
  ok_ = kit::run_qxkit({"install", "--date", date, folder_}, &out, &err) == 0 &&
        kit::run_qxkit({"sample", "--date", date, folder_}, &out, &err) == 0;
  // qxkit ran in this process: what it left open is not the stations' business.
  clear_open_file_table();
  heap_reset();
  why_ = out + err;
  std::string bin = built_program("bin/");
  std::error_code ec;
  for (const char* p : kPrograms) {
    std::filesystem::create_symlink(bin + p, folder_ + "APROGS/" + p, ec);
    if (ec) {
      ok_ = false;
      why_ += "cannot link " + std::string(p) + ": " + ec.message();
    }
  }
}

// argv must not be empty: argv[0] gets the APROGS folder in front, the other arguments pass
// unchanged.
std::unique_ptr<TmuxSession> SampleInstallation::start(const std::vector<std::string>& argv,
                                                       const std::vector<std::string>& env,
                                                       int columns) const {
  TmuxSession::Options o;
  o.columns = columns;
  o.directory = folder_;
  o.env = {"AUSER=" + folder_ + "AUSER/", "AFILES=" + folder_ + "AFILES/",
           "APROGS=" + folder_ + "APROGS/", "TERMNO=0"};
  o.env.insert(o.env.end(), env.begin(), env.end());
  std::vector<std::string> command = argv;
  command[0] = folder_ + "APROGS/" + argv[0];
  return std::make_unique<TmuxSession>(command, o);
}

void type_entry(TmuxSession& s, const std::string& text) {
  if (!text.empty()) s.send_text(text);
  s.send_keys({"Enter"});
  s.wait_for_settle(120);
}

bool wait_for_text_past_a_busy_printer(TmuxSession& s, const std::string& text, int timeout_ms) {
  constexpr int kStepMs = 100;
  // Only the 100 ms steps count towards the limit, so the default 20000 allows 200 looks at the
  // screen, and time spent typing answers comes on top.
  for (int waited = 0; waited < timeout_ms; waited += kStepMs) {
    std::string screen = s.screen_text();
    if (screen.find(text) != std::string::npos) return true;
    // While the message and the question are both on the screen, the message needs its Enter
    // first; Y is typed only once the message is gone.
    if (screen.find("Do You Want To Wait") != std::string::npos &&
        screen.find("Printer not attached") == std::string::npos) {
      type_entry(s, "Y");
    } else if (screen.find("Printer not attached") != std::string::npos) {
      s.send_keys({"Enter"});  // the message's wait
    }
    s.wait_for_settle(kStepMs, kStepMs);
  }
  return false;
}

// The source "a/b_test.cc" with the name "x.txt" gives "a/testdata/x.txt".
std::string testdata_path(const std::string& source_file, const std::string& name) {
  return source_file.substr(0, source_file.rfind('/')) + "/testdata/" + name;
}

void expect_printed_file(const std::string& printed, const std::string& expected_path) {
  if (std::getenv("QX_WRITE_EXPECTED")) {
    write_file(expected_path, printed);
    FAIL() << expected_path << " written for review";
  }
  std::string expected = read_file(expected_path);
  // read_file returns an empty string for an unreadable file, so an empty expected file counts as
  // missing too.
  ASSERT_FALSE(expected.empty()) << "missing " << expected_path;
  EXPECT_EQ(printed, expected) << "the print file differs from " << expected_path;
}

}  // namespace qx::testing
