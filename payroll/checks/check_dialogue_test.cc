// The set-up dialogue of the check run typed on an in-process ANSI station over the
// kit's installation: the alignment test on a printer that is a file, and what its
// forms do to the check number when the test ends in other ways than "Y".
#include "payroll/checks/check_dialogue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "data/print_layout.h"
#include "data/screen_formats.h"
#include "payroll/checks/form_alignment.h"
#include "payroll/checks/print_checks.h"
#include "program/program_start_up.h"
#include "report/print_state.h"
#include "services/heap.h"
#include "services/messages.h"
#include "services/open_file_table.h"
#include "services/program_context.h"
#include "services/services.h"
#include "services/station_record.h"
#include "tests/support/ansi_station.h"
#include "tests/support/check_company.h"
#include "tests/support/console_harness.h"
#include "tests/support/payroll_company.h"
#include "tests/support/shown_messages.h"
#include "tests/support/temp_dir.h"
#include "values/calendar.h"

namespace qx {
namespace {

using testing::ansi_keys::kUp;

// Keys the clerk presses once the printer has been opened a second time (after a test
// form): Enter when the program waits for a key (the message window that says the
// printer is not attached), then Escape once the program pauses before its next try.
class KeysAfterTheReopen : public FaultPlatform {
 public:
  explicit KeysAfterTheReopen(Platform& station) : FaultPlatform(station) {}
  int open_file(const char* path, int flags) override {
    if (std::strstr(path, "LPT1.OUT")) ++printer_opens_;
    return FaultPlatform::open_file(path, flags);
  }
  int read_console_byte(int timeout_ms) override {
    if (printer_opens_ >= 2) {
      if (!enter_given_ && timeout_ms < 0) {
        enter_given_ = true;
        return '\r';
      }
      if (pausing_ && !escape_given_) {
        escape_given_ = true;
        return 0x1b;
      }
    }
    return FaultPlatform::read_console_byte(timeout_ms);
  }
  void sleep_milliseconds(int ms) override {
    if (enter_given_) pausing_ = true;
    FaultPlatform::sleep_milliseconds(ms);
  }

 private:
  int printer_opens_ = 0;
  bool pausing_ = false;
  bool enter_given_ = false;
  bool escape_given_ = false;
};

// Keys the clerk types once a message window has opened, each when the program waits
// for one (the window drops the keys typed before it opens).
class KeysAfterAWindow : public FaultPlatform {
 public:
  explicit KeysAfterAWindow(Platform& station) : FaultPlatform(station) {}
  // Keys for the next window.
  void type(const std::string& keys) {
    keys_.insert(keys_.end(), keys.begin(), keys.end());
    window_ = false;
  }
  int64_t write_console(const void* data, size_t len) override {
    if (std::string_view(static_cast<const char*>(data), len).find("Touch any key") !=
        std::string_view::npos) {
      window_ = true;
    }
    return FaultPlatform::write_console(data, len);
  }
  int read_console_byte(int timeout_ms) override {
    if (window_ && timeout_ms < 0 && !keys_.empty()) {
      const auto key = static_cast<unsigned char>(keys_.front());
      keys_.pop_front();
      return key;
    }
    return FaultPlatform::read_console_byte(timeout_ms);
  }

