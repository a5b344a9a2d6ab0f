/*
 * Runs qxkit within the test process, on top of the data fixture's directory and console.
 */
#include "tests/support/kit_fixture.h"

#include "qxkit/qxkit_cli.h"

namespace qx::testing {

void KitFixture::SetUp() {
  DataFixture::SetUp();
  kit_ = kit::default_kit_folder();
  ASSERT_FALSE(kit_.empty()) << "the kit sources are not found from the test program";
  target_ = dir_.path() + "inst/";
}

int KitFixture::qxkit(const std::vector<std::string>& args) {
  out_.clear();
  err_.clear();
  return kit::run_qxkit(args, &out_, &err_);
}

void KitFixture::install(const std::string& date) {
  // A failure ends only this function; the calling test goes on.
  ASSERT_EQ(qxkit({"install", "--kit", kit_, "--date", date, target_}), 0) << err_;
}

}  // namespace qx::testing
