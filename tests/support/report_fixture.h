// A fixture for the tests of layouts, report output and forms: the in-process console
// (an ANSI station with captured output and scripted keys), a fresh directory that
// AUSER and AFILES name with a message file whose messages name their numbers, the
// program context of module QXPY, company 01 and program 18, and the print state, the
// layouts and the handles given back afterwards.
#ifndef QX_TESTS_SUPPORT_REPORT_FIXTURE_H_
#define QX_TESTS_SUPPORT_REPORT_FIXTURE_H_

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/console_harness.h"
#include "tests/support/layout_files.h"
#include "tests/support/temp_dir.h"

namespace qx::testing {

class ReportFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  FaultPlatform& fp() { return harness_->fault_platform(); }
  ConsoleHarness& console() { return *harness_; }
  void write(const std::string& name, const std::string& bytes) {
    write_file(dir_.file(name), bytes);
  }
  std::string read(const std::string& name) const { return read_file(dir_.file(name)); }
  // Writes the company's print layout file for program 18 and loads report `report`.
  void load_layout(const std::vector<Report>& reports, uint8_t report);
  // Makes `name` of the directory the print file of destination F, opened.
  void print_to_file(const std::string& name);
  // True when a message of that location and number has been shown.
  bool shown(int location, int number) const;
  void forget_messages();

  TempDir dir_;
  std::unique_ptr<ConsoleHarness> harness_;
};

}  // namespace qx::testing

#endif  // QX_TESTS_SUPPORT_REPORT_FIXTURE_H_
