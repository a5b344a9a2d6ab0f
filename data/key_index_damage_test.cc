// Damaged and corrupt index files, and the header lock against a second station.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "data/index_format.h"
#include "data/key_index.h"
#include "platform/fault_platform.h"
#include "services/environment.h"
#include "services/heap.h"
#include "services/message_line.h"
#include "services/program_context.h"
#include "services/services.h"
#include "tests/support/child_process.h"
#include "tests/support/index_file.h"
#include "tests/support/temp_dir.h"

namespace qx {
namespace {

using testing::IndexFile;
using testing::TempDir;

// Builds small index files through the ordinary insert, spoils them on disk or makes the platform
// fail, and checks what insert, delete and find return, which messages appear and whether the
// header gets the damaged mark. Two tables of corruptions, one for nodes and one for headers, each
// drive a test that fills a new index for every entry. Order matters: the corruption has to follow
// the fill, and once an operation sets the mark, later operations behave differently. A last test
// measures how long an insert waits for a lock held by another process.
constexpr int16_t kKey = 8;
// A node has a 6-byte prefix, then entries of an 8-byte key and a 4-byte child pointer: 6 + 4 * 12
// = 54. Changing kKey changes C and with it the tree shapes the tests count on.
constexpr int32_t kSmallNode = 54;  // C = 4

// The value comes first and the record number last, both big-endian, so that comparing bytes
// orders keys by value and then by record. Value 10 of record 1 is 00 00 00 0A 00 00 00 01.
std::string key_of(uint32_t value, uint32_t record) {
  std::string k(kKey, '\0');
  put_be32(reinterpret_cast<uint8_t*>(k.data()), value);
  put_be32(reinterpret_cast<uint8_t*>(k.data()) + 4, record);
  return k;
}

const uint8_t* bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

class DamagedIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!environment_checked()) environment_check();
    heap_reset();
    message_line_flag() = 0;
    set_program_context("Test", "QXPY", "02.01", 18);
    fp_.set_env("AFILES", dir_.path().c_str());  // no message file: the shared text
    fp_.capture_console(true);
    // Keystrokes for messages that wait for a key; without them a test that provokes a message
    // could not go on.
    fp_.script_console(std::string(64, 'x'));
  }
  // Locks are held per process, so one left over from a test would reach into the next.
  void TearDown() override { release_all_held_locks(); }

  // An index of 30 keys (values 10, 20, ... 300) three levels deep.
  void fill(const IndexFile& f) {
    // Key 10 belongs to record 1 and key 300 to record 30. A failed ASSERT leaves fill but not the
    // test that called it.
    for (uint32_t v = 1; v <= 30; ++v) ASSERT_EQ(index_insert(bytes(key_of(v * 10, v)), f.handle()), kOk);
    // The corruptions need this height: level 1 is the root, level 2 the branches right above the
    // leaves, level 3 the leaves.
    ASSERT_EQ(f.header().height, 3);
  }
  // Searches with record 0, which sorts before the real entries of the same value, so kFindGreater
  // lands on the first of them. The result is a record number, or a status negated.
  int32_t find(const IndexFile& f, uint32_t value, int16_t mode) {
    std::string k = key_of(value, 0);
    return testing::find_record(reinterpret_cast<uint8_t*>(k.data()), kKey, mode, f.handle());
  }
  // Messages shown since the last call, as "location/number" pairs in the output.
  bool shown(const std::string& location_and_number) {
    // The leading colon keeps "2/32" from matching inside a longer location such as "12/32".
    bool seen = fp_.console_output().find(":" + location_and_number) != std::string::npos;
    // Asking uses up the output, so a second call needs a new message to return true, and a check
    // that expects false also clears the way for the next one.
    fp_.clear_console_output();
    message_line_flag() = 0;
    return seen;
  }

  TempDir dir_;
  FaultPlatform fp_;
};

// The root's node number and its child pointers, for corrupting.
struct Corruption {
  const char* name;
  std::function<void(const IndexFile&)> apply;
};

// Reads the whole node, lets the callback change it in place through the view, and writes it back
// with no check, so that impossible contents reach the file.
void edit_node(const IndexFile& f, int32_t number, const std::function<void(NodeView&)>& edit) {
  std::vector<uint8_t> b = f.node(number);
  NodeView v(b.data(), kKey);
  edit(v);
  f.write_node(number, b);
}

