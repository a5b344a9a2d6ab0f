#include "data/key_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "data/index_format.h"
#include "data/index_hint_internal.h"
#include "data/index_verify.h"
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

// Keys of 8 bytes: a 4-byte value and the record number, both big-endian.
constexpr int16_t kKey = 8;
constexpr int16_t kC = 4;
constexpr int32_t kSmallNode = kNodePrefixSize + kC * (kKey + kChildPointerSize);  // 54

std::string key_of(uint32_t value, uint32_t record) {
  std::string k(kKey, '\0');
  auto* p = reinterpret_cast<uint8_t*>(k.data());
  put_be32(p, value);
  put_be32(p + 4, record);
  return k;
}

const uint8_t* bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

class KeyIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!environment_checked()) environment_check();
    heap_reset();
    message_line_flag() = 0;
    set_program_context("Test", "QXPY", "02.01", 18);
  }
  void TearDown() override { release_all_held_locks(); }

  Status insert(const IndexFile& f, const std::string& k) { return index_insert(bytes(k), f.handle()); }
  Status erase(const IndexFile& f, const std::string& k) { return index_delete(bytes(k), f.handle()); }
  // index_find with a copy of `k`; the key found goes to *found.
  int32_t find(const IndexFile& f, std::string k, int16_t length, int16_t mode,
               std::string* found = nullptr, int16_t station = -1) {
    k.resize(static_cast<size_t>(f.header().key_length), '\0');
    int32_t r = testing::find_record(reinterpret_cast<uint8_t*>(k.data()), length, mode,
                                     station >= 0 ? station : f.handle());
    if (found) *found = k;
    return r;
  }
  // No problem in the file, and exactly the keys of `model` in order.
  void expect_sound(const IndexFile& f, const std::set<std::string>& model) {
    IndexReport r;
    ASSERT_EQ(verify_index(f.handle(), f.node_size(), &r), kOk);
    for (const std::string& p : r.problems) ADD_FAILURE() << p;
    EXPECT_EQ(r.keys, std::vector<std::string>(model.begin(), model.end()));
    EXPECT_EQ(r.free_nodes + r.tree_nodes, r.header.capacity);
  }

  TempDir dir_;
};

TEST_F(KeyIndexTest, FirstInsertMakesARootLeaf) {
  IndexFile f(dir_, "QXPY0114.DAT", kSmallNode, kKey, 50);
  ASSERT_EQ(insert(f, key_of(7, 1)), kOk);
  IndexHeader h = f.header();
  EXPECT_EQ(h.height, 1);
  EXPECT_EQ(h.root, 1);
  EXPECT_EQ(h.in_use, 1);
  EXPECT_EQ(h.next_free, 2);
  std::vector<uint8_t> root = f.node(1);
  NodeView v(root.data(), kKey);
  EXPECT_EQ(v.count(), 1);
  EXPECT_EQ(v.child(0), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(v.key(1)), kKey), key_of(7, 1));
  EXPECT_EQ(v.child(1), 0);
  expect_sound(f, {key_of(7, 1)});
}

TEST_F(KeyIndexTest, OverflowOfTheRootLeafSplitsAroundTheMiddleKey) {
  IndexFile f(dir_, "QXPY0114.DAT", kSmallNode, kKey, 50);
  for (uint32_t v = 1; v <= kC + 1; ++v) ASSERT_EQ(insert(f, key_of(v, v)), kOk);
  IndexHeader h = f.header();
  EXPECT_EQ(h.height, 2);
  EXPECT_EQ(h.in_use, 3);
  std::vector<uint8_t> root = f.node(h.root);
  NodeView r(root.data(), kKey);
  ASSERT_EQ(r.count(), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(r.key(1)), kKey), key_of(3, 3));
  std::vector<uint8_t> left = f.node(r.child(0));
  std::vector<uint8_t> right = f.node(r.child(1));
  EXPECT_EQ(NodeView(left.data(), kKey).count(), kC / 2);
  EXPECT_EQ(NodeView(right.data(), kKey).count(), kC / 2);
  expect_sound(f, {key_of(1, 1), key_of(2, 2), key_of(3, 3), key_of(4, 4), key_of(5, 5)});
}

TEST_F(KeyIndexTest, OverflowRotatesIntoTheLeftSiblingWithoutANewNode) {
  IndexFile f(dir_, "QXPY0114.DAT", kSmallNode, kKey, 50);
  std::set<std::string> model;
  for (uint32_t v = 1; v <= 8; ++v) {
    ASSERT_EQ(insert(f, key_of(v, 1)), kOk);
    model.insert(key_of(v, 1));
  }
  // After the split at 5: [1 2] 3 [4 5]; 6 and 7 fill the right leaf; 8 overflows it.
  IndexHeader h = f.header();
  EXPECT_EQ(h.in_use, 3);
  std::vector<uint8_t> root = f.node(h.root);
  NodeView r(root.data(), kKey);
  ASSERT_EQ(r.count(), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(r.key(1)), kKey), key_of(4, 1));
  std::vector<uint8_t> left = f.node(r.child(0));
  NodeView l(left.data(), kKey);
  ASSERT_EQ(l.count(), 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(l.key(3)), kKey), key_of(3, 1));
  expect_sound(f, model);
}

