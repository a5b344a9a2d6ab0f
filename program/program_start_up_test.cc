// The program start-up on real files: the station record, the working date, the
// company of the console, the authorization prompt and the company descriptor.
#include "program/program_start_up.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "program/dispatcher.h"
#include "report/print_state.h"
#include "services/console_state.h"
#include "services/message_line.h"
#include "services/messages.h"
#include "services/program_context.h"
#include "services/station_record.h"
#include "tests/support/ansi_station.h"
#include "tests/support/console_harness.h"
#include "tests/support/data_files.h"
#include "tests/support/installation_files.h"
#include "tests/support/shown_messages.h"
#include "tests/support/temp_dir.h"

namespace qx {
namespace {

using testing::ConsoleHarness;

// Gives each test a temporary folder that serves as both AUSER and AFILES, and a clock fixed at 22
// December 2026. SetUp writes no UTCONFIG.DAT or company file, so a test that needs one writes its
// own. dir_ is declared before h_ and so outlives it.
class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fp().set_env("AUSER", dir_.path().c_str());
    fp().set_env("AFILES", dir_.path().c_str());
    fp().set_local_time({2026, 12, 22, 9, 30, 0});
    reset_start_up_for_testing();
    set_program_context("Print Checks", "QXPY", "02.01", 17);
    std::strcpy(program_context().company, "01");
    write("UTMESSAG.DAT", testing::numbered_message_file(200));
    write("UTAPPLTB.DAT", testing::applications_table_file({{"QXPY", "01"}}));
    write("UTPATHTB.DAT", testing::path_table_file({""}));
    set_next_program_name("");
  }
  FaultPlatform& fp() { return h_.fault_platform(); }
  void write(const std::string& name, const std::string& bytes) {
    testing::write_file(dir_.file(name), bytes);
  }
  bool shown(int location, int number) const {
    return testing::message_shown(h_.output(), location, number);
  }
  // Runs `f`; the next-program name when it chained, "" when it returned.
  template <typename F>
  std::string chained(F f) {
    // Chaining ends a program by throwing ReturnToDispatcher, with the next name set beforehand.
    // ProcessExit is not caught here, so a fatal exit fails the test instead of passing for a
    // chain.
    try {
      f();
    } catch (const ReturnToDispatcher&) {
      return next_program_name();
    }
    return "";
  }

  testing::TempDir dir_;
  ConsoleHarness h_;
};

// Each case stores one code for a program or function number, types a reply and checks the status.
// The code field is 16 bits wide but is compared with the whole typed value: 66770 is 65536 + 1234
// and must not match 1234, while 40000 is stored as -25536 and must still match.
TEST_F(StartUpTest, AuthorizationCodes) {
  struct Case {
    const char* name;
    int16_t number;
    int16_t code;
    const char* typed;
    Status result;
    const char* row22;  // the prompt line afterwards, or null
  } cases[] = {
      {"no code asked", 17, 0, "", kOk, nullptr},
      {"leading zeros", 17, 123, "00123\r", kOk, nullptr},
      {"wrong code", 17, 123, "124\r", kWrongAuthorization, nullptr},
      // The typed text is digits only, its whole value the code: nothing after the
      // digits, nothing empty, no value that wraps past 65535 onto the code.
      {"letter after the digits", 17, 1234, "1234X\r", kWrongAuthorization, nullptr},
      {"letter before the digits", 17, 1234, "X1234\r", kWrongAuthorization, nullptr},
      {"blank inside", 17, 1234, "12 34\r", kWrongAuthorization, nullptr},
      {"nothing typed", 17, 1234, "\r", kWrongAuthorization, nullptr},
      {"65536 past the code", 17, 1234, "66770\r", kWrongAuthorization, nullptr},
      {"65536 past zero", 17, 1, "65537\r", kWrongAuthorization, nullptr},
      {"a code above 32767", 17, static_cast<int16_t>(40000), "40000\r", kOk, nullptr},
      {"the largest code", 17, static_cast<int16_t>(65535), "65535\r", kOk, nullptr},
      {"sixth character not stored", 17, 12345, "123456\r", kOk, nullptr},
      {"function", 103, 77, "77\r", kOk, "Reprint Selected."},
      {"above the functions", 105, 0, "", kWrongAuthorization, nullptr},
  };
  // The output is cleared for each case, so the search for the prompt sees this case alone. Number
  // 105 is refused without a prompt.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write("QXPY01DS.DAT", testing::company_file({.codes = {{c.number, c.code}}}));
    h_.clear_output();
    h_.type(c.typed);
    EXPECT_EQ(authorization("QXPY", "01", c.number), c.result);
    std::string out = h_.output();
    bool asked = c.code != 0;
    EXPECT_EQ(out.find("Authorization For") != std::string::npos, asked) << out;
    if (c.row22) {
      EXPECT_EQ(h_.terminal().text(22, 0, 17), c.row22);
    }
  }
  // Each typed character shows as an X after the prompt; the sixth only beeps.
  write("QXPY01DS.DAT", testing::company_file({.codes = {{17, 5}}}));
  h_.clear_output();
  h_.type("999999");  // no Enter: the script ends while the prompt still waits
  EXPECT_THROW(ignore_status(authorization("QXPY", "01", 17)), ProcessExit);
  std::string prompt = "Enter Company 01's Authorization For Program QXPY17:";
  std::string out = h_.output();
  testing::TerminalModel t;
  // Only the output before the SIGNAL text is played, since what the exit prints could disturb the
  // prompt row.
  t.play(out.substr(0, out.find("\r\n  SIGNAL")));
  // Reads six cells after the prompt: five X's and a blank, which shows that the sixth 9 left no
  // mark.
  EXPECT_EQ(t.text(22, 0, prompt.size() + 6), prompt + "XXXXX ");
  EXPECT_GE(t.bells(), 1);
  // After five characters every further key beeps, a special key too.
  h_.clear_output();
  h_.type(std::string("99999") + testing::ansi_keys::kDown);
  EXPECT_THROW(ignore_status(authorization("QXPY", "01", 17)), ProcessExit);
  out = h_.output();
  testing::TerminalModel after_special;
  after_special.play(out.substr(0, out.find("\r\n  SIGNAL")));
  // The down key arrives as a sequence of several bytes but must count as one key, hence exactly
  // one bell after the five accepted digits.
  EXPECT_EQ(after_special.bells(), 1);
}

