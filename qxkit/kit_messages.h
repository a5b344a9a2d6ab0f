// The message file UTMESSAG.DAT (kit/messages.kit) and the help files UTILHELP.DAT and
// <module>HELP.DAT (kit/help/*.kit).
//
// Messages: [message n T] or [message n T W]: number, type character (shown after the
// numbers), W for a window; its '|' lines are the text. Message n is record n:
//   0 type, 1 style ('W' window, 'L' line), 2 line count, 3..63 text (zero-terminated),
//   64..67 next text-line record (big-endian; 0 ends)
// Lines after the first stand in continuation records behind the last message, whose
// number the header gives at offset 12. Numbers without a message get the shared text
// "Please refer to manual for error description.".
//
// Help: [help program section kind number], then its '|' lines. 70-byte records
// sorted on bytes 0..6:
//   0 program, 1 section, 2 kind letter, 3 zero, 4..5 number (big-endian),
//   6 line number (1 on an entry's first line), 7 line count, 8..69 text
#ifndef QX_QXKIT_KIT_MESSAGES_H_
#define QX_QXKIT_KIT_MESSAGES_H_

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/status.h"
#include "qxkit/kit_source.h"

namespace qx::kit {

inline constexpr int kMessageRecordSize = 68;
inline constexpr int kMessageTextSize = 61;
inline constexpr int kMessageLineWidth = 58;  // the message line shows "%-58.58s"
inline constexpr int kWindowLineWidth = 60;
inline constexpr int kHelpRecordSize = 70;
inline constexpr int kHelpLineWidth = 60;
// Held in the message cache: one line, no window.
inline constexpr int kCachedMessage = kInvalidEntry;

struct Message {
  int number = 0;
  char type = 'E';
  bool window = false;
  std::vector<std::string> lines;
  std::vector<int> line_numbers;  // the source line of each text line
  Place at;
};

struct HelpKey {
  uint8_t program = 0;
  uint8_t section = 0;
  char kind = 0;
  uint16_t number = 0;

  bool operator<(const HelpKey& o) const;
  bool operator==(const HelpKey& o) const;
};

struct HelpEntry {
  HelpKey key;
  std::vector<std::string> lines;
  Place at;
};

bool parse_messages(const SourceFile& source, std::map<int, Message>* out, Diagnostics* d);
std::vector<uint8_t> message_file_image(const std::map<int, Message>& messages);

// `library` is true for UTILHELP.DAT, whose keys have program, section and number 0.
bool parse_help(const SourceFile& source, bool library, std::vector<HelpEntry>* out,
                Diagnostics* d);
std::vector<uint8_t> help_file_image(const std::vector<HelpEntry>& entries);

}  // namespace qx::kit

#endif  // QX_QXKIT_KIT_MESSAGES_H_
