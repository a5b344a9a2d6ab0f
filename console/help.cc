/*
 * Looks up a help entry by a seven-byte key in a sorted record file and shows its lines in a
 * message window. The last record number in the file's header bounds the search for the entry's
 * first record; the records behind it are then read into a heap block and shown. The file stays
 * open until the window has ended, and each return after a successful open closes it first. With
 * AHELP set no file is touched: the key itself is shown until Escape.
 */
#include "console/help.h"

#include <cstring>

#include "base/byte_order.h"
#include "base/format.h"
#include "console/field_editor.h"
#include "console/message_window.h"
#include "console/windows.h"
#include "data/record_file.h"
#include "platform/platform.h"
#include "services/environment.h"
#include "services/heap.h"
#include "services/keys.h"
#include "services/messages.h"
#include "services/print.h"
#include "services/program_context.h"
#include "services/screen_output.h"
#include "services/services.h"

namespace qx {
namespace {

constexpr int16_t kHelpLocation = 149;
constexpr int kKeyLength = 7;
constexpr int kLineCountOffset = 7;
constexpr int kTextOffset = 8;
constexpr int16_t kHelpFlags = 16;
constexpr uint8_t kStandardKeys = 'X';

bool module_help(uint8_t program, uint8_t section, uint8_t kind, int16_t number) {
  return program != 0 || section != 0 || number != 0 || kind == 'O';
}

void help_file_name(char* base, size_t capacity, uint8_t program, uint8_t section, uint8_t kind,
                    int16_t number) {
  if (module_help(program, section, kind, number)) {
    format_to_buffer(base, capacity, "%sHELP.DAT", program_context().module);
  } else {
    format_to_buffer(base, capacity, "UTILHELP.DAT");
  }
}

// Line text of a help record as shown: its first 60 characters, padded.
void format_line(char* line, const uint8_t* record) {
  // One byte more than the 62 text bytes, all zero, so a text that fills its field is still
  // terminated.
  char text[kHelpRecordSize - kTextOffset + 1] = {};
  std::memcpy(text, record + kTextOffset, kHelpRecordSize - kTextOffset);
  format_to_buffer(line, kWindowLineSize, "%-60.60s", text);
}

// Reads the entry found at record `found` and shows it; 0, or message 26 when the heap
// has no room for its lines.
int16_t show_entry(int16_t file, int32_t found, const uint8_t* first, const char* base,
                   bool standard_keys) {
  // A count of 0 is taken as 1, so the record found is shown in any case.
  int count = first[kLineCountOffset] == 0 ? 1 : first[kLineCountOffset];
  auto size = static_cast<uint16_t>(count * kWindowLineSize);
  auto* lines = static_cast<char*>(heap_allocate(size));
  if (!lines) return show_message(kHelpLocation, kOutOfMemory, base);
  // The zeros mark lines as not read: format_line pads to 60 characters, so even an empty text
  // that was read starts with a blank, not with NUL.
  std::memset(lines, 0, size);
  format_line(lines, first);
  uint8_t record[kHelpRecordSize];
  // Starts at 1 because the search already delivered the first record. A failed read ends the loop
  // without a message.
  for (int i = 1; i < count; ++i) {
    if (svc_read_block(record, found + i, kHelpRecordSize, file) != kOk) break;
    format_line(lines + i * kWindowLineSize, record);
  }
  for (int i = 0; i < count; ++i) {  // lines not read stay blank
    char* line = lines + i * kWindowLineSize;
    if (line[0] == '\0') format_to_buffer(line, kWindowLineSize, "%*r", 60, ' ');
  }
  // The sign carries the standard-keys mark: a one-line page goes over as -1, and its window then
  // offers no F1 help.
  message_window(static_cast<int16_t>(standard_keys ? -count : count), kHelpFlags, lines);
  heap_release(lines);
  return 0;
}

}  // namespace

int16_t help(uint8_t program, uint8_t section, uint8_t kind, int16_t number) {
  if (platform().get_env("AHELP")) return help_key_window(program, section, kind, number);
  char base[32];
  help_file_name(base, sizeof base, program, section, kind, number);
  char name[128];
  format_to_buffer(name, "%s%s", env_or_empty("AFILES"), base);
  int16_t file;
  Status s = svc_open_file(name, 0, &file);
  if (s != kOk) return show_message(0, s, base);
  uint8_t header[kFileHeaderSize];
  s = svc_read_block(header, 0, kFileHeaderSize, file);
  if (s != kOk) {
    ignore_status(svc_close_file(file));
    return show_message(kHelpLocation, s, base);
  }
  // Laid out like a record's first seven bytes. The closing 1 matches only an entry's first
  // record: section 18, kind X, number 7 gives 0, 18, 'X', 0, 0, 7, 1.
  const uint8_t key[kKeyLength] = {program, section, kind, 0, static_cast<uint8_t>(number >> 8),
                                   static_cast<uint8_t>(number & 0xFF), 1};
  uint8_t first[kHelpRecordSize];
  // The search reports a failing read itself, at the same location.
  int32_t found = 0;
  s = search_sorted_file(1, get_be32s(header + 12), key, kKeyLength, first, kHelpRecordSize, 0,
                         file, kHelpLocation, 0, &found, base);
  if (s != kOk) {
    ignore_status(svc_close_file(file));
    return s;
  }
  // The header stands in the place of record 0 and the search starts at 1, so 0 is free to mean no
  // match.
  if (found == 0) {
    ignore_status(svc_close_file(file));
    return -1;
  }
  bool standard_keys = program == 0 && section == 0 && kind == kStandardKeys && number == 0;
  int16_t result = show_entry(file, found, first, base, standard_keys);
  ignore_status(svc_close_file(file));
  return result;
}

int16_t help_key_window(uint8_t program, uint8_t section, uint8_t kind, int16_t number) {
  if (!platform().get_env("AHELP")) return 0;
  if (open_window(8, 10, 7, 60, kHelpFlags) != 0) return 0;
  print_at(1, 1, kHelpFlags, "Help for application:%s:", program_context().module);
  print_at(2, 1, kHelpFlags, "         Program:%d:", program);
  print_at(3, 1, kHelpFlags, "         Section:%d:", section);
  print_at(4, 1, kHelpFlags, "   Data or Value:%c:", kind);
  print_at(5, 1, kHelpFlags, "     Data Number:%d:", number);
  print_at(6, 1, kHelpFlags, "<ESC>=Quit");
  move_cursor(6, 59);
  char key_text[2] = {};
  // What is typed into the one-character field is dropped; only Escape ends the loop.
  while (edit_field(7, 1, 1, 0, key_text) != kKeyEscape) {
  }
  close_window();
  return 0;
}

}  // namespace qx
