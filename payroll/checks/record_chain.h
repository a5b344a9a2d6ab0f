// A chain of records linked by a field of each (0 ends it), read record by record into
// the file's record buffer: the detail chains of a check, an employee's period-to-date
// records.
#ifndef QX_PAYROLL_CHECKS_RECORD_CHAIN_H_
#define QX_PAYROLL_CHECKS_RECORD_CHAIN_H_

#include <cstdint>

#include "payroll/chain_guard.h"

namespace qx {

class RecordChain {
 public:
  // The chain from record `first` of the file open on `handle`, linked by `link_field`.
  RecordChain(int16_t handle, int16_t link_field, int32_t first);

  // Reads the next record of the chain. False at its end, after a record that cannot be
  // read (the record layer has shown it: a link past the end of the file) and at a link
  // back into the chain (shown here as a damaged file, message 5 at location 58).
  bool next();

 private:
  int16_t handle_;
  int16_t link_field_;
  int32_t next_;
  bool started_ = false;
  ChainGuard guard_;
};

}  // namespace qx

#endif  // QX_PAYROLL_CHECKS_RECORD_CHAIN_H_