 private:
  std::deque<char> keys_;
  bool window_ = false;
};

class CheckDialogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The station's platform first: the company is written through it, so that the
    // folders the kit names go to its environment, not to this process's, which the
    // tests after this one would inherit.
    harness_ = std::make_unique<testing::ConsoleHarness>();
    company_ = std::make_unique<testing::PayrollCompany>(dir_.path() + "inst/");
    ASSERT_TRUE(company_->ok()) << company_->error();
    // One printed check, numbered 77777.
    kit::Payroll payroll;
    payroll.pay_types = {kit::PayType{.number = 1, .name = "Regular"}};
    kit::Employee e = testing::employee("1001", "FIRST,EMPLOYEE");
    kit::Check c =
        testing::ready_check(parse_date("03.13.26"), {testing::hours_line(1, 8, 10)}, {});
    c.number = "   77777";
    c.printed = true;
    e.checks.push_back(c);
    payroll.employees.push_back(e);
    std::string why;
    ASSERT_TRUE(testing::write_payroll(company_->folder(), payroll, &why)) << why;
    clear_open_file_table();
    heap_reset();
    FaultPlatform& fp = harness_->fault_platform();
    fp.set_env("AUSER", company_->auser().c_str());
    fp.set_env("AFILES", company_->afiles().c_str());
    printer_ = dir_.file("LPT1.OUT");
    fp.set_env("QXPRINTER_LPT1", printer_.c_str());
    reset_message_cache_for_testing();
    set_program_context("Print Checks", "QXPY", "02.02", kPrintChecksProgram);
    std::memcpy(program_context().company, "01", 3);
    ignore_status(load_company_descriptor("QXPY", "01"));
    std::memcpy(station_text(kStationWorkingDate), "03.15.26", kDateTextSize);
    ignore_status(load_screen_formats());
    CheckRun& run = check_run();
    run = CheckRun{};
    run.texts = static_cast<FormTexts*>(heap_allocate(sizeof(FormTexts)));
    open_check_files(run);
    bind_selection(run.selection);
  }
  void TearDown() override {
    for (int16_t h = 5; h < kHandleCount; ++h) ignore_status(svc_close_file(h));
    ignore_status(svc_close_printer());
    clear_open_file_table();
    print_state() = PrintState{};
  }

  FaultPlatform& fp() { return harness_->fault_platform(); }
  bool shown(int location, int number) const {
    return testing::message_shown(harness_->output(), location, number);
  }
  // Keys up to the destination of a Print run with the check form: the layout, the
  // selection as offered, the first check number, the check date as offered.
  void type_up_to_destination(const std::string& number) {
    harness_->type("\r" + std::string(10, '\r') + number + "\r\r");
  }
  // The printer, printer 0.
  void type_printer() { harness_->type("P\r\r"); }

  testing::TempDir dir_;
  std::unique_ptr<testing::PayrollCompany> company_;
  std::unique_ptr<testing::ConsoleHarness> harness_;
  std::string printer_;
};

// A test form spent and the alignment test left with Up: back to the destination, the
// number advanced by the form, so that the numbers keep matching the stock.
TEST_F(CheckDialogueTest, AFormSpentBeforeACancelKeepsItsNumber) {
  CheckRun& run = check_run();
  run.choice = CheckChoice::kPrint;
  type_up_to_destination("10001");
  type_printer();
  // One test form ("!!" turns the report's key check off while it prints), then Up.
  harness_->type(std::string("N\r!!") + kUp);
  type_printer();
  harness_->type("Y\r");
  ASSERT_TRUE(run_check_dialogue(run));
  EXPECT_STREQ(run.selection.check_number, "   10002");
  std::vector<testing::PrintedForm> forms = testing::read_check_forms(testing::read_file(printer_));
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(forms[0].number, "XXXXXXXX");
  release_print_layout();
}

// The printer answers "invalid" when it is opened again after a test form: message 9,
// back to the destination, and the form spent counts.
TEST_F(CheckDialogueTest, APrinterThatCannotBeOpenedAgainEndsTheTest) {
  CheckRun& run = check_run();
  run.choice = CheckChoice::kPrint;
  type_up_to_destination("10001");
  type_printer();
  harness_->type("N\r!!");
  type_printer();
  harness_->type("Y\r");
  fp().only_paths_containing("LPT1.OUT");
  fp().fail(Call::kOpen, 2, ENOENT);  // the open after the test form
  ASSERT_TRUE(run_check_dialogue(run));
  fp().clear_faults();
  EXPECT_TRUE(shown(81, 9));
  EXPECT_STREQ(run.selection.check_number, "   10002");
  release_print_layout();
}

