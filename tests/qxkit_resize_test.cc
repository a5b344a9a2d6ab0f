// qxkit resize on the files of a real installation, run as its own process with the
// stations' environment: a full data file and its indexes enlarged and then used, an
// index alone, a resize refused while a second process holds the file as a station
// does, and a resize cut short at each of its steps or signalled part way through,
// which leaves the file as the stations saw it before or resized whole.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/byte_order.h"
#include "platform/fault_platform.h"
#include "qxkit/file_resize.h"
#include "services/services.h"
#include "tests/support/child_process.h"
#include "tests/support/installed_company.h"
#include "tests/support/temp_dir.h"

namespace qx {
namespace {

// The file's bytes, read in one go (a file of tens of megabytes is read often).
std::string bytes_of(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  std::string bytes(ec ? 0 : static_cast<size_t>(size), '\0');
  std::ifstream in(path, std::ios::binary);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

int32_t capacity_in(const std::string& bytes) {
  return bytes.size() < 12 ? -1 : get_be32s(reinterpret_cast<const uint8_t*>(bytes.data()) + 8);
}

// True when records first to last of the file's bytes are free: every byte 0xFF.
bool all_free(const std::string& bytes, int record_length, int64_t first, int64_t last) {
  const size_t from = static_cast<size_t>(first * record_length);
  const size_t to = static_cast<size_t>((last + 1) * record_length);
  if (bytes.size() < to) return false;
  static const std::string free_block(1 << 16, '\xFF');
  for (size_t at = from; at < to; at += free_block.size()) {
    const size_t n = std::min(free_block.size(), to - at);
    if (std::memcmp(bytes.data() + at, free_block.data(), n) != 0) return false;
  }
  return true;
}

class QxkitResizeTest : public testing::InstalledCompanyTest {};

TEST_F(QxkitResizeTest, AFullDataFileAndItsIndexesAreEnlargedAndTakeTheNewRecords) {
  const std::string file = auser_ + "QXPY0101.DAT";
  ASSERT_EQ(add_employees(1, 300), kOk);
  EXPECT_EQ(add_employees(301, 1), kFileFull);  // the kit's 300 records are all in use
  const std::string before = bytes_of(file);
  const int length = static_cast<int>(before.size() / 301);

  ASSERT_EQ(qxkit({"resize", "QXPY0101.DAT", "1000"}), 0) << output_;
  EXPECT_NE(output_.find("QXPY0101.DAT: enlarged from 300 to 1000 records"), std::string::npos)
      << output_;
  // The employee number index (20 keys a node) needs 999 / 10 + 2 nodes for 1000 keys.
  EXPECT_NE(output_.find("QXPY0102.DAT: enlarged from 31 to 101 nodes"), std::string::npos)
      << output_;
  const std::string after = bytes_of(file);
  EXPECT_EQ(after.size(), static_cast<size_t>(1001 * length));
  EXPECT_EQ(capacity_in(after), 1000);
  EXPECT_EQ(after.substr(12, before.size() - 12), before.substr(12)) << "the records in use moved";
  EXPECT_TRUE(all_free(after, length, 301, 1000));

  EXPECT_EQ(add_employees(301, 700), kOk);
  EXPECT_EQ(add_employees(1001, 1), kFileFull);
  EXPECT_EQ(qxkit({"index", "check", "QXPY0102.DAT", "QXPY0103.DAT", "QXPY0104.DAT"}), 0)
      << output_;
}

TEST_F(QxkitResizeTest, AnIndexIsEnlargedAloneAndWhatCannotBeIsRefusedUnchanged) {
  const std::string index = auser_ + "QXPY0115.DAT";
  ASSERT_EQ(qxkit({"resize", "QXPY0115.DAT", "5000"}), 0) << output_;
  std::string bytes = bytes_of(index);
  EXPECT_EQ(capacity_in(bytes), 5000);
  EXPECT_EQ(qxkit({"index", "check", "QXPY0115.DAT"}), 0) << output_;

  struct Refused {
    std::vector<std::string> args;
    int code;
    const char* says;
  } cases[] = {
      {{"resize", "QXPY0115.DAT", "4000"}, 1, "only enlarges"},
      {{"resize", "QXPY0199.DAT", "10"}, 1, "does not describe file 99"},
      {{"resize", "REGISTER.TXT", "10"}, 1, "not the name of a data or index file"},
      {{"resize", "QXPY0115.DAT", "0"}, 2, "new capacity"},
      {{"resize", "QXPY0115.DAT", "2147483648"}, 2, "new capacity"},
      {{"resize", "QXPY0115.DAT"}, 2, "new capacity"},
  };
  for (const Refused& c : cases) {
    EXPECT_EQ(qxkit(c.args), c.code) << c.args[1] << " " << output_;
    EXPECT_NE(output_.find(c.says), std::string::npos) << output_;
    EXPECT_EQ(bytes_of(index), bytes);
  }
}

TEST_F(QxkitResizeTest, AFileThatAStationHoldsIsNotResized) {
  const std::string checks = auser_ + "QXPY0113.DAT";
  const std::string before = bytes_of(checks);
  {
    // A second process with the check file open shared, as a station's program has it.
    testing::ChildProcess station(testing::built_program("tests/lock_holder"), {checks, "0"});
    ASSERT_TRUE(station.wait_for_line("ready"));
    EXPECT_EQ(qxkit({"resize", "QXPY0113.DAT", "6000"}), 1) << output_;
    EXPECT_NE(output_.find("QXPY0113.DAT is held by a station"), std::string::npos) << output_;
    EXPECT_EQ(bytes_of(checks), before);
    station.finish();
  }
  ASSERT_EQ(qxkit({"resize", "QXPY0113.DAT", "6000"}), 0) << output_;
  EXPECT_EQ(capacity_in(bytes_of(checks)), 6000);
  EXPECT_EQ(qxkit({"index", "check", "QXPY0115.DAT"}), 0) << output_;
}

// A resize of the detail file (95-byte records) from the kit's 30,000 records to
// 100,000, cut short at each of its steps in turn: the room reserved, the two transfers
// of free records, the sync, the header's write and the last sync. From the cut on no
// call changes the file any more, as when the process is killed there: the file is
// then as the stations saw it, or resized whole once the header is written. A resize
// run again after a cut completes.
TEST_F(QxkitResizeTest, AResizeCutShortAtEachStepLeavesTheFileAsItWasOrResizedWhole) {
  const std::string details = auser_ + "QXPY0114.DAT";
  const std::string before = bytes_of(details);
  const int length = static_cast<int>(before.size() / 30001);
  constexpr int64_t kNew = 100000;
  struct Cut {
    const char* step;
    int first_failed_write;  // 1 and 2 the free records, 3 the header; 0 none
    int first_failed_sync;   // 0 none
    bool reserve_fails;
    bool resized;  // the file resized whole afterwards
  } cuts[] = {
      {"the room reserved", 1, 1, true, false},
      {"the first free records", 1, 1, false, false},
      {"the last free records", 2, 1, false, false},
      {"the sync of the free records", 3, 1, false, false},
      {"the header", 3, 2, false, false},
      {"the sync of the header", 4, 2, false, true},
      {"nothing", 0, 0, false, true},
  };
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(cut.step);
    std::ofstream(details, std::ios::binary | std::ios::trunc) << before;
    fp_.only_paths_containing("QXPY0114");
    if (cut.reserve_fails) fp_.fail(Call::kReserve, 1, ENOSPC, true);
    if (cut.first_failed_write > 0) fp_.fail(Call::kWriteAt, cut.first_failed_write, ENOSPC, true);
    if (cut.first_failed_sync > 0) {
      fp_.fail(Call::kSync, cut.first_failed_sync, ENOSPC, true);
      fp_.fail(Call::kTruncate, 1, ENOSPC, true);  // a killed process cuts nothing back
    }
    ResizeOutcome outcome;
    std::string why;
    const int64_t writes = fp_.matched(Call::kWriteAt), syncs = fp_.matched(Call::kSync);
    const bool done = resize_file("QXPY0114.DAT", kNew, &outcome, &why);
    if (cut.first_failed_write == 0) {
      // The steps above are every change the resize makes.
      EXPECT_EQ(fp_.matched(Call::kWriteAt) - writes, 3);
      EXPECT_EQ(fp_.matched(Call::kSync) - syncs, 2);
    }
    fp_.clear_faults();
    fp_.only_paths_containing("");
    close_files();
    EXPECT_EQ(done, cut.first_failed_write == 0) << why;

    const std::string after = bytes_of(details);
    if (!cut.resized) {
      EXPECT_EQ(capacity_in(after), 30000);
      EXPECT_EQ(after.substr(0, before.size()), before);
      ASSERT_TRUE(resize_file("QXPY0114.DAT", kNew, &outcome, &why)) << why;
      close_files();
    }
    const std::string whole = cut.resized ? after : bytes_of(details);
    EXPECT_EQ(capacity_in(whole), kNew);
    EXPECT_EQ(whole.size(), static_cast<size_t>((kNew + 1) * length));
    EXPECT_EQ(whole.substr(16, before.size() - 16), before.substr(16));
    EXPECT_TRUE(all_free(whole, length, 30001, kNew));
  }
}

// The same resize (to 300,000 records) as its own process, sent a signal once it has
// begun: a kill leaves the file as it was or resized whole; SIGTERM and SIGHUP wait
// until the resize is complete.
TEST_F(QxkitResizeTest, AResizeSignalledPartWayIsAsItWasOrResizedWhole) {
  const std::string details = auser_ + "QXPY0114.DAT";
  const std::string before = bytes_of(details);
  const int length = static_cast<int>(before.size() / 30001);
  constexpr int64_t kNew = 300000;
  struct Signalled {
    int signal;
    bool finished;  // the signal waits until the resize is complete
  } cases[] = {{SIGKILL, false}, {SIGTERM, true}, {SIGHUP, true}};
  for (const Signalled& c : cases) {
    SCOPED_TRACE(c.signal);
    std::ofstream(details, std::ios::binary | std::ios::trunc) << before;
    testing::ChildProcess p(testing::built_program("bin/qxkit"),
                            {"resize", "QXPY0114.DAT", std::to_string(kNew)}, env_, "", true);
    // The room is reserved first: the file has its new length before a record is written.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::error_code ec;
    while (std::filesystem::file_size(details, ec) <= before.size() &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    ::kill(p.pid(), c.signal);
    const int status = p.run_to_end(60000);
    const std::string after = bytes_of(details);
    if (capacity_in(after) == 30000) {
      EXPECT_FALSE(c.finished) << p.output();
      EXPECT_EQ(after.substr(0, before.size()), before);
      EXPECT_EQ(status, 128 + c.signal);
    } else {
      EXPECT_EQ(capacity_in(after), kNew) << p.output();
      EXPECT_EQ(after.substr(16, before.size() - 16), before.substr(16));
      EXPECT_TRUE(all_free(after, length, 30001, kNew));
      EXPECT_EQ(after.size(), static_cast<size_t>((kNew + 1) * length));
      if (c.finished) {
        EXPECT_TRUE(status == 128 + c.signal || status == 0) << status;
      }
    }
  }
}

}  // namespace
}  // namespace qx