TEST_F(KeyIndexTest, DeleteThatLeavesHalfALeafWritesOnlyThatLeaf) {
  IndexFile f(dir_, "QXPY0114.DAT", kSmallNode, kKey, 50);
  for (uint32_t v = 1; v <= 6; ++v) ASSERT_EQ(insert(f, key_of(v, 1)), kOk);  // [1 2] 3 [4 5 6]
  FaultPlatform fp;
  ASSERT_EQ(erase(f, key_of(6, 1)), kOk);
  EXPECT_EQ(fp.count(Call::kWriteAt), 1);
  expect_sound(f, {key_of(1, 1), key_of(2, 1), key_of(3, 1), key_of(4, 1), key_of(5, 1)});
}

TEST_F(KeyIndexTest, DeletingAKeyAboveTheLeavesTakesItsSuccessor) {
  IndexFile f(dir_, "QXPY0114.DAT", kSmallNode, kKey, 50);
  std::set<std::string> model;
  for (uint32_t v = 1; v <= 7; ++v) {  // [1 2] 3 [4 5 6 7]
    ASSERT_EQ(insert(f, key_of(v, 1)), kOk);
    model.insert(key_of(v, 1));
  }
  ASSERT_EQ(erase(f, key_of(3, 1)), kOk);
  model.erase(key_of(3, 1));
  std::vector<uint8_t> root = f.node(f.header().root);
  NodeView r(root.data(), kKey);
  ASSERT_EQ(r.count(), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(r.key(1)), kKey), key_of(4, 1));
  expect_sound(f, model);
  EXPECT_EQ(erase(f, key_of(3, 1)), kKeyNotFound);
}

TEST_F(KeyIndexTest, DeletingTheLastKeyEmptiesTheIndex) {
  IndexFile f(dir_, "QXPY0114.DAT", kSmallNode, kKey, 50);
  for (uint32_t v = 1; v <= 20; ++v) ASSERT_EQ(insert(f, key_of(v, 1)), kOk);
  for (uint32_t v = 20; v >= 1; --v) ASSERT_EQ(erase(f, key_of(v, 1)), kOk);
  IndexHeader h = f.header();
  EXPECT_EQ(h.root, 0);
  EXPECT_EQ(h.height, 0);
  EXPECT_EQ(h.in_use, 0);
  EXPECT_EQ(h.next_free, 1);
  expect_sound(f, {});
  EXPECT_EQ(find(f, key_of(0, 0), kKey, kFindGreater), -kKeyNotFound);
}

TEST_F(KeyIndexTest, FindModes) {
  IndexFile f(dir_, "QXPY0114.DAT", kSmallNode, kKey, 50);
  for (uint32_t v = 10; v <= 200; v += 10) ASSERT_EQ(insert(f, key_of(v, v / 10)), kOk);
  struct Case {
    uint32_t value;
    int16_t length;
    int16_t mode;
    int32_t want;
  } cases[] = {
      {50, 8, kFindEqual, 5},      // the exact key (value 50 is record 5)
      {50, 4, kFindEqual, 5},      // a prefix of the value alone
      {55, 4, kFindEqual, -33},    // the next key does not share the prefix
      {50, 4, kFindGreater, 5},    // record bytes zeroed: 50#0 is below 50#5
      {50, 8, kFindGreater, 6},
      {200, 8, kFindGreater, -33},  // past the greatest key
      {50, 8, kFindSmaller, 4},
      {10, 8, kFindSmaller, -33},
      {0, 0, kFindGreater, 1},     // a walk starts at the smallest key
  };
  for (const Case& c : cases) {
    std::string found;
    EXPECT_EQ(find(f, key_of(c.value, c.value / 10), c.length, c.mode, &found), c.want)
        << c.value << " mode " << c.mode << " length " << c.length;
    if (c.want > 0) {
      EXPECT_EQ(found, key_of(static_cast<uint32_t>(c.want) * 10, c.want));
    }
  }
}

