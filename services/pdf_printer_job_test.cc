// The printer destination pdf:DIR: each job one new PDF in the folder, named by its
// start, console, device and a counter, never over another; the job's page length and
// its printer's mode strings honoured; write failures coming back as a printer's do;
// and a folder that cannot be written named in the failure.
#include "services/pdf_printer_job.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fault_platform.h"
#include "services/environment.h"
#include "services/heap.h"
#include "services/services.h"
#include "tests/support/line_scan.h"
#include "tests/support/pdf_text.h"
#include "tests/support/temp_dir.h"

namespace qx {
namespace {

namespace fs = std::filesystem;

// "<yyyymmdd>-<hhmmss>-c<console>-LPT1-<counter>.pdf"
bool is_job_file_name(const std::string& name) {
  testing::LineScan s(name);
  return s.digits(8, 8) && s.text("-") && s.digits(6, 6) && s.text("-c") && s.digits(2, 2) &&
         s.text("-LPT1-") && s.digits(1, s.kAny) && s.text(".pdf") && s.at_end();
}

class PdfPrinterJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!environment_checked()) environment_check();
    set_os_type(kOsDosSharing);
    heap_reset();
    folder_ = dir_.file("pdf");
    fs::create_directory(folder_);
    setting_ = "pdf:" + folder_;
    fp_.set_env("QXPRINTER_LPT1", setting_.c_str());
    fp_.set_env("QXPRINTER_COM1", setting_.c_str());
  }
  void TearDown() override {
    ignore_status(svc_close_printer());
    set_printer_page_length(0);
  }

  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string failure() {
    char text[160] = "";
    EXPECT_TRUE(describe_printer_failure(text, sizeof text));
    return text;
  }
  Status write(const std::string& bytes) {
    return svc_write_printer(bytes.data(), static_cast<int32_t>(bytes.size()));
  }

  FaultPlatform fp_;
  testing::TempDir dir_;
  std::string folder_, setting_;
};

TEST_F(PdfPrinterJobTest, EveryJobIsANewPdfDrawnAsThePrinterPrintsIt) {
  set_printer_page_length(3);
  ASSERT_EQ(svc_open_printer(1), kOk);  // printer 1: PCL
  for (const char* bytes : {"\x1b(s16.67H", "LINE 1\r\n", "  LINE 2\r\n", "\r\n", "LINE 4\r\n",
                            "\x1b(s10H"}) {
    ASSERT_EQ(write(bytes), kOk);
  }
  ASSERT_EQ(svc_close_printer(), kOk);
  std::vector<std::string> names = files();
  ASSERT_EQ(names.size(), 1u);  // the PDF alone: the job file has gone
  EXPECT_TRUE(is_job_file_name(names[0])) << names[0];
  const std::string pdf = folder_ + "/" + names[0];
  ASSERT_EQ(testing::pdf_page_count(pdf), 2);  // three lines to a page
  EXPECT_EQ(testing::printed_lines(testing::pdf_page_text(pdf, 1)),
            (std::vector<std::string>{"LINE 1", "LINE 2"}));
  EXPECT_EQ(testing::printed_lines(testing::pdf_page_text(pdf, 2)),
            (std::vector<std::string>{"LINE 4"}));
  EXPECT_NEAR(testing::pdf_word_width(pdf, 1, "LINE"), 4 * 72 / 16.67, 0.3);  // compressed

  // The next job is a file of its own; one that printed nothing leaves nothing; an
  // ESC/P printer's condensed mode is not drawn either.
  ASSERT_EQ(svc_open_printer(1), kOk);
  ASSERT_EQ(svc_close_printer(), kOk);
  ASSERT_EQ(svc_open_printer(4), kOk);  // COM1: ESC/P
  ASSERT_EQ(write("\x0f" "CONDENSED\r\n\x12"), kOk);
  ASSERT_EQ(svc_close_printer(), kOk);
  names = files();
  ASSERT_EQ(names.size(), 2u);
  const std::string& com1 = names[0].find("-COM1-") != std::string::npos ? names[0] : names[1];
  EXPECT_NE(com1.find("-COM1-"), std::string::npos) << com1;
  EXPECT_EQ(testing::printed_lines(testing::pdf_page_text(folder_ + "/" + com1, 1)),
            (std::vector<std::string>{"CONDENSED"}));
  EXPECT_NEAR(testing::pdf_word_width(folder_ + "/" + com1, 1, "CONDENSED"), 9 * 4.2, 0.3);
}

