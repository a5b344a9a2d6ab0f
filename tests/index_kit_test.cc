// The index tool on the files of a real installation: qxkit install writes the company,
// a program adds employees (keyed in three indexes), and qxkit index check and rebuild
// run as their own processes with the stations' environment.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/dictionary.h"
#include "data/index_format.h"
#include "data/record_file.h"
#include "platform/fault_platform.h"
#include "services/heap.h"
#include "services/message_line.h"
#include "services/open_file_table.h"
#include "services/program_context.h"
#include "services/services.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace qx {
namespace {

class IndexKitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = dir_.path() + "inst/";
    testing::ChildProcess install(testing::built_program("bin/qxkit"), {"install", folder_});
    ASSERT_EQ(install.run_to_end(60000), 0) << install.output();
    for (const char* v : {"AUSER", "AFILES", "APROGS"}) {
      fp_.set_env(v, (folder_ + v + "/").c_str());
      env_.push_back(std::string(v) + "=" + folder_ + v + "/");
    }
    message_line_flag() = 1;
    set_program_context("Test", "QXPY", "02.01", 18);
    heap_reset();
    clear_open_file_table();
  }
  void TearDown() override {
    for (int16_t h = 5; h < kHandleCount; ++h) ignore_status(svc_close_file(h));
    clear_open_file_table();
    message_line_flag() = 0;
  }
  int qxkit(const std::vector<std::string>& args) {
    testing::ChildProcess p(testing::built_program("bin/qxkit"), args, env_);
    int code = p.run_to_end(60000);
    output_ = p.output();
    return code;
  }

  testing::TempDir dir_;
  std::string folder_;
  FaultPlatform fp_;
  std::vector<std::string> env_;
  std::string output_;
};

TEST_F(IndexKitTest, InstalledIndexesAreCheckedAndRebuilt) {
  int16_t employees = -1, by_number = -1, by_name = -1, by_department = -1;
  FileOpenEntry list[] = {{1, 0, 0, &employees}, {2, 0, 0, &by_number}, {3, 0, 0, &by_name},
                          {4, 0, 0, &by_department}, {0, 0, 0, nullptr}};
  ASSERT_EQ(open_company_files("QXPY", "01", list), kOk);
  uint8_t* buffer = find_field(2, 0, employees)->data;
  const int length = open_file_entry(employees).record_length;
  for (int i = 0; i < 25; ++i) {
    std::memset(buffer, 'A' + i % 26, static_cast<size_t>(length));
    char number[8];
    std::snprintf(number, sizeof number, "%06d", 500 - i);
    std::memcpy(buffer, number, 6);
    int32_t n = 0;
    ASSERT_EQ(record_op(2, &n, employees, kRecordAdd), kOk);
  }
  for (int16_t h : {employees, by_number, by_name, by_department}) ignore_status(svc_close_file(h));

  EXPECT_EQ(qxkit({"index", "check", "QXPY0102.DAT", "QXPY0103.DAT", "QXPY0104.DAT"}), 0)
      << output_;
  EXPECT_NE(output_.find("QXPY0103.DAT: sound: 25 keys for the 25 records in use of QXPY0101.DAT"),
            std::string::npos)
      << output_;

  // Marked damaged, as a station marks it when an index change fails.
  const std::string path = folder_ + "AUSER/QXPY0103.DAT";
  std::string bytes = testing::read_file(path);
  ASSERT_GT(bytes.size(), 28u);
  bytes[28] = static_cast<char>(kDamagedMark);
  testing::write_file(path, bytes);
  EXPECT_EQ(qxkit({"index", "check", "QXPY0103.DAT"}), 1) << output_;
  EXPECT_NE(output_.find("the damaged flag is set"), std::string::npos) << output_;
  EXPECT_EQ(qxkit({"index", "rebuild", "QXPY0103.DAT"}), 0) << output_;
  EXPECT_EQ(qxkit({"index", "check", "QXPY0102.DAT", "QXPY0103.DAT", "QXPY0104.DAT"}), 0)
      << output_;
}

}  // namespace
}  // namespace qx
