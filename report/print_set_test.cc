#include "report/print_set.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>

#include "data/print_layout.h"
#include "platform/fault_platform.h"
#include "report/print_device.h"
#include "report/print_failure.h"
#include "report/print_file_buffer.h"
#include "report/print_line.h"
#include "report/print_state.h"
#include "services/fatal_exit.h"
#include "services/heap.h"
#include "services/program_context.h"
#include "services/services.h"
#include "services/signal_hold.h"
#include "tests/support/ansi_station.h"
#include "tests/support/report_fixture.h"
#include "tests/support/shown_messages.h"
#include "values/variable_binding.h"

namespace qx {
namespace {

using testing::fill_item;
using testing::repetition_item;
using testing::Report;
using testing::set_header;
using testing::text_item;
using testing::value_item;

class PrintSetTest : public testing::ReportFixture {
 protected:
  // Report 1, 30 wide, pages of 10 lines with 2 foot lines:
  //   set 1  normal, 3 lines, a text and an amount on line 2
  //   set 2  normal, 2 lines, no items
  //   set 3  repeated 3 across at columns 0, 10, 20: a text and a count
  //   set 4  normal, 1 line: a long text, a text beyond the width, a wide value, a fill
  static Report layout() {
    return {1,
            "Test",
            30,
            10,
            2,
            {set_header(1, 'N', 3), text_item(1, 2, 1, "Pay:"), value_item(1, 2, 6, 1, 10, 'D', 2),
             set_header(2, 'N', 2), set_header(3, 'R', 0), repetition_item(3, 3, {0, 10, 20}),
             text_item(3, 1, 1, "No"), value_item(3, 1, 4, 2, 4, 'I', 0x80), set_header(4, 'N', 1),
             text_item(4, 1, 1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"), text_item(4, 1, 31, "beyond"),
             value_item(4, 1, 27, 3, 10, 'T'), fill_item(4, 1, 25, 40, '-')}};
  }
  void SetUp() override {
    ReportFixture::SetUp();
    load_layout({layout()}, 1);
    ASSERT_EQ(bind_variable('R', 1, 1, &amount_), 0);
    ASSERT_EQ(bind_variable('R', 3, 2, &count_), 0);
    ASSERT_EQ(bind_variable('R', 4, 3, text_), 0);
    print_to_file("REPORT.PRN");
  }
  std::string printed() {
    finish_report();
    return read("REPORT.PRN");
  }
  // The print file as far as it is written, the lines gathered so far included.
  std::string written() {
    ignore_status(flush_print_file());
    return read("REPORT.PRN");
  }
  static std::string line(const std::string& text) {
    return text + std::string(30 - text.size(), ' ') + "\r\n";
  }

  double amount_ = 1234.5;
  int16_t count_ = 7;
  char text_[11] = "WXYZ";
};

TEST_F(PrintSetTest, NormalSetPrintsItsLineCount) {
  print_set(1, 0, 'N');
  print_set(2, 0, 'N');  // no items: nothing at all, not even blank lines
  amount_ = -5;
  print_set(1, 0, 'N');
  EXPECT_EQ(print_state().line_on_page, 6);
  EXPECT_EQ(printed(), line("") + line("Pay:  1234.50") + line("") + line("") +
                           line("Pay:     5.00-") + line("") +
                           // finish_report ends the page: blank lines up to 10
                           line("") + line("") + line("") + line(""));
}

TEST_F(PrintSetTest, RepeatedSetPrintsOnEveryThirdCall) {
  for (int16_t n = 1; n <= 3; ++n) {
    count_ = n;
    print_set(3, 1, 'N');
    EXPECT_EQ(print_state().line_on_page, n == 3 ? 1 : 0);
  }
  count_ = 4;
  print_set(3, 1, 'N');
  EXPECT_EQ(print_state().repetition_index, 1);
  EXPECT_EQ(written(), line("No 0001   No 0002   No 0003"));
}

TEST_F(PrintSetTest, ItemsAreCutAtTheReportWidth) {
  std::strcpy(text_, "0123456789");
  print_set(4, 0, 'N');
  // The text is cut at 24; the fill runs from column 25 to the width; the value at
  // column 27 keeps the 4 columns left; the text at column 31 is not printed.
  EXPECT_EQ(written(), "ABCDEFGHIJKLMNOPQRSTUVWX--0123\r\n");
}

TEST_F(PrintSetTest, StylesOfTheSet) {
  print_set(1, 0, 'X');  // test pattern
  print_set(1, 0, 'A');  // one blank line
  print_set(1, 0, 'Y');  // values left out
  print_set(9, 0, 'N');  // no such set
  EXPECT_EQ(written(), line("") + line("Pay: XXXXXXXXXX") + line("") + line("") + line("") +
                           line("Pay:") + line(""));
}

TEST_F(PrintSetTest, PageRule) {
  SetInfo info;
  ASSERT_EQ(set_info(1, &info), 0);
  EXPECT_EQ(info.usable_lines, 8);
  EXPECT_EQ(info.line_count, 3);
  EXPECT_EQ(info.across, 0);
  ASSERT_EQ(set_info(3, &info), 0);
  EXPECT_EQ(info.across, 3);
  // Two sets of 3 lines fit in 8 usable lines; a third does not.
  print_set(1, 0, 'N');
  print_set(1, 0, 'N');
  ASSERT_EQ(set_info(1, &info), 0);
  EXPECT_EQ(info.line_on_page, 6);
  EXPECT_LT(info.usable_lines - info.line_on_page, info.line_count);
  end_page();
  EXPECT_EQ(print_state().line_on_page, 0);
  EXPECT_EQ(written().size(), 10u * 32);  // padded to the page length
  EXPECT_EQ(set_info(9, &info), 52);
  EXPECT_TRUE(shown(67, 52));
}

TEST_F(PrintSetTest, EndPagePadsOnlyUpToThePageLength) {
  struct Case {
    int printed;
    int padded;
  } cases[] = {{0, 10}, {3, 7}, {9, 1}, {10, 0}, {12, 0}, {255, 0}};
  size_t before = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printed);
    for (int i = 0; i < c.printed; ++i) print_set(1, 0, 'A');
    end_page();  // a page fuller than its length is left as it is
    EXPECT_EQ(print_state().line_on_page, 0);
    size_t size = written().size();
    EXPECT_EQ(size - before, static_cast<size_t>(c.printed + c.padded) * 32);
    before = size;
  }
}

TEST_F(PrintSetTest, EndPageWithoutALayoutSendsAFormFeed) {
  print_set(1, 0, 'N');
  int16_t handle = print_file_handle();
  release_print_layout();
  print_destination() = kToFile;  // the file stays the report's
  print_file_handle() = handle;
  end_page();
  EXPECT_EQ(written(), line("") + line("Pay:  1234.50") + line("") + "\f\r\n");
}

TEST_F(PrintSetTest, PrinterLinesOfSpacesAreSentEmpty) {
  fp().set_env("QXPRINTER_LPT1", dir_.file("LPT1.OUT").c_str());
  finish_report();
  print_destination() = kToPrinter;
  start_print();
  print_set(1, 0, 'N');
  stop_print();  // ends the page: blank lines to the page length, then the printer closed
  std::string blank = "\r\n";
  std::string padding;
  for (int i = 0; i < 7; ++i) padding += blank;
  // Only lines that are all blanks lose their blanks.
  EXPECT_EQ(read("LPT1.OUT"), blank + line("Pay:  1234.50") + blank + padding);
}

// A report stops at its first failed write: it is shown once, nothing more is written
// (the file keeps what reached it), and the program learns of it until the next
// report starts.
TEST_F(PrintSetTest, AFullDiskStopsTheReport) {
  write("UTMESSAG.DAT", testing::numbered_message_file(kPrinterOpenFailed));
  std::string set = line("") + line("Pay:  1234.50") + line("");
  std::string page = set;
  for (int i = 3; i < 10; ++i) page += line("");
  print_set(1, 0, 'N');
  EXPECT_EQ(confirm_printed_lines(), kOk);  // the lines so far are in the file
  EXPECT_EQ(read("REPORT.PRN"), set);
  end_page();
  fp().fail(Call::kWriteAt, 1, ENOSPC);
  print_set(1, 0, 'N');
  end_page();  // the second page cannot be written
  EXPECT_TRUE(shown(kPrintWriteLocation, kPrintFileWriteFailed));
  EXPECT_EQ(print_failure(), kDiskFull);
  int64_t writes = fp().count(Call::kWriteAt);
  forget_messages();
  print_set(1, 0, 'N');
  EXPECT_EQ(confirm_printed_lines(), kDiskFull);
  finish_report();
  EXPECT_EQ(fp().count(Call::kWriteAt), writes);  // not tried again
  EXPECT_FALSE(shown(kPrintWriteLocation, kPrintFileWriteFailed));
  EXPECT_EQ(read("REPORT.PRN"), page);
  EXPECT_EQ(print_failure(), kDiskFull);  // the program's walk can still see it
  start_print();                          // the next report starts afresh
  EXPECT_EQ(print_failure(), kOk);
}

// The close of the print file is its last write-back: a close that fails (a full disk
// that the file system reports only then) fails the report as a write does, after
// every line has been written.
TEST_F(PrintSetTest, APrintFileThatCannotBeClosedFailsTheReport) {
  write("UTMESSAG.DAT", testing::numbered_message_file(kPrinterOpenFailed));
  print_set(1, 0, 'N');
  fp().only_paths_containing("REPORT.PRN");
  fp().fail(Call::kClose, 1, ENOSPC);
  finish_report();
  fp().clear_faults();
  EXPECT_TRUE(shown(kPrintWriteLocation, kPrintFileWriteFailed));
  EXPECT_EQ(print_failure(), kDiskFull);
  std::string page = line("") + line("Pay:  1234.50") + line("");
  for (int i = 3; i < 10; ++i) page += line("");
  EXPECT_EQ(read("REPORT.PRN"), page);  // the page ended and written out before the close
}

// A hang-up in the middle of a report to a print file ends the program at its next
// line; the fatal exit first writes out the lines gathered for the file, so that the
// file keeps every line the report printed.
TEST_F(PrintSetTest, TheFatalExitWritesOutTheGatheredLines) {
  fp().trap_exit(true);
  print_set(1, 0, 'N');
  EXPECT_EQ(read("REPORT.PRN"), "");  // gathered, not written yet
  note_outside_signal(SIGHUP);
  int exit_code = -1;
  try {
    print_set(1, 0, 'N');
  } catch (const ProcessExit& e) {
    exit_code = e.code;
  }
  EXPECT_EQ(exit_code, kSignalExitCode);
  EXPECT_EQ(read("REPORT.PRN"), line("") + line("Pay:  1234.50") + line(""));
}

// A printer that refuses (here a full disk under its file; the terminal tests use a
// real full device) is tried once, not line after line.
TEST_F(PrintSetTest, APrinterThatRefusesStopsTheReport) {
  write("UTMESSAG.DAT", testing::numbered_message_file(kPrinterOpenFailed));
  finish_report();
  fp().set_env("QXPRINTER_LPT1", dir_.file("LPT1.OUT").c_str());
  print_destination() = kToPrinter;
  ASSERT_EQ(svc_open_printer(1), kOk);
  start_print();
  fp().only_paths_containing("LPT1.OUT");
  int64_t writes = fp().matched(Call::kWrite);
  fp().fail(Call::kWrite, 1, ENOSPC, true);
  for (int i = 0; i < 20; ++i) print_set(1, 0, 'N');
  EXPECT_TRUE(shown(kPrintWriteLocation, kPrinterWriteFailed));
  EXPECT_EQ(print_failure(), kDiskFull);
  stop_print();
  EXPECT_EQ(fp().matched(Call::kWrite), writes + 1);
  EXPECT_EQ(print_failure(), kDiskFull);
}

// The program that prints learns of the first write that failed, also when no printer
// was opened for the report and each line opens printer 0 for itself, so that it can
// tell which of its forms was lost; a new report starts without it.
TEST_F(PrintSetTest, TheFirstFailedWriteIsKeptForTheProgram) {
  write("UTMESSAG.DAT", testing::numbered_message_file(kPrinterOpenFailed));
  finish_report();
  fp().set_env("QXPRINTER_LPT1", dir_.file("LPT1.OUT").c_str());
  fp().only_paths_containing("LPT1.OUT");
  fp().fail(Call::kWrite, 1, EIO, true);  // a device that refuses every write
  print_destination() = kToPrinter;
  start_print();
  print_set(1, 0, 'N');
  EXPECT_EQ(confirm_printed_lines(), kPrinterNotAttached);
  EXPECT_TRUE(shown(kPrintWriteLocation, kPrinterWriteFailed));
  print_set(1, 0, 'N');
  EXPECT_EQ(confirm_printed_lines(), kPrinterNotAttached);  // kept while the report runs
  stop_print();
  start_print();
  EXPECT_EQ(print_failure(), kOk);
}

TEST_F(PrintSetTest, LayoutUsedFromItsFilePrintsTheSame) {
  finish_report();
  release_print_layout();
  // The arena too full for the item table: the layout is used from its file.
  std::vector<void*> blocks;
  while (void* b = heap_allocate(4000)) blocks.push_back(b);
  program_context().report_number = 1;
  ASSERT_EQ(load_print_layout(), 0);
  ASSERT_EQ(print_layout().items, nullptr);
  ASSERT_EQ(bind_variable('R', 1, 1, &amount_), 0);
  ASSERT_EQ(bind_variable('R', 3, 2, &count_), 0);
  EXPECT_EQ(bind_variable('R', 3, 9, &count_), 1);
  EXPECT_TRUE(shown(47, 56));
  print_to_file("REPORT.PRN");
  print_set(1, 0, 'N');
  for (int16_t n = 1; n <= 3; ++n) {
    count_ = n;
    print_set(3, 1, 'N');
  }
  EXPECT_EQ(written(),
            line("") + line("Pay:  1234.50") + line("") + line("No 0001   No 0002   No 0003"));
  for (void* b : blocks) heap_release(b);
}

}  // namespace
}  // namespace qx
