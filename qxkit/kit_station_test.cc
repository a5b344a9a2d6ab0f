// qxkit station: a console is set up from the kit without touching any other byte of
// the station file; a missing station file is made whole.
#include "qxkit/kit_station.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "services/station_record.h"
#include "tests/support/kit_fixture.h"

namespace qx::kit {
namespace {

class KitStationTest : public testing::KitFixture {
 protected:
  void SetUp() override {
    KitFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(install("04.08.26"));
    config_ = target_ + "AUSER/UTCONFIG.DAT";
    installed_ = testing::read_file(config_);
  }
  static std::string record(const std::string& file, int console) {
    return file.substr(static_cast<size_t>(console + 1) * kStationRecordSize, kStationRecordSize);
  }

  std::string config_, installed_;
};

TEST_F(KitStationTest, AConsoleIsSetUpAndEveryOtherStationStaysAsItWas) {
  std::string changed = installed_;
  auto rename = [&](int console, const std::string& name) {
    std::string field = name + std::string(kStationStringSize - name.size(), '\0');
    changed.replace(static_cast<size_t>(console + 1) * kStationRecordSize, field.size(), field);
  };
  rename(5, "UNDEFINED");
  rename(7, "Front desk");  // a station someone set up by hand
  testing::write_file(config_, changed);

  ASSERT_EQ(qxkit({"station", "--kit", kit_, "--date", "04.08.26", target_, "5"}), 0) << err_;
  EXPECT_NE(out_.find("console 5"), std::string::npos) << out_;
  std::string now = testing::read_file(config_);
  ASSERT_EQ(now.size(), changed.size());
  EXPECT_EQ(record(now, 5), record(installed_, 5));
  std::string expected = changed;
  expected.replace(6 * kStationRecordSize, kStationRecordSize, record(installed_, 5));
  EXPECT_EQ(now, expected) << "only console 5's record changes";

  // The AUSER folder itself may be named, and a missing file is made from the kit.
  std::remove(config_.c_str());
  ASSERT_EQ(qxkit({"station", "--kit", kit_, "--date", "04.08.26", target_ + "AUSER/", "2"}), 0)
      << err_;
  EXPECT_EQ(testing::read_file(config_), installed_);

  EXPECT_EQ(qxkit({"station", "--kit", kit_, target_, "32"}), 2);
  EXPECT_NE(err_.find("not a console"), std::string::npos) << err_;
  EXPECT_EQ(qxkit({"station", "--kit", kit_, dir_.path() + "nowhere/", "1"}), 1);
  EXPECT_NE(err_.find("no folder"), std::string::npos) << err_;
}

}  // namespace
}  // namespace qx::kit