// Child i of a node; -1 for its last child.
int32_t child_of(const IndexFile& f, int32_t number, int i) {
  std::vector<uint8_t> b = f.node(number);
  NodeView v(b.data(), kKey);
  // A node with n entries has n + 1 children, numbered 0 to n, so the last child's index equals
  // the count.
  return v.child(i < 0 ? v.count() : i);
}

// The node of `level` on the path of first (or last) children from the root.
int32_t leftmost(const IndexFile& f, int level) {
  // Level 1 is the root itself, so the loop takes level - 1 steps down; with level equal to the
  // height it ends at a leaf.
  int32_t n = f.header().root;
  for (int l = 1; l < level; ++l) n = child_of(f, n, 0);
  return n;
}
int32_t leftmost_leaf(const IndexFile& f) { return leftmost(f, f.header().height); }
int32_t rightmost_leaf(const IndexFile& f) {
  int32_t n = f.header().root;
  for (int l = 1; l < f.header().height; ++l) n = child_of(f, n, -1);
  return n;
}

// Changes fields of the decoded header and stores it again; the other fields keep the values of a
// good index, so each table entry tests its own field.
void edit_header(const IndexFile& f, const std::function<void(IndexHeader&)>& edit) {
  IndexHeader h = f.header();
  edit(h);
  f.write_header(h);
}

// Each lies on the way to the smallest key, which a find of 5 and an insert of 5 take.
const Corruption kNodeCorruptions[] = {
    {"keys out of order in a leaf",
     [](const IndexFile& f) {
       edit_node(f, leftmost_leaf(f), [](NodeView& v) {
         // Keys count from 1. The leaf then starts 20, 10 instead of 10, 20; a search for 5 lies
         // below both, so comparing with the search key alone would not reveal the damage.
         std::vector<uint8_t> first(v.key(1), v.key(1) + kKey);
         std::memcpy(v.key(1), v.key(2), kKey);
         std::memcpy(v.key(2), first.data(), kKey);
       });
     }},
    {"a leaf with a child pointer",
     [](const IndexFile& f) {
       // An existing node number, so a range check passes; what is wrong is that a leaf points
       // anywhere, since its child pointers are 0.
       const int32_t branch = leftmost(f, 2);
       edit_node(f, leftmost_leaf(f), [branch](NodeView& v) { v.set_child(1, branch); });
     }},
    {"a branch without a child pointer",
     [](const IndexFile& f) { edit_node(f, leftmost(f, 2), [](NodeView& v) { v.set_child(0, 0); }); }},
    {"a leaf where a branch belongs",
     [](const IndexFile& f) {
       const int32_t leaf = leftmost_leaf(f);
       edit_node(f, f.header().root, [leaf](NodeView& v) { v.set_child(0, leaf); });
     }},
    {"a branch where a leaf belongs",
     [](const IndexFile& f) {
       // The root has at least one entry, so child 1 exists. Hung below the first branch, this
       // branch sits at level 3, where the height calls for a leaf.
       const int32_t branch = child_of(f, f.header().root, 1);
       edit_node(f, leftmost(f, 2), [branch](NodeView& v) { v.set_child(0, branch); });
     }},
    {"a pointer to a leaf of another branch",
     [](const IndexFile& f) {
       // This leaf is sound in itself and at the right level. Its keys, up to 300, are simply too
       // large for the place before the branch's first separator.
       const int32_t leaf = rightmost_leaf(f);
       edit_node(f, leftmost(f, 2), [leaf](NodeView& v) { v.set_child(0, leaf); });
     }},
    {"a node without entries",
     [](const IndexFile& f) { edit_node(f, leftmost_leaf(f), [](NodeView& v) { v.set_count(0); }); }},
    {"a node past the end of the file",
     [](const IndexFile& f) {
       // The file was made for 50 nodes. Raising the capacity to 60 lets node 55 pass the range
       // check, so that the trouble shows up when the node is read.
       edit_header(f, [](IndexHeader& h) { h.capacity = 60; });
       edit_node(f, f.header().root, [](NodeView& v) { v.set_child(0, 55); });
     }},
    {"leaf entry count above C",
     [](const IndexFile& f) { edit_node(f, leftmost_leaf(f), [](NodeView& v) { v.set_count(5); }); }},
    {"free node in the tree",
     [](const IndexFile& f) {
       // A free node is all 0xFF bytes, the state a deleted node is left in, here still reachable
       // from its parent.
       std::vector<uint8_t> b(static_cast<size_t>(f.node_size()), 0xFF);
       f.write_node(leftmost_leaf(f), b);
     }},
    {"child pointer past the capacity",
     [](const IndexFile& f) { edit_node(f, f.header().root, [](NodeView& v) { v.set_child(0, 9999); }); }},
    {"child pointer negative",
     [](const IndexFile& f) { edit_node(f, f.header().root, [](NodeView& v) { v.set_child(0, -4); }); }},
    {"cycle back to the root",
     [](const IndexFile& f) {
       // The number is in range and the node is a proper branch, yet a descent would meet the root
       // again at level 2.
       int32_t root = f.header().root;
       edit_node(f, root, [root](NodeView& v) { v.set_child(0, root); });
     }},
};

