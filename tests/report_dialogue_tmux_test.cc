// The print destination dialogue and a dialogue of two forms in a real terminal
// (tmux, 80 x 25).
#include <gtest/gtest.h>

#include <string>

#include "data/layout_item.h"
#include "tests/support/layout_files.h"
#include "tests/support/shown_messages.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"

namespace qx {
namespace {

using testing::TmuxSession;

// Each test runs the demo program in a tmux session over data files that SetUp writes to a fresh
// directory. The tests send keys, wait for a text or a cursor row, then compare parts of screen
// rows and the exit code. The waits matter: the program draws in its own time, so a row read
// straight after a key could still show the old screen.
class ReportDialogueTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::write_file(dir_.file("UTMESSAG.DAT"), testing::numbered_message_file());
    // Stations and printers: the printer records (33 on) with the mode strings.
    std::string config(40 * 810, '\0');
    // Records are 810 bytes, and the mode strings start at byte 25 of a printer record, 15 bytes
    // apart. Mode 7 of record 33 is therefore at 33 * 810 + 25 + 105 = 26860. The replacement is
    // as long as what it replaces, so later records keep their places.
    config.replace(33 * 810 + 25 + 15 * 7, 3, "M7+");
    testing::write_file(dir_.file("UTCONFIG.DAT"), config);
  }
  TmuxSession::Options options() const {
    TmuxSession::Options o;
    o.env = {"AUSER=" + dir_.path(), "AFILES=" + dir_.path(),
             "QXPRINTER_LPT1=" + dir_.file("LPT1.OUT")};
    return o;
  }
  // Runs the destination dialogue up to its question.
  std::unique_ptr<TmuxSession> destination() {
    auto s = std::make_unique<TmuxSession>(
        std::vector<std::string>{QX_REPORT_DIALOGUE_DEMO, "destination"}, options());
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns void.
    // A failed start is reported here and the caller still gets a session.
    EXPECT_TRUE(s->started()) << "tmux did not start";
    EXPECT_TRUE(s->wait_for_text("Select- Screen,Printer")) << s->screen_text();
    return s;
  }
  // Belongs to the fixture, so it outlives the sessions, which are locals of the test bodies.
  testing::TempDir dir_;
};

TEST_F(ReportDialogueTerminalTest, EnterSelectsThePrinter) {
  auto s = destination();
  // The answer field stands just after the word "Mode", pre-filled with P.
  EXPECT_EQ(s->row(22).substr(0, 76),
            "Select- Screen,Printer,Compressed,Aux Port,File,Mode P (S,P,C,A,F,Mode(0-9))");
  s->send_keys({"Enter"});
  ASSERT_TRUE(s->wait_for_text("Printer No. __ (0-5)")) << s->screen_text();
  s->send_keys({"Enter"});  // an empty number is printer 0
  ASSERT_TRUE(s->wait_for_text("Result")) << s->screen_text();
  EXPECT_EQ(s->row(22).substr(0, 20), "Printer 0 Selected. ");
  // The compared part ends inside a word, so whatever follows the mode is left unchecked.
  EXPECT_EQ(s->row(3).substr(0, 34), "  Result 0: destination P mode 0 f");
  s->send_keys({"q"});
  EXPECT_EQ(s->wait_for_exit(), 0);
}

TEST_F(ReportDialogueTerminalTest, SevenSelectsPrintMode7) {
  auto s = destination();
  // The 7 replaces the pre-filled P. The result then reports destination C with mode 7, not P.
  s->send_keys({"7", "Enter"});
  ASSERT_TRUE(s->wait_for_text("Printer No.")) << s->screen_text();
  s->send_keys({"Enter"});
  ASSERT_TRUE(s->wait_for_text("Result")) << s->screen_text();
  EXPECT_EQ(s->row(22).substr(0, 27), "Printer 0 Selected Mode 7. ");
  EXPECT_EQ(s->row(3).substr(0, 34), "  Result 0: destination C mode 7 f");
  s->send_keys({"q"});
  EXPECT_EQ(s->wait_for_exit(), 0);
}

