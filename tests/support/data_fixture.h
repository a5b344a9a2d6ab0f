// A fixture for tests of the data layer: a fresh directory that AUSER and AFILES name,
// a message file whose messages name their numbers, keys for every message's wait,
// the program context of module QXPY and company 01, and a clean heap, open-file
// table and handle set afterwards.
#ifndef QX_TESTS_SUPPORT_DATA_FIXTURE_H_
#define QX_TESTS_SUPPORT_DATA_FIXTURE_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/fault_platform.h"
#include "tests/support/temp_dir.h"

namespace qx::testing {

class DataFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes `bytes` as the file `name` of the directory.
  void write(const std::string& name, const std::string& bytes);
  // Opens the file `name` of the directory shared through the services; -1 on failure.
  int16_t open_shared(const std::string& name);
  // True when a message of that location and number has been shown.
  bool shown(int location, int number) const;
  // Forgets the messages shown so far and clears the message-line flag.
  void forget_messages();
  std::string lock_holder() const;

  TempDir dir_;
  FaultPlatform fp_;
};

}  // namespace qx::testing

#endif  // QX_TESTS_SUPPORT_DATA_FIXTURE_H_
