#include "payroll/chain_guard.h"

#include <algorithm>

namespace qx {

void ChainGuard::start() {
  count_ = 0;
  overflowed_ = false;
  long_chain_.clear();
}

bool ChainGuard::first_visit(int32_t record) {
  // Chains are short: the records of the chain are kept in a small array and, for the
  // rare long one, in a set beside it. Each guard has a set of its own, for a chain is
  // often walked within another (the details of each of an employee's checks).
  if (count_ < kShortChain) {
    if (std::find(seen_, seen_ + count_, record) != seen_ + count_) return false;
    seen_[count_++] = record;
    return true;
  }
  if (!overflowed_) {
    long_chain_.insert(seen_, seen_ + kShortChain);
    overflowed_ = true;
  }
  return long_chain_.insert(record).second;
}

}  // namespace qx
