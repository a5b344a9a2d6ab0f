// The index file's exact bytes after every insert and delete, against a plain model of
// the tree algorithms kept in memory: which sibling takes an entry, where a split puts
// its middle entry, which partner a merge or a borrow takes, and how the next-free hint
// and the counts move. Any other program that writes these files follows the same
// steps, so the shape of the tree must be the same node for node.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "data/index_format.h"
#include "data/index_hint_internal.h"
#include "data/key_index.h"
#include "platform/fault_platform.h"
#include "services/environment.h"
#include "services/heap.h"
#include "services/message_line.h"
#include "services/program_context.h"
#include "services/services.h"
#include "tests/support/index_file.h"
#include "tests/support/temp_dir.h"

namespace qx {
namespace {

using testing::IndexFile;
using testing::TempDir;

constexpr int16_t kKey = 8;

std::string key_of(uint32_t value, uint32_t record) {
  std::string k(kKey, '\0');
  put_be32(reinterpret_cast<uint8_t*>(k.data()), value);
  put_be32(reinterpret_cast<uint8_t*>(k.data()) + 4, record);
  return k;
}

// The model: the whole file as records of bytes, changed step by step as the tree
// algorithms say, with plain scans and no shortcuts.
class ModelIndex {
 public:
  explicit ModelIndex(const std::string& file, int32_t node_size)
      : node_size_(node_size), image_(file) {
    h_ = decode_index_header(record(0));
  }

  const std::string& bytes() {
    encode_index_header(h_, record(0));
    return image_;
  }

  void insert(const std::string& key) {
    struct Entry {
      std::string key;
      int32_t child;
    } e{key, 0};
    const int levels = h_.height;
    std::vector<int32_t> number(levels + 2, 0), pos(levels + 2, 0), left(levels + 2, 0),
        right(levels + 2, 0);
    int32_t n = h_.root;
    for (int level = 1; level <= levels; ++level) {
      number[level] = n;
      if (level == levels) break;
      Node x = read(n);
      int i = 0;
      while (i < x.count() && x.keys[i] < key) ++i;  // largest i with key i below E
      pos[level] = i;
      left[level + 1] = i > 0 ? x.child[i - 1] : 0;
      right[level + 1] = i < x.count() ? x.child[i + 1] : 0;
      n = x.child[i];
    }
    for (int level = levels; level >= 1; --level) {
      Node x = read(number[level]);
      int i = 0;
      while (i < x.count() && x.keys[i] < e.key) ++i;
      x.keys.insert(x.keys.begin() + i, e.key);
      x.child.insert(x.child.begin() + i + 1, e.child);
      if (x.count() <= c()) {
        write(number[level], x);
        return;
      }
      if (level > 1) {
        const int j = pos[level - 1];
        for (int side = 0; side < 2; ++side) {
          const int32_t sib = side == 0 ? left[level] : right[level];
          if (sib == 0) continue;
          Node s = read(sib);
          if (s.count() == 0 || s.count() >= c()) continue;
          Node p = read(number[level - 1]);
          if (side == 0) {
            s.keys.push_back(p.keys[j - 1]);
            s.child.push_back(x.child[0]);
            p.keys[j - 1] = x.keys[0];
            x.keys.erase(x.keys.begin());
            x.child.erase(x.child.begin());
          } else {
            s.keys.insert(s.keys.begin(), p.keys[j]);
            s.child.insert(s.child.begin(), x.child.back());
            p.keys[j] = x.keys.back();
            x.keys.pop_back();
            x.child.pop_back();
          }
          write(number[level - 1], p);
          write(number[level], x);
          write(sib, s);
          return;
        }
      }
      const int32_t fresh = take_free_node();
      const int half = c() / 2;
      Node r;
      r.child.push_back(x.child[half + 1]);
      for (int k = half + 1; k <= c(); ++k) {
        r.keys.push_back(x.keys[k]);
        r.child.push_back(x.child[k + 1]);
      }
      e = {x.keys[half], fresh};
      x.keys.resize(half);
      x.child.resize(half + 1);
      write(number[level], x);
      write(fresh, r);
      h_.next_free += 1;
      h_.in_use += 1;
    }
    const int32_t fresh = take_free_node();
    Node root;
    root.child = {h_.root, e.child};
    root.keys = {e.key};
    h_.next_free = fresh + 1;
    h_.in_use += 1;
    h_.root = fresh;
    h_.height += 1;
    write(fresh, root);
  }

