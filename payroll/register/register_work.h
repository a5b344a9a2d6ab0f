// The check register's work file (the console's work file, payroll/register/work_file.h):
//
//   record 0, bytes 0..3   number of check records n, low byte first
//   record 0, bytes 4..5   the tag: program number 18, low byte first
//   record 0, bytes 6..7   report (layout) number of the run, low byte first
//   record k (k = 1..n), 14 bytes at 14 x k:
//     0..9    field 262 of the check (its check number text, zero-filled)
//     10..13  the check's record number, high byte first, so that the sort on the
//             whole record orders equal check numbers by record number
// Bytes 8..13 of the file are not written, so a file of n records is 14 x (n + 1)
// bytes long once it holds at least one.
#ifndef QX_PAYROLL_REGISTER_REGISTER_WORK_H_
#define QX_PAYROLL_REGISTER_REGISTER_WORK_H_

#include <cstdint>

#include "payroll/register/register_state.h"
#include "payroll/register/work_file.h"

namespace qx {

inline constexpr int kWorkHeaderSize = 8;
inline constexpr int kWorkRecordSize = 14;
inline constexpr WorkFileForm kRegisterWorkForm{kRegisterProgram, 4, kWorkRecordSize,
                                                kWorkHeaderSize};

void encode_register_work_header(int32_t count, uint8_t report, uint8_t* header);
uint8_t register_work_report(const uint8_t* header);
// The check's number text (field 262 of the record in the buffer of `checks`) and its
// record number.
void encode_register_work_record(int16_t checks, int32_t check, uint8_t* record);
// The record number of the check that a work record names.
int32_t register_work_check(const uint8_t* record);

// The register's look at a leftover work file's records: the report number fits its
// byte, each record names a check record inside the check file (1 to its high-water
// mark `last_check`), and the records stand in ascending order of their 14 bytes, as
// the sort leaves them (a file whose sort did not finish would print out of order).
WorkRecordCheck register_record_check(int32_t last_check);

}  // namespace qx

#endif  // QX_PAYROLL_REGISTER_REGISTER_WORK_H_
