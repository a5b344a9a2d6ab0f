// The root node that this process read last from each index handle, kept as a hint
// that saves reading the root again. A hint is never trusted: other stations change
// the tree at any time. A descent guided by it reads every node below the root fresh
// (under the header lock, when the file is a whole tree plus free nodes) and its
// result is used only when the leaf it reaches proves by its own keys that the answer
// lies in it: every key of the index between a leaf's first and last key is in that
// leaf. Otherwise the operation descends from the root as usual.
#ifndef QX_DATA_INDEX_HINT_INTERNAL_H_
#define QX_DATA_INDEX_HINT_INTERNAL_H_

#include <cstdint>

#include "data/index_change_internal.h"
#include "data/index_io.h"
#include "data/key_index.h"

namespace qx {

void remember_root_hint(const IndexSession& s, const uint8_t* root);
// forget_root_hint, which the index rebuild also calls, is in data/key_index.h.

struct HintedLeaf {
  int32_t number = 0;  // the leaf reached
  bool stopped = false;  // the choice stopped the descent in a node read fresh
};

// Follows the hint to a leaf, reading the nodes below the root into `bytes`: true with
// the leaf in `bytes` (or a stop in a fresh node) when it got there; false when the
// hint does not fit the header or the path does not keep the shape of the tree.
// `choose` is the descent's choice; a stop in the remembered root gives false.
bool follow_root_hint(const IndexSession& s, uint8_t* bytes, ChoosePosition choose, void* context,
                      HintedLeaf* out);

// The leaf that this process's last find on an index handle ended in: a walk through
// the keys in order finds most of them in the leaf of the key before. The hint is read
// fresh under the header lock like any node and used only when it still passes the
// checks of a leaf (1 to C entries in ascending order, every child pointer 0): every
// such node is a leaf of the tree, for nodes taken out of it are written free (0xFF),
// and its own first and last keys then prove whether the answer lies in it. A hint
// that fails the checks is only out of date: it is not taken for damage.
void remember_leaf_hint(const IndexSession& s, int32_t leaf);
// Whether a leaf's first and last keys (of 1 to C entries) show that the caller wants it.
using LeafWanted = bool (*)(const void* context, const NodeView& leaf);
// Reads the remembered leaf into `bytes`: true when there is one that `wanted` takes
// and that passes the checks of a leaf (made only then, as most hints are not taken).
bool read_leaf_hint(const IndexSession& s, uint8_t* bytes, LeafWanted wanted,
                    const void* context);

}  // namespace qx

#endif  // QX_DATA_INDEX_HINT_INTERNAL_H_
