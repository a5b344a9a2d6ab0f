// Key index against SQLite, side by side: 100,000 inserts of 14-byte keys (a 6-character
// text, a day number, the record number) in random key order, then 100,000 random
// point finds (index_find mode 0 on the text and day) and a full walk in key order
// (mode 1 from each key found). SQLite does the same on a table with an index, in one
// process, one transaction, synchronous=OFF, journal in memory. The index is a real
// index file; every operation takes and releases its header lock and reads its nodes
// from the file, as it must when other stations write the same file.
//
// Run: build/release/bench/key_index_bench   (QX_NODE_SIZE=4096 to try another node size)
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "data/index_file.h"
#include "data/key_index.h"
#include "services/environment.h"
#include "services/heap.h"
#include "services/open_file_table.h"
#include "services/services.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs matching insert, find and walk loops over one fixed set of rows against two stores and
// prints how their times compare. Each insert benchmark rebuilds its store and leaves it behind a
// global pointer, where the find and walk benchmarks pick it up, so the inserts have to run first.
// Every loop also stops its own clock into g_times, from which main prints the closing table after
// the benchmark library has finished.
constexpr int kKeys = 100000;
constexpr int16_t kKeyLength = 14;
constexpr int16_t kPrefix = 10;  // text and day

struct Row {
  char text[6];
  int32_t day;
  int32_t record;
};

// Built on the first call and shared afterwards, so both stores receive the same rows in the same
// order. The fixed seed repeats them from run to run. Days fall in 40000 to 48999 and record
// numbers in 1 to 100000; the SQLite walk counts on no record number being zero.
const std::vector<Row>& rows() {
  static std::vector<Row> r = [] {
    std::mt19937 rng(7);
    std::vector<Row> v(kKeys);
    for (int i = 0; i < kKeys; ++i) {
      for (char& c : v[i].text) c = static_cast<char>('A' + rng() % 26);
      v[i].day = 40000 + static_cast<int32_t>(rng() % 9000);
      v[i].record = i + 1;
    }
    return v;
  }();
  return r;
}

// Probes: random rows, in random order.
const std::vector<int>& probes() {
  // Drawn with replacement: a row may be probed several times and another not at all. Each value
  // is a position in rows(), 0 to 99999, not a record number.
  static std::vector<int> p = [] {
    std::mt19937 rng(11);
    std::vector<int> v(kKeys);
    for (int& x : v) x = static_cast<int>(rng() % kKeys);
    return v;
  }();
  return p;
}

// Fills exactly kKeyLength bytes: text at 0 to 5, day at 6 to 9, record at 10 to 13. Big-endian
// puts the high byte first, so comparing these non-negative numbers byte by byte gives their
// numeric order.
void key_of(const Row& r, uint8_t* k) {
  std::memcpy(k, r.text, 6);
  qx::put_be32(k + 6, static_cast<uint32_t>(r.day));
  qx::put_be32(k + 10, static_cast<uint32_t>(r.record));
}

int32_t node_size() {
  const char* s = std::getenv("QX_NODE_SIZE");
  return s ? std::atoi(s) : 8192;
}

// Each iteration overwrites its slot, so the table shows the last pass rather than an average. A
// slot still at zero means that its benchmark did not run.
struct Timings {
  double ours[3] = {};    // insert, find, walk: seconds
  double sqlite[3] = {};
  int height = 0;
  int32_t nodes = 0;
} g_times;

double seconds_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// The index file, built once by the insert benchmark and used by the others.
class IndexUnderTest {
 public:
  IndexUnderTest() {
    if (!qx::environment_checked()) qx::environment_check();
    std::string path = dir_.file("QXPY0114.DAT");
    std::vector<char> name(path.begin(), path.end());
    // The name is passed as a writable, zero-terminated buffer, hence the copy out of the string.
    name.push_back('\0');
    qx::ignore_status(qx::svc_create_file(name.data(), 0, &handle_));
    // The open file entry is filled in before formatting; the copy lengths 5 and 3 take in the
    // terminating zeros.
    qx::OpenFileEntry& e = qx::open_file_entry(handle_);
    e.record_length = static_cast<uint16_t>(node_size());
    e.file_number = 14;
    std::memcpy(e.module, "QXPY", 5);
    std::memcpy(e.company, "01", 3);
    // The size passed to the format shrinks as a node holds more keys: with a capacity of 400 it
    // would be 4 * 100000 / 400 + 16 = 1016.
    const int32_t c = qx::node_capacity_for(node_size(), kKeyLength);
    qx::ignore_status(
        qx::format_index_file(handle_, node_size(), kKeyLength, 4 * kKeys / c + 16, 10));
  }
  int16_t handle() const { return handle_; }

