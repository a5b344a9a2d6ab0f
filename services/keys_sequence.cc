#include "services/keys_sequence.h"

#include <cstring>

#include "services/console_state.h"
#include "services/keys.h"
#include "services/screen_terminal.h"
#include "services/station_record.h"

namespace qx {
namespace {

bool same_first_byte(uint8_t a, uint8_t b) { return (a & 0x7F) == (b & 0x7F); }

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
