/*
 * Accumulates amounts per type in memory, with the file as their backing store. Creation comes
 * first, since it sets the handle, tag and name that the other functions rely on. An add marks its
 * record as waiting to be written, and a flush writes the marked records in ascending type order.
 * Adds and lookups share one reader, which prefers the sum in memory and goes to the file only for
 * types not accumulated. With a handle of -1, adds and lookups do nothing.
 */
#include "payroll/register/distribution_file.h"

#include <cstring>

#include "base/byte_order.h"
#include "base/decimal_rounding.h"
#include "base/format.h"
#include "data/dictionary.h"
#include "data/file_names.h"
#include "data/record_file.h"
#include "services/messages.h"
#include "services/program_context.h"
#include "services/services.h"

namespace qx {
namespace {

constexpr int kTagSize = 4;

Status shown_failure(Status s, const char* name) {
  show_message(kDistributionLocation, s, name);
  return s;
}

// The name of the file without its directory, as messages show it.
const char* base_name(const char* name) {
  const char* slash = std::strrchr(name, '/');
  return slash ? slash + 1 : name;
}

}  // namespace

Status create_distribution_file(Distribution kind, const char* directory, DistributionFile* file) {
  *file = DistributionFile{};
  bool pay = kind == Distribution::kPay;
  // Four bytes are copied so that the terminating zero becomes part of the tag.
  std::memcpy(file->tag, pay ? "PAY" : "DED", kTagSize);
  format_to_buffer(file->name, sizeof file->name, "%s%s%02d%s", directory, program_context().module,
                   svc_console_number(), pay ? "PY.DAT" : "DD.DAT");
  Status s = svc_create_file(file->name, 1, &file->handle);
  if (s != kOk) {
    // Nothing was made, so there is nothing to delete at the end: a link found in the
    // file's place stays for the administrator to see, and is refused at every run.
    ignore_status(shown_failure(s, base_name(file->name)));
    // The empty name makes remove_distribution_file skip its delete.
    file->name[0] = '\0';
    return s;
  }
  const uint8_t record0[kDistributionRecordSize] = {};
  s = svc_write_block(record0, 0, kDistributionRecordSize, file->handle);
  if (s != kOk) {
    ignore_status(svc_close_file(file->handle));
    // The name is kept, so remove_distribution_file still deletes the file just made, though there
    // is no handle left to close.
    file->handle = -1;
    return shown_failure(s, base_name(file->name));
  }
  return kOk;
}

namespace {

enum RecordState : uint8_t { kNotAccumulated = 0, kWritten = 1, kToWrite = 2 };

// The amount the run holds for the record, or the file's own.
bool current_amount(const DistributionFile& file, size_t r, double* amount) {
  if (r < file.state.size() && file.state[r] != kNotAccumulated) {
    *amount = file.amounts[r];
    return true;
  }
  uint8_t record[kDistributionRecordSize];
  if (svc_read_block(record, static_cast<int32_t>(r), kDistributionRecordSize, file.handle) != kOk) {
    return false;
  }
  if (std::memcmp(record, file.tag, kTagSize) != 0) return false;
  *amount = get_le_double(record + kTagSize);
  return true;
}

}  // namespace

void add_to_distribution(DistributionFile* file, int16_t type, double amount, int decimals) {
  if (file->handle < 0 || type < 0) return;
  if (type < file->lowest) file->lowest = type;
  if (type > file->highest) file->highest = type;
  auto r = static_cast<size_t>(type);
  double sum = 0;
  // When this returns false, sum keeps its 0 and the type starts afresh.
  current_amount(*file, r, &sum);
  // Types skipped by the growth stay not accumulated: a first add to type 3 makes four entries and
  // marks only the last, so a flush passes over 0 to 2.
  if (r >= file->state.size()) {
    file->amounts.resize(r + 1, 0);
    file->state.resize(r + 1, kNotAccumulated);
  }
  // Each add rounds the running sum, not just the final one: with 2 decimals, 1.005 is held as
  // 1.01, and adding 2.333 gives 3.343, held as 3.34.
  file->amounts[r] = decimal_rounded(sum + amount, decimals, kRoundHalfAway);
  file->state[r] = kToWrite;
}

void flush_distribution(DistributionFile* file) {
  for (size_t r = 0; r < file->state.size(); ++r) {
    if (file->state[r] != kToWrite) continue;
    uint8_t record[kDistributionRecordSize];
    std::memcpy(record, file->tag, kTagSize);
    put_le_double(record + kTagSize, file->amounts[r]);
    Status s = svc_write_block(record, static_cast<int32_t>(r), kDistributionRecordSize,
                               file->handle);
    file->state[r] = kWritten;
    if (s != kOk) {
      ignore_status(shown_failure(s, base_name(file->name)));
      file->state[r] = kNotAccumulated;  // the file holds what it held before
    }
  }
}

bool distribution_amount(const DistributionFile& file, int16_t type, double* amount) {
  if (file.handle < 0 || type < 0) return false;
  return current_amount(file, static_cast<size_t>(type), amount);
}

void remove_distribution_file(DistributionFile* file) {
  if (file->handle >= 0) ignore_status(svc_close_file(file->handle));
  file->handle = -1;
  if (file->name[0] != '\0') ignore_status(svc_delete_file(file->name));
}

}  // namespace qx