TEST_F(ReportDialogueTerminalTest, AnExistingFileIsKeptWithN) {
  testing::TempDir prints;  // print files lie outside AUSER and AFILES
  testing::write_file(prints.file("OLD.PRN"), "kept");
  auto s = destination();
  s->send_keys({"F", "Enter"});
  ASSERT_TRUE(s->wait_for_text("File Name")) << s->screen_text();
  s->send_text(prints.file("OLD.PRN"));
  s->send_keys({"Enter"});
  ASSERT_TRUE(s->wait_for_text("File already exists - Delete _ (Y/N)")) << s->screen_text();
  // N must lead back to the file name question and not on to a result.
  s->send_keys({"N", "Enter"});
  ASSERT_TRUE(s->wait_for_text("File Name")) << s->screen_text();
  s->send_keys({"Up"});  // back to the destination question
  ASSERT_TRUE(s->wait_for_text("Select- Screen")) << s->screen_text();
  s->send_keys({"S", "Enter"});
  ASSERT_TRUE(s->wait_for_text("Result")) << s->screen_text();
  EXPECT_EQ(s->row(22).substr(0, 17), "Screen Selected. ");
  EXPECT_EQ(s->row(3).substr(0, 36), "  Result 0: destination S mode 0 fil");
  // Read after the result has appeared, so a deletion or truncation anywhere in the dialogue would
  // show.
  EXPECT_EQ(testing::read_file(prints.file("OLD.PRN")), "kept");
  s->send_keys({"q"});
  EXPECT_EQ(s->wait_for_exit(), 0);
}

TEST_F(ReportDialogueTerminalTest, JumpFastForwardAndMustVisitAcrossTwoForms) {
  auto field = [](uint8_t screen, uint8_t row, uint16_t variable, char kind, char option) {
    LayoutItem f = testing::value_item(screen, row, 20, variable, 4, 'I', 0x80, 'N', 'l', option);
    f.bytes[kItemEntryKindByte] = static_cast<uint8_t>(kind);
    return f;
  };
  testing::ScreenProgram p{
      18,
      {testing::set_header(1, 'N', 0), testing::text_item(1, 6, 2, "One:"),
       field(1, 6, 1, 'I', 'D'), field(1, 7, 2, 'I', 'D'), field(1, 8, 3, 'I', 'D'),
       testing::set_header(2, 'N', 0), testing::text_item(2, 10, 2, "Two:"),
       field(2, 10, 1, 'I', 'D'), field(2, 11, 2, 'M', 'Z')}};
  testing::write_file(dir_.file("QXPYSCFM.DAT"), testing::screen_format_map({p}));
  TmuxSession s({QX_REPORT_DIALOGUE_DEMO, "forms"}, options());
  ASSERT_TRUE(s.started()) << "tmux did not start";
  ASSERT_TRUE(s.wait_for_text("One:")) << s.screen_text();
  // The caption can be drawn before the cursor reaches its field, so the screen must settle before
  // the cursor is read.
  s.wait_for_settle(100);
  EXPECT_EQ(s.cursor(), std::make_pair(6, 20));
  // ";2" jumps over field 2 to field 3, where 7 ends the first form.
  s.send_text(";2");
  s.send_keys({"Enter"});
  s.wait_for_cursor_row(8);
  EXPECT_EQ(s.cursor(), std::make_pair(8, 20));
  s.send_keys({"7", "Enter"});
  s.wait_for_cursor_row(10);
  EXPECT_EQ(s.cursor(), std::make_pair(10, 20));
  // ";" fast-forwards to the must-visit field; Down on it while blank is refused.
  s.send_text(";");
  s.send_keys({"Enter"});
  s.wait_for_cursor_row(11);
  EXPECT_EQ(s.cursor(), std::make_pair(11, 20));
  s.send_keys({"Down"});
  ASSERT_TRUE(s.wait_for_text(":76/62")) << s.screen_text();
  // The refusal leaves the cursor on the same field, so the 5 sent next lands there.
  EXPECT_EQ(s.cursor(), std::make_pair(11, 20));
  s.send_keys({"5", "Enter"});
  ASSERT_TRUE(s.wait_for_text("Forms")) << s.screen_text();
  // The values of both forms, split by the slash: the fields passed over stay 0, and the typed 7
  // and 5 are the last of each form.
  EXPECT_EQ(s.row(3).substr(0, 38), "  Forms 0 0 code 0 0: 0 0 7 / 0 5     ");
  EXPECT_EQ(s.row(11).substr(20, 4), "0005");
  s.send_keys({"q"});
  EXPECT_EQ(s.wait_for_exit(), 0);
}

}  // namespace
}  // namespace qx