// The good values are key length 8, node capacity 4, height 3 and 50 nodes. A node capacity of 40
// would need 6 + 40 * 12 = 486 bytes in a node of 54, and root or in_use at 51 is one past the
// limit.
const Corruption kHeaderCorruptions[] = {
    {"key length zero", [](const IndexFile& f) { edit_header(f, [](IndexHeader& h) { h.key_length = 0; }); }},
    {"key length past the node",
     [](const IndexFile& f) { edit_header(f, [](IndexHeader& h) { h.key_length = 30000; }); }},
    {"odd node capacity",
     [](const IndexFile& f) { edit_header(f, [](IndexHeader& h) { h.node_capacity = 3; }); }},
    {"node capacity past the node size",
     [](const IndexFile& f) { edit_header(f, [](IndexHeader& h) { h.node_capacity = 40; }); }},
    {"height above the largest allowed",
     [](const IndexFile& f) { edit_header(f, [](IndexHeader& h) { h.height = 13; }); }},
    {"negative height", [](const IndexFile& f) { edit_header(f, [](IndexHeader& h) { h.height = -1; }); }},
    {"root past the capacity",
     [](const IndexFile& f) { edit_header(f, [](IndexHeader& h) { h.root = 51; }); }},
    {"no root with a height", [](const IndexFile& f) { edit_header(f, [](IndexHeader& h) { h.root = 0; }); }},
    {"more nodes in use than the capacity",
     [](const IndexFile& f) { edit_header(f, [](IndexHeader& h) { h.in_use = 51; }); }},
};

// Whichever operation meets a damaged node first says so (message 32 with its
// location) and marks the index damaged; from then on inserts refuse at once, deletes
// say so, finds refuse.
TEST_F(DamagedIndexTest, CorruptNodeIsReportedAndMarkedDamaged) {
  for (const Corruption& c : kNodeCorruptions) {
    SCOPED_TRACE(c.name);
    fp_.add_console_input(std::string(16, 'x'));  // the keys the messages wait for
    {
      TempDir dir;
      IndexFile f(dir, "QXPY0114.DAT", kSmallNode, kKey, 50);
      fill(f);
      c.apply(f);
      // 5 is below the smallest key, 10, so the search follows first children down to the damage.
      EXPECT_EQ(find(f, 5, kFindGreater), -kIndexDamaged);
      EXPECT_TRUE(shown("75/32"));
      EXPECT_EQ(f.header().damaged, kDamagedMark);
      // 1000 belongs at the other end of the tree, away from the damaged path; the mark in the
      // header is what stops this insert, and it does so without a message.
      EXPECT_EQ(index_insert(bytes(key_of(1000, 41)), f.handle()), kIndexDamaged);
      EXPECT_FALSE(shown("2/32"));
      EXPECT_EQ(index_delete(bytes(key_of(300, 30)), f.handle()), kIndexDamaged);
      EXPECT_TRUE(shown("36/32"));
      EXPECT_EQ(find(f, 300, kFindEqual), -kIndexDamaged);
      EXPECT_FALSE(shown("75/32"));
    }
    {
      // A second index with the same damage, because the find above has marked the first one and
      // an insert there would never get as far as the bad node.
      TempDir dir;
      IndexFile f(dir, "QXPY0114.DAT", kSmallNode, kKey, 50);
      fill(f);
      c.apply(f);
      EXPECT_EQ(index_insert(bytes(key_of(5, 40)), f.handle()), kIndexDamaged);
      EXPECT_TRUE(shown("2/32"));
      EXPECT_EQ(f.header().damaged, kDamagedMark);
    }
  }
}

