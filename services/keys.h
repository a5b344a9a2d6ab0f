// Keys from the console, one byte at a time, with a look-ahead of one key. The
// terminal is in raw mode while the system reads it, so Ctrl-C arrives as 3 and Ctrl-Z
// as 26. End of input (the terminal went away) is a hang-up: the fatal exit with
// signal 1, so that locks are released and nothing waits for ever.
#ifndef QX_SERVICES_KEYS_H_
#define QX_SERVICES_KEYS_H_

#include <cstdint>

namespace qx {

// Internal codes of the special keys (the station's key sequences) and the ordinary
// keys that the field editor gives a meaning.
inline constexpr int16_t kKeyHelp = -1;
// Codes -2 to -5 have no role of their own; the kit's stations give them Home, End,
// Page Up and Page Down, which move to a field's start and end and page a look-up
// list.
inline constexpr int16_t kKeyHome = -2;
inline constexpr int16_t kKeyEnd = -3;
inline constexpr int16_t kKeyPageUp = -4;
inline constexpr int16_t kKeyPageDown = -5;
inline constexpr int16_t kKeyLookUp = -6;
inline constexpr int16_t kKeyBlankToEnd = -7;
inline constexpr int16_t kKeyRestore = -8;
inline constexpr int16_t kKeyInsertChange = -9;
inline constexpr int16_t kKeyUp = -11;
inline constexpr int16_t kKeyDown = -12;
inline constexpr int16_t kKeyLeft = -13;
inline constexpr int16_t kKeyRight = -14;
inline constexpr int16_t kKeyBackspace = -15;
inline constexpr int16_t kKeyDelete = -16;
inline constexpr int16_t kKeyEscape = -17;
// A terminal sequence that the station does not define, read whole and answered with
// a beep (services/keys_sequence.h). No station key has this code, and no dialogue
// gives it a role.
inline constexpr int16_t kKeyUndefined = -10;
inline constexpr int16_t kKeyCalculator = 3;  // Ctrl-C
inline constexpr int16_t kKeyTab = 9;
inline constexpr int16_t kKeyEnter = 13;
inline constexpr int16_t kKeyAbort = 26;  // Ctrl-Z

// How long a started key sequence waits for its next byte.
inline constexpr int kEscapeTimeMs = 50;

// Reads one key byte (0 to 255). Mode > 0: wait and echo it; 0: wait without echo;
// < 0: do not wait: the waiting key without consuming it, or 0 when none is waiting.
int16_t read_key(int16_t mode);

// The next byte of a started key sequence: the look-ahead key, or a byte that arrives
// within `timeout_ms`; -1 when none came in time.
int16_t read_key_within(int timeout_ms);

}  // namespace qx

#endif  // QX_SERVICES_KEYS_H_