TEST_F(KeyIndexTest, PrefixFindAndWalkOrderEqualFieldsByRecordNumber) {
  // 14-byte keys: a 6-character text, a day number and the record number.
  auto key14 = [](const char* text, uint32_t day, uint32_t record) {
    std::string k(14, '\0');
    std::memcpy(k.data(), text, 6);
    put_be32(reinterpret_cast<uint8_t*>(k.data()) + 6, day);
    put_be32(reinterpret_cast<uint8_t*>(k.data()) + 10, record);
    return k;
  };
  IndexFile f(dir_, "QXPY0115.DAT", 6 + 4 * 18, 14, 60);
  const uint32_t records[] = {9, 3, 12, 5, 7, 1};
  for (uint32_t r : records) ASSERT_EQ(insert(f, key14("SMITH ", 40000, r)), kOk);
  ASSERT_EQ(insert(f, key14("ADAMS ", 40000, 2)), kOk);
  ASSERT_EQ(insert(f, key14("SMYTHE", 1, 4)), kOk);
  std::string found;
  EXPECT_EQ(find(f, key14("SMITH ", 0, 0), 6, kFindEqual, &found), 1);
  // Walking on from each key found returns the equal texts in record-number order.
  std::vector<int32_t> walk;
  for (int32_t r = find(f, key14("SMITH ", 0, 0), 6, kFindEqual, &found); r > 0;
       r = find(f, found, 14, kFindGreater, &found)) {
    walk.push_back(r);
  }
  EXPECT_EQ(walk, (std::vector<int32_t>{1, 3, 5, 7, 9, 12, 4}));
}

TEST_F(KeyIndexTest, InsertingAKeyTwiceKeepsOneCopy) {
  IndexFile f(dir_, "QXPY0114.DAT", kSmallNode, kKey, 50);
  for (uint32_t v = 1; v <= 9; ++v) ASSERT_EQ(insert(f, key_of(v, 1)), kOk);
  for (uint32_t v = 1; v <= 9; ++v) ASSERT_EQ(insert(f, key_of(v, 1)), kOk);
  std::set<std::string> model;
  for (uint32_t v = 1; v <= 9; ++v) model.insert(key_of(v, 1));
  expect_sound(f, model);
}

// A walk through the keys in order finds nearly every key in the leaf of the one before:
// one node read a step instead of a descent.
TEST_F(KeyIndexTest, AWalkInKeyOrderReadsTheLeafOfTheKeyBefore) {
  constexpr int32_t kNode = kNodePrefixSize + 16 * (kKey + kChildPointerSize);
  IndexFile f(dir_, "QXPY0114.DAT", kNode, kKey, 400, 20);
  for (uint32_t v = 1; v <= 2000; ++v) ASSERT_EQ(insert(f, key_of(v, 1)), kOk);
  ASSERT_GE(f.header().height, 3);
  FaultPlatform fp;
  std::string k = key_of(0, 0);
  int steps = 0;
  while (testing::find_record(reinterpret_cast<uint8_t*>(k.data()), kKey, kFindGreater,
                              f.handle()) > 0) {
    ++steps;
    EXPECT_EQ(k, key_of(static_cast<uint32_t>(steps), 1));
  }
  EXPECT_EQ(steps, 2000);
  // Each step reads the header and, in the hinted leaf, one node; a step to the next
  // leaf reads the hinted one and descends below the remembered root. A descent of
  // every step would read a node of each level below the root.
  ASSERT_EQ(f.header().height, 3);
  int64_t node_reads = fp.count(Call::kReadAt) - (steps + 1);
  EXPECT_LT(node_reads, (steps + 1) * 7 / 4);
  EXPECT_GE(node_reads, steps + 1);
}

// With C = 2 a node below the root holds a single key at half fill, so a merge can take
// the one separator of a parent that is not the root: that parent then goes on to
// borrow or merge in its turn, and only the root is ever removed for holding one key.
TEST_F(KeyIndexTest, SingleKeyParentsBelowTheRootWithTwoEntriesANode) {
  IndexFile f(dir_, "QXPY0114.DAT", 32, kKey, 200);  // (32 - 6) / 12: C = 2
  ASSERT_EQ(f.header().node_capacity, 2);
  std::set<std::string> model;
  for (uint32_t v = 1; v <= 60; ++v) {
    ASSERT_EQ(insert(f, key_of(v, 1)), kOk);
    model.insert(key_of(v, 1));
  }
  ASSERT_GE(f.header().height, 4);
  std::mt19937 rng(7);
  std::vector<std::string> order(model.begin(), model.end());
  std::shuffle(order.begin(), order.end(), rng);
  for (const std::string& k : order) {
    ASSERT_EQ(erase(f, k), kOk);
    model.erase(k);
    ASSERT_NO_FATAL_FAILURE(expect_sound(f, model)) << model.size() << " keys left";
  }
  EXPECT_EQ(f.header().height, 0);
}

