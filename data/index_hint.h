// The root node that this process read last from each index handle, kept as a hint
// that saves reading the root again. A hint is never trusted: other stations change
// the tree at any time. A descent guided by it reads every node below the root fresh
// (under the header lock, when the file is a whole tree plus free nodes) and its
// result is used only when the leaf it reaches proves by its own keys that the answer
// lies in it: every key of the index between a leaf's first and last key is in that
// leaf. Otherwise the operation descends from the root as usual.
#ifndef QX_DATA_INDEX_HINT_H_
#define QX_DATA_INDEX_HINT_H_

#include <cstdint>

#include "data/index_change.h"
#include "data/index_io.h"

namespace qx {

void remember_root_hint(const IndexSession& s, const uint8_t* root);
void forget_root_hint(int16_t handle);

struct HintedLeaf {
  int32_t number = 0;  // the leaf reached
  int stop = 0;        // a negative choice met in a node read fresh (0: none)
};

// Follows the hint to a leaf, reading the nodes below the root into `bytes`: true with
// the leaf in `bytes` (or a stop in a fresh node) when it got there; false when the
// hint does not fit the header or the path does not keep the shape of the tree.
// `choose` is the descent's choice; a stop in the remembered root gives false.
bool follow_root_hint(const IndexSession& s, uint8_t* bytes, ChoosePosition choose, void* context,
                      HintedLeaf* out);

}  // namespace qx

#endif  // QX_DATA_INDEX_HINT_H_
