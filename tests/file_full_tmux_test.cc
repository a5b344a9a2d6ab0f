// A station meeting a full file, in a real terminal (tmux): the sample company's
// employee file filled by qxkit import to one record short of its capacity (the import
// warns), a program that adds employees (tests/employee_add_probe_main.cc) meets message
// 31 at the second add, whose window names the file and the qxkit resize that enlarges
// it; once the station has ended, qxkit resize enlarges the file and the adds go through.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "qxkit/kit_format.h"
#include "tests/support/child_process.h"
#include "tests/support/sample_installation.h"
#include "tests/support/tmux_session.h"

namespace qx {
namespace {

using testing::TmuxSession;

constexpr char kProbe[] = "ADDPROBE.EXE";

class FullFileCompany : public testing::SampleInstallation {
 public:
  FullFileCompany() {
    std::error_code ec;
    std::filesystem::create_symlink(testing::built_program("tests/employee_add_probe"),
                                    folder() + "APROGS/" + kProbe, ec);
    linked_ = !ec;
  }
  bool linked() const { return linked_; }

  // qxkit run as its own process with the stations' environment.
  int qxkit(const std::vector<std::string>& args) {
    testing::ChildProcess p(testing::built_program("bin/qxkit"), args,
                            {"AUSER=" + folder() + "AUSER/", "AFILES=" + folder() + "AFILES/"}, "",
                            true);
    const int code = p.run_to_end(60000);
    output_ = p.output();
    return code;
  }
  const std::string& output() const { return output_; }

  // The probe in tmux adding `adds` employees from `first` on.
  std::unique_ptr<TmuxSession> add_employees(int adds, int first) const {
    return start({kProbe, "QXPY5102.OVR"},
                 {"QX_PROBE_ADDS=" + std::to_string(adds), "QX_PROBE_FIRST=" + std::to_string(first)});
  }

 private:
  bool linked_ = false;
  std::string output_;
};

// The probe's add of `employee`: its key, then its result.
bool add_next(TmuxSession& s, int add, int employee, const std::string& result) {
  if (!s.wait_for_text("A key adds employee " + std::to_string(employee))) return false;
  s.send_keys({"Enter"});
  return s.wait_for_text("Add " + std::to_string(add) + ": " + result, 10000);
}

TEST(FileFullTerminalTest, AFullFileNamesItselfAndTheResizeThatEnlargesIt) {
  FullFileCompany company;
  ASSERT_TRUE(company.ok()) << company.why();
  ASSERT_TRUE(company.linked());
  // The sample's 24 employees and 275 more: 299 of the employee file's 300 records.
  std::string employees = "number,name\n";
  for (int e = 0; e < 275; ++e) employees += fmt::format("{},\"Worker,No {}\"\n", 5000 + e, e);
  testing::write_file(company.file("employees.csv"), employees);
  ASSERT_EQ(company.qxkit({"import", company.folder(), company.file("employees.csv")}), 0)
      << company.output();
  EXPECT_NE(company.output().find("warning: QXPY0101.DAT is 99% full (299 of 300 records in "
                                  "use); enlarge it before it fills up: qxkit resize "
                                  "QXPY0101.DAT 600"),
            std::string::npos)
      << company.output();

  {
    auto s = company.add_employees(2, 900001);
    ASSERT_TRUE(add_next(*s, 1, 900001, "status 0, record 300")) << s->screen_text();
    // The file's last record is taken: the next add meets message 31.
    ASSERT_TRUE(s->wait_for_text("A key adds employee 900002")) << s->screen_text();
    s->send_keys({"Enter"});
    ASSERT_TRUE(s->wait_for_text("File or index full: QXPY0101.DAT", 10000)) << s->screen_text();
    const std::string window = s->screen_text();
    EXPECT_NE(window.find("Its capacity is used up; the administrator enlarges it"),
              std::string::npos)
        << window;
    EXPECT_NE(window.find("with qxkit resize QXPY0101.DAT CAPACITY (see the README)."),
              std::string::npos)
        << window;
    EXPECT_NE(window.find("Message Number: 58/ 31E"), std::string::npos) << window;
    s->send_keys({"Enter"});  // the message's wait
    ASSERT_TRUE(s->wait_for_text("Add 2: status 31, record 0")) << s->screen_text();
    ASSERT_TRUE(s->wait_for_text("A key ends."));
    s->send_keys({"Enter"});
    EXPECT_EQ(s->wait_for_exit(), 0) << s->screen_text();
  }

  ASSERT_EQ(company.qxkit({"resize", "QXPY0101.DAT", "600"}), 0) << company.output();
  EXPECT_NE(company.output().find("QXPY0101.DAT: enlarged from 300 to 600 records"),
            std::string::npos)
      << company.output();
  auto s = company.add_employees(2, 900002);
  ASSERT_TRUE(add_next(*s, 1, 900002, "status 0, record 301")) << s->screen_text();
  ASSERT_TRUE(add_next(*s, 2, 900003, "status 0, record 302")) << s->screen_text();
  s->send_keys({"Enter"});
  EXPECT_EQ(s->wait_for_exit(), 0) << s->screen_text();
  EXPECT_EQ(company.qxkit({"index", "check", "QXPY0102.DAT", "QXPY0103.DAT", "QXPY0104.DAT"}), 0)
      << company.output();
}

}  // namespace
}  // namespace qx
