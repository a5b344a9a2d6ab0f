// Routing through the real executables: each runs in a fresh directory whose
// QAVIKC.EXE is a stand-in that records the arguments it was started with.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "services/fatal_exit.h"
#include "tests/support/child_process.h"
#include "tests/support/pty_process.h"
#include "tests/support/temp_dir.h"

namespace qx {
namespace {

using testing::ChildProcess;
using testing::TempDir;

// A stand-in for a program that the dispatcher or the launcher starts: it writes the
// arguments it was started with to NAME.args in the working directory.
void write_recorder(const std::string& path, const std::string& record) {
  testing::write_file(path, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" + record + "'\n");
  chmod(path.c_str(), 0755);
}

std::vector<std::string> recorded(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream in(testing::read_file(path));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string executable(const std::string& name) {
  if (name == "dispatch_probe") return testing::built_program("tests/dispatch_probe");
  return testing::built_program("bin/" + name);
}

// The directory variables are left unset: every file is in the working directory.
const std::vector<std::string> kPlainEnvironment = {"AUSER", "APROGS", "AFILES", "TERMNO=3"};

struct Route {
  const char* executable;
  const char* argument;  // null: started without an argument
  std::vector<std::string> launcher_arguments;
  const char* output;  // what the run must have printed, or null
};

TEST(RoutingTest, ProgramsGoWhereTheirGroupIs) {
  const Route routes[] = {
      {"QXPY0702.EXE", nullptr, {"QAVIKC.EXE", "QXPY0102.EXE", "QXPY0702.OVR"}, nullptr},
      {"QXPY0602.EXE", nullptr, {"QAVIKC.EXE", "QXPY0102.EXE", "QXPY0602.OVR"}, nullptr},
      {"QXPY0702.EXE", "QXPY2002.OVR", {"QAVIKC.EXE", "QXPY0802.EXE", "QXPY2002.OVR"}, nullptr},
      {"QXPY0702.EXE", "UTIL0202.OVR", {"QAVIKC.EXE", "UTIL0002.EXE", "UTIL0202.OVR"}, nullptr},
      {"QXPY0702.EXE", "QAVIK.OVR", {"QAVIKC.EXE", "QAVIK.EXE", "QAVIK.OVR"}, nullptr},
      {"QXPY0602.EXE", "SORT0002.OVR", {"QAVIKC.EXE", "SORT0002.EXE", "SORT0002.OVR"}, nullptr},
      {"QXPY0702.EXE", "QXPY1702.OVR", {"QAVIKC.EXE", "QXPY0602.EXE", "QXPY1702.OVR"}, nullptr},
      {"QXPY0602.EXE", "QXPY1802.OVR", {"QAVIKC.EXE", "QXPY0702.EXE", "QXPY1802.OVR"}, nullptr},
      {"QXPY0602.EXE", "/srv/pay/QXPY5002.OVR",
       {"QAVIKC.EXE", "/srv/pay/QXPY0902.EXE", "/srv/pay/QXPY5002.OVR"}, nullptr},
      // QXPY18 is called; it returns 0 after naming QXPY23, which sees the value 1 and
      // chains on to QXPY20 of group 08.
      {"dispatch_probe", "QXPY1802.OVR", {"QAVIKC.EXE", "QXPY0802.EXE", "QXPY2002.OVR"},
       "QXPY18 entry called\ncame back with 1\n"},
  };
  for (const Route& r : routes) {
    SCOPED_TRACE(std::string(r.executable) + " " + (r.argument ? r.argument : "(none)"));
    TempDir dir;
    write_recorder(dir.file("QAVIKC.EXE"), dir.file("launcher.args"));
    std::vector<std::string> args;
    if (r.argument) args.push_back(r.argument);
    ChildProcess p(executable(r.executable), args, kPlainEnvironment, dir.path());
    EXPECT_EQ(p.run_to_end(), 0) << p.output();
    EXPECT_EQ(recorded(dir.file("launcher.args")), r.launcher_arguments) << p.output();
    EXPECT_EQ(p.output().find("Error in loading overlay"), std::string::npos) << p.output();
    if (r.output) {
      EXPECT_EQ(p.output(), r.output);
    }
  }
}

TEST(RoutingTest, LauncherIsTriedUnderAprogsAfterTheCurrentDirectory) {
  TempDir dir;
  std::string programs = dir.path() + "progs/";
  ASSERT_EQ(mkdir(programs.c_str(), 0755), 0);
  write_recorder(programs + "QAVIKC.EXE", dir.file("launcher.args"));
  ChildProcess p(executable("QXPY0702.EXE"), {"QXPY2002.OVR"},
                 {"AUSER", "AFILES", "APROGS=" + programs}, dir.path());
  EXPECT_EQ(p.run_to_end(), 0) << p.output();
  EXPECT_EQ(recorded(dir.file("launcher.args")),
            (std::vector<std::string>{programs + "QAVIKC.EXE", "QXPY0802.EXE", "QXPY2002.OVR"}));
}

TEST(RoutingTest, RealLauncherStartsTheGroupExecutable) {
  TempDir dir;
  std::string programs = dir.path() + "progs/";
  ASSERT_EQ(mkdir(programs.c_str(), 0755), 0);
  ASSERT_EQ(symlink(executable("QAVIKC.EXE").c_str(), dir.file("QAVIKC.EXE").c_str()), 0);
  write_recorder(programs + "QXPY0802.EXE", dir.file("group08.args"));
  ChildProcess p(executable("QXPY0702.EXE"), {"QXPY2002.OVR"},
                 {"AUSER", "AFILES", "APROGS=" + programs}, dir.path(), true);
  EXPECT_EQ(p.run_to_end(), 0) << p.output();
  EXPECT_EQ(recorded(dir.file("group08.args")),
            (std::vector<std::string>{programs + "QXPY0802.EXE", "QXPY2002.OVR"}));
}

TEST(RoutingTest, TerminalIsGivenBackBeforeTheHandOver) {
  TempDir dir;
  // The stand-in launcher records the modes of the terminal it is started on.
  testing::write_file(dir.file("QAVIKC.EXE"), "#!/bin/sh\nstty -a > stty.txt\n");
  chmod(dir.file("QAVIKC.EXE").c_str(), 0755);
  testing::PtyProcess p(executable("QXPY0702.EXE"), {"QXPY2002.OVR"}, kPlainEnvironment,
                        dir.path());
  EXPECT_EQ(p.wait_for_exit(), 0) << p.output();
  std::string modes = testing::read_file(dir.file("stty.txt"));
  EXPECT_NE(modes.find(" icanon"), std::string::npos) << modes;
  EXPECT_NE(modes.find(" echo "), std::string::npos) << modes;
}

TEST(RoutingTest, WithoutALauncherTheProductMenuFailsLast) {
  TempDir dir;
  ChildProcess p(executable("QXPY0702.EXE"), {"QXPY2002.OVR"}, kPlainEnvironment, dir.path());
  p.send("x");  // the key asked for after the first load error
  EXPECT_EQ(p.run_to_end(), kFatalExitCode) << p.output();
  EXPECT_EQ(p.output(),
            "\r\nError in loading overlay -QXPY2002.OVR, code: x'0001' errno:2:"
            "\r\nTouch any key to continue:"
            "\r\nError in loading overlay -QAVIK.OVR, code: x'0001' errno:2: status -1.\r\n");
}

TEST(RoutingTest, OverLongProgramNameIsRefused) {
  TempDir dir;
  write_recorder(dir.file("QAVIKC.EXE"), dir.file("launcher.args"));
  std::string name = std::string(90, 'A') + "QXPY1802.OVR";
  ChildProcess p(executable("QXPY0702.EXE"), {name}, kPlainEnvironment, dir.path());
  EXPECT_EQ(p.run_to_end(), kFatalExitCode) << p.output();
  EXPECT_NE(p.output().find("is longer than 79 characters"), std::string::npos) << p.output();
  EXPECT_FALSE(access(dir.file("launcher.args").c_str(), F_OK) == 0);
}

// A station that cannot start (here AUSER names no folder) ends with exit code 1, so
// that a script or a supervisor can tell it from a clerk's Quit, which ends with 0.
TEST(RoutingTest, AStartUpThatFailsEndsWithOne) {
  TempDir dir;
  ChildProcess p(executable("QXPY0702.EXE"), {"QXPY1802.OVR"},
                 {"AUSER=" + dir.path() + "missing/", "APROGS", "AFILES", "TERMNO=3"}, dir.path());
  EXPECT_EQ(p.run_to_end(), kFatalExitCode) << p.output();
  EXPECT_NE(p.output().find("Invalid Environment Variable \"AUSER\"."), std::string::npos)
      << p.output();
}

TEST(RoutingTest, LauncherThatFindsNothingSaysSo) {
  TempDir dir;
  ChildProcess p(executable("QAVIKC.EXE"), {"QXPY0902.EXE", "QXPY2202.OVR"},
                 {"APROGS=" + dir.path()}, dir.path(), true);
  EXPECT_EQ(p.run_to_end(), 1);
  EXPECT_NE(p.output().find("cannot find QXPY0902.EXE"), std::string::npos) << p.output();
}

}  // namespace
}  // namespace qx