// Earlier states of the root node. Before each operation a station is made to remember
// one of them (when it is of the same root node and height), so that what the station
// remembers of the tree is stale, and every answer has to come from the file itself.
class StaleRoots {
 public:
  void record(const IndexFile& f) {
    IndexHeader h = f.header();
    if (h.height >= 2) states_.push_back({h, f.node(h.root)});
    if (states_.size() > 64) states_.erase(states_.begin());
  }
  void plant(const IndexFile& f, int16_t station, std::mt19937& rng) const {
    const IndexHeader now = f.header();
    std::vector<const State*> fitting;
    for (const State& st : states_) {
      if (st.header.root == now.root && st.header.height == now.height) fitting.push_back(&st);
    }
    if (fitting.empty()) return;
    IndexSession s{};
    s.handle = station;
    s.node_size = f.node_size();
    s.header = now;
    remember_root_hint(s, fitting[rng() % fitting.size()]->root.data());
  }
  // Makes the station remember any node of the file as the leaf of its last find: a
  // leaf, an inner node, a free node, the root.
  static void plant_leaf(const IndexFile& f, int16_t station, std::mt19937& rng) {
    IndexSession s{};
    s.handle = station;
    s.node_size = f.node_size();
    s.header = f.header();
    if (s.header.capacity >= 1) remember_leaf_hint(s, 1 + static_cast<int32_t>(rng() % s.header.capacity));
  }

 private:
  struct State {
    IndexHeader header;
    std::vector<uint8_t> root;
  };
  std::vector<State> states_;
};

// Two stations (two handles on the file) take turns at changing it while mostly the
// other one searches, each remembering stale roots.
TEST_F(KeyIndexTest, RandomSequenceAgreesWithAnOrderedModel) {
  IndexFile f(dir_, "QXPY0114.DAT", kSmallNode, kKey, 400, 20);
  const int16_t stations[2] = {f.handle(), f.second_handle()};
  ASSERT_GE(stations[1], 0);
  std::mt19937 rng(20240611);
  std::set<std::string> model;
  StaleRoots stale;
  for (int step = 0; step < 1500; ++step) {
    const uint32_t value = rng() % 150;
    const uint32_t record = 1 + rng() % 3;
    const std::string k = key_of(value, record);
    const int16_t station = stations[(step / 7) % 2];  // one station works for a while
    stale.plant(f, station, rng);
    if (rng() % 100 < 60) {
      ASSERT_EQ(index_insert(bytes(k), station), kOk) << "step " << step;
      model.insert(k);
    } else {
      ASSERT_EQ(index_delete(bytes(k), station), model.count(k) ? kOk : kKeyNotFound)
          << "step " << step;
      model.erase(k);
    }
    stale.record(f);
    ASSERT_NO_FATAL_FAILURE(expect_sound(f, model)) << "step " << step;
    // A probe in each mode agrees with the model.
    const int16_t searcher = stations[rng() % 4 == 0 ? (step / 7) % 2 : 1 - (step / 7) % 2];
    const std::string probe = key_of(rng() % 150, 1 + rng() % 3);
    const std::string prefix = probe.substr(0, 4) + std::string(4, '\0');
    auto above = model.upper_bound(probe);
    auto at_or_above = model.lower_bound(probe);
    auto first = model.lower_bound(prefix);
    struct Probe {
      int16_t length;
      int16_t mode;
      int32_t want;
    } probes[] = {
        {kKey, kFindGreater, above == model.end() ? -33 : key_record_number(*above)},
        {kKey, kFindSmaller,
         at_or_above == model.begin() ? -33 : key_record_number(*std::prev(at_or_above))},
        {kKey, kFindEqual, at_or_above != model.end() && *at_or_above == probe ? key_record_number(probe) : -33},
        {4, kFindEqual,
         first != model.end() && first->compare(0, 4, prefix, 0, 4) == 0 ? key_record_number(*first)
                                                                         : -33},
    };
    for (const Probe& p : probes) {
      stale.plant(f, searcher, rng);
      if (rng() % 2 == 0) StaleRoots::plant_leaf(f, searcher, rng);
      ASSERT_EQ(find(f, probe, p.length, p.mode, nullptr, searcher), p.want)
          << "step " << step << " mode " << p.mode << " length " << p.length;
    }
  }
  EXPECT_GT(f.header().height, 2);
  // Then every key goes, in random order, down to the empty index.
  std::vector<std::string> rest(model.begin(), model.end());
  std::shuffle(rest.begin(), rest.end(), rng);
  for (const std::string& k : rest) {
    const int16_t station = stations[rng() % 2];
    stale.plant(f, station, rng);
    ASSERT_EQ(index_delete(bytes(k), station), kOk);
    model.erase(k);
    stale.record(f);
    ASSERT_NO_FATAL_FAILURE(expect_sound(f, model)) << model.size() << " keys left";
  }
  EXPECT_EQ(f.header().height, 0);
}

}  // namespace
}  // namespace qx