// The same missing file is met twice: authorization returns 66 itself, and check_authorization
// turns it into message 66 and a chain to P00. The console must already be in full-screen mode
// here, or load_station_record would hand over to UTIL0202.OVR for want of UTCONFIG.DAT.
TEST_F(StartUpTest, MissingCompanyFileRefusesTheProgram) {
  EXPECT_EQ(authorization("QXPY", "01", 17), 66);
  // In the start-up: message 66, then the module menu (program 00 is not installed
  // without a company file; it is taken from the current directory).
  std::string next = chained([] { program_start_up(); });
  EXPECT_EQ(next, "QXPY0002.OVR");
  EXPECT_TRUE(shown(0, 66));
}

// Program 17 has code 9 and the reply is 8. The name expected is made of module QXPY, program 00
// and sub-number 02, so the refused program ends in its own module's menu.
TEST_F(StartUpTest, WrongCodeShowsMessage22AndGoesToTheModuleMenu) {
  write("QXPY01DS.DAT", testing::company_file({.locations = {{0, 1}}, .codes = {{17, 9}}}));
  h_.type("8\r");
  EXPECT_EQ(chained([] { program_start_up(); }), "QXPY0002.OVR");
  EXPECT_TRUE(shown(0, 22));
}

TEST_F(StartUpTest, EmptyWorkingDateIsReplacedByTodayInTheConfiguration) {
  std::string station = testing::ansi_station_record();
  std::memset(&station[kStationWorkingDate], 0, 18);
  std::memcpy(&station[kStationWorkingDate], "00/00/00", 8);
  std::memcpy(&station[kStationLastUpdate], "00/00/00", 8);
  testing::write_station_file(dir_.file("UTCONFIG.DAT"), 0, station);
  // load_station_record returns at once in full-screen mode, so the record in memory is set here
  // to match the file.
  std::memcpy(station_record(), station.data(), kStationRecordSize);
  write("QXPY01DS.DAT", testing::company_file({.name = "Acme Payroll"}));
  program_start_up();
  std::string file = testing::read_file(dir_.file("UTCONFIG.DAT"));
  // Console 0 owns record 1, which starts at byte 810; the size of 1620 shows that the write added
  // nothing to the file.
  ASSERT_EQ(file.size(), 2u * kStationRecordSize);
  std::string record = file.substr(kStationRecordSize);
  EXPECT_EQ(std::string(record.c_str() + kStationWorkingDate), "12.22.26");
  EXPECT_EQ(std::string(record.c_str() + kStationLastUpdate), "12.22.26");
  EXPECT_EQ(record.substr(0, kStationWorkingDate), station.substr(0, kStationWorkingDate));
  EXPECT_STREQ(station_text(kStationWorkingDate), "12.22.26");
  EXPECT_STREQ(company_name(), "Acme Payroll");
  EXPECT_STREQ(program_context().company, "01");
}

