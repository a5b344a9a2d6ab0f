// A test fixture on the files of a real installation: `qxkit install` writes one into
// a temporary folder, this process takes the stations' environment for it (through a
// FaultPlatform, so a test can also inject faults), and qxkit runs as its own process
// with the same environment.
#ifndef QX_TESTS_SUPPORT_INSTALLED_COMPANY_H_
#define QX_TESTS_SUPPORT_INSTALLED_COMPANY_H_

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fault_platform.h"
#include "base/status.h"
#include "tests/support/temp_dir.h"

namespace qx::testing {

class InstalledCompanyTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Closes every file handle this process holds and empties the heap.
  void close_files();
  // Runs qxkit with the installation's environment; its exit status, with its
  // standard output and error in output_.
  int qxkit(const std::vector<std::string>& args);
  // Adds `count` employees numbered from `first` by `step` through the record layer,
  // with their three index keys; the status of the first add that fails, or kOk.
  Status add_employees(int first, int count, int step = 1);

  TempDir dir_;
  std::string folder_;  // the installation, ending in "/"
  std::string auser_;   // its AUSER folder, ending in "/"
  FaultPlatform fp_;
  std::vector<std::string> env_;
  std::string output_;
};

}  // namespace qx::testing

#endif  // QX_TESTS_SUPPORT_INSTALLED_COMPANY_H_
