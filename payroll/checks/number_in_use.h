// Whether a check number is on a check of the company already: the check file read
// from its first record to its last in large blocks (no index holds check numbers).
// Two clerks starting two runs from one number are the usual source of duplicate check
// numbers, so the check run looks before it prints.
#ifndef QX_PAYROLL_CHECKS_NUMBER_IN_USE_H_
#define QX_PAYROLL_CHECKS_NUMBER_IN_USE_H_

#include <cstdint>

#include "base/status.h"

namespace qx {

// Looks for a check in use in the check file open on `checks` whose number (field 262)
// is `number`, both without the spaces around them. Returns 0 with *found set, or the
// status of a read that failed (not shown). A block that holds a record another station
// has locked is read again record by record, each waiting for its lock.
Status check_number_in_use(int16_t checks, const char* number, bool* found);

}  // namespace qx

#endif  // QX_PAYROLL_CHECKS_NUMBER_IN_USE_H_
