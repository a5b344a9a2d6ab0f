// Start-up, menus, the abort prompt and chaining through a real executable in a real
// terminal (tmux). The probe program (start_up_probe) runs as QXPY51 of QXPY0602.EXE in
// a fresh installation directory whose QAVIKC.EXE is a stand-in that records the
// arguments it was started with, so every chain can be followed to the launcher.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ansi_station.h"
#include "tests/support/child_process.h"
#include "tests/support/data_files.h"
#include "tests/support/installation_files.h"
#include "tests/support/shown_messages.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"

namespace qx {
namespace {

using testing::TmuxSession;

constexpr int kConsole = 3;
const char* const kCtrlZ = "C-z";

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// An installation in a fresh directory: the station of console 3, the messages, the
// applications table (module QXPY in company 01), the company file and the path table
// (entry 3 the directory pay/, entry 4 menus/).
class Installation {
 public:
  explicit Installation(std::map<int, uint8_t> locations = {{0, 1}, {1, 1}, {23, 1}, {51, 1}}) {
    mkdir((dir_.path() + "progs").c_str(), 0755);
    testing::write_station_file(dir_.file("UTCONFIG.DAT"), kConsole,
                                testing::ansi_station_record());
    testing::write_file(dir_.file("UTMESSAG.DAT"), testing::numbered_message_file(450));
    testing::write_file(dir_.file("UTAPPLTB.DAT"),
                        testing::applications_table_file({{"QXPY", "01"}}));
    set_locations(locations);
    testing::write_file(dir_.file("UTPATHTB.DAT"),
                        testing::path_table_file({"", "", dir_.file("pay/"), dir_.file("menus/")}));
    testing::write_file(dir_.file("QAVIKC.EXE"),
                        "#!/bin/sh\nprintf '%s\\n' \"$@\" > launcher.args\n");
    chmod(dir_.file("QAVIKC.EXE").c_str(), 0755);
  }
  void set_locations(const std::map<int, uint8_t>& locations) {
    testing::write_file(dir_.file("QXPY01DS.DAT"),
                        testing::company_file({.name = "Acme Payroll", .locations = locations}));
  }
  const testing::TempDir& dir() const { return dir_; }
  std::string file(const std::string& name) const { return dir_.file(name); }

  // The probe in tmux, with the probe's own variables ("QX_PROBE_TYPE=1", ...).
  std::unique_ptr<TmuxSession> start(const std::vector<std::string>& probe_env = {},
                                     int termno = kConsole) const {
    TmuxSession::Options o;
    o.directory = dir_.path();
    o.env = {"AUSER=" + dir_.path(), "AFILES=" + dir_.path(), "APROGS=" + dir_.file("progs/"),
             "TERMNO=" + std::to_string(termno)};
    o.env.insert(o.env.end(), probe_env.begin(), probe_env.end());
    return std::make_unique<TmuxSession>(
        std::vector<std::string>{testing::built_program("tests/start_up_probe"), "QXPY5102.OVR"},
        o);
  }
  // What the launcher stand-in was started with: the executable and the overlay.
  std::vector<std::string> launched(TmuxSession& s) const {
    s.wait_for_exit();
    return lines_of(testing::read_file(dir_.file("launcher.args")));
  }

