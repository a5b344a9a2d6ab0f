// Enlarging a data or index file of an installation: the records (or nodes) from the
// old capacity up to the new one are written free, the file is put on the disk, and
// only then does its header take the new capacity. The file is opened exclusively, so
// no station holds it meanwhile (one that does makes the resize refused), and its
// header lock is held throughout, as the index rebuild holds it. Signals from outside
// are held back for the whole of it: a resize that is cut short by one is finished
// first. One cut short by a kill leaves the header, and so the file as every station
// sees it, as it was; the free records already written past the old capacity are used
// by nothing, and the next resize writes them again.
#ifndef QX_QXKIT_FILE_RESIZE_H_
#define QX_QXKIT_FILE_RESIZE_H_

#include <cstdint>
#include <string>
#include <vector>

namespace qx {

// The largest capacity the file forms allow: record and node numbers are 32-bit signed.
inline constexpr int64_t kLargestCapacity = 2147483647;

// The largest capacity of a file of records of `record_length` bytes: below
// kLargestCapacity and with every record ending below the byte whose lock stands for a
// share mode.
int64_t largest_capacity(int record_length);

// One file enlarged.
struct FileChange {
  std::string file;  // its name, "QXPY0114.DAT"
  bool index = false;
  int record_length = 0;
  int32_t old_capacity = 0;
  int32_t new_capacity = 0;
};

struct ResizeOutcome {
  FileChange file;
  // For a data file: its indexes that had fewer nodes than the keys of the new capacity
  // may need, enlarged first.
  std::vector<FileChange> indexes;
};

// Enlarges the file `name` (MMMMCCNN.DAT, found through the data dictionary and the
// path table of $AUSER as the stations find it) to `capacity` records or nodes. A data
// file's indexes that would be too small for the keys of so many records are enlarged
// first, each on its own in the same way (a larger index alone changes nothing the
// stations see), so that an add never meets a full index where the file has room.
// False with *why set, the file as it was, when it cannot be: a name that is not a file
// of the dictionary, a station holding the file or one of those indexes, a capacity
// that is not above the file's own or beyond what its form allows, a failed write (the
// file is cut back to its old length).
bool resize_file(const std::string& name, int64_t capacity, ResizeOutcome* out, std::string* why);

// The nodes an index of node capacity C needs for `keys` keys: every node but the root
// holds at least C/2 of them, and one node more is kept for the split of a full root.
int64_t index_nodes_needed(int64_t keys, int node_capacity);

}  // namespace qx

#endif  // QX_QXKIT_FILE_RESIZE_H_
