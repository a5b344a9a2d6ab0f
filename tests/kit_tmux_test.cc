// The README's main-job command (scripts/start.sh) in a real terminal: it makes a sample
// installation and starts the payroll module menu, whose Quit leads to the product menu
// and from there to the operating system; and a console that is not set up is told how
// to set it up with qxkit, after which it goes on to the product menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qxkit/qxkit_cli.h"
#include "services/station_record.h"
#include "tests/support/child_process.h"
#include "tests/support/data_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"

namespace qx {
namespace {

using testing::TmuxSession;

class MainJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string kit = kit::default_kit_folder();
    ASSERT_FALSE(kit.empty()) << "the kit sources are not found from the test program";
    script_ = kit + "/../scripts/start.sh";
    folder_ = dir_.path() + "sample";
  }
  // The main-job command in tmux, with the programs of this build.
  std::unique_ptr<TmuxSession> start(const std::vector<std::string>& env = {}) {
    TmuxSession::Options o;
    o.env = {"QX_PREBUILT=" + testing::built_program("bin")};
    o.env.insert(o.env.end(), env.begin(), env.end());
    return std::make_unique<TmuxSession>(std::vector<std::string>{"/bin/bash", script_, folder_},
                                         o);
  }
  int qxkit(const std::vector<std::string>& args) {
    out_.clear();
    err_.clear();
    return kit::run_qxkit(args, &out_, &err_);
  }

  testing::TempDir dir_;
  std::string script_, folder_, out_, err_;
};

TEST_F(MainJobTest, TheModuleMenuStartsOnASampleCompanyAndQuitsThroughTheProductMenu) {
  auto s = start();
  ASSERT_TRUE(s->started());
  ASSERT_TRUE(s->wait_for_text("Select- Quit", 20000)) << s->screen_text();
  EXPECT_NE(s->row(0).find("Payroll Menu"), std::string::npos) << s->screen_text();
  EXPECT_NE(s->row(0).find("Ver.QXPY00:"), std::string::npos);
  EXPECT_NE(s->row(1).find(" 01-Sample Manufacturing Co. "), std::string::npos);
  EXPECT_NE(s->screen_text().find("Check Processing"), std::string::npos);
  // The sample company is there behind the menu.
  EXPECT_GT(testing::read_file(folder_ + "/AUSER/QXPY0113.DAT").size(), 0u);

  s->send_text("Q");
  s->send_keys({"Enter"});
  ASSERT_TRUE(s->wait_for_text("Product Menu", 10000)) << s->screen_text();
  EXPECT_NE(s->row(22).find("Select- Quit,Payroll,Stations:"), std::string::npos);
  s->send_text("Q");
  s->send_keys({"Enter"});
  EXPECT_EQ(s->wait_for_exit(10000), 0);
}

TEST_F(MainJobTest, AConsoleThatIsNotSetUpIsToldHowAndGoesOnOnceItIs) {
  ASSERT_EQ(qxkit({"install", folder_}), 0) << err_;
  // Console 4 undefined.
  std::string config = testing::read_file(folder_ + "/AUSER/UTCONFIG.DAT");
  config.replace(5 * kStationRecordSize, 10, std::string("UNDEFINED\0", 10));
  testing::write_file(folder_ + "/AUSER/UTCONFIG.DAT", config);

  auto s = start({"TERMNO=4"});
  ASSERT_TRUE(s->wait_for_text("Press Enter once it is done", 20000)) << s->screen_text();
  const std::string shown = s->screen_text();
  EXPECT_NE(shown.find("Console 4 is not set up"), std::string::npos) << shown;
  EXPECT_NE(shown.find("marked UNDEFINED"), std::string::npos) << shown;
  EXPECT_NE(shown.find("qxkit station " + folder_ + "/AUSER/ 4"), std::string::npos) << shown;
  // Where qxkit lies, for a terminal whose PATH does not have it.
  EXPECT_NE(shown.find("(qxkit of this build: /"), std::string::npos) << shown;
  EXPECT_NE(shown.find("/bin/qxkit)"), std::string::npos) << shown;

  ASSERT_EQ(qxkit({"station", folder_, "4"}), 0) << err_;
  s->send_keys({"Enter"});
  ASSERT_TRUE(s->wait_for_text("Product Menu", 10000)) << s->screen_text();
  // Utility Program 2 shows the station now set up, its message line the console.
  s->send_text("S");
  s->send_keys({"Enter"});
  ASSERT_TRUE(s->wait_for_text("This Station", 10000)) << s->screen_text();
  EXPECT_EQ(s->row(23).substr(0, 55), "This terminal is console 4 (TERMNO=4, taken modulo 32).")
      << s->screen_text();
  s->send_text("Q");
  s->send_keys({"Enter"});
  ASSERT_TRUE(s->wait_for_text("Select- Quit,Payroll", 10000)) << s->screen_text();
  s->send_text("Q");
  s->send_keys({"Enter"});
  EXPECT_EQ(s->wait_for_exit(10000), 0);
}

}  // namespace
}  // namespace qx
