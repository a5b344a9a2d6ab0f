#include "report/print_destination.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <iterator>
#include <filesystem>
#include <string>
#include <thread>

#include "base/format.h"
#include "console/screen_header.h"
#include "platform/platform.h"
#include "report/print_device.h"
#include "report/print_file_check.h"
#include "report/print_failure.h"
#include "report/print_line.h"
#include "report/print_set.h"
#include "report/print_state.h"
#include "services/message_line.h"
#include "services/services.h"
#include "services/station_record.h"
#include "tests/support/ansi_station.h"
#include "tests/support/data_files.h"
#include "tests/support/child_process.h"
#include "tests/support/shown_messages.h"
#include "tests/support/report_fixture.h"
#include "values/calendar.h"
#include "values/variable_binding.h"

namespace qx {
namespace {

using testing::fill_item;
using testing::Report;
using testing::set_header;
using testing::text_item;
using testing::value_item;

std::string expected_file(const std::string& name) {
  std::string here = __FILE__;
  return testing::read_file(here.substr(0, here.rfind('/')) + "/testdata/" + name);
}

// Print files go to a folder of their own, outside AUSER and AFILES (the fixture's
// folder), where print files may be.
class PrintDestinationTest : public testing::ReportFixture {
 protected:
  std::string print_file(const std::string& name) const { return prints_.file(name); }
  testing::TempDir prints_;
};

// A small report to a file chosen in the dialogue: a heading with the date and a rule,
// three detail lines with a text, hours, an amount in the CR style and a count, a total
// line, and the page padded by finish_report.
TEST_F(PrintDestinationTest, FileGetsExactlyTheReportsBytes) {
  Report r{
      2,
      "Pay list",
      48,
      12,
      1,
      {set_header(1, 'N', 2), text_item(1, 1, 1, "PAY LIST"), value_item(1, 1, 40, 1, 8, 'J'),
       fill_item(1, 2, 1, 48, '='), set_header(2, 'N', 1), value_item(2, 1, 1, 2, 12, 'T'),
       value_item(2, 1, 15, 3, 8, 'D', 2), value_item(2, 1, 25, 4, 12, 'D', 2, 'N', 'D'),
       value_item(2, 1, 40, 5, 4, 'I', 0x80), set_header(3, 'N', 2), fill_item(3, 1, 25, 36, '-'),
       text_item(3, 2, 1, "Total"), value_item(3, 2, 25, 4, 12, 'D', 2, 'N', 'F')}};
  load_layout({r}, 2);
  double date = parse_date("07.04.26");
  char name[13] = "";
  double hours = 0, amount = 0;
  int16_t count = 0;
  ASSERT_EQ(bind_variable('R', 1, 1, &date), 0);
  ASSERT_EQ(bind_variable('R', 2, 2, name), 0);
  ASSERT_EQ(bind_variable('R', 2, 3, &hours), 0);
  ASSERT_EQ(bind_variable('R', 2, 4, &amount), 0);
  ASSERT_EQ(bind_variable('R', 2, 5, &count), 0);
  double total = 0;
  ASSERT_EQ(bind_variable('R', 3, 4, &total), 0);

  // "F", Enter, the file name, Enter.
  console().type(std::string("F\r") + prints_.path() + "paylist.prn\r");
  ASSERT_EQ(select_destination(), 0);
  EXPECT_EQ(print_destination(), kToFile);
  EXPECT_EQ(print_file_handle(), kNoPrintFile);
  EXPECT_EQ(testing::read_file(print_file("PAYLIST.PRN")), "");  // made before any line
  EXPECT_EQ(console().terminal().text(22, 0, 17), "File " + prints_.path().substr(0, 12));

  start_print();
  print_set(1, 0, 'N');
  struct Line {
    const char* name;
    double hours;
    double amount;
    int16_t count;
  } lines[] = {{"SMITH, ANN", 40, 812.5, 3}, {"JONES", 7.25, -12.345, 12}, {"LEE", 0, 0, 0}};
  for (const Line& l : lines) {
    format_to_buffer(name, "%s", l.name);
    hours = l.hours;
    amount = l.amount;
    count = l.count;
    total += amount;
    print_set(2, 0, static_cast<char>(1));  // print style 1: negative amounts with CR
  }
  print_set(3, 0, 'N');
  finish_report();
  stop_print();
  EXPECT_EQ(print_destination(), 0);
  EXPECT_EQ(testing::read_file(print_file("PAYLIST.PRN")), expected_file("paylist.expected"));
}

// After the report the message line says where it went and how many pages it has,
// and says it again once the program has drawn its screen anew (which clears it).
TEST_F(PrintDestinationTest, TheEndOfAReportSaysWhereItWentAndHowManyPages) {
  load_layout({{1, "Lines", 10, 4, 0, {set_header(1, 'N', 1), text_item(1, 1, 1, "line")}}}, 1);
  console().type("F\r" + prints_.path() + "pages.prn\r");
  ASSERT_EQ(select_destination(), 0);
  start_print();
  for (int line = 0; line < 6; ++line) {  // a page and a half, as a program breaks them
    if (line == 4) end_page();
    print_set(1, 0, 'N');
  }
  finish_report();
  stop_print();
  const std::string said = "Printed 2 pages to " + prints_.path() + "PAGES.PRN";
  EXPECT_EQ(console().terminal().text(23, 0, 80), said + std::string(80 - said.size(), ' '));
  const std::string printed = testing::read_file(print_file("PAGES.PRN"));
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 8);  // two pages of four lines