 private:
  qx::testing::TempDir dir_;
  int16_t handle_ = -1;
};

IndexUnderTest* g_index = nullptr;

void BM_KeyIndexInsert(benchmark::State& state) {
  for (auto _ : state) {
    // Dropping the old index, resetting the heap and formatting a new file stay outside both
    // clocks: the library's is paused, and t is taken only afterwards.
    state.PauseTiming();
    delete g_index;
    qx::heap_reset();
    g_index = new IndexUnderTest;
    state.ResumeTiming();
    auto t = std::chrono::steady_clock::now();
    uint8_t k[kKeyLength];
    for (const Row& r : rows()) {
      key_of(r, k);
      if (qx::index_insert(k, g_index->handle()) != qx::kOk) state.SkipWithError("insert failed");
    }
    g_times.ours[0] = seconds_since(t);
  }
  // Height and node count come from the header as the file holds it after the last pass: a 16-bit
  // number at byte 20 and a 32-bit one at byte 4, both big-endian.
  uint8_t h[qx::kIndexHeaderSize];
  qx::ignore_status(qx::svc_read_block(h, 0, qx::kIndexHeaderSize, g_index->handle()));
  g_times.height = qx::get_be16s(h + 20);
  g_times.nodes = qx::get_be32s(h + 4);
  state.counters["height"] = g_times.height;
  state.counters["nodes"] = g_times.nodes;
  state.SetItemsProcessed(state.iterations() * kKeys);
}

