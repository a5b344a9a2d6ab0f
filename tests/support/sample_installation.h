// The kit's sample company as a clerk meets it, for the terminal tests of the payroll
// programs: an installation made by qxkit install and qxkit sample with a fixed date
// (so that every print file is the same from run to run), the built programs linked
// into its APROGS as tools/start.sh links them, and a station started in tmux in the
// installation's folder as console 0.
//
//   SampleInstallation company;
//   ASSERT_TRUE(company.ok()) << company.why();
//   auto s = company.start({"QXPY0702.EXE", "QXPY1802.OVR"});
//   ...
//   testing::expect_printed_file(testing::read_file(company.file("RANGE.PRN")),
//                                testing::testdata_path(__FILE__, "check_register_range.txt"));
#ifndef QX_TESTS_SUPPORT_SAMPLE_INSTALLATION_H_
#define QX_TESTS_SUPPORT_SAMPLE_INSTALLATION_H_

#include <memory>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"

namespace qx::testing {

class SampleInstallation {
 public:
  explicit SampleInstallation(const std::string& date = "03.15.26");

  bool ok() const { return ok_; }
  const std::string& why() const { return why_; }
  // A file of the installation's folder (where print files without a folder land).
  std::string file(const std::string& name) const { return folder_ + name; }
  // A file of the work folder (the consoles' work files).
  std::string work(const std::string& name) const { return folder_ + "AUSER/WORK/" + name; }

  // The program `argv[0]` of APROGS started with the other arguments, in tmux (a
  // terminal of `columns`), with the variables `env` ("NAME=value") added.
  std::unique_ptr<TmuxSession> start(const std::vector<std::string>& argv,
                                     const std::vector<std::string>& env = {},
                                     int columns = 80) const;
  const std::string& folder() const { return folder_; }

 private:
  TempDir dir_;
  std::string folder_;
  bool ok_ = false;
  std::string why_;
};

// Types `text` (nothing when empty) and Enter, and waits for the screen to settle.
void type_entry(TmuxSession& s, const std::string& text);

// Waits for `text` after a printer was chosen. A printer job holds its device from
// open to close, so while another test's station prints on the same device (such as
// the one /dev/full) the dialogue says "Printer not attached" and asks whether to
// wait: the message is acknowledged and the answer is Y, as a clerk would.
bool wait_for_text_past_a_busy_printer(TmuxSession& s, const std::string& text,
                                       int timeout_ms = 20000);

// The path of `name` in the testdata/ folder beside the test source `source_file`.
std::string testdata_path(const std::string& source_file, const std::string& name);

// The print file compared with the expected one. With QX_WRITE_EXPECTED set the print
// file is written as the expected one instead, for review (when the sample or a kit
// layout changes), and the test fails.
void expect_printed_file(const std::string& printed, const std::string& expected_path);

}  // namespace qx::testing

#endif  // QX_TESTS_SUPPORT_SAMPLE_INSTALLATION_H_
