#include "services/keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/text_helpers.h"
#include "services/console_state.h"
#include "services/keys_sequence.h"
#include "services/station_record.h"
#include "tests/support/ansi_station.h"
#include "tests/support/console_harness.h"

namespace qx {
namespace {

using testing::ConsoleHarness;
namespace keys = testing::ansi_keys;
using namespace std::string_literals;

TEST(ReadKeyTest, WaitingKeyIsSeenTwiceAndTakenOnce) {
  ConsoleHarness h;
  EXPECT_EQ(read_key(-1), 0);  // nothing waiting
  h.type("k\0m"s);
  EXPECT_EQ(read_key(-1), 'k');
  EXPECT_EQ(read_key(-1), 'k');
  EXPECT_EQ(read_key(0), 'k');
  EXPECT_EQ(read_key(0), 0);  // a key whose byte is 0
  EXPECT_EQ(read_key(-1), 'm');
  EXPECT_EQ(read_key(1), 'm');  // mode 1 echoes it
  EXPECT_EQ(h.output(), "m");
}

TEST(ReadKeyTest, KeyZeroIsHeldAsPending) {
  ConsoleHarness h;
  h.type(std::string(1, '\0') + "x");
  EXPECT_EQ(read_key(-1), 0);
  EXPECT_EQ(console_state().look_ahead, 255);
  EXPECT_EQ(read_key(0), 0);
  EXPECT_EQ(read_key(0), 'x');
}

TEST(ReadKeyTest, EndOfInputIsTheHangUp) {
  ConsoleHarness h;
  h.type("a");
  EXPECT_EQ(read_key(0), 'a');
  try {
    read_key(0);
    FAIL() << "read_key returned after the end of input";
  } catch (const ProcessExit& e) {
    EXPECT_EQ(e.code, 255);
  }
  EXPECT_NE(h.output().find("SIGNAL 1 CAUGHT!"), std::string::npos);
}

// Every key next_key delivers for the typed bytes, until the input runs out.
std::vector<int> keys_for(ConsoleHarness& h, const std::string& typed) {
  h.type(typed);
  std::vector<int> got;
  try {
    for (;;) got.push_back(next_key());
  } catch (const ProcessExit&) {
  }
  return got;
}

TEST(SequenceMatchingTest, SpecialKeysAndUnmatchedBytes) {
  struct Case {
    std::string typed;
    std::vector<int> want;
  } cases[] = {
      {keys::kUp, {kKeyUp}},
      {keys::kPageDown, {kKeyPageDown}},
      {keys::kF8, {kKeyRestore}},
      {keys::kBackspace, {kKeyBackspace}},  // a one-byte sequence
      {keys::kEscape, {kKeyEscape}},        // a lone Escape: the escape time passes
      {"\x1bx", {27, 'x'}},                 // Escape and a byte that begins no definition
      {"\x1bx\x1b[A", {27, 'x', kKeyUp}},   // after the replay, sequences match again
      {"Ab\r", {'A', 'b', 13}},
      {"\x1b[17~\x1b[3~", {kKeyLookUp, kKeyDelete}},
  };
  for (const Case& c : cases) {
    ConsoleHarness h;
    EXPECT_EQ(keys_for(h, c.typed), c.want) << "typed " << c.typed.substr(1);
    EXPECT_EQ(h.terminal().bells(), 0) << "typed " << c.typed.substr(1);
  }
}

// A CSI or SS3 sequence that the station does not define is read to its final byte and
// answered with one beep; none of its bytes comes back as a key.
TEST(SequenceMatchingTest, UndefinedTerminalSequencesAreReadWholeAndBeeped) {
  struct Case {
    std::string typed;
    std::vector<int> want;
  } cases[] = {
      {std::string(keys::kF9) + "a", {kKeyUndefined, 'a'}},  // leaves the definitions at "0"
      {std::string(keys::kF5) + "a", {kKeyUndefined, 'a'}},
      {std::string(keys::kF2) + "a", {kKeyUndefined, 'a'}},  // SS3
      {"\x1b[Ha", {kKeyUndefined, 'a'}},                     // an xterm's Home
      {"\x1b[1;5A\x1b[A", {kKeyUndefined, kKeyUp}},          // Ctrl-Up, then Up
      {"\x1b[24;2~", {kKeyUndefined}},                       // Shift-F12
      {"\x1b[1x", {kKeyUndefined}},
      {"\x1bOA", {kKeyUndefined}},        // 'A' ends a definition, but not one of "ESC O"
      {"\x1b[", {kKeyUndefined}},         // cut short
      {"\x1b[2\r", {kKeyUndefined, 13}},  // a byte no sequence holds ends it
      {"\x1b[2\x1b[A", {kKeyUndefined, kKeyUp}},
  };
  for (const Case& c : cases) {
    ConsoleHarness h;
    EXPECT_EQ(keys_for(h, c.typed), c.want) << "typed " << c.typed.substr(1);
    EXPECT_EQ(h.terminal().bells(), 1) << "typed " << c.typed.substr(1);
  }
}

TEST(SequenceMatchingTest, TableOrderDecidesAndEmptySequencesDefineNothing) {
  ConsoleHarness h;
  // Give Home (-2) the same sequence as up (-11), and End none at all.
  std::strcpy(station_text(kStationKeys + 5 * kStationStringSize), "\x1b[A");
  station_text(kStationKeys + 6 * kStationStringSize)[0] = '\0';
  load_key_definitions();
  int16_t code = 0;
  const uint8_t up[] = {0x1b, '[', 'A'};
  EXPECT_EQ(match_key_sequence(up, 3, &code), SequenceMatch::kComplete);
  EXPECT_EQ(code, kKeyUp);
  const uint8_t started[] = {0x1b, '['};
  EXPECT_EQ(match_key_sequence(started, 2, &code), SequenceMatch::kPartial);
  const uint8_t none[] = {'q'};
  EXPECT_EQ(match_key_sequence(none, 1, &code), SequenceMatch::kNone);
  int entries = 0;
  for (const KeyDefinition* d = console_state().key_definitions; d->code != 0; ++d) ++entries;
  EXPECT_EQ(entries, 15);
}

TEST(SequenceMatchingTest, WithoutDefinitionsEveryByteIsAKey) {
  ConsoleHarness h;
  console_state().key_definitions[0] = KeyDefinition{};
  EXPECT_EQ(keys_for(h, "\x1b[A"), (std::vector<int>{27, '[', 'A'}));
}

TEST(SequenceMatchingTest, HangUpInTheMiddleOfASequence) {
  ConsoleHarness h;
  h.fault_platform().script_console("\x1b[1", /*then_timeout=*/false);
  EXPECT_THROW(next_key(), ProcessExit);
}

TEST(TextHelpersTest, FillStringAndUpperCase) {
  EXPECT_STREQ(fill_string('-', 5), "-----");
  EXPECT_STREQ(fill_string('-', 0), "");
  EXPECT_STREQ(fill_string('-', -3), "");
  EXPECT_EQ(std::string(fill_string('x', 1000)).size(), 255u);
  char text[] = "abc-XYZ 09{z}";
  EXPECT_STREQ(upper_case_string(text), "ABC-XYZ 09{Z}");
  EXPECT_EQ(upper_case_char('q'), 'Q');
  EXPECT_EQ(upper_case_char(-12), -12);
  EXPECT_EQ(upper_case_char(0xE4), 0xE4);
}

}  // namespace
}  // namespace qx
