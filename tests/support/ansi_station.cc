/*
 * Builds a station record in a flat byte buffer by writing each field at its fixed offset, and
 * lays such a record out in a file behind placeholder records. The string form and the file writer
 * treat the record as raw bytes, zeros included, so its length comes from kStationRecordSize and
 * not from a terminator.
 */
#include "tests/support/ansi_station.h"

#include <cstring>

#include "services/station_record.h"
#include "tests/support/temp_dir.h"

namespace qx::testing {
namespace {

// A text into its field of `width` bytes, NUL-terminated.
void put(uint8_t* record, int offset, const char* text, int width = kStationStringSize) {
  // Text longer than the field is cut to leave room for the NUL: "01.15.26" has 8 characters and
  // just fits a width of 9.
  size_t n = strnlen(text, static_cast<size_t>(width - 1));
  std::memcpy(record + offset, text, n);
  record[offset + static_cast<int>(n)] = '\0';
}

}  // namespace

void fill_ansi_station(uint8_t* record) {
  // Must come before the puts, as it would wipe them; bytes that no line below sets stay zero.
  std::memset(record, 0, kStationRecordSize);
  put(record, kStationName, "ANSI TERMINAL");
  put(record, kStationClearScreen, "\x1b[H\x1b[2J");
  for (int k = 0; k < 7; ++k) {
    put(record, kStationAttributes + k * kStationStringSize, kAnsiAttributeStrings[k]);
  }
  put(record, kStationReportClear, "\x1b[H\x1b[2J");
  // In the order of the internal codes -11, -12, -13, -14, -1 to -9, -16, -15, -17.
  const char* keys[16] = {
      ansi_keys::kUp,       ansi_keys::kDown,   ansi_keys::kLeft,      ansi_keys::kRight,
      ansi_keys::kF1,       ansi_keys::kHome,   ansi_keys::kEnd,       ansi_keys::kPageUp,
      ansi_keys::kPageDown, ansi_keys::kF6,     ansi_keys::kF7,        ansi_keys::kF8,
      ansi_keys::kInsert,   ansi_keys::kDelete, ansi_keys::kBackspace, ansi_keys::kEscape};
  // A key's place in the array picks its slot: kF6 at index 9 is the string for code -6.
  for (int k = 0; k < 16; ++k) put(record, kStationKeys + k * kStationStringSize, keys[k]);
  record[kStationFillChar] = '_';
  std::memcpy(record + kStationBoxChars, "|-++++", 6);
  put(record, kStationCursorPrefix, "\x1b[");
  put(record, kStationCursorMiddle, ";");
  put(record, kStationCursorSuffix, "H");
  record[kStationRowOffset] = 1;
  record[kStationColumnOffset] = 1;
  record[kStationRowFirst] = 'Y';
  record[kStationCoordinateFormat] = 2;
  put(record, kStationWorkingDate, "01.15.26", 9);
  put(record, kStationLastUpdate, "01.15.26", 9);
  record[kStationVideoMethod] = 0;
}

std::string ansi_station_record() {
  uint8_t record[kStationRecordSize];
  fill_ansi_station(record);
  return std::string(reinterpret_cast<const char*>(record), kStationRecordSize);
}

void write_station_file(const std::string& path, int console, const std::string& record) {
  std::string undefined(kStationRecordSize, '\0');
  std::memcpy(undefined.data(), "UNDEFINED", 9);
  std::string bytes;
  // Console 0 gets one placeholder before it, so its record starts at byte 810; console 2 gets
  // three and starts at byte 2430.
  for (int r = 0; r <= console; ++r) bytes += undefined;
  bytes += record.substr(0, kStationRecordSize);
  write_file(path, bytes);
}

}  // namespace qx::testing