  // false: the key is not in the index.
  bool erase(const std::string& key) {
    const int levels = h_.height;
    std::vector<int32_t> number(levels + 2, 0), left(levels + 2, 0), right(levels + 2, 0);
    int found_level = 0, found_pos = 0;
    std::string successor;
    int32_t n = h_.root;
    for (int level = 1; level <= levels && n != 0; ++level) {
      number[level] = n;
      Node x = read(n);
      int i = 0;
      while (i < x.count() && x.keys[i] <= key) ++i;  // the first key greater
      if (i > 0 && x.keys[i - 1] == key) {
        found_level = level;
        found_pos = i;
      }
      if (i < x.count()) successor = x.keys[i];
      if (level < levels) {
        left[level + 1] = i > 0 ? x.child[i - 1] : 0;
        right[level + 1] = i < x.count() ? x.child[i + 1] : 0;
      }
      n = x.child[i];
    }
    if (found_level == 0) return false;
    int level = levels, at = found_pos;
    if (found_level < levels) {
      Node holder = read(number[found_level]);
      holder.keys[found_pos - 1] = successor;
      write(number[found_level], holder);
      at = 1;
    }
    for (;;) {
      Node x = read(number[level]);
      x.keys.erase(x.keys.begin() + at - 1);
      x.child.erase(x.child.begin() + at);
      if (x.count() >= c() / 2 || (level == 1 && x.count() > 0)) {
        write(number[level], x);
        return true;
      }
      if (level == 1) {
        h_.in_use -= 1;
        h_.root = 0;
        h_.height = 0;
        h_.next_free = 1;
        free(number[level]);
        return true;
      }
      const int32_t me = number[level];
      const int32_t parent_number = number[level - 1];
      Node p = read(parent_number);
      int j = 0;
      while (p.child[j] != me) ++j;
      const int half = c() / 2;
      int32_t a = 0, b = 0;  // a merge: b goes into a, a being left of b
      if (right[level] != 0 && read(right[level]).count() == half) {
        a = me;
        b = right[level];
      } else if (left[level] != 0 && read(left[level]).count() == half) {
        a = left[level];
        b = me;
        j -= 1;  // the left node plays this node's part
      }
      if (a == 0) {
        const bool from_right = right[level] != 0;
        const int32_t sib = from_right ? right[level] : left[level];
        Node s = read(sib);
        if (from_right) {
          x.keys.push_back(p.keys[j]);
          x.child.push_back(s.child[0]);
          p.keys[j] = s.keys[0];
          s.keys.erase(s.keys.begin());
          s.child.erase(s.child.begin());
        } else {
          x.keys.insert(x.keys.begin(), p.keys[j - 1]);
          x.child.insert(x.child.begin(), s.child.back());
          p.keys[j - 1] = s.keys.back();
          s.keys.pop_back();
          s.child.pop_back();
        }
        write(parent_number, p);
        write(me, x);
        write(sib, s);
        return true;
      }
      Node na = a == me ? x : read(a);
      Node nb = b == me ? x : read(b);
      na.keys.push_back(p.keys[j]);
      na.keys.insert(na.keys.end(), nb.keys.begin(), nb.keys.end());
      na.child.insert(na.child.end(), nb.child.begin(), nb.child.end());
      write(a, na);
      free(b);
      h_.next_free = b;
      h_.in_use -= 1;
      if (p.count() == 1 && level - 1 == 1) {  // the root held the one separator
        h_.root = a;
        h_.height -= 1;
        free(parent_number);
        h_.next_free = parent_number;
        h_.in_use -= 1;
        return true;
      }
      level -= 1;
      at = j + 1;
    }
  }

  // The text's find: the record number found (or -33) and the key left in the buffer.
  int32_t find(std::string* key, int l, int mode) const {
    if (h_.height == 0) return -33;  // before the search key is touched
    std::fill(key->begin() + l, key->end(), '\0');
    std::string r(kKey, '\0');
    int32_t n = h_.root;
    for (int level = 1; level <= h_.height && n != 0; ++level) {
      Node x = read(n);
      int i = 0;
      bool stop = false;
      for (; i < x.count(); ++i) {
        const std::string& k = x.keys[i];
        if (mode == 1 && k > *key) break;
        if (mode == 0 && k == *key) {
          r = k;
          stop = true;
          break;
        }
        if (mode == 0 && k > *key) break;
        if (mode == -1) {
          if (k >= *key) break;
          r = k;
        }
      }
      if (stop) break;
      if (mode != -1 && i < x.count()) r = x.keys[i];
      n = x.child[i];
    }
    int32_t found = get_be32s(reinterpret_cast<const uint8_t*>(r.data()) + kKey - 4);
    if ((mode == 0 && r.compare(0, static_cast<size_t>(l), *key, 0, static_cast<size_t>(l)) != 0) ||
        found == 0) {
      found = -33;
    }
    *key = r;
    return found;
  }