// A header that no index has: finds refuse it as they refuse a marked one, and the
// first insert says so and marks it.
TEST_F(DamagedIndexTest, CorruptHeaderIsReportedAndMarkedDamaged) {
  for (const Corruption& c : kHeaderCorruptions) {
    SCOPED_TRACE(c.name);
    fp_.add_console_input(std::string(16, 'x'));  // the keys the messages wait for
    TempDir dir;
    IndexFile f(dir, "QXPY0114.DAT", kSmallNode, kKey, 50);
    fill(f);
    c.apply(f);
    // Unlike a bad node, a bad header makes the find refuse silently, so the insert below is the
    // first to show a message.
    EXPECT_EQ(find(f, 5, kFindGreater), -kIndexDamaged);
    EXPECT_FALSE(shown("75/32"));
    EXPECT_EQ(index_insert(bytes(key_of(5, 40)), f.handle()), kIndexDamaged);
    EXPECT_TRUE(shown("2/32"));
    EXPECT_EQ(f.header().damaged, kDamagedMark);
    // With the mark now set, the insert is refused without repeating its message, while the delete
    // below still shows one.
    EXPECT_EQ(index_insert(bytes(key_of(1000, 41)), f.handle()), kIndexDamaged);
    EXPECT_FALSE(shown("2/32"));
    EXPECT_EQ(index_delete(bytes(key_of(300, 30)), f.handle()), kIndexDamaged);
    EXPECT_TRUE(shown("36/32"));
    EXPECT_EQ(find(f, 300, kFindEqual), -kIndexDamaged);
  }
}

TEST_F(DamagedIndexTest, DeleteFromACorruptTreeMarksItDamaged) {
  IndexFile f(dir_, "QXPY0114.DAT", kSmallNode, kKey, 50);
  fill(f);
  // 200 entries cannot fit where C is 4. Key 10 is the smallest, so deleting it leads to this
  // leaf.
  edit_node(f, leftmost_leaf(f), [](NodeView& v) { v.set_count(200); });
  EXPECT_EQ(index_delete(bytes(key_of(10, 1)), f.handle()), kIndexDamaged);
  EXPECT_TRUE(shown("36/32"));
  EXPECT_EQ(f.header().damaged, kDamagedMark);
}

TEST_F(DamagedIndexTest, FailuresOfTheFileMarkTheIndexDamaged) {
  IndexFile f(dir_, "QXPY0114.DAT", kSmallNode, kKey, 50);
  fill(f);
  // Set after the fill, so that the fault strikes the insert under test and no other file's calls
  // use it up.
  fp_.only_paths_containing("QXPY0114");
  fp_.fail(Call::kWriteAt, 1, ENOSPC);  // the leaf write
  EXPECT_EQ(index_insert(bytes(key_of(15, 31)), f.handle()), kDiskFull);
  EXPECT_TRUE(shown("2/4"));
  EXPECT_EQ(f.header().damaged, kDamagedMark);
}

TEST_F(DamagedIndexTest, AFullIndexIsReportedAndMarkedDamaged) {
  IndexFile f(dir_, "QXPY0114.DAT", kSmallNode, kKey, 2);
  Status st = kOk;
  // Incremented with each attempt, so it ends as the number of the insert that failed; the bound
  // of 20 ends the loop if none does.
  uint32_t v = 0;
  while (st == kOk && v < 20) st = index_insert(bytes(key_of(++v, 1)), f.handle());
  EXPECT_EQ(st, 31);
  EXPECT_EQ(v, 5u);  // a root leaf of 4, then the split needs two more nodes
  EXPECT_TRUE(shown("2/31"));
  EXPECT_EQ(f.header().damaged, kDamagedMark);
}

