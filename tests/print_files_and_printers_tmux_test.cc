// Print files and printers as a clerk meets them at the end of the check register on
// the sample company, in a real terminal (tmux): a print-file name is taken whole or
// refused with the reason and asked again (never cut), the printer number is one of
// those listed, the message line says where a report went, and two stations that
// print on printer 0 at once take turns on its file instead of mixing their lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/check_company.h"
#include "tests/support/register_output.h"
#include "tests/support/sample_installation.h"
#include "tests/support/tmux_session.h"

namespace qx {
namespace {

using testing::SampleInstallation;
using testing::TmuxSession;
using testing::type_entry;

constexpr const char* kRegisterMenu = "Select- Quit,Print:";
constexpr const char* kChecksMenu = "Select- Quit,Print,Reprint,Manual:";
constexpr const char* kDestination = "Select- Screen,Printer,Compressed,Aux Port,File";
constexpr const char* kRefused = "62E-Invalid entry - please try again";
constexpr int kFormLines = 33;

// The register of every check, from the menu up to the destination's question.
void register_up_to_destination(TmuxSession& s) {
  ASSERT_TRUE(s.wait_for_text(kRegisterMenu)) << s.screen_text();
  type_entry(s, "P");
  ASSERT_TRUE(s.wait_for_text("01  Check Register")) << s.screen_text();
  for (int field = 0; field < 8; ++field) type_entry(s, "");  // the layout and the options
  ASSERT_TRUE(s.wait_for_text(kDestination)) << s.screen_text();
}

// The message line once the report is printed and the menu is back.
std::string end_of_report(TmuxSession& s) {
  EXPECT_TRUE(s.wait_for_text_gone(kDestination, 20000)) << s.screen_text();
  EXPECT_TRUE(s.wait_for_text(kRegisterMenu, 20000)) << s.screen_text();
  std::string line = s.row(23);
  return line.substr(0, line.find_last_not_of(' ') + 1);  // the message's blanks
}

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Names typed at "File Name": each refused one is answered in a window that says why
// and names what it speaks of (a folder that is missing, a folder typed as the name,
// with the slash that completion adds or without it, a file name of 256 letters), and
// the name is asked for again; the name in a long
// folder and the name of 74 letters are written whole, each to the file of that name,
// and the message line says where the report went and how many pages it has.
TEST(PrintFileTerminalTest, NamesAreTakenWholeOrRefusedAndAskedAgain) {
  SampleInstallation company;
  ASSERT_TRUE(company.ok()) << company.why();
  const std::string folder = company.file("reports_for_the_payroll_office_2026/");
  std::filesystem::create_directory(folder);
  std::filesystem::create_directory(company.file("PAYROLL"));
  auto s = company.start({"QXPY0702.EXE", "QXPY1802.OVR"});
  register_up_to_destination(*s);
  type_entry(*s, "F");
  ASSERT_TRUE(s->wait_for_text("File Name")) << s->screen_text();

  struct Refusal {
    std::string typed, said, named;
  } refusals[] = {
      {company.file("missing/REGISTER.TXT"), "The folder of this file name does not exist:",
       company.file("missing/")},
      {folder, "A folder, not a file:", "reports_for_the_payroll"},
      {company.file("PAYROLL"), "A folder, not a file:", company.file("PAYROLL")},
      {company.file(std::string(256, 'B')), "The name is longer than the system can open:",
       std::string(40, 'B')},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.typed);
    type_entry(*s, r.typed);
    ASSERT_TRUE(s->wait_for_text(r.said)) << s->screen_text();
    EXPECT_NE(s->screen_text().find(r.named), std::string::npos) << s->screen_text();
    type_entry(*s, "");  // the window's key
    ASSERT_TRUE(s->wait_for_text_gone(r.said)) << s->screen_text();
    EXPECT_NE(s->row(22).find("File Name"), std::string::npos) << s->screen_text();
  }
  EXPECT_FALSE(std::filesystem::exists(company.file("missing")));

  type_entry(*s, folder + "REGISTER.TXT");
  std::string said = end_of_report(*s);
  const std::string text = testing::read_file(folder + "REGISTER.TXT");
  const testing::RegisterOutput printed = testing::read_register(text);
  EXPECT_TRUE(printed.summary);
  // The path is longer than the line: it is shown by its end.
  EXPECT_EQ(said.rfind("Printed " + std::to_string(printed.pages) + " pages to ...", 0), 0u)
      << said;
  EXPECT_TRUE(ends_with(said, "reports_for_the_payroll_office_2026/REGISTER.TXT")) << said;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                          std::filesystem::directory_iterator()),
            1);

  // 70 letters and ".TXT", without a folder: in the installation's folder, whole.
  const std::string letters = std::string(70, 'A') + ".TXT";
  register_up_to_destination(*s);
  type_entry(*s, "F");
  ASSERT_TRUE(s->wait_for_text("File Name")) << s->screen_text();
  type_entry(*s, letters);
  said = end_of_report(*s);
  EXPECT_EQ(testing::read_file(company.file(letters)), text);
  EXPECT_EQ(said.rfind("Printed " + std::to_string(printed.pages) + " pages to ", 0), 0u) << said;
  EXPECT_TRUE(ends_with(said, std::string(40, 'A') + ".TXT")) << said;
}

