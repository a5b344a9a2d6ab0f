// An ANSI terminal station, as an xterm, tmux or an SSH session takes it: cursor
// address "ESC[" row ";" column "H" with offsets 1, row first, two digits; SGR
// attribute strings; xterm key sequences; "_" as the field-fill character.
#ifndef QX_TESTS_SUPPORT_ANSI_STATION_H_
#define QX_TESTS_SUPPORT_ANSI_STATION_H_

#include <cstdint>
#include <string>

namespace qx::testing {

// The byte sequences an xterm (and tmux) sends for the station's special keys, as the
// kit's station defines them, and for keys that the station leaves undefined.
namespace ansi_keys {
inline constexpr const char* kUp = "\x1b[A";
inline constexpr const char* kDown = "\x1b[B";
inline constexpr const char* kRight = "\x1b[C";
inline constexpr const char* kLeft = "\x1b[D";
inline constexpr const char* kF1 = "\x1bOP";  // help
inline constexpr const char* kHome = "\x1b[1~";
inline constexpr const char* kEnd = "\x1b[4~";
inline constexpr const char* kPageUp = "\x1b[5~";
inline constexpr const char* kPageDown = "\x1b[6~";
inline constexpr const char* kF6 = "\x1b[17~";  // look-up
inline constexpr const char* kF7 = "\x1b[18~";  // blank to the end of the field
inline constexpr const char* kF8 = "\x1b[19~";  // restore the field
inline constexpr const char* kInsert = "\x1b[2~";  // insert / change
inline constexpr const char* kDelete = "\x1b[3~";
inline constexpr const char* kBackspace = "\x7f";
inline constexpr const char* kEscape = "\x1b";
inline constexpr const char* kEnter = "\r";
inline constexpr const char* kTab = "\t";
// Keys the station does not define.
inline constexpr const char* kF2 = "\x1bOQ";
inline constexpr const char* kF5 = "\x1b[15~";
inline constexpr const char* kF9 = "\x1b[20~";
}  // namespace ansi_keys

// The attribute strings: 0 normal, 1 bold (flag bit 0), 2 reverse (bit 1), 3 bold
// (bit 2), 4 underline (bit 3, fields), 5 dim (bit 4), 6 cyan (bit 5).
inline constexpr const char* kAnsiAttributeStrings[7] = {
    "\x1b[0m", "\x1b[0;1m", "\x1b[7m", "\x1b[1m", "\x1b[4m", "\x1b[2m", "\x1b[36m"};

// Fills an 810-byte station record with the ANSI station (video method 0, working
// date 01.15.26).
void fill_ansi_station(uint8_t* record);
// The station record as bytes.
std::string ansi_station_record();
// Writes UTCONFIG.DAT at `path` with `record` as the station of `console` (record
// console + 1; the records before it are undefined stations).
void write_station_file(const std::string& path, int console, const std::string& record);

}  // namespace qx::testing

#endif  // QX_TESTS_SUPPORT_ANSI_STATION_H_