 private:
  testing::TempDir dir_;
};

bool menu_shown(TmuxSession& s) { return s.wait_for_text("Select- Quit,"); }

// Types a selection and waits for the screen to settle.
void select(TmuxSession& s, const std::string& typed) {
  s.send_text(typed);
  s.send_keys({"Enter"});
  s.wait_for_settle(150);
}

// Row `r` from `column`, as long as `text`, once the row shows `text` (a key's answer
// may take a moment to be drawn).
std::string row_part(TmuxSession& s, int r, size_t column, const std::string& text) {
  s.wait_for_text_in_row(r, text);
  return s.row(r).substr(column, text.size());
}

// The key the probe waits for after a menu returned.
void go_on(TmuxSession& s) {
  s.send_keys({"Space"});
  s.wait_for_settle(100);
}

TEST(MenuTerminalTest, SelectionsThatStayInTheMenu) {
  Installation inst;
  auto s = inst.start();
  ASSERT_TRUE(s->started());
  ASSERT_TRUE(menu_shown(*s)) << s->screen_text();
  EXPECT_EQ(s->row(22).substr(0, 50), "Select- Quit,Print,Reprint,Manual:_______________ ");
  // The header: product title from the company descriptor, module, number, version,
  // working date; the centred title and company; the rule with F1=Help.
  EXPECT_EQ(s->row(0).substr(0, 18), "Varnolite+ Payroll");
  EXPECT_EQ(s->row(0).substr(55, 25), "Ver.QXPY51:02.01 01.15.26");
  EXPECT_EQ(s->row(0).substr(33, 14), "Start-up Probe");
  EXPECT_NE(s->row(1).find(" 01-Acme Payroll "), std::string::npos);
  EXPECT_EQ(s->row(1).find("Console:"), std::string::npos);
  EXPECT_EQ(s->row(21).substr(0, 12), "-----F1=Help");

  struct Case {
    const char* typed;
    const char* row5;   // the result row afterwards
    const char* row22;  // the start of row 22 afterwards
  } cases[] = {
      {"R", "Result 2 (run 1)", "Reprint Selected."},
      {"P", "Result 1 (run 2)", "Print Selected."},
      {"PR", "Result 1 (run 3)", "Print Selected."},
      {"P123", "Result 1 (run 3)", "Select- Quit,"},  // above 99: the menu again
      {"P1234", "Result 1 (run 3)", "Select- Quit,"},
      {"PAB", "Result 1 (run 3)", "Select- Quit,"},   // no form fits
      {"X", "Result 1 (run 3)", "Select- Quit,"},
      {"m", "Result 3 (run 4)", "Manual Selected."},  // typed in upper case
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    select(*s, c.typed);
    EXPECT_EQ(row_part(*s, 5, 2, c.row5), c.row5) << s->screen_text();
    EXPECT_EQ(row_part(*s, 22, 0, c.row22), c.row22);
    if (std::strstr(c.row22, "Selected.")) go_on(*s);
  }
  select(*s, "#");
  EXPECT_EQ(row_part(*s, 23, 0, "Please Enter A Number From The Above Men"),
            "Please Enter A Number From The Above Men");
  EXPECT_EQ(testing::read_file(inst.file("launcher.args")), "");
}

TEST(MenuTerminalTest, LongPromptsNumbersAndQuitInSubMenus) {
  Installation inst;
  auto s = inst.start({"QX_PROBE_TYPE=1", "QX_PROBE_ITEMS=Employees,Deductions,Earnings,Summary,"
                                          "Distribution,#"});
  ASSERT_TRUE(menu_shown(*s)) << s->screen_text();
  std::string full = "Select- Quit,Employees,Deductions,Earnings,Summary,Distribution,#:";
  EXPECT_EQ(s->row(22).substr(0, 65), full.substr(0, 64) + "_");  // cut, no colon
  select(*s, "5");
  EXPECT_TRUE(s->wait_for_text_in_row(5, "Result 11 (run 1)")) << s->screen_text();
  go_on(*s);
  select(*s, "150");
  EXPECT_NE(s->row(5).find("Result 11 (run 1)"), std::string::npos);
  select(*s, "Q");
  EXPECT_TRUE(s->wait_for_text_in_row(5, "Result 0 (run 2)")) << s->screen_text();
  EXPECT_EQ(row_part(*s, 22, 0, "Quit Selected."), "Quit Selected.");
  s.reset();  // the console is free for the next station

  auto closed = inst.start({"QX_PROBE_TYPE=3"});
  ASSERT_TRUE(menu_shown(*closed));
  select(*closed, "P23");  // a closed sub-menu refuses program jumps
  closed->wait_for_text_in_row(23, ":21/413");
  EXPECT_TRUE(testing::message_shown(closed->row(23), 21, 413)) << closed->screen_text();
  select(*closed, "Q");
  EXPECT_TRUE(closed->wait_for_text_in_row(5, "Result 0 (run 1)")) << closed->screen_text();
}

TEST(MenuTerminalTest, SelectionsThatChain) {
  struct Case {
    std::vector<std::string> env;
    std::vector<std::string> keys;  // tmux key names; text is typed as it stands
    std::vector<std::string> launched;
  } cases[] = {
      {{}, {"P23", "Enter"}, {"QXPY0702.EXE", "QXPY2302.OVR"}},
      {{}, {"PUTIL02", "Enter"}, {"UTIL0002.EXE", "UTIL0202.OVR"}},
      {{}, {"PUTIL", "Enter"}, {"UTIL0002.EXE", "UTIL0002.OVR"}},
      {{}, {"P1X", "Enter"}, {"QXPY0002.EXE", "QXPY0102.OVR"}},
      {{}, {"Q", "Enter"}, {"QXPY0002.EXE", "QXPY0002.OVR"}},
      {{"QX_PROBE_TYPE=2", "QX_PROBE_NUMBER=0"}, {"Q", "Enter"}, {"QAVIK.EXE", "QAVIK.OVR"}},
      // The abort prompt (Ctrl-Z in the menu's field): a key it does not know rings the
      // bell and asks again, A goes back to the field; P and M chain.
      // (F1 is one key there, though its bytes end in P.)
      {{}, {kCtrlZ, "x", "F1", "a", kCtrlZ, "m"}, {"QXPY0002.EXE", "QXPY0002.OVR"}},
      {{}, {kCtrlZ, "P"}, {"QAVIK.EXE", "QAVIK.OVR"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.front() + " " + c.keys.back());
    Installation inst;
    auto s = inst.start(c.env);
    ASSERT_TRUE(menu_shown(*s)) << s->screen_text();
    for (const std::string& k : c.keys) {
      if (k.size() > 1 && k != "Enter" && k != kCtrlZ && k != "F1") {
        s->send_text(k);
      } else {
        s->send_keys({k});
      }
      s->wait_for_settle(100);
      if (k == kCtrlZ) {
        EXPECT_EQ(row_part(*s, 23, 0, "Abort exit, Quit, Product menu, Module menu:_"),
                  "Abort exit, Quit, Product menu, Module menu:_")
            << s->screen_text();
      }
    }
    EXPECT_EQ(inst.launched(*s), c.launched) << s->screen_text();
  }
}

TEST(MenuTerminalTest, AbortPromptQuitEndsTheExecutable) {
  Installation inst;
  auto s = inst.start();
  ASSERT_TRUE(menu_shown(*s));
  s->send_keys({kCtrlZ});
  ASSERT_TRUE(s->wait_for_text("Abort exit"));
  s->send_keys({"q"});
  EXPECT_EQ(s->wait_for_exit(), 0);
  EXPECT_EQ(testing::read_file(inst.file("launcher.args")), "");
}

TEST(ChainTerminalTest, ReferencesReachTheLauncher) {
  struct Case {
    const char* reference;
    std::map<int, uint8_t> locations;
    std::vector<std::string> launched;  // "DIR/" stands for the installation directory
  } cases[] = {
      {"mainmenu", {{51, 1}}, {"QAVIK.EXE", "QAVIK.OVR"}},
      {"P18", {{51, 1}, {18, 3}}, {"DIR/pay/QXPY0702.EXE", "DIR/pay/QXPY1802.OVR"}},
      {"PUTIL02", {{51, 1}}, {"UTIL0002.EXE", "UTIL0202.OVR"}},
      {"PQXPY25", {{51, 1}, {0, 4}}, {"DIR/menus/QXPY0002.EXE", "DIR/menus/QXPY0002.OVR"}},
      {"PQXPY25", {{51, 1}}, {"QAVIK.EXE", "QAVIK.OVR"}},
      {"PAVIK05", {{51, 1}}, {"AVIK0002.EXE", "AVIK0502.OVR"}},
      {"P00", {{51, 1}, {18, 3}}, {"QAVIK.EXE", "QAVIK.OVR"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    Installation inst(c.locations);
    auto s = inst.start({std::string("QX_PROBE_CHAIN=") + c.reference});
    std::vector<std::string> expected;
    for (const std::string& a : c.launched) {
      expected.push_back(a.starts_with("DIR/") ? inst.dir().path() + a.substr(4) : a);
    }
    EXPECT_EQ(inst.launched(*s), expected) << s->screen_text();
  }
}

TEST(StartUpTerminalTest, LockedConfigurationWaitsUntilReleasedOrQuit) {
  for (bool quit : {false, true}) {
    SCOPED_TRACE(quit ? "Q quits" : "released");
    Installation inst;
    testing::ChildProcess holder(testing::built_program("tests/lock_holder"),
                                 {inst.file("UTCONFIG.DAT"), "1"});
    ASSERT_TRUE(holder.wait_for_line("ready"));
    auto s = inst.start();
    ASSERT_TRUE(s->wait_for_text("Press 'Q' to Quit")) << s->screen_text();
    EXPECT_NE(s->screen_text().find("The UTCONFIG.DAT file is locked. Another station may be"),
              std::string::npos);
    if (quit) {
      s->send_keys({"Q"});
      EXPECT_EQ(s->wait_for_exit(), 0);
    } else {
      s->send_keys({"x"});  // any other key goes on waiting
      s->wait_for_settle(300);
      EXPECT_FALSE(s->wait_for_text("Select- Quit,", 100));
      holder.finish();
      EXPECT_TRUE(menu_shown(*s)) << s->screen_text();
    }
    holder.finish();
  }
}

// One running station per console: a second station on the same console number
// (also one that TERMNO names modulo 32) is refused at start-up with a message
// naming the console, for as long as the first one runs, also after the first one
// has handed over to the launcher, which replaces it.
TEST(StartUpTerminalTest, ASecondStationOnAConsoleInUseIsRefused) {
  Installation inst;
  // A launcher that stays, as the executable it would start does.
  testing::write_file(inst.file("QAVIKC.EXE"),
                      "#!/bin/sh\necho launched > launcher.args\nexec sleep 30\n");
  auto refused = [&inst](int termno) {
    auto s = inst.start({}, termno);
    bool said = s->wait_for_text("Console 3 is in use by another station.");
    EXPECT_TRUE(said) << s->screen_text();
    EXPECT_EQ(s->wait_for_exit(), 1);  // a start-up that cannot go on
  };
  auto first = inst.start();
  ASSERT_TRUE(menu_shown(*first)) << first->screen_text();
  refused(kConsole);
  refused(kConsole + 32);
  select(*first, "P23");  // to group 07, through the launcher
  for (int i = 0; i < 500 && testing::read_file(inst.file("launcher.args")).empty(); ++i) {
    usleep(20000);
  }
  ASSERT_EQ(testing::read_file(inst.file("launcher.args")), "launched\n");
  refused(kConsole);
  // Once the first station has ended (the session waits for its processes to go), the
  // console is free again.
  first.reset();
  auto next = inst.start();
  EXPECT_TRUE(menu_shown(*next)) << next->screen_text();
}

TEST(StartUpTerminalTest, MissingStationGoesToUtilityProgram2) {
  Installation inst;
  std::remove(inst.file("UTCONFIG.DAT").c_str());
  auto s = inst.start();
  EXPECT_EQ(inst.launched(*s), (std::vector<std::string>{"UTIL0002.EXE", "UTIL0202.OVR"}));
}

}  // namespace
}  // namespace qx
