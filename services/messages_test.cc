/*
 * Checks messages in line mode, against a real message file built in a temporary folder and a
 * scripted console. The fixture clears the flag and the cache, both static, so that no test sees
 * what an earlier one left. Each test then scripts the keys the message will wait for and compares
 * the console output, the flag or the exit.
 */
#include "services/messages.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/byte_order.h"
#include "platform/fault_platform.h"
#include "services/environment.h"
#include "services/message_line.h"
#include "services/program_context.h"
#include "tests/support/temp_dir.h"

namespace qx {
namespace {

// Writes a message file with the given records (number -> type, style, lines, text, next).
struct Message {
  int number;
  char type;
  char style;
  int lines;
  const char* text;
  int next;
};

// Record 0 is the header, with the highest number at offset 12. With last = 40 the file has 41
// records, 2788 bytes, and message 31 starts at byte 2108. Each message number must not exceed
// last, or the writes run past the string.
std::string message_file(const std::vector<Message>& messages, int last) {
  std::string bytes(static_cast<size_t>(68 * (last + 1)), '\0');
  auto* b = reinterpret_cast<uint8_t*>(bytes.data());
  put_be32(b + 12, static_cast<uint32_t>(last));
  for (const Message& m : messages) {
    uint8_t* r = b + 68 * m.number;
    r[0] = static_cast<uint8_t>(m.type);
    r[1] = static_cast<uint8_t>(m.style);
    r[2] = static_cast<uint8_t>(m.lines);
    // Copying at most 60 bytes leaves the 61st at the zero it was filled with, so the text stays
    // terminated.
    std::strncpy(reinterpret_cast<char*>(r + 3), m.text, 60);
    put_be32(r + 64, static_cast<uint32_t>(m.next));
  }
  return bytes;
}

class MessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fp_.set_env("AFILES", dir_.path().c_str());
    fp_.capture_console(true);
    fp_.trap_exit(true);
    message_line_flag() = 0;
    reset_message_cache_for_testing();
    set_program_context("Check Register", "QXPY", "02.01", 18);
  }
  testing::TempDir dir_;
  FaultPlatform fp_;
};

TEST_F(MessagesTest, LineModeShowsTheShownLineAndWaits) {
  testing::write_file(dir_.file("UTMESSAG.DAT"),
                      message_file({{31, 'E', ' ', 1, "File is full", 0}}, 40));
  fp_.script_console("x");
  EXPECT_EQ(show_message(58, 31, "QXPY0113.DAT"), 31);
  // The 12 characters of the text are padded to the 58 of the format, hence the 46 blanks.
  EXPECT_EQ(fp_.console_output(),
            "\r\n\aQXPY18:02.01:58/31E-File is full" + std::string(58 - 12, ' ') +
                "\r\nPress Press RTN To Continue:");
  EXPECT_EQ(message_line_flag(), 1);
  // While the flag is set nothing more is shown.
  fp_.clear_console_output();
  EXPECT_EQ(show_message(58, 32, ""), 32);
  EXPECT_EQ(fp_.console_output(), "");
}

TEST_F(MessagesTest, MissingFileOrNumberFallsBackToTheManual) {
  // 7 is asked for while there is no file, so the open fails; 99 finds a file whose highest number
  // is 40.
  for (int number : {7, 99}) {
    if (number == 99) {
      testing::write_file(dir_.file("UTMESSAG.DAT"), message_file({}, 40));
    }
    message_line_flag() = 0;
    fp_.clear_console_output();
    // Two keys are needed: one for the shown line and one for the acknowledgement.
    fp_.script_console("ab");
    show_message(3, static_cast<int16_t>(number), "");
    const std::string& out = fp_.console_output();
    // The type character 0 ends the shown line after the numbers.
    std::string head = "\r\n\aQXPY18:02.01:3/" + std::to_string(number) + "\r\n";
    EXPECT_EQ(out.substr(0, head.size()), head) << out;
    EXPECT_NE(out.find(kReferToManual), std::string::npos);
    EXPECT_EQ(message_line_flag(), 0);  // the acknowledgement clears it
  }
}

TEST_F(MessagesTest, FatalMessageEndsTheExecutable) {
  testing::write_file(dir_.file("UTMESSAG.DAT"),
                      message_file({{26, 'F', ' ', 1, "Out of memory", 0}}, 40));
  fp_.script_console("x");
  // The fixture traps the exit, so it arrives as an exception once the key has been taken.
  EXPECT_THROW(show_message(1, 26, ""), ProcessExit);
}

TEST_F(MessagesTest, CacheServesMessage62WithoutTheFile) {
  testing::write_file(dir_.file("UTMESSAG.DAT"),
                      message_file({{62, 'E', ' ', 1, "Invalid entry", 0}}, 70));
  load_message_cache();
  // With the file gone, the text can come only from the cache.
  std::remove(dir_.file("UTMESSAG.DAT").c_str());
  fp_.script_console("x");
  show_message(76, 62, "");
  EXPECT_NE(fp_.console_output().find("QXPY18:02.01:76/62E-Invalid entry"), std::string::npos);
}

}  // namespace
}  // namespace qx
