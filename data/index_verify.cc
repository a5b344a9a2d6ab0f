/*
 * Checks an index file by walking its tree from the root and then scanning the nodes the walk did
 * not reach. The header is decoded and judged first, because the walk relies on its numbers for
 * entry sizes, depth and node range. The two passes share a table of visited nodes, which catches
 * loops in the first and picks out strays in the second. Findings are added to the report as text
 * and the check goes on where it can, so one broken pointer may bring several follow-up messages.
 */
#include "data/index_verify.h"

#include <cstring>

#include "base/format.h"
#include "data/key_index.h"
#include "services/services.h"

namespace qx {
namespace {

template <typename... Args>
std::string text(const char* fmt, const Args&... args) {
  char buf[256];
  format_to_buffer(buf, fmt, args...);
  return buf;
}

// Header values that make the tree unreadable, each with its explanation.
void check_header(const IndexHeader& h, int32_t node_size, std::vector<std::string>* out) {
  if (h.key_length <= kRecordNumberSize) {
    out->push_back(text("header: key length %d leaves no room for the record number",
                        h.key_length));
  }
  if (h.node_capacity < 2 || h.node_capacity % 2 != 0) {
    out->push_back(text("header: node capacity %d is not an even number of at least 2",
                        h.node_capacity));
  }
  // Both factors must be positive before the size is worked out; values of zero or below are
  // reported by the tests above.
  if (h.key_length > 0 && h.node_capacity > 0 &&
      node_bytes_needed(h.node_capacity, h.key_length) > node_size) {
    out->push_back(text("header: %d entries of %d bytes do not fit a node of %ld bytes",
                        h.node_capacity, h.key_length + kChildPointerSize,
                        static_cast<long>(node_size)));
  }
  if (h.capacity < 0 || h.in_use < 0 || h.in_use > h.capacity) {
    out->push_back(text("header: %ld nodes in use of a capacity of %ld",
                        static_cast<long>(h.in_use), static_cast<long>(h.capacity)));
  }
  if (h.height < 0 || h.height > kDeepestIndex || h.height > h.max_height) {
    out->push_back(text("header: height %d (largest allowed %d)", h.height, h.max_height));
  }
  if (h.root < 0 || h.root > h.capacity) {
    out->push_back(text("header: root node %ld is outside the file", static_cast<long>(h.root)));
  }
  // An empty tree has root 0 and height 0 together; one without the other is a contradiction.
  if ((h.root == 0) != (h.height == 0)) {
    out->push_back(text("header: root node %ld with height %d", static_cast<long>(h.root),
                        h.height));
  }
}

// Keeps a reference to the header inside the report, so the report must outlive it and its header
// must be decoded before the walk. Call count_nodes before run: until then nodes_present_ is 0 and
// even the root would count as outside the file.
class Verifier {
 public:
  Verifier(int16_t handle, int32_t node_size, IndexReport* r)
      : handle_(handle), node_size_(node_size), r_(r), h_(r->header) {}

  void run() {
    // One element more than there are nodes, because node numbers start at 1 and index the table
    // directly.
    seen_.assign(static_cast<size_t>(nodes_present_) + 1, false);
    if (h_.root != 0) visit(h_.root, 1, nullptr, nullptr);
    check_other_nodes();
    if (r_->tree_nodes != h_.in_use) {
      problem(text("header: %ld nodes in use, but %ld nodes form the tree",
                   static_cast<long>(h_.in_use), static_cast<long>(r_->tree_nodes)));
    }
  }

  Status count_nodes() {
    int64_t size = 0;
    if (Status st = svc_file_size(handle_, &size); st != kOk) return st;
    // Record 0 is the header, so it is taken off the count, and a partial record at the end is
    // dropped. With 512-byte nodes, a file of 5300 bytes gives 10 - 1 = 9 nodes; an empty file
    // gives -1, which is treated as 0 below.
    int64_t present = size / node_size_ - 1;
    if (present < h_.capacity) {
      problem(text("file: holds %ld nodes, the header's capacity is %ld",
                   static_cast<long>(present < 0 ? 0 : present), static_cast<long>(h_.capacity)));
    }
    nodes_present_ = static_cast<int32_t>(present < h_.capacity ? (present < 0 ? 0 : present)
                                                                 : h_.capacity);
    return kOk;
  }

