#include "services/screen_output.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "services/console_state.h"
#include "services/print.h"
#include "services/screen_bios.h"
#include "services/screen_terminal.h"
#include "services/station_record.h"
#include "tests/support/ansi_station.h"
#include "tests/support/console_harness.h"

namespace qx {
namespace {

using testing::ConsoleHarness;

TEST(CursorAddressTest, CoordinateFormatsOffsetsAndOrder) {
  ConsoleHarness h;
  std::strcpy(station_text(kStationCursorPrefix), "P");
  std::strcpy(station_text(kStationCursorMiddle), "M");
  std::strcpy(station_text(kStationCursorSuffix), "S");
  struct Case {
    uint8_t format;
    char row_first;
    uint8_t row_offset, column_offset;
    int16_t row, column;
    std::string want;
  } cases[] = {
      {2, 'Y', 32, 32, 5, 10, "P37M42S"},  // row 5, column 10 as 3, 7, middle, 4, 2
      {1, 'Y', 32, 32, 5, 10, "P%M*S"},    // one binary byte each: 37 and 42
      {3, 'Y', 1, 1, 5, 10, "P006M011S"},
      {2, 'N', 1, 1, 5, 10, "P11M06S"},    // the column first
      {0, 'Y', 0, 0, 23, 79, "P23M79S"},   // any other format: two digits
      {1, 'N', 0, 0, 0, 0, std::string("P\0M\0S", 5)},
  };
  for (const Case& c : cases) {
    uint8_t* s = station_record();
    s[kStationCoordinateFormat] = c.format;
    s[kStationRowFirst] = static_cast<uint8_t>(c.row_first);
    s[kStationRowOffset] = c.row_offset;
    s[kStationColumnOffset] = c.column_offset;
    char out[kCursorAddressSize];
    EXPECT_EQ(std::string(out, cursor_address(c.row, c.column, out)), c.want)
        << "format " << int(c.format) << " row-first " << c.row_first;
  }
}

TEST(MoveCursorTest, LimitsToTheWindowAndTheScreen) {
  ConsoleHarness h;
  auto sent_for = [&h](int16_t row, int16_t column) {
    h.clear_output();
    move_cursor(row, column);
    flush_console();
    return h.output();
  };
  EXPECT_EQ(sent_for(5, 10), "\x1b[06;11H");
  EXPECT_EQ(sent_for(40, -3), "\x1b[25;01H");  // the whole screen: rows 0 to 24, columns 0 to 79

  ConsoleState& c = console_state();
  c.depth = 1;
  c.windows[1] = WindowRecord{0, 0, 5, 10, 4, 19, 0, nullptr};
  EXPECT_EQ(sent_for(9, 30), "\x1b[10;30H");  // past the window's last row and column
  EXPECT_EQ(c.windows[1].row, 4);
  EXPECT_EQ(c.windows[1].column, 19);
  EXPECT_EQ(sent_for(-2, -2), "\x1b[06;11H");
}

TEST(MoveCursorTest, NoAddressWhereTheTerminalCursorAlreadyIs) {
  ConsoleHarness h;
  print_at(3, 0, 0, "AB");
  h.clear_output();
  print_at(3, 2, 0, "C");  // the cursor is already after "AB"
  EXPECT_EQ(h.output(), "C");
  print("\a");  // a bell does not move it
  h.clear_output();
  print_at(3, 3, 0, "D");
  EXPECT_EQ(h.output(), "D");
  print("\r");  // any other control character makes its place unknown
  h.clear_output();
  print_at(3, 4, 0, "E");
  EXPECT_EQ(h.output(), "\x1b[04;05HE");
  // After the last column the terminal's wrap is not counted on.
  print_at(4, 79, 0, "F");
  h.clear_output();
  print_at(5, 0, 0, "G");
  EXPECT_EQ(h.output(), "\x1b[06;01HG");
  EXPECT_EQ(h.terminal().text(3, 0, 5), "ABCDE");
  EXPECT_EQ(h.terminal().text(5, 0, 1), "G");
}

TEST(AttributesTest, StringsSentOnlyWhenTheFlagsChange) {
  ConsoleHarness h;
  set_attributes(0);
  EXPECT_EQ(h.output(), "\x1b[0m");
  h.clear_output();
  set_attributes(9);  // bit 0: string 1 instead of the base; bit 3: string 4
  EXPECT_EQ(h.output(), "\x1b[0;1m\x1b[4m");
  h.clear_output();
  set_attributes_if_changed(9 | 64);  // only the low six bits count
  EXPECT_EQ(h.output(), "");
  set_attributes_if_changed(2 | 4 | 32);
  EXPECT_EQ(h.output(), "\x1b[0m\x1b[7m\x1b[1m\x1b[36m");
  EXPECT_EQ(console_state().attribute_flags, 38);
}

TEST(RecordingTest, CellsOfTheCurrentWindow) {
  ConsoleHarness h;
  print_at(0, 78, 5, "ABC");  // wraps from the last column to the next row
  EXPECT_EQ(h.cell(0, 78), 'A' * 256 + 5);
  EXPECT_EQ(h.cell(0, 79), 'B' * 256 + 5);
  EXPECT_EQ(h.cell(1, 0), 'C' * 256 + 5);
  print_at(23, 0, 0, "x\ny");  // a line feed on the last row stays on it
  EXPECT_EQ(h.recorded_text(23, 0, 2), "y ");
  print_at(23, 79, 0, "pq");  // text past the last row overwrites the last row
  EXPECT_EQ(h.recorded_text(23, 0, 2), "q ");
  print_at(24, 0, 0, "row 24");  // below the recorded rows: nothing recorded
  EXPECT_EQ(h.recorded_text(23, 0, 2), "q ");
  print_at(2, 5, 0, "ab\bc\rd");
  EXPECT_EQ(h.recorded_text(2, 0, 8), "d    ac ");

  console_state().recording = 0;
  print_at(10, 0, 0, "unrecorded");
  EXPECT_EQ(h.recorded_text(10, 0, 10), "          ");
  // Control strings are never recorded: only the text of print_at is.
  console_state().recording = 1;
  print_at(11, 0, 1, "%s", "z");
  EXPECT_EQ(h.recorded_row(11), "z" + std::string(79, ' '));
}

TEST(RecordingTest, WindowBufferFromTheHeapAndItsCoordinates) {
  ConsoleHarness h;
  ConsoleState& c = console_state();
  c.depth = 1;
  c.windows[1] = WindowRecord{0, 0, 10, 20, 2, 3, 0, nullptr};  // 3 rows of 4
  print_at(1, 2, 0, "abcdefghij");
  const WindowRecord& w = c.windows[1];
  ASSERT_NE(w.cells, nullptr);
  EXPECT_EQ(w.buffer_size, 24);
  std::string got;
  for (int i = 0; i < 12; ++i) got += w.cells[i] ? static_cast<char>(w.cells[i] >> 8) : '.';
  EXPECT_EQ(got, "......abghij");  // "cdef" were overwritten on the last row
  EXPECT_EQ(h.recorded_text(11, 22, 2), "  ");  // window 0 is left alone
}

TEST(RepaintTest, PaintsRecordedCellsBackWithTheGivenFlags) {
  ConsoleHarness h;
  EXPECT_EQ(console_state().windows[0].buffer_size, 3840);
  print_at(4, 2, 0, "HELLO");
  h.clear_output();
  EXPECT_EQ(repaint_region(4, 1, 5, 7, 2), 0);
  EXPECT_EQ(h.output(),
            "\x1b[05;02H\x1b[0m\x1b[7m HELLO \x1b[06;02H       ");
  testing::TerminalModel fresh;
  fresh.play(h.output());
  EXPECT_EQ(fresh.text(4, 0, 9), "  HELLO  ");
  EXPECT_EQ(h.recorded_flags(4, 2), 2);  // repainting records again, with its flags

  EXPECT_EQ(repaint_region(20, 70, 99, 99, 0), 0);  // limited to the window
  console_state().windows[0] = WindowRecord{};
  EXPECT_EQ(repaint_region(0, 0, 1, 1, 0), -1);  // nothing recorded
}

TEST(LineBufferTest, FlushesAtEightyAndSendsLineFeedsAsCrLf) {
  ConsoleHarness h;
  h.fault_platform().reset_counts();
  for (int i = 0; i < 170; ++i) put_character('a');
  EXPECT_EQ(h.fault_platform().count(Call::kConsoleWrite), 2);
  EXPECT_EQ(h.output().size(), 160u);
  flush_console();
  EXPECT_EQ(h.output().size(), 170u);
  h.clear_output();
  print("one\ntwo\n\r\nthree");
  EXPECT_EQ(h.output(), "one\r\ntwo\r\n\r\nthree");
}

// A directly driven PC screen: the video BIOS as ANSI sequences.
class BiosScreenTest : public ::testing::Test {
 protected:
  static std::string bios_station() {
    std::string record = testing::ansi_station_record();
    record[kStationVideoMethod] = 2;  // prefers colour memory, ends on the BIOS
    const uint8_t attributes[7] = {0x07, 0x0F, 0x70, 0x1E, 0x02, 0x30, 0x4F};
    for (int k = 0; k < 7; ++k) {
      record[kStationAttributes + k * kStationStringSize] = static_cast<char>(attributes[k]);
    }
    return record;
  }
  ConsoleHarness h{bios_station()};
};

TEST_F(BiosScreenTest, AttributeByteAsColours) {
  EXPECT_EQ(console_state().video_method, 3);
  EXPECT_EQ(console_state().attribute_word, 0x0700);
  set_attributes(4 | 1);  // the highest flag set decides: bit 2, string 3
  EXPECT_EQ(console_state().attribute_word, 0x1E00);
  EXPECT_EQ(h.output(), "");  // nothing is sent until a cell is written
  print_at(2, 3, 5, "A");
  EXPECT_EQ(h.output(), "\x1b[3;4H\x1b[0;33;44;1mA");  // yellow on blue, bright
  h.clear_output();
  print_at(2, 4, 5, "\xc4\xb3");  // code page 437 line characters, as UTF-8
  EXPECT_EQ(h.output(), "\u2500\u2502");
  char sgr[32];
  EXPECT_EQ(std::string(sgr, attribute_sgr(0xF1, sgr)), "\x1b[0;34;47;5m");
}

TEST_F(BiosScreenTest, WrapsAtTheLastColumnAndScrollsPastRow23) {
  print_at(0, 79, 0, "XY");  // Y goes to column 0 of the next row
  EXPECT_EQ(console_state().row, 1);
  EXPECT_EQ(console_state().column, 1);
  print_at(23, 0, 0, "last\nnext");
  EXPECT_EQ(console_state().row, 23);
  testing::TerminalModel t = h.terminal();
  EXPECT_EQ(t.text(0, 0, 1), "Y");  // row 1 moved up to row 0
  EXPECT_EQ(t.text(22, 0, 4), "last");
  EXPECT_EQ(t.text(23, 0, 4), "next");
  EXPECT_NE(h.output().find("\x1b[1;24r\x1b[S\x1b[r"), std::string::npos);
  EXPECT_EQ(h.recorded_text(0, 79, 1), "X");  // recording never scrolls
  EXPECT_EQ(h.recorded_text(1, 0, 1), "Y");
}

TEST_F(BiosScreenTest, BackspaceCarriageReturnAndBell) {
  print_at(5, 5, 0, "ab\bc\rd\a");
  testing::TerminalModel t = h.terminal();
  EXPECT_EQ(t.text(5, 0, 7), "d    ac");
  EXPECT_EQ(t.bells(), 1);
}

}  // namespace
}  // namespace qx
