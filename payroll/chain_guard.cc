#include "payroll/chain_guard.h"

#include <algorithm>
#include <unordered_set>

namespace qx {

void ChainGuard::start() {
  count_ = 0;
  overflowed_ = false;
}

bool ChainGuard::first_visit(int32_t record) {
  // Chains are short: the records of the chain are kept in a small array and, for the
  // rare long one, in a set beside it.
  static std::unordered_set<int32_t> long_chain;
  if (count_ < kShortChain) {
    if (std::find(seen_, seen_ + count_, record) != seen_ + count_) return false;
    seen_[count_++] = record;
    return true;
  }
  if (!overflowed_) {
    long_chain.clear();
    long_chain.insert(seen_, seen_ + kShortChain);
    overflowed_ = true;
  }
  return long_chain.insert(record).second;
}

}  // namespace qx
