// A station for the concurrency test: adds, rewrites and deletes records of the keyed
// employees file (tests/support/keyed_files.h) through record_op, as a program does,
// while other stations do the same. Only records it added itself are rewritten or
// deleted, each under its record lock.
//   index_worker STATION SEED OPERATIONS [WRITES]     (AUSER names the company's folder)
// Prints "ok ADDS REWRITES DELETES", then one line per record it still holds:
//   "R record code day name"
// A failed operation prints "failed ..." and ends with exit code 1. With WRITES the
// station kills itself (SIGKILL, as kill -9 would) right after that many writes to the
// company's data and index files, wherever in a change it is.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data/dictionary.h"
#include "data/field_access.h"
#include "data/record_file.h"
#include "platform/fault_platform.h"
#include "services/message_line.h"
#include "services/program_context.h"

namespace {

// Every call goes to the real system; after the last write allowed the process ends
// at once, with nothing written after it.
class KilledAfterWrites : public qx::FaultPlatform {
 public:
  explicit KilledAfterWrites(int64_t writes) : writes_(writes) {
    only_paths_containing("QXPY011");  // the data file 13 and its indexes 14 and 15
  }
  int64_t write_at(int fd, const void* buf, size_t len, int64_t offset) override {
    const int64_t written = FaultPlatform::write_at(fd, buf, len, offset);
    if (matched(qx::Call::kWriteAt) >= writes_) std::raise(SIGKILL);
    return written;
  }

 private:
  int64_t writes_;
};

struct Held {
  int32_t record;
  std::string code;
  int32_t day;
  std::string name;
};

const char* const kNames[] = {"ADAMS", "BAKER", "CLARK"};

int fail(const char* what, int32_t record, qx::Status st) {
  std::printf("failed %s record %d status %d\n", what, static_cast<int>(record), int{st});
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const char station = argv[1][0];
  std::mt19937 rng(static_cast<unsigned>(std::atoi(argv[2])));
  const int operations = std::atoi(argv[3]);
  std::unique_ptr<KilledAfterWrites> killer;
  if (argc > 4) killer = std::make_unique<KilledAfterWrites>(std::atoll(argv[4]));
  qx::set_program_context("Worker", "QXPY", "02.01", 18);
  qx::message_line_flag() = 1;  // a message never waits for a key here
  int16_t data = -1, by_code = -1, by_day = -1;
  qx::FileOpenEntry list[] = {
      {-13, 0, 0, &data}, {-14, 0, 0, &by_code}, {-15, 0, 0, &by_day}, {0, 0, 0, nullptr}};
  if (qx::open_company_files("QXPY", "01", list) != qx::kOk) return fail("open", 0, -1);

  std::vector<Held> held;
  int adds = 0, rewrites = 0, deletes = 0;
  for (int i = 0; i < operations; ++i) {
    const unsigned pick = rng() % 100;
    if (held.empty() || pick < 40) {
      Held h{0, std::string(1, station) + std::to_string(1000000 + i), 40000 + int32_t(rng() % 10),
             kNames[rng() % 3]};
      qx::ignore_status(qx::put_field(2, 1, h.name.c_str(), data));
      qx::ignore_status(qx::put_field(2, 2, h.code.c_str(), data));
      qx::ignore_status(qx::put_field(2, 3, &h.day, data));
      if (qx::Status st = qx::record_op(2, &h.record, data, qx::kRecordAdd); st != qx::kOk) {
        return fail("add", h.record, st);
      }
      held.push_back(h);
      ++adds;
      continue;
    }
    const size_t at = rng() % held.size();
    Held& h = held[at];
    if (qx::Status st = qx::lock_record_wait(h.record, data); st != qx::kOk) {
      return fail("lock", h.record, st);
    }
    if (pick < 80) {
      if (qx::Status st = qx::record_op(2, &h.record, data, qx::kRecordGet); st != qx::kOk) {
        return fail("get", h.record, st);
      }
      h.day = 40000 + int32_t(rng() % 10);
      h.name = kNames[rng() % 3];
      qx::ignore_status(qx::put_field(2, 3, &h.day, data));
      qx::ignore_status(qx::put_field(2, 1, h.name.c_str(), data));
      qx::Status st = qx::record_op(2, &h.record, data, qx::kRecordPut);
      qx::ignore_status(qx::unlock_record(h.record, data));
      if (st != qx::kOk) return fail("put", h.record, st);
      ++rewrites;
    } else {
      if (qx::Status st = qx::record_op(2, &h.record, data, qx::kRecordDelete); st != qx::kOk) {
        return fail("delete", h.record, st);
      }
      held.erase(held.begin() + static_cast<long>(at));
      ++deletes;
    }
  }
  std::printf("ok %d %d %d\n", adds, rewrites, deletes);
  for (const Held& h : held) {
    std::printf("R %d %s %d %s\n", static_cast<int>(h.record), h.code.c_str(),
                static_cast<int>(h.day), h.name.c_str());
  }
  return 0;
}
