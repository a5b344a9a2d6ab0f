// The station's working date: today's date, normalised to the two-century text, kept
// in the station record and in UTCONFIG.DAT.
#include <cstring>

#include "base/format.h"
#include "base/scratch_text.h"
#include "program/program_start_up.h"
#include "services/environment.h"
#include "services/messages.h"
#include "services/services.h"
#include "services/station_record.h"
#include "values/date_entry.h"

namespace qx {
namespace {

constexpr char kConfigFile[] = "UTCONFIG.DAT";
constexpr int kDateFieldSize = 9;

// Writes the date into a 9-byte date field, padded with NULs.
void store_date(uint8_t* record, int offset, const char* date) {
  char* field = reinterpret_cast<char*>(record + offset);
  std::memset(field, 0, kDateFieldSize);
  std::memcpy(field, date, strnlen(date, kDateFieldSize - 1));
}

bool equals_date_field(const char* date, int offset) {
  return std::strncmp(date, station_text(offset), kDateFieldSize) == 0;
}

}  // namespace

void set_working_date(bool forced) {
  char* today = scratch_text();
  char time[8];
  ignore_status(svc_date_time(today, time));
  normalise_date_text(today);
  if (!forced && equals_date_field(today, kStationLastUpdate)) return;
  char name[128];
  format_to_buffer(name, "%s%s", env_or_empty("AUSER"), kConfigFile);
  int16_t file;
  Status s = svc_open_file(name, 1, &file);
  if (s != kOk) {
    show_message(s, kWorkingDateNotSet, kConfigFile);
    return;
  }
  // The record is read again (another station's set-up may have changed it) into a
  // record of its own, so that nothing half-read is written back.
  uint8_t record[kStationRecordSize];
  int32_t number = console_number() + 1;
  s = svc_read_block(record, number, kStationRecordSize, file);
  if (s == kOk) {
    char date[kDateFieldSize];
    std::memcpy(date, today, sizeof date - 1);
    date[sizeof date - 1] = '\0';
    store_date(record, kStationWorkingDate, date);
    store_date(record, kStationLastUpdate, date);
    std::memcpy(station_record(), record, kStationRecordSize);
    s = svc_write_block(record, number, kStationRecordSize, file);
  }
  // The close after the write is checked as the write is: it may be where the record
  // is found not to have reached the file.
  const Status closed = svc_close_file(file);
  if (s == kOk) s = closed;
  if (s != kOk) show_message(s, kWorkingDateNotSet, kConfigFile);
}

}  // namespace qx
