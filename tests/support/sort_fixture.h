// Shared set-up of the sort utility's tests: an installation in a temporary directory
// (AUSER) whose data dictionary names a work directory through the path table, a
// fault-injecting platform that captures the console, and helpers for records and
// requests.
#ifndef QX_TESTS_SUPPORT_SORT_FIXTURE_H_
#define QX_TESTS_SUPPORT_SORT_FIXTURE_H_

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "platform/fault_platform.h"
#include "services/environment.h"
#include "services/heap.h"
#include "services/program_context.h"
#include "services/services.h"
#include "sort/sort_memory.h"
#include "sort/sort_request.h"
#include "sort/sort_utility.h"
#include "tests/support/temp_dir.h"

namespace qx {

class SortFixture : public ::testing::Test {
 public:
  void SetUp() override {
    if (!environment_checked()) environment_check();
    set_os_type(kOsDosSharing);
    heap_reset();
    fp_.set_env("AUSER", dir_.path().c_str());
    fp_.set_env("TERMNO", "7");
    fp_.set_env(kSortMemoryVariable, nullptr);
    fp_.capture_console(true);
    ProgramContext& p = program_context();
    std::strcpy(p.module, "QXPY");
    std::strcpy(p.company, "01");
    std::filesystem::create_directory(dir_.path() + "work");
    write_installation();
  }
  void TearDown() override {
    for (int16_t h = 5; h < kHandleCount; ++h) ignore_status(svc_close_file(h));
  }

  // QXPY01FR.DAT whose last record (2) names path-table entry 1, the work directory.
  void write_installation() {
    std::string dictionary(3 * 148, '\0');
    put_be32(reinterpret_cast<uint8_t*>(&dictionary[12]), 2);
    dictionary[2 * 148 + 28] = 1;
    testing::write_file(dir_.file("QXPY01FR.DAT"), dictionary);
    std::string table(2 * 52, '\0');
    put_be32(reinterpret_cast<uint8_t*>(&table[12]), 1);
    std::string work = work_dir();
    std::memcpy(&table[52], work.data(), work.size());
    testing::write_file(dir_.file("UTPATHTB.DAT"), table);
  }

  std::string work_dir() const { return dir_.path() + "work/"; }
  std::string work(const std::string& name) const { return work_dir() + name; }
  std::string request_file() const { return work("WORK07.DAT"); }

  static SortSpec spec(const std::string& file, const std::string& chain, int32_t first,
                       int32_t end, int16_t record_length, int16_t key_length,
                       int16_t key_offset) {
    SortSpec s{};
    std::snprintf(s.file, sizeof s.file, "%s", file.c_str());
    std::snprintf(s.chain, sizeof s.chain, "%s", chain.c_str());
    s.first = first;
    s.end = end;
    s.record_length = record_length;
    s.key_length = key_length;
    s.key_offset = key_offset;
    return s;
  }

  void write_request(const std::vector<SortSpec>& specs) {
    std::string bytes;
    for (const SortSpec& s : specs) {
      uint8_t record[kSortSpecSize];
      encode_sort_spec(s, record);
      bytes.append(reinterpret_cast<const char*>(record), kSortSpecSize);
    }
    testing::write_file(request_file(), bytes);
  }

  // A file of a header record and `records`, all of `length` bytes.
  static std::string file_of(const std::vector<std::string>& records, size_t length) {
    std::string bytes(length, 'H');
    for (const std::string& r : records) bytes += r;
    return bytes;
  }
  static std::vector<std::string> records_of(const std::string& bytes, size_t length) {
    std::vector<std::string> out;
    for (size_t at = length; at + length <= bytes.size(); at += length) {
      out.push_back(bytes.substr(at, length));
    }
    return out;
  }

  // Runs the utility with the default memory, or with a buffer of `budget` bytes;
  // records fetched by number go through a cache of `cache` bytes.
  SortOutcome run(int64_t budget = 0, int64_t cache = kFetchCacheSize) {
    if (budget == 0 && cache == kFetchCacheSize) return run_sort_requests();
    SortMemory memory = sort_memory_of_size(budget == 0 ? kSortBudget : budget);
    memory.fetch_cache_limit = cache;
    SortOutcome outcome = run_sort_requests(memory);
    release_sort_memory(&memory);
    return outcome;
  }

  // True when none of the utility's own files is left in the work directory.
  bool no_sort_files_left() const {
    for (const char* name : {"WORK07.DAT", "SORT007.DAT", "SORT107.DAT", "SORT207.DAT"}) {
      if (std::filesystem::exists(work(name))) return false;
    }
    return true;
  }

  const std::string& console() const { return fp_.console_output(); }

  FaultPlatform fp_;
  testing::TempDir dir_;
};

}  // namespace qx

#endif  // QX_TESTS_SUPPORT_SORT_FIXTURE_H_