void BM_KeyIndexFind(benchmark::State& state) {
  for (auto _ : state) {
    auto t = std::chrono::steady_clock::now();
    uint8_t k[kKeyLength];
    for (int p : probes()) {
      key_of(rows()[p], k);
      // Cleared for each probe, so a record number left from the previous one cannot pass the
      // check. That check also relies on no two rows sharing text and day, since the search sees
      // only the first 10 key bytes.
      int32_t record = 0;
      if (qx::index_find(k, kPrefix, qx::kFindEqual, g_index->handle(), &record) != qx::kOk ||
          record != rows()[p].record) {
        state.SkipWithError("find failed");
      }
    }
    g_times.ours[1] = seconds_since(t);
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}

void BM_KeyIndexWalk(benchmark::State& state) {
  for (auto _ : state) {
    auto t = std::chrono::steady_clock::now();
    // All zeros sorts below every stored key, as each begins with a letter, so the first find
    // yields the smallest. The loop then advances through the found key left in k; the count
    // afterwards catches a walk that ended early.
    uint8_t k[kKeyLength] = {};
    int n = 0;
    int32_t record = 0;
    while (qx::index_find(k, kKeyLength, qx::kFindGreater, g_index->handle(), &record) == qx::kOk) {
      ++n;
    }
    if (n != kKeys) state.SkipWithError("walk missed keys");
    g_times.ours[2] = seconds_since(t);
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}

// SQLite: the same rows in a table with an index on (text, day, record).
class SqliteUnderTest {
 public:
  SqliteUnderTest() {
    sqlite3_open((dir_.path() + "bench.db").c_str(), &db_);
    exec("PRAGMA synchronous=OFF");
    exec("PRAGMA journal_mode=MEMORY");
    exec("CREATE TABLE t(text BLOB, day INTEGER, record INTEGER)");
    // The index holds every column the queries use, so SQLite can answer the finds and the walk
    // from it without visiting the table.
    exec("CREATE INDEX t_key ON t(text, day, record)");
  }
  ~SqliteUnderTest() { sqlite3_close(db_); }
  void exec(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
  // Returns null if the statement cannot be prepared. Stepping a null statement gives an error
  // code, which the callers' result checks then report. The caller finalizes the statement.
  sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db_, sql, -1, &s, nullptr);
    return s;
  }

 private:
  qx::testing::TempDir dir_;
  sqlite3* db_ = nullptr;
};

SqliteUnderTest* g_sqlite = nullptr;

void BM_SqliteInsert(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    delete g_sqlite;
    g_sqlite = new SqliteUnderTest;
    state.ResumeTiming();
    auto t = std::chrono::steady_clock::now();
    sqlite3_stmt* s = g_sqlite->prepare("INSERT INTO t VALUES(?1, ?2, ?3)");
    g_sqlite->exec("BEGIN");
    for (const Row& r : rows()) {
      // SQLITE_STATIC makes SQLite keep the pointer instead of copying the text, which holds
      // because rows() lives until the program ends.
      sqlite3_bind_blob(s, 1, r.text, 6, SQLITE_STATIC);
      sqlite3_bind_int(s, 2, r.day);
      sqlite3_bind_int(s, 3, r.record);
      if (sqlite3_step(s) != SQLITE_DONE) state.SkipWithError("sqlite insert failed");
      // A stepped statement must be reset before it accepts new bindings.
      sqlite3_reset(s);
    }
    // The commit falls inside the timed stretch, so its cost counts towards the inserts.
    g_sqlite->exec("COMMIT");
    sqlite3_finalize(s);
    g_times.sqlite[0] = seconds_since(t);
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}

void BM_SqliteFind(benchmark::State& state) {
  for (auto _ : state) {
    auto t = std::chrono::steady_clock::now();
    sqlite3_stmt* s = g_sqlite->prepare(
        "SELECT record FROM t WHERE text = ?1 AND day = ?2 ORDER BY text, day, record LIMIT 1");
    // One transaction around all the probes spares SQLite from starting and ending a read
    // transaction for each.
    g_sqlite->exec("BEGIN");
    for (int p : probes()) {
      const Row& r = rows()[p];
      sqlite3_bind_blob(s, 1, r.text, 6, SQLITE_STATIC);
      sqlite3_bind_int(s, 2, r.day);
      if (sqlite3_step(s) != SQLITE_ROW || sqlite3_column_int(s, 0) != r.record) {
        state.SkipWithError("sqlite find failed");
      }
      // LIMIT 1 has delivered its row but the statement is still active; the reset ends it so that
      // the next probe can bind.
      sqlite3_reset(s);
    }
    g_sqlite->exec("COMMIT");
    sqlite3_finalize(s);
    g_times.sqlite[1] = seconds_since(t);
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}

void BM_SqliteWalk(benchmark::State& state) {
  for (auto _ : state) {
    auto t = std::chrono::steady_clock::now();
    sqlite3_stmt* s = g_sqlite->prepare("SELECT record FROM t ORDER BY text, day, record");
    g_sqlite->exec("BEGIN");
    // Record numbers start at 1, so each row adds exactly one, and the test makes the walk fetch
    // the column too.
    int n = 0;
    while (sqlite3_step(s) == SQLITE_ROW) n += sqlite3_column_int(s, 0) > 0;
    if (n != kKeys) state.SkipWithError("sqlite walk missed rows");
    g_sqlite->exec("COMMIT");
    sqlite3_finalize(s);
    g_times.sqlite[2] = seconds_since(t);
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}

// Benchmarks run in the order registered here, which puts both inserts ahead of the finds and
// walks that need their stores.
BENCHMARK(BM_KeyIndexInsert)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SqliteInsert)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_KeyIndexFind)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SqliteFind)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_KeyIndexWalk)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SqliteWalk)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const char* names[3] = {"inserts", "finds", "walk"};
  std::printf("\nnode size %d bytes, C = %d, height %d, %d nodes in use\n",
              static_cast<int>(node_size()), static_cast<int>(qx::node_capacity_for(node_size(), kKeyLength)),
              g_times.height, static_cast<int>(g_times.nodes));
  for (int i = 0; i < 3; ++i) {
    // Without a SQLite time there is nothing to divide by, so the row is left out, as when a
    // filter deselects that benchmark.
    if (g_times.sqlite[i] <= 0) continue;
    // A ratio below 1 means the key index was faster: 50 ms against 100 ms prints 0.50.
    std::printf("%-8s key index %8.1f ms   sqlite %8.1f ms   ratio %.2f\n", names[i],
                g_times.ours[i] * 1e3, g_times.sqlite[i] * 1e3, g_times.ours[i] / g_times.sqlite[i]);
  }
  delete g_index;
  delete g_sqlite;
  return 0;
}
