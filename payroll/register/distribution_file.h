// The distribution files of the check register: per console, one for pay types
// ("%s%02dPY.DAT") and one for deduction types ("%s%02dDD.DAT", module code and console
// number), made in the dictionary's work directory for each run and deleted at its end.
// They accumulate the amounts of a run per type for the distribution summary.
//
// Records of 12 bytes; record r belongs to type r (record 0 is written at creation and
// means nothing):
//   0..3   tag "PAY" or "DED" with its zero; a record with another tag is empty
//   4..11  the accumulated amount, an 8-byte real in machine (little-endian) order
#ifndef QX_PAYROLL_REGISTER_DISTRIBUTION_FILE_H_
#define QX_PAYROLL_REGISTER_DISTRIBUTION_FILE_H_

#include <cstdint>
#include <vector>

#include "base/status.h"
#include "data/path_table.h"

namespace qx {

inline constexpr int kDistributionRecordSize = 12;
inline constexpr int16_t kDistributionLocation = 96;
inline constexpr int kDistributionNameSize = 80;

enum class Distribution { kPay, kDeduction };

struct DistributionFile {
  int16_t handle = -1;  // -1: the file could not be made; nothing accumulates
  char tag[4] = {};
  char name[kDistributionNameSize] = {};  // with its directory
  // The lowest and highest type numbers accumulated (32767 and 0 before the first).
  int16_t lowest = 32767;
  int16_t highest = 0;
  // The running sums, record by record. The file is made afresh for the run and held
  // exclusively, so nobody else reads or writes it: the sums are kept here as they
  // grow and each record is written once, when the summary is to be printed
  // (flush_distribution), instead of being read and written back for every amount.
  std::vector<double> amounts;
  std::vector<uint8_t> state;  // per record: 0 not accumulated, 1 written, 2 to be written
};

// Makes the file of that kind in `directory` (an old one is emptied) and writes its
// record 0. Returns 0, or the status of the create or the write, shown at location 96
// with the file's name; the file then has handle -1.
Status create_distribution_file(Distribution kind, const char* directory, DistributionFile* file);

// Adds `amount` to the record of `type` (a record that cannot be read or holds another
// tag starts at 0), the sum rounded to `decimals` (half away from zero), tagged, and
// keeps the lowest and highest type numbers. A negative type has no record and is
// passed over.
void add_to_distribution(DistributionFile* file, int16_t type, double amount, int decimals);

// Writes the records accumulated since the last flush. A write that fails is shown at
// location 96 with the file's name, and its record holds what it held before.
void flush_distribution(DistributionFile* file);

// The amount of `type`'s record: true with *amount set when the record is tagged,
// false for an empty or unreadable record. REQUIRES: flushed since the last add.
bool distribution_amount(const DistributionFile& file, int16_t type, double* amount);

// Closes and deletes the file.
void remove_distribution_file(DistributionFile* file);

}  // namespace qx

#endif  // QX_PAYROLL_REGISTER_DISTRIBUTION_FILE_H_
