// qxkit import killed outright (SIGKILL, as kill -9) at moments spread over its run:
// the company is then as it was before the import, or the next qxkit index check or
// qxkit import says that an import was cut short and puts the files back; an import
// run again after a kill writes its checks once, each with its lines.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "base/byte_order.h"
#include "payroll/payroll_fields.h"
#include "qxkit/kit_format.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace qx {
namespace {

constexpr int kKilled = 128 + SIGKILL;
constexpr int kChecks = 200;
const std::vector<std::string> kIndexes = {"QXPY0102.DAT", "QXPY0103.DAT", "QXPY0104.DAT",
                                           "QXPY0110.DAT", "QXPY0115.DAT"};

class KitImportKillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = dir_.path() + "inst/";
    auser_ = folder_ + "AUSER/";
    ASSERT_EQ(qxkit({"install", folder_}), 0) << output_;
    const std::string types = csv("pay_types.csv", "number,name\n1,Regular\n");
    const std::string deductions = csv("deduction_types.csv", "number,name,kind\n1,Federal,F\n");
    std::string employees = "number,name\n";
    for (int e = 0; e < 20; ++e) employees += fmt::format("{},\"Worker,No {}\"\n", 3000 + e, e);
    ASSERT_EQ(qxkit({"import", folder_, types, deductions, csv("employees.csv", employees)}), 0)
        << output_;
    std::string checks = "check,employee,period_date,gross,deductions,net\n";
    std::string lines = "check,kind,type,amount\n";
    for (int c = 0; c < kChecks; ++c) {
      checks += fmt::format("c{},{},03.20.26,100.00,10.00,90.00\n", c, 3000 + c % 20);
      lines += fmt::format("c{},pay,1,100.00\nc{},deduction,1,10.00\n", c, c);
    }
    import_ = {"import", folder_, csv("checks.csv", checks), csv("check_lines.csv", lines)};
    before_ = company();
  }

  std::string csv(const std::string& name, const std::string& text) {
    testing::write_file(dir_.file(name), text);
    return dir_.file(name);
  }
  int qxkit(const std::vector<std::string>& args) {
    testing::ChildProcess p(testing::built_program("bin/qxkit"), args, {"AUSER=" + auser_}, "",
                            true);
    const int code = p.run_to_end(60000);
    output_ = p.output();
    return code;
  }
  // Every file of AUSER, by name.
  std::map<std::string, std::string> company() const {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(auser_)) {
      if (e.is_regular_file()) files[e.path().filename()] = testing::read_file(e.path());
    }
    return files;
  }
  void put_back(const std::map<std::string, std::string>& files) {
    std::filesystem::remove(journal());
    for (const auto& [name, bytes] : files) testing::write_file(auser_ + name, bytes);
  }
  std::string journal() const { return auser_ + "QXPY01CHANGE.SAV"; }
  // The records in use that a data file's header counts.
  int32_t in_use(int file) const {
    const std::string b = testing::read_file(auser_ + fmt::format("QXPY01{:02}.DAT", file));
    return b.size() < 8 ? -1 : get_be32s(reinterpret_cast<const uint8_t*>(b.data()) + 4);
  }
  void expect_imported_once() {
    EXPECT_EQ(in_use(kCheckFile), kChecks);
    EXPECT_EQ(in_use(kCheckDetailFile), 2 * kChecks);
    std::vector<std::string> check = {"index", "check"};
    check.insert(check.end(), kIndexes.begin(), kIndexes.end());
    EXPECT_EQ(qxkit(check), 0) << output_;
  }

  // Starts the import and kills it `delay` after its journal appears (or, with a
  // negative delay, that long after its start); true when the kill came before it
  // ended.
  bool kill_import(std::chrono::microseconds delay) {
    testing::ChildProcess p(testing::built_program("bin/qxkit"), import_, {}, "", true);
    const auto start = std::chrono::steady_clock::now();
    if (delay.count() >= 0) {
      while (!std::filesystem::exists(journal()) &&
             std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
        std::this_thread::sleep_for(std::chrono::microseconds(50));
      }
    }
    std::this_thread::sleep_for(delay.count() >= 0 ? delay : -delay);
    ::kill(p.pid(), SIGKILL);
    const int status = p.run_to_end(60000);
    EXPECT_TRUE(status == kKilled || status == 0) << status << p.output();
    return status == kKilled;
  }

  testing::TempDir dir_;
  std::string folder_, auser_, output_;
  std::vector<std::string> import_;
  std::map<std::string, std::string> before_;
};

TEST_F(KitImportKillTest, AKilledImportIsPutBackAndARunAgainWritesEachCheckOnce) {
  using std::chrono::microseconds;
  const microseconds kMoments[] = {microseconds(-2000), microseconds(0),    microseconds(300),
                                   microseconds(1000),  microseconds(3000), microseconds(8000),
                                   microseconds(15000), microseconds(30000)};
  int half_done = 0;  // kills that left the company half changed
  for (size_t i = 0; i < std::size(kMoments); ++i) {
    SCOPED_TRACE(fmt::format("killed {} us after the journal appeared", kMoments[i].count()));
    put_back(before_);
    const bool killed = kill_import(kMoments[i]);
    const bool cut_short = std::filesystem::exists(journal());
    if (cut_short && company() != before_) ++half_done;
    if (!killed || (!cut_short && in_use(kCheckFile) == kChecks)) {
      expect_imported_once();  // it had ended, or was killed once it had
      continue;
    }
    if (i % 2 == 0) {
      // The index check finds the import cut short and puts the company back.
      std::vector<std::string> check = {"index", "check"};
      check.insert(check.end(), kIndexes.begin(), kIndexes.end());
      EXPECT_EQ(qxkit(check), 0) << output_;
      EXPECT_EQ(output_.find("was cut short") != std::string::npos, cut_short) << output_;
      EXPECT_FALSE(std::filesystem::exists(journal()));
      EXPECT_TRUE(company() == before_);
    }
    // Run again, the import says what happened (unless the check did), puts the files
    // back and writes every check once, with its lines.
    ASSERT_EQ(qxkit(import_), 0) << output_;
    if (i % 2 == 1 && cut_short) {
      EXPECT_NE(output_.find("qxkit import: the import into company 01 of " + folder_ + " begun "),
                std::string::npos)
          << output_;
      EXPECT_NE(output_.find("was cut short before it ended"), std::string::npos) << output_;
    }
    expect_imported_once();
  }
  EXPECT_GE(half_done, 2);  // the kills did land inside the writing
}

}  // namespace
}  // namespace qx
