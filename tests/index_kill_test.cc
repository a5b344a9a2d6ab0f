// A station killed outright (SIGKILL, as kill -9) in the middle of its changes: each
// index it was changing is then either sound or marked damaged, so that every station
// refuses it until it is rebuilt, never a broken tree that stations go on using.
// The station is the concurrency test's worker (tests/index_worker_main.cc) on the
// keyed files, whose nodes of four entries split, rotate and merge all the time.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/byte_order.h"
#include "data/index_format.h"
#include "data/index_verify.h"
#include "data/key_index.h"
#include "services/services.h"
#include "tests/support/child_process.h"
#include "tests/support/data_fixture.h"
#include "tests/support/keyed_files.h"

namespace qx {
namespace {

constexpr int kKilled = 128 + SIGKILL;  // ChildProcess's status of a process killed so

struct IndexState {
  bool sound = false;
  bool marked = false;
  std::string problems;
};

class IndexKillTest : public testing::DataFixture {
 protected:
  std::vector<std::string> environment() const {
    return {"AUSER=" + dir_.path(), "AFILES=" + dir_.path(), "APROGS=" + dir_.path(),
            "TERMNO=1"};
  }
  // The keyed files, empty, with room for what a run of the worker adds.
  void fresh_company(int records = 400, int nodes = 300) {
    testing::write_keyed_files(dir_.path(), records, nodes);
  }

  // The worker with `args`, to its end; its exit status.
  int worker(const std::vector<std::string>& args) {
    testing::ChildProcess p(testing::built_program("tests/index_worker"), args, environment());
    const int status = p.run_to_end(60000);
    output_ = p.output();
    return status;
  }

  // What a full reading of the index file finds.
  IndexState state_of(const char* name, int32_t node_size) {
    IndexState st;
    std::string path = dir_.path() + name;
    int16_t handle = -1;
    if (svc_open_file(path.data(), 0, &handle) != kOk) return st;
    IndexReport r;
    if (verify_index(handle, node_size, &r) == kOk) {
      st.marked = r.header.damaged == kDamagedMark;
      st.sound = r.problems.empty();
      for (const std::string& p : r.problems) st.problems += p + "\n";
    }
    ignore_status(svc_close_file(handle));
    return st;
  }

  // Both indexes sound or marked; the number of them that are marked.
  int expect_sound_or_marked(const std::string& when) {
    int marked = 0;
    for (auto [name, size] : {std::pair{"QXPY0114.DAT", testing::kCodeNodeSize},
                              std::pair{"QXPY0115.DAT", testing::kDayNodeSize}}) {
      IndexState st = state_of(name, size);
      EXPECT_TRUE(st.sound || st.marked) << name << " " << when << ":\n" << st.problems;
      marked += st.marked;
    }
    return marked;
  }

  std::string output_;
};

// Killed after each number of writes in turn, from the first on, through a run of
// adds, rewrites and deletes: every point between two writes of one change is met.
TEST_F(IndexKillTest, KilledAfterAnyWriteLeavesEachIndexSoundOrMarked) {
  int marked = 0, sound = 0;
  int writes = 1;
  for (;; ++writes) {
    fresh_company();
    const int status = worker({"A", "7", "60", std::to_string(writes)});
    if (status == 0) break;  // the run ended before that many writes
    ASSERT_EQ(status, kKilled) << output_;
    const int m = expect_sound_or_marked("after " + std::to_string(writes) + " writes");
    marked += m;
    sound += 2 - m;
    if (HasFailure()) return;
  }
  EXPECT_GT(writes, 200);
  EXPECT_GT(marked, 20);  // kills inside changes of several nodes
  EXPECT_GT(sound, 20);   // kills between changes, or inside a change of one node
}

// A marked index is refused by every station until `qxkit index rebuild` makes it anew.
TEST_F(IndexKillTest, AMarkedIndexIsRefusedUntilRebuilt) {
  int writes = 1;
  for (;; ++writes) {  // the first kill that leaves an index marked
    fresh_company();
    ASSERT_EQ(worker({"A", "7", "60", std::to_string(writes)}), kKilled) << output_;
    if (expect_sound_or_marked("after " + std::to_string(writes) + " writes") > 0) break;
    ASSERT_FALSE(HasFailure());
  }
  EXPECT_EQ(worker({"B", "8", "40"}), 1) << output_;
  EXPECT_NE(output_.find("status 32"), std::string::npos) << output_;

  testing::ChildProcess rebuild(testing::built_program("bin/qxkit"),
                                {"index", "rebuild", "QXPY0114.DAT", "QXPY0115.DAT"},
                                environment());
  ASSERT_EQ(rebuild.run_to_end(60000), 0) << rebuild.output();
  EXPECT_EQ(worker({"B", "8", "40"}), 0) << output_;
  EXPECT_EQ(expect_sound_or_marked("after the rebuild"), 0);
}

// kill -9 from outside, at a moment of its own each time, of a station in full swing.
TEST_F(IndexKillTest, KilledFromOutsideLeavesEachIndexSoundOrMarked) {
  std::mt19937 rng(5);
  for (int round = 0; round < 12; ++round) {
    fresh_company(40000, 30000);  // more than it adds before the kill
    testing::ChildProcess p(testing::built_program("tests/index_worker"), {"A", "9", "100000"},
                            environment());
    ASSERT_TRUE(p.started());
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + rng() % 40));
    ::kill(p.pid(), SIGKILL);
    EXPECT_EQ(p.run_to_end(10000), kKilled) << p.output();
    expect_sound_or_marked("in round " + std::to_string(round));
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace qx