// While the printer answers "not attached" after a test form (another station's job
// holds it), the test waits for it and tries again; Escape leaves the wait, and the form
// spent counts.
TEST_F(CheckDialogueTest, EscapeLeavesTheWaitForAPrinterNotAttached) {
  CheckRun& run = check_run();
  program_context().report_number = 1;
  ASSERT_TRUE(take_layout_kind(run));
  ASSERT_EQ(load_print_layout(), kOk);
  print_destination() = kToPrinter;
  print_state().printer = 0;
  KeysAfterTheReopen clerk(static_cast<Platform&>(fp()));
  ASSERT_EQ(svc_open_printer(0), kOk);
  clerk.only_paths_containing("LPT1.OUT");
  clerk.fail(Call::kOpen, 1, EAGAIN, true);  // from the reopen on, the printer is held
  harness_->type("N\r!!");                   // a test form; "!!" turns the report's key check off
  AlignmentOutcome outcome = alignment_test(run);
  clerk.clear_faults();
  EXPECT_EQ(outcome.forms, 1);
  EXPECT_FALSE(outcome.aligned);
  EXPECT_NE(harness_->output().find("Message Number: 81/ 10E"), std::string::npos);  // a window
  release_print_layout();
}

// Going back runs the step before again: from the check date to the first check
// number, from the destination to the check date; Reprint skips the check date both
// ways, and its range's Up empties the check number.
TEST_F(CheckDialogueTest, GoingBackRunsTheStepBeforeAgain) {
  CheckRun& run = check_run();
  run.choice = CheckChoice::kPrint;
  // The last employee number typed as a clerk types it: stored as the field holds it.
  harness_->type("\r\r\r1003\r" + std::string(7, '\r') + "10001\r");
  harness_->type(std::string(kUp) + "\r");              // the date: back to the number, kept
  harness_->type(std::string("\r") + kUp);              // the date again; the destination: back
  harness_->type("\rF\r" + dir_.file("A.PRN") + "\r");  // the date; a print file
  ASSERT_TRUE(run_check_dialogue(run));
  EXPECT_STREQ(run.selection.check_number, "   10001");
  EXPECT_STREQ(run.selection.last_employee, "1003  ");
  EXPECT_EQ(print_destination(), kToFile);
  release_print_layout();

  run.choice = CheckChoice::kReprint;
  harness_->type("\r" + std::string(10, '\r') + "20001\r");
  harness_->type(kUp);  // the reprint range: back to the number, emptied
  harness_->type("20005\r" + std::string(4, '\r'));
  harness_->type(kUp);  // the destination: back to the range, at its last field
  harness_->type("\rF\r" + dir_.file("B.PRN") + "\r");
  ASSERT_TRUE(run_check_dialogue(run));
  EXPECT_STREQ(run.selection.check_number, "   20005");
  EXPECT_EQ(run.selection.check_date, parse_date("03.15.26"));  // never asked
  release_print_layout();

  harness_->type(kUp);  // Up at the layout's number cancels the dialogue
  EXPECT_FALSE(run_check_dialogue(run));
}

// Print looks for its starting number among the company's checks: a number a check
// carries already is said in a window and the clerk is asked whether to go on; N (the
// default) asks for the number again, Y takes it.
TEST_F(CheckDialogueTest, AStartingNumberInUseIsAskedAbout) {
  CheckRun& run = check_run();
  run.choice = CheckChoice::kPrint;
  harness_->type("\r" + std::string(10, '\r') + "77777\r");
  KeysAfterAWindow clerk(static_cast<Platform&>(fp()));
  // The window; N at the question; another number; the check date; a print file.
  clerk.type(
      "\r\r"
      "88888\r\rF\r" +
      dir_.file("A.PRN") + "\r");
  ASSERT_TRUE(run_check_dialogue(run));
  EXPECT_NE(harness_->output().find("Message Number:172/452E"), std::string::npos);
  EXPECT_NE(harness_->output().find("Go On With This Number"), std::string::npos);
  EXPECT_STREQ(run.selection.check_number, "   88888");
  release_print_layout();

  harness_->type("\r" + std::string(10, '\r') + "77777\r");
  clerk.type("\rY\r\rF\r" + dir_.file("B.PRN") + "\r");  // the window; Y: go on
  ASSERT_TRUE(run_check_dialogue(run));
  EXPECT_STREQ(run.selection.check_number, "   77777");
  release_print_layout();
}

}  // namespace
}  // namespace qx