 private:
  void problem(std::string p) { r_->problems.push_back(std::move(p)); }

  bool read(int32_t node, std::vector<uint8_t>* bytes) {
    bytes->assign(static_cast<size_t>(node_size_), 0);
    Status st = svc_read_at(bytes->data(), int64_t{node} * node_size_, node_size_, handle_);
    if (st != kOk) problem(text("node %ld: read failed with status %d", static_cast<long>(node), st));
    return st == kOk;
  }

  int compare(const uint8_t* a, const uint8_t* b) const {
    return std::memcmp(a, b, static_cast<size_t>(h_.key_length));
  }

  // Checks a node in the tree at `depth` whose keys must lie between lo and hi
  // (exclusive; null for no bound), then its children, collecting keys in order.
  void visit(int32_t node, int depth, const uint8_t* lo, const uint8_t* hi) {
    const long nl = node;
    if (node < 1 || node > nodes_present_) {
      problem(text("node %ld: outside the file (capacity %ld)", nl, static_cast<long>(h_.capacity)));
      return;
    }
    if (seen_[static_cast<size_t>(node)]) {
      problem(text("node %ld: reached twice", nl));
      return;
    }
    // Marked and counted before the read, so a node that can't be read still belongs to the tree:
    // it counts towards the total compared with the header, and check_other_nodes does not report
    // it again.
    seen_[static_cast<size_t>(node)] = true;
    r_->tree_nodes += 1;
    if (depth > r_->tree_height) r_->tree_height = depth;
    std::vector<uint8_t> bytes;
    if (!read(node, &bytes)) return;
    if (is_free_node(bytes.data())) {
      problem(text("node %ld: in the tree but marked free", nl));
      return;
    }
    NodeView v(bytes.data(), h_.key_length);
    const int n = v.count();
    // A count above the capacity would send the entry accesses below past the node's bytes, so
    // nothing more of this node is looked at.
    if (n > h_.node_capacity) {
      problem(text("node %ld: %d entries, more than the capacity %d", nl, n, h_.node_capacity));
      return;
    }
    check_fill(node, n);
    check_keys(v, nl, lo, hi);
    check_tail(v, nl);
    // Leaf or not is decided by depth alone, and a leaf's pointers are never followed, so the
    // recursion ends at the header's height even if the pointers are wrong.
    const bool leaf = depth >= h_.height;
    if (depth > h_.height) problem(text("node %ld: deeper than the height %d", nl, h_.height));
    for (int i = 0; i <= n; ++i) {
      const int32_t child = v.child(i);
      if (leaf) {
        if (child != 0) problem(text("node %ld: a leaf with child pointer %d set", nl, i));
      } else if (child == 0) {
        problem(text("node %ld: child pointer %d missing above the leaves", nl, i));
      } else {
        // The bounds point into this call's node buffer, which stays alive until the child's visit
        // returns. The outermost children inherit lo or hi from above. With two keys, child 0 gets
        // (lo, key 1), child 1 gets (key 1, key 2) and child 2 gets (key 2, hi).
        visit(child, depth + 1, i > 0 ? v.key(i) : lo, i < n ? v.key(i + 1) : hi);
      }
      // Added after the subtree to its left and before the one to its right, which puts the keys
      // of a sound tree in ascending order.
      if (i < n) r_->keys.emplace_back(reinterpret_cast<const char*>(v.key(i + 1)), h_.key_length);
    }
  }

  // With a capacity of 10, a node other than the root needs at least 5 entries; the root may hold
  // as few as 1.
  void check_fill(int32_t node, int n) {
    if (node == h_.root) {
      if (n == 0) problem(text("node %ld: the root holds no key", static_cast<long>(node)));
    } else if (n < h_.node_capacity / 2) {
      problem(text("node %ld: %d entries, fewer than half of %d", static_cast<long>(node), n,
                   h_.node_capacity));
    }
  }