 private:
  struct Node {
    std::vector<std::string> keys;  // key i is keys[i - 1]
    std::vector<int32_t> child;     // p_i is child[i]
    int count() const { return static_cast<int>(keys.size()); }
  };

  int c() const { return h_.node_capacity; }
  int es() const { return kKey + 4; }

  Node read(int32_t number) const {
    const uint8_t* b = record(number);
    Node x;
    const int n = get_be16(b);
    x.child.push_back(get_be32s(b + 2));
    for (int i = 0; i < n; ++i) {
      const uint8_t* e = b + 6 + i * es();
      x.keys.emplace_back(reinterpret_cast<const char*>(e), kKey);
      x.child.push_back(get_be32s(e + kKey));
    }
    return x;
  }
  void write(int32_t number, const Node& x) {
    uint8_t* b = record(number);
    std::memset(b, 0, static_cast<size_t>(node_size_));
    put_be16(b, static_cast<uint16_t>(x.count()));
    put_be32(b + 2, static_cast<uint32_t>(x.child[0]));
    for (int i = 0; i < x.count(); ++i) {
      uint8_t* e = b + 6 + i * es();
      std::memcpy(e, x.keys[static_cast<size_t>(i)].data(), kKey);
      put_be32(e + kKey, static_cast<uint32_t>(x.child[static_cast<size_t>(i) + 1]));
    }
  }
  void free(int32_t number) {
    std::memset(record(number), 0xFF, static_cast<size_t>(node_size_));
  }
  bool is_free(int32_t number) const {
    const uint8_t* b = record(number);
    for (int i = 0; i < 6; ++i) {
      if (b[i] != 0xFF) return false;
    }
    return true;
  }
  int32_t take_free_node() const {
    int32_t start = h_.next_free < 1 || h_.next_free > h_.capacity ? 1 : h_.next_free;
    for (int32_t n = start; n <= h_.capacity; ++n) {
      if (is_free(n)) return n;
    }
    for (int32_t n = 1; n <= start; ++n) {
      if (is_free(n)) return n;
    }
    ADD_FAILURE() << "the model ran out of nodes";
    return 0;
  }

  uint8_t* record(int32_t number) {
    return reinterpret_cast<uint8_t*>(image_.data()) + static_cast<size_t>(number) * node_size_;
  }
  const uint8_t* record(int32_t number) const {
    return reinterpret_cast<const uint8_t*>(image_.data()) + static_cast<size_t>(number) * node_size_;
  }

  int32_t node_size_;
  IndexHeader h_{};
  std::string image_;  // the whole file, record n at n times the node size
};

// Earlier states of the root node, planted as a station's remembered root before an
// operation, so that the stations' hints are stale as often as they are current.
class StaleRoots {
 public:
  void record(const IndexFile& f) {
    IndexHeader h = f.header();
    if (h.height >= 2) states_.push_back({h, f.node(h.root)});
    if (states_.size() > 48) states_.erase(states_.begin());
  }
  void plant(const IndexFile& f, int16_t station, std::mt19937& rng) const {
    const IndexHeader now = f.header();
    std::vector<const State*> fitting;
    for (const State& st : states_) {
      if (st.header.root == now.root && st.header.height == now.height) fitting.push_back(&st);
    }
    if (fitting.empty() || rng() % 3 == 0) return;  // a third of the time: the hint as kept
    IndexSession s{};
    s.handle = station;
    s.node_size = f.node_size();
    s.header = now;
    remember_root_hint(s, fitting[rng() % fitting.size()]->root.data());
  }

 private:
  struct State {
    IndexHeader header;
    std::vector<uint8_t> root;
  };
  std::vector<State> states_;
};

class KeyIndexModelTest : public ::testing::TestWithParam<std::pair<int, int>> {
 protected:
  void SetUp() override {
    if (!environment_checked()) environment_check();
    heap_reset();
    message_line_flag() = 0;
    set_program_context("Test", "QXPY", "02.01", 18);
    // A failure's message goes to a captured console instead of waiting for a key.
    fp_.set_env("AFILES", dir_.path().c_str());
    fp_.capture_console(true);
    fp_.script_console(std::string(64, 'x'));
  }
  void TearDown() override { release_all_held_locks(); }