// "Printer No." takes only a listed printer: a letter and a number past the highest get
// message 62 and the question again. Printer 0 prints to LPT1.PRN in the installation's
// folder, and the message line names the printer, its device, that file and the pages.
TEST(PrinterTerminalTest, OnlyAListedNumberIsTakenAndTheEndSaysWhereItPrinted) {
  SampleInstallation company;
  ASSERT_TRUE(company.ok()) << company.why();
  auto s = company.start({"QXPY0702.EXE", "QXPY1802.OVR"});
  register_up_to_destination(*s);
  type_entry(*s, "P");
  ASSERT_TRUE(s->wait_for_text("Printer No. __ (0-5)")) << s->screen_text();
  for (const char* typed : {"A", "9", "0X"}) {
    SCOPED_TRACE(typed);
    type_entry(*s, typed);
    EXPECT_NE(s->row(23).find(kRefused), std::string::npos) << s->screen_text();
    EXPECT_NE(s->row(22).find("Printer No."), std::string::npos) << s->screen_text();
  }
  EXPECT_FALSE(std::filesystem::exists(company.file("LPT1.PRN")));
  type_entry(*s, "0");
  const std::string said = end_of_report(*s);
  const testing::RegisterOutput printed =
      testing::read_register(testing::read_file(company.file("LPT1.PRN")));
  EXPECT_TRUE(printed.summary);
  EXPECT_EQ(said, "Printed " + std::to_string(printed.pages) + " pages on printer 0, LPT1 (" +
                      company.file("LPT1.PRN") + ")");
}

// Console 0 runs the checks on printer 0 and stops at the alignment question, its job
// open; console 1 asks for printer 0 for the register meanwhile and is told that the
// printer is not attached, and waits. Once the checks are printed the register follows:
// LPT1.PRN holds every check form whole, then the register, nothing mixed.
TEST(PrinterTerminalTest, TwoStationsOnPrinterZeroTakeTurns) {
  SampleInstallation company;
  ASSERT_TRUE(company.ok()) << company.why();
  auto checks = company.start({"QXPY0602.EXE", "QXPY1702.OVR"});
  ASSERT_TRUE(checks->wait_for_text(kChecksMenu)) << checks->screen_text();
  type_entry(*checks, "P");
  for (int field = 0; field < 11; ++field) type_entry(*checks, "");  // the layout, screen 4
  type_entry(*checks, "501001");
  type_entry(*checks, "");
  ASSERT_TRUE(checks->wait_for_text(kDestination)) << checks->screen_text();
  type_entry(*checks, "P");
  type_entry(*checks, "0");
  ASSERT_TRUE(checks->wait_for_text("Alignment Correct")) << checks->screen_text();

  auto report = company.start({"QXPY0702.EXE", "QXPY1802.OVR"}, {"TERMNO=1"});
  register_up_to_destination(*report);
  type_entry(*report, "P");
  ASSERT_TRUE(report->wait_for_text("Printer No.")) << report->screen_text();
  type_entry(*report, "0");
  ASSERT_TRUE(report->wait_for_text("Printer not attached or not ready")) << report->screen_text();
  type_entry(*report, "");  // the message's key
  ASSERT_TRUE(report->wait_for_text("Do You Want To Wait")) << report->screen_text();
  type_entry(*report, "Y");
  // Still waiting while the checks' job is open.
  report->wait_for_settle(300);
  EXPECT_EQ(report->screen_text().find("Printer 0 Selected."), std::string::npos)
      << report->screen_text();

  type_entry(*checks, "Y");
  ASSERT_TRUE(checks->wait_for_text_gone("Alignment Correct")) << checks->screen_text();
  ASSERT_TRUE(checks->wait_for_text(kChecksMenu, 20000)) << checks->screen_text();
  const std::string said = end_of_report(*report);
  EXPECT_EQ(said.rfind("Printed ", 0), 0u) << said;

  const std::string text = testing::read_file(company.file("LPT1.PRN"));
  const size_t heading = text.find("CHECK REGISTER");
  ASSERT_NE(heading, std::string::npos) << text;
  const size_t register_start = text.rfind("\r\n", heading) + 2;
  const std::string forms_part = text.substr(0, register_start);
  const std::vector<testing::PrintedForm> forms = testing::read_check_forms(forms_part);
  ASSERT_GT(forms.size(), 1u);
  size_t lines = 0;
  for (size_t at = forms_part.find("\r\n"); at != std::string::npos;
       at = forms_part.find("\r\n", at + 2)) {
    ++lines;
  }
  EXPECT_EQ(lines, forms.size() * kFormLines);
  for (size_t k = 0; k < forms.size(); ++k) {
    EXPECT_EQ(forms[k].number, std::to_string(501001 + k)) << k;
  }
  const testing::RegisterOutput printed = testing::read_register(text.substr(register_start));
  EXPECT_TRUE(printed.summary);
  EXPECT_GT(printed.listed, 100);
}

}  // namespace
}  // namespace qx