// The files of a job's name that are there already (a PDF, or the job file of one
// whose drawing failed) keep their bytes: the job takes the next free name.
TEST_F(PdfPrinterJobTest, AJobNeverTakesTheNameOfAFileThere) {
  fp_.set_local_time(LocalTime{2026, 3, 15, 14, 25, 1});
  const std::string stem = folder_ + "/20260315-142501-c" +
                           std::string(console_number() < 10 ? "0" : "") +
                           std::to_string(console_number()) + "-LPT1-";
  // The counter goes on from this process's earlier jobs: every name it may take next
  // is there, but one.
  constexpr int kTaken = 60;
  for (int n = 1; n <= kTaken; ++n) {
    testing::write_file(stem + std::to_string(n) + (n % 2 ? ".pdf" : ".PRN"), "KEPT");
  }
  ASSERT_EQ(svc_open_printer(1), kOk);
  ASSERT_EQ(write("NEW JOB\r\n"), kOk);
  ASSERT_EQ(svc_close_printer(), kOk);
  std::vector<std::string> names = files();
  ASSERT_EQ(names.size(), static_cast<size_t>(kTaken + 1));
  for (int n = 1; n <= kTaken; ++n) {
    EXPECT_EQ(testing::read_file(stem + std::to_string(n) + (n % 2 ? ".pdf" : ".PRN")), "KEPT");
  }
  const std::string made = stem + std::to_string(kTaken + 1) + ".pdf";
  ASSERT_TRUE(fs::exists(made));
  EXPECT_EQ(testing::printed_lines(testing::pdf_page_text(made, 1)),
            (std::vector<std::string>{"NEW JOB"}));
}

TEST_F(PdfPrinterJobTest, AFolderThatCannotBeWrittenIsNamed) {
  const std::string missing = folder_ + "/missing";
  fp_.set_env("QXPRINTER_LPT1", ("pdf:" + missing).c_str());
  EXPECT_EQ(svc_open_printer(1), kInvalidDevice);
  EXPECT_EQ(failure(), "LPT1 (pdf:" + missing + "): not found");

  // A folder whose name leaves no room for a job's name is refused, not cut short.
  std::string long_folder = folder_;
  while (long_folder.size() < 4090) long_folder += "/.";
  fp_.set_env("QXPRINTER_LPT1", ("pdf:" + long_folder).c_str());
  EXPECT_EQ(svc_open_printer(1), kInvalidDevice);
  EXPECT_NE(failure().find("name too long"), std::string::npos) << failure();
  EXPECT_TRUE(files().empty());

  fp_.set_env("QXPRINTER_LPT1", setting_.c_str());
  fp_.only_paths_containing(folder_);
  fp_.fail(Call::kOpen, 1, EACCES);
  EXPECT_EQ(svc_open_printer(1), kInvalidDevice);
  EXPECT_EQ(failure(), "LPT1 (" + setting_ + "): access denied");
  EXPECT_TRUE(files().empty());
}

// A write that fails comes back at once, as on any printer; what was written before it
// is drawn. A PDF that cannot be begun stops the job before its first byte.
TEST_F(PdfPrinterJobTest, WriteFailuresComeBackToTheProgram) {
  fp_.only_paths_containing(".PRN");
  ASSERT_EQ(svc_open_printer(1), kOk);
  fp_.fail(Call::kWrite, 2, ENOSPC);
  EXPECT_EQ(write("FIRST\r\n"), kOk);
  EXPECT_EQ(write("SECOND\r\n"), kDiskFull);
  EXPECT_EQ(failure(), "LPT1 (" + setting_ + "): disk full");
  ASSERT_EQ(svc_close_printer(), kOk);
  std::vector<std::string> names = files();
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(testing::printed_lines(testing::pdf_page_text(folder_ + "/" + names[0], 1)),
            (std::vector<std::string>{"FIRST"}));

  fp_.clear_faults();
  fp_.only_paths_containing(".pdf.tmp");
  fp_.fail(Call::kOpen, 1, ENOSPC);
  ASSERT_EQ(svc_open_printer(1), kOk);
  EXPECT_EQ(write("LOST\r\n"), kDiskFull);
  EXPECT_NE(failure().find(".pdf.tmp: disk full"), std::string::npos) << failure();
  ASSERT_EQ(svc_close_printer(), kOk);
  EXPECT_EQ(files(), names);  // nothing printed: nothing more in the folder
}

}  // namespace
}  // namespace qx
