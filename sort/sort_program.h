// The program SORT00 of QXPY0702.EXE's program table.
#ifndef QX_SORT_SORT_PROGRAM_H_
#define QX_SORT_SORT_PROGRAM_H_

#include <cstdint>

namespace qx {

// Runs the sort request (sort_utility.h), then copies the remembered chain name into
// the next-program name. When the request ended normally and names a program, it
// blanks its line and chains: by reference when the name starts with 'P' ("PQXPY18"),
// otherwise to the name as it stands. Otherwise it takes the fatal exit. Never returns.
int16_t sort00_entry();

}  // namespace qx

#endif  // QX_SORT_SORT_PROGRAM_H_
