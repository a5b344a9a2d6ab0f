#include "services/keys_sequence.h"

#include <cstring>

#include "services/console_state.h"
#include "services/keys.h"
#include "services/print.h"
#include "services/screen_terminal.h"
#include "services/station_record.h"

namespace qx {
namespace {

constexpr uint8_t kEscapeByte = 0x1B;
// A terminal sequence longer than this is no key: reading it stops there.
constexpr int kTerminalSequenceLimit = 32;
constexpr uint8_t kParameterByte = '0';

bool same_first_byte(uint8_t a, uint8_t b) { return (a & 0x7F) == (b & 0x7F); }

// Escape and "[" (CSI) or "O" (SS3) begin a terminal sequence.
bool terminal_sequence_begun(const uint8_t* queue, int length) {
  return length >= 2 && queue[0] == kEscapeByte && (queue[1] == '[' || queue[1] == 'O');
}

// Parameter and intermediate bytes continue a terminal sequence; a final byte ends it.
bool continues_terminal_sequence(uint8_t b) { return b >= 0x20 && b <= 0x3F; }
bool ends_terminal_sequence(uint8_t b) { return b >= 0x40 && b <= 0x7E; }

// The byte goes back to the look-ahead, to be read as the next key.
void put_back(uint8_t b) { console_state().look_ahead = b == 0 ? 255 : b; }

// Reads the rest of a terminal sequence whose bytes so far match no definition, then
// beeps. `last` is the byte that left the definitions (none when the sequence was cut
// short). A byte that no terminal sequence holds (a control character, say) ends it
// and is the next key.
int16_t drop_terminal_sequence(int length, int16_t last) {
  ConsoleState& c = console_state();
  c.sequence_length = 0;
  c.replay_index = 0;
  // "ESC [" and "ESC O" alone: the sequence goes on after them.
  int16_t b = length > 2 ? last : static_cast<int16_t>(kParameterByte);
  while (b >= 0 && continues_terminal_sequence(static_cast<uint8_t>(b)) &&
         length < kTerminalSequenceLimit) {
    b = read_key_within(kEscapeTimeMs);  // -1: cut short, what came is dropped all the same
    ++length;
  }
  if (b >= 0 && !continues_terminal_sequence(static_cast<uint8_t>(b)) &&
      !ends_terminal_sequence(static_cast<uint8_t>(b))) {
    put_back(static_cast<uint8_t>(b));
  }
  print("\a");
  return kKeyUndefined;
}

// Reads the rest of a sequence that began with b0.
int16_t match_sequence(uint8_t b0) {
  ConsoleState& c = console_state();
  uint8_t* queue = c.sequence_queue;
  queue[0] = b0;
  int length = 1;
  int16_t code = 0;
  for (;;) {
    int16_t next = read_key_within(kEscapeTimeMs);
    SequenceMatch m;
    if (next < 0) {
      // Nothing more came: the bytes so far are the whole sequence.
      m = match_key_sequence(queue, length, &code);
      if (m != SequenceMatch::kComplete) m = SequenceMatch::kNone;
    } else {
      queue[length++] = static_cast<uint8_t>(next);
      m = match_key_sequence(queue, length, &code);
    }
    if (m == SequenceMatch::kComplete) {
      c.sequence_length = 0;
      c.replay_index = 0;
      return code;
    }
    if (m == SequenceMatch::kNone && terminal_sequence_begun(queue, length)) {
      return drop_terminal_sequence(length, next);
    }
    // A definition is at most 25 bytes long, so a partial match always fits the queue.
    if (m == SequenceMatch::kNone || length >= kSequenceQueueSize) {
      // b0 goes back now, the bytes after it as the next keys.
      c.sequence_length = static_cast<int16_t>(length > 1 ? length : 0);
      c.replay_index = static_cast<int16_t>(length > 1 ? 1 : 0);
      return b0;
    }
  }
}

// Translates a key byte that was read (not replayed).
int16_t translate_key(uint8_t b) {
  for (const KeyDefinition* d = console_state().key_definitions; d->code != 0; ++d) {
    if (!same_first_byte(static_cast<uint8_t>(d->sequence[0]), b)) continue;
    return d->length == 1 ? d->code : match_sequence(b);
  }
  return b;
}

}  // namespace

void load_key_definitions() {
  KeyDefinition* table = console_state().key_definitions;
  int n = 0;
  for (int k = 0; k < kKeyDefinitionCount; ++k) {
    StationString s = station_string(kStationKeys + k * kStationStringSize);
    if (s.length == 0) continue;
    table[n++] = KeyDefinition{kStationKeyCodes[k], s.text, static_cast<int16_t>(s.length)};
  }
  table[n] = KeyDefinition{0, nullptr, 0};
}

SequenceMatch match_key_sequence(const uint8_t* bytes, int length, int16_t* code) {
  bool partial = false;
  for (const KeyDefinition* d = console_state().key_definitions; d->code != 0; ++d) {
    if (d->length < length) continue;
    if (!same_first_byte(static_cast<uint8_t>(d->sequence[0]), bytes[0])) continue;
    if (std::memcmp(d->sequence + 1, bytes + 1, static_cast<size_t>(length - 1)) != 0) continue;
    if (d->length == length) {
      *code = d->code;
      return SequenceMatch::kComplete;
    }
    partial = true;
  }
  return partial ? SequenceMatch::kPartial : SequenceMatch::kNone;
}

int16_t next_key() {
  ConsoleState& c = console_state();
  if (c.replay_index != 0) {
    uint8_t b = c.sequence_queue[c.replay_index++];
    if (c.replay_index >= c.sequence_length) {
      c.replay_index = 0;
      c.sequence_length = 0;
    }
    return b;
  }
  return translate_key(static_cast<uint8_t>(read_key(0)));
}

}  // namespace qx
