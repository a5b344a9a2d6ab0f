/*
 * Records messages through a replacement message screen, and builds and searches the numbered
 * messages of the console tests. The screen's callbacks are plain functions without an object, so
 * the records sit in one static list. Captures must therefore not overlap: making or ending one
 * empties the list for the other.
 */
#include "tests/support/shown_messages.h"

#include <cstdio>

#include "base/byte_order.h"
#include "services/console_state.h"
#include "services/message_line.h"
#include "services/messages.h"

namespace qx::testing {
namespace {

std::vector<MessageCapture::Shown>& captured() {
  static std::vector<MessageCapture::Shown> shown;
  return shown;
}

void record(const MessageScreenForm& form) {
  captured().push_back({form.location, form.number, form.text ? form.text : ""});
}

void acknowledge_nothing() {}

}  // namespace

MessageCapture::MessageCapture() : saved_full_screen_(console_state().full_screen) {
  captured().clear();
  message_line_flag() = 0;
  console_state().full_screen = 1;
  install_message_screen({record, acknowledge_nothing});
}

MessageCapture::~MessageCapture() {
  install_message_screen({nullptr, nullptr});
  console_state().full_screen = saved_full_screen_;
  captured().clear();
}

const std::vector<MessageCapture::Shown>& MessageCapture::shown() const { return captured(); }

std::string MessageCapture::text_of(int16_t number) const {
  for (const Shown& s : captured()) {
    if (s.number == number) return s.text;
  }
  return "(not shown)";
}

// Record 0 is the header with the big-endian message count at byte 12, and message n starts at 68
// * n. With last = 120 the file has 121 * 68 = 8228 bytes, and message 31 starts at 2108.
std::string numbered_message_file(int last) {
  constexpr size_t kRecord = 68;
  std::string file(kRecord * static_cast<size_t>(last + 1), '\0');
  auto* b = reinterpret_cast<uint8_t*>(file.data());
  put_be32(b + 12, static_cast<uint32_t>(last));
  for (int n = 1; n <= last; ++n) {
    uint8_t* r = b + kRecord * static_cast<size_t>(n);
    r[0] = 'E';
    r[1] = ' ';
    r[2] = 1;
    std::snprintf(reinterpret_cast<char*>(r + 3), 61, "message %d", n);
  }
  return file;
}

bool message_shown(const std::string& output, int location, int number) {
  std::string mark = ":" + std::to_string(location) + "/" + std::to_string(number);
  for (size_t at = output.find(mark); at != std::string::npos; at = output.find(mark, at + 1)) {
    char next = at + mark.size() < output.size() ? output[at + mark.size()] : '\0';
    // A digit here means a longer number: a search for 58/3 must not accept ":58/31E". The end of
    // the output counts as a match.
    if (next < '0' || next > '9') return true;
  }
  return false;
}

}  // namespace qx::testing
