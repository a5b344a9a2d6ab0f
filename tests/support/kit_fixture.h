// A fixture for tests of qxkit's commands: the data-layer fixture, the kit sources
// found from the test program, the installation folder "inst/" of the fixture's
// directory, and qxkit run in this process with what it printed kept.
#ifndef QX_TESTS_SUPPORT_KIT_FIXTURE_H_
#define QX_TESTS_SUPPORT_KIT_FIXTURE_H_

#include <string>
#include <vector>

#include "tests/support/data_fixture.h"

namespace qx::testing {

class KitFixture : public DataFixture {
 protected:
  void SetUp() override;

  // Runs qxkit with `args`; its output and errors are in out_ and err_.
  int qxkit(const std::vector<std::string>& args);
  // qxkit install of the kit into target_, with `date` as the stations' working date.
  void install(const std::string& date);

  std::string kit_;     // the kit sources
  std::string target_;  // the installation folder, ending with '/'
  std::string out_;
  std::string err_;
};

}  // namespace qx::testing

#endif  // QX_TESTS_SUPPORT_KIT_FIXTURE_H_