  // The first offset where the file and the model differ, as record and byte.
  static std::string first_difference(const std::string& file, const std::string& model,
                                      int32_t node_size) {
    if (file == model) return "";
    if (file.size() != model.size()) return "sizes differ";
    for (size_t i = 0; i < file.size(); ++i) {
      if (file[i] != model[i]) {
        return "record " + std::to_string(i / static_cast<size_t>(node_size)) + " byte " +
               std::to_string(i % static_cast<size_t>(node_size));
      }
    }
    return "";
  }

  TempDir dir_;
  FaultPlatform fp_;
};

// Random inserts and deletes by two stations that take turns, the file compared with the
// model byte for byte after each; phases that mostly insert and mostly delete, so that
// the tree grows and shrinks several times and freed nodes are taken again.
TEST_P(KeyIndexModelTest, FileBytesFollowTheModelStepByStep) {
  const int c = GetParam().first;
  const int32_t node_size = kNodePrefixSize + c * (kKey + kChildPointerSize) + GetParam().second;
  IndexFile f(dir_, "QXPY0114.DAT", node_size, kKey, 600, 12);
  ASSERT_EQ(f.header().node_capacity, c);
  const int16_t stations[2] = {f.handle(), f.second_handle()};
  ASSERT_GE(stations[1], 0);
  ModelIndex model(testing::read_file(f.path()), node_size);
  std::set<std::string> keys;
  StaleRoots stale;
  std::mt19937 rng(static_cast<uint32_t>(1000 + c));
  int deepest = 0;
  for (int step = 0; step < 4000; ++step) {
    const int16_t station = stations[(step / 5) % 2];
    const bool growing = (step / 700) % 2 == 0;
    const uint32_t value = rng() % 400;
    const std::string k = key_of(value, 1 + rng() % 2);
    stale.plant(f, station, rng);
    if (keys.empty() || rng() % 100 < (growing ? 70 : 30)) {
      if (keys.count(k)) continue;
      ASSERT_EQ(index_insert(reinterpret_cast<const uint8_t*>(k.data()), station), kOk) << step;
      model.insert(k);
      keys.insert(k);
    } else {
      // Mostly keys that are there, now and then one that is not.
      std::string d = k;
      if (rng() % 8 != 0) {
        auto it = keys.lower_bound(k);
        d = it == keys.end() ? *keys.begin() : *it;
      }
      const bool present = keys.count(d) != 0;
      ASSERT_EQ(index_delete(reinterpret_cast<const uint8_t*>(d.data()), station),
                present ? kOk : kKeyNotFound)
          << step;
      EXPECT_EQ(model.erase(d), present);
      keys.erase(d);
    }
    stale.record(f);
    const std::string diff = first_difference(testing::read_file(f.path()), model.bytes(), node_size);
    ASSERT_EQ(diff, "") << "step " << step;
    deepest = std::max<int>(deepest, f.header().height);

    // A find in a mode and with a length of its own, by the other station with a hint
    // of its own.
    const std::string probe = key_of(rng() % 400, 1 + rng() % 2);
    const int mode = static_cast<int>(rng() % 3) - 1;
    const int l = rng() % 2 == 0 ? kKey : 4;
    std::string mine = probe, theirs = probe;
    stale.plant(f, stations[1 - (step / 5) % 2], rng);
    const int32_t got =
        testing::find_record(reinterpret_cast<uint8_t*>(mine.data()), static_cast<int16_t>(l),
                             static_cast<int16_t>(mode), stations[1 - (step / 5) % 2]);
    ASSERT_EQ(got, model.find(&theirs, l, mode)) << "step " << step << " mode " << mode;
    ASSERT_EQ(mine, theirs) << "step " << step << " mode " << mode;
  }
  EXPECT_GE(deepest, 3);
}

// C = 4 and 6 on nodes that fit exactly; C = 2 (a node must hold the 32-byte header)
// and C = 6 on nodes with spare bytes, which stay zero.
INSTANTIATE_TEST_SUITE_P(Capacities, KeyIndexModelTest,
                         ::testing::Values(std::pair{2, 2}, std::pair{4, 0}, std::pair{6, 0},
                                           std::pair{6, 10}));

}  // namespace
}  // namespace qx
