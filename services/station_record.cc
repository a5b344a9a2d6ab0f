/*
 * Hands out one static buffer, zeroed at start, to every caller.
 */
#include "services/station_record.h"

namespace qx {

uint8_t* station_record() {
  static uint8_t record[kStationRecordSize];
  return record;
}

}  // namespace qx