  screen_header(kHeaderResetAndDraw);  // the program's screen drawn anew
  EXPECT_EQ(console().terminal().text(23, 0, said.size()), said);
  EXPECT_EQ(message_line_flag(), 1);  // the next field accepted clears it
  screen_header(kHeaderResetAndDraw);  // said once
  EXPECT_EQ(console().terminal().text(23, 0, 80), std::string(80, ' '));
}

TEST_F(PrintDestinationTest, AnExistingFileIsKeptWhenTheAnswerIsN) {
  testing::write_file(print_file("OLD.PRN"), "kept");
  std::string old_name = print_file("OLD.PRN");
  // F, the existing name, N: another name is asked; Escape there goes back to the
  // destination question, where S selects the screen.
  console().type("F\r" + old_name + "\rN\r" + testing::ansi_keys::kUp + "S\r");
  ASSERT_EQ(select_destination(), 0);
  EXPECT_EQ(print_destination(), kToScreen);
  EXPECT_EQ(testing::read_file(print_file("OLD.PRN")), "kept");
  EXPECT_NE(console().output().find("File already exists - Delete   (Y/N)"), std::string::npos);
  EXPECT_EQ(print_state().print_file_name[0], '\0');
  EXPECT_EQ(print_state().line_on_page, 0);
  EXPECT_EQ(console().terminal().text(22, 0, 16), "Screen Selected.");
}

// A print-file name that leads to the installation's own files is refused, and the
// file question asked again: a name in the folders of AUSER, AFILES or APROGS (or
// below them, or reached by another spelling), a product file's name in a folder of
// the path table, a link, a folder. What the name leads to is left as it was.
TEST_F(PrintDestinationTest, NamesOfTheInstallationsFilesAreNoPrintFiles) {
  write("UTCONFIG.DAT", "the stations");
  testing::TempDir data;  // a folder of the company's data files, through the path table
  write("UTPATHTB.DAT", testing::path_table_file({dir_.path(), data.path()}));
  testing::write_file(data.file("QXPY0113.DAT"), "the checks");
  std::filesystem::create_directory(dir_.file("WORK"));
  std::filesystem::create_directory_symlink(dir_.path(), prints_.file("again"));
  testing::write_file(prints_.file("VICTIM.TXT"), "another clerk's file");
  std::filesystem::create_symlink(prints_.file("VICTIM.TXT"), prints_.file("LINK.PRN"));
  std::filesystem::create_directory(prints_.file("FOLDER"));
  struct Case {
    const char* name;
    std::string file;
    Status refused;  // kOk: taken
  } cases[] = {
      {"the station file", dir_.file("utconfig.dat"), kPrintFileRefused},
      {"a new file in AUSER", dir_.file("REPORT.PRN"), kPrintFileRefused},
      {"the work folder in AUSER", dir_.file("WORK/REPORT.PRN"), kPrintFileRefused},
      {"AUSER by another way", prints_.file("again/UTCONFIG.DAT"), kPrintFileRefused},
      {"AUSER with a dot", dir_.path() + "./UTCONFIG.DAT", kPrintFileRefused},
      {"a data file of the path table", data.file("QXPY0113.DAT"), kPrintFileRefused},
      {"a link", prints_.file("LINK.PRN"), kLinkRefused},
      {"a folder", prints_.file("FOLDER"), kIsAFolder},
      {"a link by its name in small letters", prints_.file("link.prn"), kLinkRefused},
      {"a report beside the data files", data.file("REPORT.PRN"), kOk},
      {"a report of its own folder", prints_.file("REPORT.PRN"), kOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    forget_messages();
    print_state() = PrintState{};
    // F and the name; a refusal's message takes a key, and the file question asked
    // again is left for the screen.
    console().type("F\r" + c.file + "\r" +
                   (c.refused != kOk ? "\r" + std::string(testing::ansi_keys::kUp) + "S\r" : ""));
    ASSERT_EQ(select_destination(), 0);
    EXPECT_EQ(print_destination(), c.refused != kOk ? kToScreen : kToFile);
    if (c.refused != kOk) {
      EXPECT_TRUE(shown(69, c.refused)) << console().output();
    }
    std::filesystem::remove(data.file("REPORT.PRN"));
    std::filesystem::remove(prints_.file("REPORT.PRN"));
  }
  EXPECT_EQ(read("UTCONFIG.DAT"), "the stations");
  EXPECT_EQ(testing::read_file(data.file("QXPY0113.DAT")), "the checks");
  EXPECT_EQ(testing::read_file(prints_.file("VICTIM.TXT")), "another clerk's file");
  EXPECT_TRUE(std::filesystem::is_empty(dir_.file("WORK")));
}

// The file name is taken whole, up to what the system can open: a name of a long
// folder or of 74 letters makes that file, not one cut at 50 letters. A name that does
// not fit, a folder that does not exist (or is a file) and an empty answer are refused
// with their messages, and the question is asked again; nothing is made.
TEST_F(PrintDestinationTest, NamesAsLongAsTheSystemTakesAndFoldersThatAreMissing) {
  write("UTMESSAG.DAT", testing::numbered_message_file(kNameTooLong));
  const std::string folder = prints_.file("reports_for_the_payroll_office_2026/");
  std::filesystem::create_directory(folder);
  testing::write_file(prints_.file("NOTES.TXT"), "notes");
  const std::string letters = std::string(70, 'A') + ".TXT";
  struct Case {
    const char* name;
    std::string typed;
    Status refused;    // kOk: taken
    std::string made;  // the file taken, or the text the refusal names
  } cases[] = {
      {"a long folder", folder + "register.txt", kOk, folder + "REGISTER.TXT"},
      {"74 letters", prints_.file(letters), kOk, prints_.file(letters)},
      {"a file name of 256 letters", prints_.file(std::string(256, 'B')), kNameTooLong,
       "..." + std::string(57, 'B')},
      {"a folder that does not exist", prints_.file("missing/REPORT.PRN"), kFolderNotFound,
       prints_.file("missing/")},
      {"a file named as a folder", prints_.file("NOTES.TXT/REPORT.PRN"), kFolderNotFound,
       prints_.file("NOTES.TXT/")},
      {"a missing folder of a long name, by its end",
       folder + std::string(60, 'c') + "/REPORT.PRN", kFolderNotFound,
       "..." + std::string(56, 'c') + "/"},
      {"nothing typed", "", kInvalidEntry, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::MessageCapture messages;
    print_state() = PrintState{};
    // F and the name; after a refusal (its message recorded, no key taken) the file
    // question asked again is left for the screen.
    console().type("F\r" + c.typed + "\r" +
                   (c.refused != kOk ? std::string(testing::ansi_keys::kUp) + "S\r" : ""));
    ASSERT_EQ(select_destination(), 0);
    if (c.refused == kOk) {
      EXPECT_EQ(print_destination(), kToFile);
      EXPECT_EQ(print_state().print_file_name, c.made);
      EXPECT_TRUE(std::filesystem::is_regular_file(c.made));
      std::filesystem::remove(c.made);
    } else {
      EXPECT_EQ(print_destination(), kToScreen);
      ASSERT_EQ(messages.shown().size(), 1u);
      EXPECT_EQ(messages.shown()[0].number, c.refused);
      if (c.refused != kInvalidEntry) {
        EXPECT_EQ(messages.text_of(c.refused), c.made);
      }
    }
  }
  EXPECT_EQ(testing::read_file(prints_.file("NOTES.TXT")), "notes");
  // The folder and NOTES.TXT: nothing was made for a refused name.
  std::filesystem::directory_iterator entries(prints_.path());
  EXPECT_EQ(std::distance(begin(entries), end(entries)), 2);
}

// With AUSER and AFILES unset the company's files lie in the current folder: print
// files may still be made there, under any name but those of the product's files.
TEST_F(PrintDestinationTest, InTheCurrentFolderOnlyTheProductsFileNamesAreRefused) {
  fp().set_env("AUSER", nullptr);
  fp().set_env("AFILES", nullptr);
  char here[4096];
  ASSERT_GT(platform().current_directory(here, sizeof here), 0);
  ASSERT_EQ(platform().change_directory(prints_.path().c_str()), 0);
  struct Case {
    char name[16];
    Status want;
  } cases[] = {{"utconfig.dat", kPrintFileRefused}, {"QXPY0113.DAT", kPrintFileRefused},
               {"./QXPY01FR.DAT", kPrintFileRefused}, {"report.prn", kOk}, {"REPORT.DAT", kOk}};
  for (Case& c : cases) EXPECT_EQ(check_print_file_name(c.name), c.want) << c.name;
  EXPECT_STREQ(cases[0].name, "UTCONFIG.DAT");  // as the file services take it
  ASSERT_EQ(platform().change_directory(here), 0);
}

}  // namespace
}  // namespace qx

namespace qx {
namespace {

class PrinterDestinationTest : public testing::ReportFixture {
 protected:
  void SetUp() override {
    ReportFixture::SetUp();
    fp().set_env("QXPRINTER_LPT1", dir_.file("LPT1.OUT").c_str());
    // The printer records: printer 0's mode 7 strings.
    std::string config(40 * 810, '\0');
    config.replace(33 * 810 + 25 + 15 * 7, 3, "<7>");
    config.replace(33 * 810 + 175 + 15 * 7, 3, "</7");
    write("UTCONFIG.DAT", config);
    load_layout({{1, "Lines", 10, 4, 0, {set_header(1, 'N', 1), text_item(1, 1, 1, "line")}}}, 1);
  }
  void TearDown() override {
    set_highest_printer(5);
    ReportFixture::TearDown();
  }
};

TEST_F(PrinterDestinationTest, PrintModeStringsFrameTheReport) {
  console().type("7\r\r");  // mode 7, printer 0
  ASSERT_EQ(select_destination(), 0);
  EXPECT_EQ(print_destination(), kToPrintMode);
  EXPECT_EQ(print_state().print_mode, 7);
  EXPECT_EQ(console().terminal().text(22, 0, 26), "Printer 0 Selected Mode 7.");
  start_print();
  print_set(1, 0, 'N');
  finish_report();
  stop_print();  // the page ends with blank lines, then the mode-end string
  EXPECT_EQ(read("LPT1.OUT"), "<7>line      \r\n\r\n\r\n\r\n</7");
  EXPECT_EQ(print_destination(), 0);
  EXPECT_EQ(print_file_handle(), -1);
}

TEST_F(PrinterDestinationTest, OnePrinterIsNeitherAskedForNorOpened) {
  set_highest_printer(1);
  console().type("C\r");
  ASSERT_EQ(select_destination(), 0);
  EXPECT_EQ(console().terminal().text(22, 0, 28), "Printer Selected Compressed.");
  EXPECT_EQ(read("LPT1.OUT"), "");  // nothing opened yet
}

TEST_F(PrinterDestinationTest, PrinterThatDoesNotOpenAndCancel) {
  write("UTMESSAG.DAT", testing::numbered_message_file(kPrinterOpenFailed));
  fp().set_env("QXPRINTER_LPT1", dir_.file("missing/LPT1.OUT").c_str());
  // P, printer 0: the open fails; N: the number again; 9 is above the highest (62);
  // Up twice: back to the destination question and out of it.
  console().type(std::string("P\r\rN\r") + "9\r" + testing::ansi_keys::kUp +
                 testing::ansi_keys::kUp);
  EXPECT_EQ(select_destination(), kSelectionCancelled);
  EXPECT_TRUE(shown(69, kPrinterOpenFailed));
  EXPECT_NE(console().output().find("Do You Want To Wait"), std::string::npos);
  EXPECT_EQ(print_destination(), 0);
  EXPECT_EQ(console().terminal().text(22, 0, 80), std::string(80, ' '));
}

// A printer that another station's job holds answers 10: it is shown, and with Y the
// open is tried again until that job has ended.
TEST_F(PrinterDestinationTest, APrinterInUseElsewhereIsShownAndWaitedFor) {
  testing::ChildProcess other(testing::built_program("tests/lock_holder"), {"--printer", "1"},
                              {"QXPRINTER_LPT1=" + dir_.file("LPT1.OUT")});
  ASSERT_TRUE(other.wait_for_line("ready")) << other.output();
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    other.finish();
  });
  console().type("P\r1\rY\r");
  EXPECT_EQ(select_destination(), 0);
  release.join();
  EXPECT_TRUE(shown(69, kPrinterNotAttached));
  EXPECT_EQ(console().terminal().text(22, 0, 19), "Printer 1 Selected.");
  start_print();
  print_set(1, 0, 'N');
  stop_print();
  EXPECT_EQ(print_failure(), kOk);
  EXPECT_EQ(read("LPT1.OUT"), "line      \r\n\r\n\r\n\r\n");
}

// Only a listed printer number is taken (blanks around it do not matter, an empty
// answer is printer 0); a letter, a sign or a number above the highest is refused
// with message 62. "A" and "0X" were once taken as printer 0.
TEST_F(PrinterDestinationTest, OnlyAListedPrinterNumberIsTaken) {
  struct Case {
    const char* typed;
    bool accepted;
  } cases[] = {{"", true},    {"0", true},   {" 0", true},  {"0 ", true},  {"A", false},
               {"0X", false}, {"-0", false}, {"+0", false}, {"9", false},  {" 9", false},
               {"-1", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.typed + "'");
    forget_messages();
    // P and the number; when it is refused, Up twice: out of the number and of the
    // destination question.
    std::string keys = std::string("P\r") + c.typed + "\r";
    if (!c.accepted) keys += std::string(testing::ansi_keys::kUp) + testing::ansi_keys::kUp;
    console().type(keys);
    EXPECT_EQ(select_destination(), c.accepted ? kOk : kSelectionCancelled);
    EXPECT_EQ(shown(69, 62), !c.accepted);
    if (c.accepted) {
      EXPECT_EQ(console().terminal().text(22, 0, 19), "Printer 0 Selected.");
    }
    stop_print();
  }
}

TEST_F(PrinterDestinationTest, NoPageEndWithoutLinesAndNothingAfterACancel) {
  console().type("P\r\r");  // printer 0, opened by the selection
  ASSERT_EQ(select_destination(), 0);
  start_print();
  finish_report();
  stop_print();  // line on page 0: no page end
  EXPECT_EQ(read("LPT1.OUT"), "");
  console().type(testing::ansi_keys::kUp);
  EXPECT_EQ(select_destination(), kSelectionCancelled);
  EXPECT_EQ(print_destination(), 0);
  console().clear_output();
  start_print();
  print_set(1, 0, 'N');
  finish_report();
  EXPECT_EQ(read("LPT1.OUT"), "");
  EXPECT_EQ(console().output(), "");
}

// The end of a report on a printer names the printer, its device and where its output
// landed, with the pages; a report that failed says at which page.
TEST_F(PrinterDestinationTest, TheEndOfAReportNamesThePrinterAndWhereItPrinted) {
  const std::string printer = dir_.file("LPT1.OUT");
  struct Case {
    bool full;  // the printer's file system is full
    std::string keys;  // the destination, the printer, and the failure message's key
    std::string said;
  } cases[] = {
      {false, "P\r1\r", "Printed 1 page on printer 1, LPT1 (" + printer + ")"},
      {true, "P\r1\r\r", "Printing failed at page 1: printer 1, LPT1 (" + printer + ")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    console().type(c.keys);
    ASSERT_EQ(select_destination(), 0);
    if (c.full) fp().fail(Call::kWrite, 1, ENOSPC, true);
    start_print();
    print_set(1, 0, 'N');
    finish_report();
    stop_print();
    fp().clear_faults();
    EXPECT_EQ(console().terminal().text(23, 0, c.said.size() + 1), c.said + " ");
  }
}

TEST_F(PrinterDestinationTest, AuxPortStringsFrameTheLines) {
  std::snprintf(station_text(kStationAuxBefore), kStationStringSize, "{aux");
  std::snprintf(station_text(kStationAuxAfter), kStationStringSize, "aux}");
  console().type("A\r");
  ASSERT_EQ(select_destination(), 0);
  console().clear_output();
  start_print();
  print_set(1, 0, 'N');
  finish_report();
  EXPECT_EQ(console().output(), "{auxline      \r\naux}");
}

}  // namespace
}  // namespace qx