  void check_keys(const NodeView& v, long nl, const uint8_t* lo, const uint8_t* hi) {
    const int n = v.count();
    for (int i = 1; i <= n; ++i) {
      // Equal neighbours are reported too, since the record number at the end makes each key
      // unique.
      if (i > 1 && compare(v.key(i - 1), v.key(i)) >= 0) {
        problem(text("node %ld: keys %d and %d are not in ascending order", nl, i - 1, i));
      }
      if ((lo && compare(v.key(i), lo) <= 0) || (hi && compare(v.key(i), hi) >= 0)) {
        problem(text("node %ld: key %d lies outside its parent's separators", nl, i));
      }
    }
  }

  void check_tail(const NodeView& v, long nl) {
    const uint8_t* end = v.entry(v.count() + 1);
    for (const uint8_t* p = end; p < v.bytes() + node_size_; ++p) {
      if (*p != 0) {
        problem(text("node %ld: bytes after the last entry are not zero", nl));
        return;
      }
    }
  }

  void check_other_nodes() {
    std::vector<uint8_t> bytes;
    for (int32_t n = 1; n <= nodes_present_; ++n) {
      if (seen_[static_cast<size_t>(n)]) continue;
      if (!read(n, &bytes)) continue;
      bool all_ff = true;
      for (uint8_t b : bytes) all_ff = all_ff && b == 0xFF;
      // A node that carries the free mark but has other bytes further on still counts as free,
      // with a problem noted beside it.
      if (all_ff) {
        r_->free_nodes += 1;
      } else if (is_free_node(bytes.data())) {
        r_->free_nodes += 1;
        problem(text("node %ld: free, but not all 0xFF", static_cast<long>(n)));
      } else {
        problem(text("node %ld: neither in the tree nor free", static_cast<long>(n)));
      }
    }
  }

  int16_t handle_;
  int32_t node_size_;
  IndexReport* r_;
  const IndexHeader& h_;
  int32_t nodes_present_ = 0;
  std::vector<bool> seen_;
};

}  // namespace

// A result of kOk means only that the check could be carried out; whether the index is sound is
// told by an empty problem list. A failure to read the header or to get the file size is returned
// as a status, while a failed node read becomes a problem in the report.
Status verify_index(int16_t handle, int32_t node_size, IndexReport* report) {
  *report = IndexReport{};
  if (node_size < kIndexHeaderSize) {
    report->problems.push_back(text("file: node size %ld is below the 32-byte header",
                                    static_cast<long>(node_size)));
    return kOk;
  }
  uint8_t bytes[kIndexHeaderSize];
  if (Status st = svc_read_block(bytes, 0, kIndexHeaderSize, handle); st != kOk) return st;
  report->header = decode_index_header(bytes);
  const IndexHeader& h = report->header;
  // The flag alone does not stop the check, so a marked index still gets its full list of
  // problems.
  if (h.damaged == kDamagedMark) report->problems.push_back(kDamagedFlagProblem);
  if (index_header_impossible(h, node_size)) {
    check_header(h, node_size, &report->problems);
    return kOk;
  }
  Verifier v(handle, node_size, report);
  if (Status st = v.count_nodes(); st != kOk) return st;
  v.run();
  return kOk;
}

// A key shorter than 4 bytes gives 0.
int32_t key_record_number(const std::string& key) {
  if (key.size() < kRecordNumberSize) return 0;
  return get_be32s(reinterpret_cast<const uint8_t*>(key.data()) + key.size() - kRecordNumberSize);
}

// The backslash is escaped as well, so that a literal one can't be taken for the start of an
// escape. The bytes 41 5C 00 followed by record number 7 come out as A\x5c\x00#7.
std::string printable_key(const std::string& key) {
  std::string out;
  const size_t fields = key.size() >= kRecordNumberSize ? key.size() - kRecordNumberSize : 0;
  for (size_t i = 0; i < fields; ++i) {
    const auto c = static_cast<unsigned char>(key[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      format_to_buffer(buf, "\\x%02x", c);
      out += buf;
    }
  }
  return out + text("#%ld", static_cast<long>(key_record_number(key)));
}

}  // namespace qx
