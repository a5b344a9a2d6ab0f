// Printers that fail: a write that cannot be made comes back to the caller with the
// device, where it prints and why; a spooler command that stops reading is a failed
// write, not a signal; an lp printer name is one word; and a printer job holds its
// device file against other stations until its printer is closed.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/fault_platform.h"
#include "services/environment.h"
#include "services/heap.h"
#include "services/services.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace qx {
namespace {

using testing::ChildProcess;

class PrinterServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!environment_checked()) environment_check();
    set_os_type(kOsDosSharing);
    heap_reset();
  }
  void TearDown() override {
    ignore_status(svc_close_printer());
    for (int16_t h = 3; h < kHandleCount; ++h) ignore_status(svc_close_file(h));
  }

  std::string failure() {
    char text[160] = "";
    EXPECT_TRUE(describe_printer_failure(text, sizeof text));
    return text;
  }
  // An executable shell script in the test's directory.
  std::string script(const std::string& name, const std::string& body) {
    std::string path = dir_.file(name);
    testing::write_file(path, "#!/bin/sh\n" + body);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
  }

  FaultPlatform fp_;
  testing::TempDir dir_;
};

// (A printer job locks its device, so only one test, the register's in a terminal,
// prints on the machine's real full device /dev/full.)
TEST_F(PrinterServiceTest, AFailedWriteComesBackWithTheDeviceAndTheReason) {
  std::string lpt1 = dir_.file("lpt1.out");
  fp_.set_env("QXPRINTER_LPT1", lpt1.c_str());
  ASSERT_EQ(svc_open_printer(1), kOk);
  fp_.fail(Call::kWrite, 1, ENOSPC);
  EXPECT_EQ(svc_write_printer("line\r\n", 6), kDiskFull);
  EXPECT_EQ(failure(), "LPT1 (" + lpt1 + "): disk full");
  EXPECT_EQ(svc_close_printer(), kOk);

  std::string lpt2 = dir_.file("lpt2.out");
  fp_.set_env("QXPRINTER_LPT2", lpt2.c_str());
  ASSERT_EQ(svc_open_printer(2), kOk);
  fp_.fail(Call::kWrite, 1, EIO);  // the device refuses
  EXPECT_EQ(svc_write_printer("x", 1), kPrinterNotAttached);
  EXPECT_EQ(failure(), "LPT2 (" + lpt2 + "): input/output error");
  EXPECT_EQ(svc_write_printer("y", 1), kOk);  // the service itself goes on
  EXPECT_EQ(svc_close_printer(), kOk);
  EXPECT_EQ(testing::read_file(lpt2), "y");

  // Without an open printer each write opens printer 0, which cannot be opened here.
  fp_.set_env("QXPRINTER_LPT1", dir_.file("missing/LPT1.OUT").c_str());
  EXPECT_EQ(svc_write_printer("z", 1), kNoPrinter);
  EXPECT_EQ(failure(), "LPT1 (" + dir_.file("missing/LPT1.OUT") + "): not found");
}

// Both ways a spooler can lose a job: it stops reading (the writes after it fail, and
// the station is not ended by the broken pipe), or it reads everything and ends with
// another status than 0 (its close fails).
TEST_F(PrinterServiceTest, ASpoolerThatEndsEarlyOrRefusesIsAFailureNotASignal) {
  std::string takes_four = script("takes_four", "head -c 4 >/dev/null\n");
  fp_.set_env("QXPRINTER_LPT1", ("command:" + takes_four).c_str());
  ASSERT_EQ(svc_open_printer(1), kOk);
  std::string block(1 << 16, 'x');  // a pipe holds 64 KB: the second block must wait
  Status s = kOk;
  for (int i = 0; i < 64 && s == kOk; ++i) {
    s = svc_write_printer(block.data(), static_cast<int32_t>(block.size()));
  }
  EXPECT_EQ(s, kPrinterNotAttached);
  EXPECT_EQ(failure(), "LPT1 (command:" + takes_four + "): spooler stopped reading");
  EXPECT_EQ(svc_close_printer(), kOk);  // it ended with 0

  std::string refuses = script("refuses", "cat >/dev/null\nexit 3\n");
  fp_.set_env("QXPRINTER_LPT1", ("command:" + refuses).c_str());
  ASSERT_EQ(svc_open_printer(1), kOk);
  EXPECT_EQ(svc_write_printer("job\r\n", 5), kOk);
  EXPECT_EQ(svc_close_printer(), kPrinterNotAttached);
  EXPECT_EQ(failure(), "LPT1 (command:" + refuses + "): spooler ended with status 3");
}

