// Phase 2: the order of a run's slots in memory. The slots stay where phase 1 put them;
// the result lists their numbers in sorted order (equal keys by slot number, which is
// record order), and phase 3 and the placement gather the slots in that order.
//
// Byte keys are sorted by their first 8 bytes with a radix sort (stable), and groups
// that agree on them by the next 8 bytes, and so on; typed keys with a comparison sort.
#ifndef QX_SORT_RUN_ORDER_H_
#define QX_SORT_RUN_ORDER_H_

#include <cstdint>
#include <vector>

#include "sort/slot_order.h"

namespace qx {

// REQUIRES: count < 2^32.
void sort_run_order(const uint8_t* slots, int64_t count, const SlotOrder& order,
                    std::vector<uint32_t>* sorted);

}  // namespace qx

#endif  // QX_SORT_RUN_ORDER_H_
