/*
 * Looks a numbered message up, first in the cache and then in the message file, builds its
 * one-line form and shows it through the installed screen functions or as console text that waits
 * for a key. Each display goes through show_record, which sets the message-line flag, and
 * show_message returns early while that flag is set. When the file or the record cannot be read, a
 * record built in memory takes its place and is acknowledged at once. A record of type 'F' ends
 * the program after it has been shown.
 */
#include "services/messages.h"

#include <cstring>

#include "base/byte_order.h"
#include "base/format.h"
#include "platform/platform.h"
#include "services/console_state.h"
#include "services/environment.h"
#include "services/fatal_exit.h"
#include "services/message_line.h"
#include "services/program_context.h"
#include "services/service_internal.h"
#include "services/services.h"

namespace qx {
namespace {

constexpr int kCacheSlots = 20;
constexpr int16_t kCachedMessage = kInvalidEntry;

struct CacheSlot {
  int32_t number;
  uint8_t record[kMessageRecordSize];
};

struct MessageCache {
  bool loaded = false;
  CacheSlot slots[kCacheSlots] = {};
};

MessageCache& cache() {
  static MessageCache c;
  return c;
}

MessageScreen g_screen = {nullptr, nullptr};

// The screen forms need full-screen mode and both functions installed, so the null pointers
// g_screen starts with select line mode.
bool on_screen() { return console_state().full_screen && g_screen.show && g_screen.acknowledge; }

char* message_file_name(char* buf, int size) {
  format_to_buffer(buf, static_cast<size_t>(size), "%s%s", env_or_empty("AFILES"), "UTMESSAG.DAT");
  return buf;
}

// The text field of a record, NUL-terminated within its 61 bytes.
void record_text(const uint8_t* record, char* out) {
  std::memcpy(out, record + 3, 61);
  // The last byte of the field is overwritten, so at most 60 characters survive; the second NUL
  // means out must hold 62 bytes.
  out[60] = '\0';
  out[61] = '\0';
}

struct Shown {
  int16_t location;
  int16_t number;
  const uint8_t* record;
  int16_t file;  // open message file for continuation lines, or -1
  const char* text;
};

void show_record(const Shown& s) {
  char text[62];
  record_text(s.record, text);
  char line[128];
  format_shown_line(line, sizeof line, s.location, s.number, static_cast<char>(s.record[0]), text);
  if (!on_screen()) {
    service_print("\n\a%s\nPress Press RTN To Continue:", line);
    service_wait_for_key();
  } else {
    g_screen.show(MessageScreenForm{s.location, s.number, s.record, s.file, s.text, line});
  }
  message_line_flag() = 1;
}

// The record of the shared text: type character 0, so the shown line ends there.
void show_refer_to_manual(int16_t location, int16_t number) {
  uint8_t record[kMessageRecordSize] = {};
  std::memcpy(record + 3, kReferToManual, sizeof kReferToManual);
  show_record({location, number, record, -1, ""});
  // show_record has just set the flag; in line mode this clears it again after a second key, so
  // the next message can appear.
  acknowledge();
}

}  // namespace

void format_shown_line(char* out, int capacity, int16_t location, int16_t number, char type,
                       const char* record_text) {
  const ProgramContext& p = program_context();
  format_to_buffer(out, static_cast<size_t>(capacity), "%s%02d:%5s:%d/%d%c-%-58.58s", p.module,
                   p.program_number, p.version, location, number, type, record_text);
}

int16_t show_message(int16_t location, int16_t number, const char* text) {
  if (number == 0 || message_line_flag()) return number;
  if (!text) text = "";
  if (cache().loaded) {
    for (const CacheSlot& slot : cache().slots) {
      // Unfilled slots hold number 0, which cannot match here because number 0 has already
      // returned.
      if (slot.number != number || number == 0) continue;
      uint8_t record[kMessageRecordSize];
      std::memcpy(record, slot.record, sizeof record);
      // A cached message has only its type and text: no style, one line and no
      // continuation.
      record[1] = 0;
      put_be32(record + 64, 0);
      record[2] = 1;
      show_record({location, number, record, -1, text});
      if (record[0] == 'F') fatal_exit(0);
      return number;
    }
  }
  char name[128];
  int16_t file;
  if (svc_open_file(message_file_name(name, sizeof name), 0, &file) != kOk) {
    show_refer_to_manual(location, number);
    return number;
  }
  uint8_t header[16];
  uint8_t record[kMessageRecordSize];
  // Offset 12 of the header holds the highest message number: with 40 there, message 99 is refused
  // before its record is read.
  if (svc_read_block(header, 0, 16, file) != kOk || number < 1 ||
      number > get_be32s(header + 12) ||
      svc_read_block(record, number, kMessageRecordSize, file) != kOk) {
    show_refer_to_manual(location, number);
    ignore_status(svc_close_file(file));
    return number;
  }
  // The file stays open while the message is shown, because the screen form is handed it for
  // continuation records.
  show_record({location, number, record, file, text});
  if (record[0] == 'F') {
    ignore_status(svc_close_file(file));
    fatal_exit(0);
  }
  ignore_status(svc_close_file(file));
  return number;
}

void install_message_screen(const MessageScreen& screen) { g_screen = screen; }

void acknowledge() {
  if (on_screen()) {
    g_screen.acknowledge();
    return;
  }
  service_print("\n%s", kReferToManual);
  service_wait_for_key();
  message_line_flag() = 0;
}

void load_message_cache() {
  if (cache().loaded) return;
  // Set before the file is tried, so a failed load is not repeated; the slots then stay empty and
  // show_message goes on to the file.
  cache().loaded = true;
  char name[128];
  int16_t file;
  if (svc_open_file(message_file_name(name, sizeof name), 0, &file) != kOk) return;
  CacheSlot& slot = cache().slots[0];
  if (svc_read_block(slot.record, kCachedMessage, kMessageRecordSize, file) == kOk) {
    slot.number = kCachedMessage;
  }
  ignore_status(svc_close_file(file));
}

void reset_message_cache_for_testing() { cache() = MessageCache{}; }

}  // namespace qx
