// Help: a page of help text shown in a message window, found by a key of program,
// section, kind letter and number in a help file (in AFILES):
//   "%sHELP.DAT" of the module code when the program, the section or the number is not
//   0, or the kind letter is "O"; "UTILHELP.DAT" otherwise (the library's own entries).
// With the environment variable AHELP set (help-writing mode) the key asked for is
// shown instead of the text.
//
// Help file: a record file (16-byte header, the fourth number the last record) of
// 70-byte records sorted ascending by their first 7 bytes:
//   0 program   1 section   2 kind letter   3 0   4 number, big-endian (2 bytes)
//   6 1 in the first record of an entry     7 number of lines of the entry
//   8 text of the line, NUL-terminated (62 bytes; the first 60 characters are shown)
// An entry is its first record and the records that follow it, one line each.
#ifndef QX_CONSOLE_HELP_H_
#define QX_CONSOLE_HELP_H_

#include <cstdint>

namespace qx {

inline constexpr int kHelpRecordSize = 70;

// 0 when the text (or the help key window) was shown, -1 when the file has no such
// entry, otherwise the message number shown for a failure.
int16_t help(uint8_t program, uint8_t section, uint8_t kind, int16_t number);

// The help key window of help-writing mode: shows the key and waits for Escape.
// Returns 0 (also when AHELP is not set, without showing anything).
int16_t help_key_window(uint8_t program, uint8_t section, uint8_t kind, int16_t number);

}  // namespace qx

#endif  // QX_CONSOLE_HELP_H_
