// A guard for walking a chain of records linked by record numbers (a check's detail
// lines, an employee's checks): a link that leads back to a record of the same chain
// would make the walk go round for ever.
#ifndef QX_PAYROLL_CHAIN_GUARD_H_
#define QX_PAYROLL_CHAIN_GUARD_H_

#include <cstdint>
#include <unordered_set>

namespace qx {

// first_visit is false for a record met before since start.
class ChainGuard {
 public:
  void start();
  bool first_visit(int32_t record);

 private:
  static constexpr int kShortChain = 64;
  int32_t seen_[kShortChain] = {};
  int count_ = 0;
  bool overflowed_ = false;
  std::unordered_set<int32_t> long_chain_;  // a long chain's records, this guard's own
};

}  // namespace qx

#endif  // QX_PAYROLL_CHAIN_GUARD_H_
