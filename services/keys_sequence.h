// Special keys: the station's sixteen key sequences turned into internal key codes.
//
// A key byte that begins a definition's sequence (compared in its low seven bits)
// either is that key (a one-byte sequence) or starts sequence matching: the following
// bytes are read, each within the short escape time, while they can still continue a
// definition. A complete sequence gives its code; bytes that match no definition, or
// a sequence cut short, come back one by one as ordinary keys, the first byte first.
// So a lone Escape on an xterm, whose special keys all begin with Escape, is the
// escape key once the escape time has passed.
//
// Terminal sequences are the exception, on purpose: when the unmatched bytes begin a
// CSI sequence (Escape and "[") or an SS3 sequence (Escape and "O"), the key that
// the terminal sent (F9, Home, Page Up, ...) is one that the station does not define.
// Its bytes are then read to the end of the sequence, as terminals send them, and
// answered with a beep; none of them comes back as a key, so nothing of it reaches a
// field (the code kKeyUndefined stands in for it). Escape with any other byte comes
// back as before, byte by byte.
#ifndef QX_SERVICES_KEYS_SEQUENCE_H_
#define QX_SERVICES_KEYS_SEQUENCE_H_

#include <cstdint>

namespace qx {

// Builds the key-definition table from the station record, in the order of its
// sequences (which decides ties). An empty sequence defines no key.
void load_key_definitions();

enum class SequenceMatch {
  kNone,      // no definition begins with these bytes
  kPartial,   // a definition begins with them but is longer
  kComplete,  // a definition equals them (the first in table order); *code is set
};
// Matches queued bytes (the first byte compared in its low seven bits) against the
// key definitions. A complete definition wins over longer ones.
SequenceMatch match_key_sequence(const uint8_t* bytes, int length, int16_t* code);

// The next key of the field editor: a byte of the replay queue while one is being
// replayed, otherwise a key read without echo and translated; kKeyUndefined after a
// terminal sequence that the station does not define (the beep has been given).
int16_t next_key();

}  // namespace qx

#endif  // QX_SERVICES_KEYS_SEQUENCE_H_
