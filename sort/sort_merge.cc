#include "sort/sort_merge.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "services/print.h"
#include "sort/block_io.h"

namespace qx {
namespace {

int64_t ceil_div(int64_t a, int64_t b) { return (a + b - 1) / b; }

// A sorted stretch of slots in a temporary file.
struct Sequence {
  int64_t start;   // first slot
  int64_t length;  // slots
};

// What a merge writes: slots, or for the final merge of W the records they carry.
struct MergeSink {
  BlockWriter writer;
  int item_size;
};

// One sequence being merged: its place in the file and its buffer.
struct RunCursor {
  int64_t next_slot;  // next slot to read from the file
  int64_t unread;     // slots of the sequence not yet read
  int64_t left;       // slots left in the buffer
  uint8_t* buffer;
  uint8_t* current;   // null when the sequence is exhausted
};

class GroupMerge {
 public:
  GroupMerge(SortJob& job, int16_t source, const std::vector<Sequence>& group)
      : job_(job), source_(source), size_(static_cast<int>(group.size())) {
    const int64_t slot_size = job.geometry.slot_size;
    const int64_t descriptors = int64_t{kRunDescriptorSize} * size_;
    int64_t share = (job.geometry.slot_area - descriptors) / size_;
    uint8_t* buffers = job.slots + descriptors;
    // Many sequences leave each a share of a few slots, and a read per few slots;
    // their shares of the read-ahead area are then larger. Which buffer a sequence
    // reads into changes only the size of its reads, not the order of the slots.
    if (const int64_t ahead = job.read_ahead_limit / size_ / slot_size * slot_size; ahead > share) {
      if (static_cast<int64_t>(job.read_ahead.size()) < job.read_ahead_limit) {
        job.read_ahead.resize(static_cast<size_t>(job.read_ahead_limit));
      }
      share = ahead;
      buffers = job.read_ahead.data();
    }
    buffer_slots_ = share / slot_size;
    cursors_.resize(static_cast<size_t>(size_));
    for (int j = 0; j < size_; ++j) {
      uint8_t* buffer = buffers + share * j;
      cursors_[static_cast<size_t>(j)] = RunCursor{group[static_cast<size_t>(j)].start,
                                                   group[static_cast<size_t>(j)].length, 0, buffer,
                                                   nullptr};
    }
  }

  Status run(MergeSink& sink) {
    for (int j = 0; j < size_; ++j) {
      if (Status s = refill(cursors_[static_cast<size_t>(j)])) return s;
    }
    build_tree();
    for (int winner = tree_[0]; cursors_[static_cast<size_t>(winner)].current; winner = tree_[0]) {
      RunCursor& c = cursors_[static_cast<size_t>(winner)];
      if (Status s = sink.writer.put(c.current, sink.item_size)) return write_failed(s);
      if (Status s = advance(c)) return s;
      replay(winner);
    }
    if (Status s = sink.writer.flush()) return write_failed(s);
    return kOk;
  }

 private:
  Status write_failed(Status s) {
    print("Write error (%d).\n", s);
    return s;
  }

  // Fills the buffer of `c` with its next slots, one read.
  Status refill(RunCursor& c) {
    if (c.unread == 0) {
      c.current = nullptr;
      return kOk;
    }
    const int slot_size = job_.geometry.slot_size;
    int64_t n = std::min(buffer_slots_, c.unread);
    if (Status s = read_span(source_, c.buffer, c.next_slot * slot_size, n * slot_size)) {
      print("\nRead fail. record %ld. sts=%d.\n", static_cast<int32_t>(c.next_slot), s);
      return s;
    }
    c.next_slot += n;
    c.unread -= n;
    c.left = n;
    c.current = c.buffer;
    return kOk;
  }

  Status advance(RunCursor& c) {
    if (--c.left > 0) {
      c.current += job_.geometry.slot_size;
      return kOk;
    }
    return refill(c);
  }

  // True when leaf a's slot goes before leaf b's; exhausted sequences go last and the
  // virtual leaf size_ before everything (it only seeds the tree).
  bool before(int a, int b) const {
    if (a == size_) return true;
    if (b == size_) return false;
    const uint8_t* x = cursors_[static_cast<size_t>(a)].current;
    const uint8_t* y = cursors_[static_cast<size_t>(b)].current;
    if (!x || !y) return x != nullptr || (y == nullptr && a < b);
    return job_.order.less(x, y);
  }

  // A tree of losers: tree_[0] holds the winner, tree_[1..size_-1] the losers of the
  // matches on the way up, so that a new slot in the winner's leaf costs one match
  // per level.
  void build_tree() {
    tree_.assign(static_cast<size_t>(std::max(size_, 1)), size_);
    for (int j = size_ - 1; j >= 0; --j) replay(j);
  }

  void replay(int leaf) {
    int winner = leaf;
    for (int node = (leaf + size_) / 2; node > 0; node /= 2) {
      int& loser = tree_[static_cast<size_t>(node)];
      if (before(loser, winner)) std::swap(loser, winner);
    }
    tree_[0] = winner;
  }

  SortJob& job_;
  int16_t source_;
  int size_;
  int64_t buffer_slots_;
  std::vector<RunCursor> cursors_;
  std::vector<int> tree_;
};

std::vector<Sequence> sequences(int64_t first, int64_t last, int64_t length, int64_t total) {
  std::vector<Sequence> out;
  for (int64_t i = first; i < last; ++i) {
    int64_t start = i * length;
    out.push_back(Sequence{start, std::min(length, total - start)});
  }
  return out;
}

}  // namespace

int64_t merge_count(int64_t runs, int64_t fan_in) {
  int64_t merges = 0;
  for (int64_t count = runs; count > fan_in;) {
    int64_t per_group = ceil_div(count, ceil_div(count, fan_in));
    int64_t groups = ceil_div(count, per_group);
    merges += groups;
    count = groups;
  }
  return merges + 1;
}

Status merge_runs(SortJob& job, MergeResult* result) {
  const SortGeometry& g = job.geometry;
  const int64_t merges = merge_count(g.run_count, g.fan_in);
  int16_t source = job.temp[0];
  int16_t target = job.temp[1];
  int64_t length = g.run_length;
  int64_t count = g.run_count;
  int64_t merge = 0;
  while (count > g.fan_in) {
    int64_t per_group = ceil_div(count, ceil_div(count, g.fan_in));
    for (int64_t first = 0; first < count; first += per_group) {
      job.progress.merge_phase(++merge, merges);
      std::vector<Sequence> group =
          sequences(first, std::min(first + per_group, count), length, g.count);
      MergeSink sink{BlockWriter(target, group[0].start * g.slot_size, job.staging.data(),
                                 static_cast<int64_t>(job.staging.size())),
                     g.slot_size};
      if (Status s = GroupMerge(job, source, group).run(sink)) return s;
    }
    std::swap(source, target);
    length *= per_group;
    count = ceil_div(count, per_group);
  }
  job.progress.merge_phase(++merge, merges);
  std::vector<Sequence> all = sequences(0, count, length, g.count);
  int16_t output = g.whole_record ? job.temp[2] : target;
  MergeSink sink{BlockWriter(output, 0, job.staging.data(), static_cast<int64_t>(job.staging.size())),
                 g.whole_record ? job.record_length() : g.slot_size};
  if (Status s = GroupMerge(job, source, all).run(sink)) return s;
  result->all_slots = source;
  result->sorted_slots = g.whole_record ? -1 : target;
  return kOk;
}

}  // namespace qx
