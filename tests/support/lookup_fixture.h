// A fixture for look-up list tests: the in-process console (an ANSI station), a fresh
// directory that AUSER and AFILES name, the program context of module QXPY and company
// 01, and locks held by a second process.
#ifndef QX_TESTS_SUPPORT_LOOKUP_FIXTURE_H_
#define QX_TESTS_SUPPORT_LOOKUP_FIXTURE_H_

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/child_process.h"
#include "tests/support/console_harness.h"
#include "tests/support/lookup_company.h"
#include "tests/support/temp_dir.h"

namespace qx::testing {

class LookupFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A lock held by another process: on record `n` of the data file, or (n < 0) on
  // records 0 to -n.
  std::unique_ptr<ChildProcess> hold(const LookupCompany& c, int n);
  bool shown(int location, int number) const;

  ConsoleHarness h_;
  TempDir dir_;
};

}  // namespace qx::testing

#endif  // QX_TESTS_SUPPORT_LOOKUP_FIXTURE_H_
