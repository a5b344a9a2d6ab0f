// The station record: the console's 810-byte record of UTCONFIG.DAT (record console
// number + 1). Strings are NUL-terminated within their fields.
#ifndef QX_SERVICES_STATION_RECORD_H_
#define QX_SERVICES_STATION_RECORD_H_

#include <cstdint>

namespace qx {

inline constexpr int kStationRecordSize = 810;
inline constexpr int kStationStringSize = 25;

// Offsets of the station record's fields.
inline constexpr int kStationName = 0;            // "UNDEFINED" or blanks: not set up
inline constexpr int kStationClearScreen = 25;
inline constexpr int kStationAttributes = 50;     // 7 strings of 25 bytes
inline constexpr int kStationAuxBefore = 225;
inline constexpr int kStationAuxAfter = 250;
inline constexpr int kStationReportClear = 275;
inline constexpr int kStationKeys = 300;          // 16 sequences of 25 bytes
inline constexpr int kStationFillChar = 700;
inline constexpr int kStationBoxChars = 701;      // vertical, horizontal, TL, TR, BR, BL
inline constexpr int kStationCursorPrefix = 707;
inline constexpr int kStationCursorMiddle = 732;
inline constexpr int kStationCursorSuffix = 757;
inline constexpr int kStationRowOffset = 782;
inline constexpr int kStationColumnOffset = 783;
inline constexpr int kStationRowFirst = 784;      // 'Y': the row is sent first
inline constexpr int kStationCoordinateFormat = 785;
inline constexpr int kStationWorkingDate = 786;   // 9 bytes, MM/DD/YY
inline constexpr int kStationLastUpdate = 795;    // 9 bytes
inline constexpr int kStationVideoMethod = 807;

// Internal key codes in the order of the station's sixteen key sequences.
inline constexpr int16_t kStationKeyCodes[16] = {-11, -12, -13, -14, -1, -2,  -3,  -4,
                                                 -5,  -6,  -7,  -8,  -9, -16, -15, -17};

uint8_t* station_record();
inline char* station_text(int offset) {
  return reinterpret_cast<char*>(station_record() + offset);
}

}  // namespace qx

#endif  // QX_SERVICES_STATION_RECORD_H_
