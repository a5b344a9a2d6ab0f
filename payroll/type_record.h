// The record of a pay or deduction type: the type files are kept by type number, the
// record number being the type's.
#ifndef QX_PAYROLL_TYPE_RECORD_H_
#define QX_PAYROLL_TYPE_RECORD_H_

#include <cstdint>

namespace qx {

// Reads record `type` of a pay or deduction type file into its record buffer when it
// is in use, waiting for as long as another station holds it locked; a type whose
// record is free (or beyond the file, or no record at all: a number below 1) leaves the
// buffer cleared, so that its fields print blank or zero.
void read_type_record(int16_t handle, int32_t type);

}  // namespace qx

#endif  // QX_PAYROLL_TYPE_RECORD_H_