// A printer name for lp is one word: a setting with more would hand lp other files to
// print. The lp here is a stand-in on PATH that keeps its arguments and its input.
TEST_F(PrinterServiceTest, AnLpPrinterNameIsOneWord) {
  std::filesystem::create_directory(dir_.file("bin"));
  script("bin/lp", "printf '%s\\n' \"$@\" >\"" + dir_.file("ARGS") + "\"\ncat >\"" +
                       dir_.file("JOB") + "\"\n");
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
  ::setenv("PATH", (dir_.file("bin") + ":" + path).c_str(), 1);
  struct Case {
    const char* setting;
    bool accepted;
  } cases[] = {{"lp:office", true},          {"lp:office /etc/hostname", false},
               {"lp:office\t/etc/passwd", false}, {"lp: office", false},
               {"lp:", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    std::filesystem::remove(dir_.file("ARGS"));
    fp_.set_env("QXPRINTER_LPT1", c.setting);
    Status s = svc_open_printer(1);
    if (c.accepted) {
      ASSERT_EQ(s, kOk);
      EXPECT_EQ(svc_write_printer("job", 3), kOk);
      EXPECT_EQ(svc_close_printer(), kOk);
      EXPECT_EQ(testing::read_file(dir_.file("ARGS")), "-s\n-d\noffice\n");
      EXPECT_EQ(testing::read_file(dir_.file("JOB")), "job");
    } else {
      EXPECT_EQ(s, kInvalidDevice);
      EXPECT_NE(failure().find("lp: takes one printer name"), std::string::npos) << failure();
      EXPECT_FALSE(std::filesystem::exists(dir_.file("ARGS")));  // nothing was started
    }
  }
  ::setenv("PATH", path.c_str(), 1);
}

// Two stations' jobs never mix: from its open to its close a printer holds its file
// (here the other station's default file LPT1.PRN), and the other station's open
// answers "printer not attached" meanwhile.
TEST_F(PrinterServiceTest, AJobHoldsItsFileAgainstOtherStations) {
  std::string lpt1 = dir_.file("LPT1.PRN");
  fp_.set_env("QXPRINTER_LPT1", lpt1.c_str());
  std::string holder = testing::built_program("tests/lock_holder");
  {
    ChildProcess other(holder, {"--printer", "1"}, {"QXPRINTER_LPT1"}, dir_.path());
    ASSERT_TRUE(other.wait_for_line("ready")) << other.output();
    EXPECT_EQ(svc_open_printer(1), kPrinterNotAttached);
    EXPECT_EQ(failure(), "LPT1 (" + lpt1 + "): in use by another station");
    EXPECT_EQ(svc_write_printer("lost", 4), kNoPrinter);  // a write alone opens it too
    EXPECT_EQ(other.finish(), 0);
  }
  ASSERT_EQ(svc_open_printer(1), kOk);
  ChildProcess second(holder, {"--printer", "1"}, {"QXPRINTER_LPT1=" + lpt1});
  EXPECT_TRUE(second.wait_for_line("open failed 10")) << second.output();
  EXPECT_EQ(svc_write_printer("mine\r\n", 6), kOk);
  EXPECT_EQ(svc_close_printer(), kOk);
  EXPECT_EQ(testing::read_file(lpt1), "mine\r\n");
}

}  // namespace
}  // namespace qx