// A header that cannot be read: the insert shows it (location 2), the delete only
// returns it, the find returns it negated; none of them marks the index damaged.
TEST_F(DamagedIndexTest, HeaderReadFailures) {
  IndexFile f(dir_, "QXPY0114.DAT", kSmallNode, kKey, 50);
  fill(f);
  fp_.only_paths_containing("QXPY0114");
  // A fault serves for one read, so it is armed anew before each of the three operations.
  fp_.fail(Call::kReadAt, 1, EIO);
  EXPECT_EQ(index_insert(bytes(key_of(15, 31)), f.handle()), kUnclassified);
  EXPECT_TRUE(shown("2/11"));
  fp_.fail(Call::kReadAt, 1, EIO);
  EXPECT_EQ(index_delete(bytes(key_of(10, 1)), f.handle()), kUnclassified);
  EXPECT_FALSE(shown("36/11"));
  fp_.fail(Call::kReadAt, 1, EIO);
  EXPECT_EQ(find(f, 10, kFindGreater), -kUnclassified);
  fp_.clear_faults();
  EXPECT_NE(f.header().damaged, kDamagedMark);
  EXPECT_EQ(find(f, 10, kFindGreater), 1);  // 10 of record 1 is still there
  EXPECT_EQ(find(f, 15, kFindSmaller), 1);  // and 15 never went in
}

// A root split that would make the tree taller than the header allows.
TEST_F(DamagedIndexTest, ARootSplitPastTheLargestHeight) {
  // The last argument sets the largest height to 1. Four keys fill the root leaf and the fifth
  // would need height 2; with 50 nodes there is plenty of room, so the height alone stops the
  // split.
  IndexFile f(dir_, "QXPY0114.DAT", kSmallNode, kKey, 50, 1);
  for (uint32_t v = 1; v <= 4; ++v) ASSERT_EQ(index_insert(bytes(key_of(v, v)), f.handle()), kOk);
  EXPECT_EQ(index_insert(bytes(key_of(5, 5)), f.handle()), kIndexDamaged);
  EXPECT_TRUE(shown("2/32"));
  EXPECT_EQ(f.header().damaged, kDamagedMark);
  EXPECT_EQ(find(f, 1, kFindGreater), -kIndexDamaged);
}

TEST_F(DamagedIndexTest, MissingKeyLeavesTheIndexAlone) {
  IndexFile f(dir_, "QXPY0114.DAT", kSmallNode, kKey, 50);
  fill(f);
  // Value 15 lies between 10 and 20 and was never inserted. A missing key is an ordinary answer,
  // so neither a message nor the mark may follow.
  EXPECT_EQ(index_delete(bytes(key_of(15, 1)), f.handle()), kKeyNotFound);
  EXPECT_FALSE(shown("36/33"));
  EXPECT_NE(f.header().damaged, kDamagedMark);
}

TEST_F(DamagedIndexTest, ChangesWaitForTheHeaderLockOfAnotherStation) {
  IndexFile f(dir_, "QXPY0114.DAT", kSmallNode, kKey, 50);
  fill(f);
  testing::ChildProcess other(testing::built_program("tests/lock_holder"),
                              {f.path(), "0", "0", std::to_string(kSmallNode)});
  // The insert must not start before the other process holds its lock, or it would go through
  // without waiting.
  ASSERT_TRUE(other.wait_for_line("ready")) << other.output();
  // The insert blocks this thread, so a second one has to end the holder. It refers to other, and
  // must be joined before other goes out of scope.
  std::thread release([&other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    other.finish();
  });
  auto start = std::chrono::steady_clock::now();
  Status st = index_insert(bytes(key_of(15, 31)), f.handle());
  auto waited = std::chrono::steady_clock::now() - start;
  release.join();
  EXPECT_EQ(st, kOk);
  // The clock starts after the releasing thread does, so the measured wait can fall a little short
  // of 300 ms; 250 leaves room for that.
  EXPECT_GE(waited, std::chrono::milliseconds(250));
  EXPECT_EQ(find(f, 15, kFindGreater), 31);
}

}  // namespace
}  // namespace qx
