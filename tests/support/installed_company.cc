/*
 * Installs a company by running qxkit as a child process, then works on its files both from this
 * process and through further qxkit runs. The folder variables are therefore kept twice: in the
 * platform for this process and in env_ for the children. Adding employees opens and closes the
 * files within the call.
 */
#include "tests/support/installed_company.h"

#include <cstdio>
#include <cstring>

#include "data/dictionary.h"
#include "data/record_file.h"
#include "services/heap.h"
#include "services/message_line.h"
#include "services/open_file_table.h"
#include "services/program_context.h"
#include "services/services.h"
#include "tests/support/child_process.h"

namespace qx::testing {

void InstalledCompanyTest::SetUp() {
  folder_ = dir_.path() + "inst/";
  auser_ = folder_ + "AUSER/";
  ChildProcess install(built_program("bin/qxkit"), {"install", folder_});
  // A failed installation ends SetUp here, and the test body is not run.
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

void InstalledCompanyTest::TearDown() {
  close_files();
  message_line_flag() = 0;
}

void InstalledCompanyTest::close_files() {
  // Also closes handles that the test opened itself, and add_employees ends with this call, so
  // none may be used after it.
  for (int16_t h = 3; h < kHandleCount; ++h) ignore_status(svc_close_file(h));
  clear_open_file_table();
  heap_reset();
}

int InstalledCompanyTest::qxkit(const std::vector<std::string>& args) {
  ChildProcess p(built_program("bin/qxkit"), args, env_, "", true);
  const int code = p.run_to_end(120000);
  output_ = p.output();
  return code;
}

Status InstalledCompanyTest::add_employees(int first, int count, int step) {
  int16_t employees = -1, by_number = -1, by_name = -1, by_department = -1;
  FileOpenEntry list[] = {{1, 0, 0, &employees}, {2, 0, 0, &by_number}, {3, 0, 0, &by_name},
                          {4, 0, 0, &by_department}, {0, 0, 0, nullptr}};
  if (open_company_files("QXPY", "01", list) != kOk) return kNotFound;
  // Taken as the start of the record buffer, which is filled in place before each add.
  uint8_t* buffer = find_field(2, 0, employees)->data;
  const int length = open_file_entry(employees).record_length;
  Status s = kOk;
  for (int i = 0; i < count && s == kOk; ++i) {
    // The letter fill changes from record to record and repeats after 26. The number then replaces
    // the first six bytes: first 100 and step 10 give 000100, 000110, 000120. Numbers above 999999
    // would lose digits.
    std::memset(buffer, 'A' + i % 26, static_cast<size_t>(length));
    char number[8];
    std::snprintf(number, sizeof number, "%06d", first + i * step);
    std::memcpy(buffer, number, 6);
    int32_t n = 0;
    s = record_op(2, &n, employees, kRecordAdd);
  }
  close_files();
  return s;
}

}  // namespace qx::testing