// Sets up what an earlier program could leave behind: a destination, handle 7 and a file name. The
// start-up must clear all three through reset_print_state, with the handle going to -1.
TEST_F(StartUpTest, EveryProgramStartsWithoutDestinationOrPrintFile) {
  write("QXPY01DS.DAT", testing::company_file({.name = "Acme Payroll"}));
  print_destination() = kToFile;
  print_file_handle() = 7;
  std::memcpy(print_state().print_file_name, "OLD.PRN", 8);
  program_start_up();
  EXPECT_EQ(print_destination(), 0);
  EXPECT_EQ(print_file_handle(), -1);
  EXPECT_STREQ(print_state().print_file_name, "");
}

// Runs load_station_record in line mode against a missing file, an undefined station and a
// truncated record. The first two hand over without a message; a failed read shows message 50 at a
// location equal to its status, so 300 of 810 bytes give status 5 and location 5.
TEST_F(StartUpTest, StationThatCannotBeLoadedGoesToUtilityProgram2) {
  std::string defined = testing::ansi_station_record();
  std::string undefined = defined;
  std::memcpy(&undefined[0], "          \0", 11);
  struct Case {
    const char* name;
    std::string file;  // "" for no file
    int message_location;  // message 50 at this location, 0 for none
  } cases[] = {
      {"no UTCONFIG.DAT", "", 0},
      {"undefined station", std::string(kStationRecordSize, '\0') + undefined, 0},
      {"truncated record", std::string(kStationRecordSize, '\0') + defined.substr(0, 300), 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(dir_.file("UTCONFIG.DAT").c_str());
    if (!c.file.empty()) write("UTCONFIG.DAT", c.file);
    console_state().full_screen = 0;
    message_line_flag() = 0;
    h_.clear_output();
    h_.type("\r");  // the key the line-mode message waits for
    EXPECT_EQ(chained([] { load_station_record(); }), "UTIL0202.OVR");
    EXPECT_EQ(c.message_location != 0, shown(c.message_location, 50)) << h_.output();
    // set_up_station_console is reached only with a usable record, so the console must still be in
    // line mode.
    EXPECT_EQ(console_state().full_screen, 0);
  }
}

// The company starts as xx to show that a failure leaves it alone: program_start_up ignores the
// status and goes on with the company it had. In the first case QXPY's entry holds 09, and 04 for
// console 0, which is the one that gets 04.
TEST_F(StartUpTest, CompanyForConsole) {
  struct Case {
    const char* name;
    std::string table;  // "" for no file
    uint8_t program;
    const char* company;  // afterwards
    Status result;
    int message;  // at location 91, 0 for none
  } cases[] = {
      {"found", testing::applications_table_file({{"QXBU", "03"}, {"QXPY", "09", {{0, "04"}}}}), 17,
       "04", kOk, 0},
      {"no entry", testing::applications_table_file({{"QXBU", "03"}}), 17, "xx", kNoCompany, 25},
      {"no entry, module menu", testing::applications_table_file({{"QXBU", "03"}}), 0, "xx",
       kNoCompany, 0},
      {"no table", "", 17, "xx", kNoCompany, 25},
      {"count beyond the end", testing::applications_table_file({{"QXBU", "03"}}, 99), 17, "xx",
       5, 5},
      {"truncated header", std::string(9, '\0'), 17, "xx", 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(dir_.file("UTAPPLTB.DAT").c_str());
    if (!c.table.empty()) write("UTAPPLTB.DAT", c.table);
    program_context().program_number = c.program;
    message_line_flag() = 0;
    h_.clear_output();
    h_.type("\r\r");
    char company[3] = "xx";
    EXPECT_EQ(company_for_console("QXPY", company), c.result);
    EXPECT_STREQ(company, c.company);
    for (int n : {1, 5, 25}) EXPECT_EQ(shown(91, n), n == c.message) << n;
  }
}

// UTIL and company 00 succeed though no company file has been written, while QXPY 01 needs
// QXPY01DS.DAT and gives kNotFound without it.
TEST_F(StartUpTest, CompanyDescriptor) {
  EXPECT_EQ(load_company_descriptor("UTIL", "01"), kOk);
  EXPECT_STREQ(company_name(), "Vexar Systems, Inc.");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(company_descriptor()), 2), "00");
  EXPECT_EQ(load_company_descriptor("QXPY", "00"), kOk);
  EXPECT_STREQ(company_name(), "");
  EXPECT_EQ(load_company_descriptor("QXPY", "01"), kNotFound);
  EXPECT_STREQ(company_name(), "");
  std::string file = testing::company_file({});
  // The name starts at byte 3, and 3 + 213 = 216 fills the record without a NUL; company_name must
  // still yield a string that ends there.
  std::memset(&file[3], 'N', 213);  // a name that fills the record, with no end
  write("QXPY01DS.DAT", file);
  EXPECT_EQ(load_company_descriptor("QXPY", "01"), kOk);
  EXPECT_EQ(std::strlen(company_name()), 213u);  // held within the 216-byte record
}

}  // namespace
}  // namespace qx
