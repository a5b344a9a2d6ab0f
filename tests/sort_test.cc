// The sort utility through the real executable: QXPY0702.EXE is started with
// SORT0002.OVR in a fresh directory (the work directory is the current one) whose
// QAVIKC.EXE is a stand-in recording the program the utility chains to.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "services/fatal_exit.h"
#include "sort/sort_request.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace qx {
namespace {

using testing::TempDir;
using Records = std::vector<std::string>;

// The shell's printf repeats its format for each argument, giving one line for $0 and one for each
// argument. The record path stands in single quotes, so it must not contain one itself.
void write_recorder(const std::string& path, const std::string& record) {
  testing::write_file(path, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" + record + "'\n");
  chmod(path.c_str(), 0755);
}

// Empty text gives an empty list, which is what a case without a chain expects.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The range runs from first up to but not including end. Record 0 is the header, so 400 data
// records are first 1, end 401.
SortSpec spec(const char* file, const char* chain, int32_t first, int32_t end, int16_t length,
              int16_t key_length, int16_t key_offset) {
  // Zeroed first, so the part types, directions and lengths stay empty unless a case fills them
  // in.
  SortSpec s{};
  std::snprintf(s.file, sizeof s.file, "%s", file);
  std::snprintf(s.chain, sizeof s.chain, "%s", chain);
  s.first = first;
  s.end = end;
  s.record_length = length;
  s.key_length = key_length;
  s.key_offset = key_offset;
  return s;
}

std::string file_of(const Records& records, size_t length) {
  std::string bytes(length, 'H');  // record 0, the work file's header
  for (const std::string& r : records) bytes += r;
  return bytes;
}

// The fixed seed gives the same records on each run. With only the letters A to D, short keys
// repeat: four letters allow 256 keys, so 80 records are likely to hold equal ones.
Records random_records(unsigned seed, size_t count, size_t length) {
  std::mt19937 rng(seed);
  Records out(count, std::string(length, '\0'));
  for (std::string& r : out) {
    for (char& c : r) c = static_cast<char>('A' + rng() % 4);
  }
  return out;
}

// The expected order is stable: records with equal keys must keep their input order, and a sort
// that swapped them would fail the byte comparison.
Records sorted_by(Records records, size_t offset, size_t length) {
  std::stable_sort(records.begin(), records.end(), [=](const std::string& a, const std::string& b) {
    return a.compare(offset, length, b, offset, length) < 0;
  });
  return records;
}

// The request goes to WORK03.DAT, before is written ahead of the run, and after is compared byte
// for byte, header included.
struct Files {
  std::vector<SortSpec> request;
  std::vector<std::pair<std::string, std::string>> before, after;  // name, bytes
};

// The files come from a function, so each case builds its data only when its turn comes. An empty
// launcher list also means that the fatal exit code is expected.
struct Request {
  const char* name;
  std::function<Files()> files;
  std::vector<std::string> launcher;  // the recorded chain; empty: no chain
  std::vector<std::string> shown;
};

// The range 1 to 2 holds one record, so the file must stay as it is, although zz, bb, aa are out
// of order. The run is expected to chain to QXPY20 of the first specification, so the second one,
// with its missing file and QXPY21, must have no effect.
Files one_record() {
  std::string data = file_of({"zz", "bb", "aa"}, 2);
  return {{spec("DATA.DAT", "PQXPY20", 1, 2, 2, 2, 0), spec("NOSUCH.DAT", "PQXPY21", 1, 3, 2, 2, 0)},
          {{"DATA.DAT", data}},
          {{"DATA.DAT", data}}};
}

Files check_register() {
  Records r = random_records(1, 400, 14);
  return {{spec("QXPY03WK.DAT", "PQXPY20", 1, 401, 14, 14, 0)},
          {{"QXPY03WK.DAT", file_of(r, 14)}},
          {{"QXPY03WK.DAT", file_of(sorted_by(r, 0, 14), 14)}}};
}

// Only the first 8 of 16 bytes are the key; the other 8 must travel with their record without
// deciding its place.
Files key_of_eight() {
  Records r = random_records(2, 300, 16);
  return {{spec("QXPY03WK.DAT", "PQXPY21", 1, 301, 16, 8, 0)},
          {{"QXPY03WK.DAT", file_of(r, 16)}},
          {{"QXPY03WK.DAT", file_of(sorted_by(r, 0, 8), 16)}}};
}

Files number_down_text_up() {
  Records r = random_records(3, 200, 12);
  for (size_t i = 0; i < r.size(); ++i) {
    // The numbers run from -2 to 2, stored high byte first. As plain bytes -2 is FF FE and would
    // rank above 2, so the case fails unless the part is compared as a signed number.
    put_be16(reinterpret_cast<uint8_t*>(&r[i][0]), static_cast<uint16_t>(int16_t(i % 5) - 2));
  }
  // The key is described by parts here, with -1 as the key offset. The key length of 10 is the sum
  // of the parts, 2 and 8, which leaves the last two bytes of each record out of the key.
  SortSpec s = spec("DATA.DAT", "QXPY1702.OVR", 1, 201, 12, 10, -1);
  std::snprintf(s.part_types, sizeof s.part_types, "IT");
  // Only the first part is given a direction; the text part has none and is expected to ascend.
  std::snprintf(s.part_directions, sizeof s.part_directions, "D");
  s.part_lengths[0] = 2;
  s.part_lengths[1] = 8;
  Records sorted = r;
  std::stable_sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
    int16_t x = get_be16s(reinterpret_cast<const uint8_t*>(a.data()));
    int16_t y = get_be16s(reinterpret_cast<const uint8_t*>(b.data()));
    return x != y ? x > y : a.compare(2, 8, b, 2, 8) < 0;
  });
  return {{s}, {{"DATA.DAT", file_of(r, 12)}}, {{"DATA.DAT", file_of(sorted, 12)}}};
}

// Runs of R = (20480 - 16) / 20 = 1023 slots: 3 * R + 1 records make four.
Files four_runs() {
  // That is 3070 records, so the fourth run holds a single one.
  Records r = random_records(4, 3 * 1023 + 1, 14);
  return {{spec("QXPY03WK.DAT", "PQXPY20", 1, 3071, 14, 14, 0)},
          {{"QXPY03WK.DAT", file_of(r, 14)}},
          {{"QXPY03WK.DAT", file_of(sorted_by(r, 0, 14), 14)}}};
}

// Both files must be sorted, and the chain expected is that of the last specification, QXPY21. The
// second key is the last four bytes of a 9-byte record.
Files two_specifications() {
  Records one = random_records(5, 60, 6);
  Records two = random_records(6, 80, 9);
  return {{spec("ONE.DAT", "PQXPY20", 1, 61, 6, 6, 0), spec("TWO.DAT", "PQXPY21", 1, 81, 9, 4, 5)},
          {{"ONE.DAT", file_of(one, 6)}, {"TWO.DAT", file_of(two, 9)}},
          {{"ONE.DAT", file_of(sorted_by(one, 0, 6), 6)},
           {"TWO.DAT", file_of(sorted_by(two, 5, 4), 9)}}};
}

Files missing_file() { return {{spec("NOSUCH.DAT", "PQXPY20", 1, 10, 14, 14, 0)}, {}, {}}; }

const std::vector<std::string> kToGroup08 = {"QAVIKC.EXE", "QXPY0802.EXE", "QXPY2002.OVR"};

TEST(SortExecutableTest, RequestsSortAndChainBack) {
  const Request requests[] = {
      {"first 1, end 2", one_record, kToGroup08, {}},
      {"check register", check_register, kToGroup08, {"\rSORT Ver. 02.01  Phase   1."}},
      {"key of 8 in 16", key_of_eight, {"QAVIKC.EXE", "QXPY0802.EXE", "QXPY2102.OVR"},
       {"Phase   5.", "Phase   6."}},
      {"I descending, T", number_down_text_up, {"QAVIKC.EXE", "QXPY0602.EXE", "QXPY1702.OVR"}, {}},
      {"four runs", four_runs, kToGroup08, {"Phase   3. Run 4 of 4.      "}},
      {"two specifications", two_specifications, {"QAVIKC.EXE", "QXPY0802.EXE", "QXPY2102.OVR"},
       {}},
      {"missing file", missing_file, {}, {"Can't open 'NOSUCH.DAT'. sts=1.\r\n"}},
  };
  for (const Request& r : requests) {
    SCOPED_TRACE(r.name);
    TempDir dir;
    write_recorder(dir.file("QAVIKC.EXE"), dir.file("launcher.args"));
    Files f = r.files();
    std::string request;
    for (const SortSpec& s : f.request) {
      uint8_t record[kSortSpecSize];
      encode_sort_spec(s, record);
      request.append(reinterpret_cast<const char*>(record), kSortSpecSize);
    }
    // The 03 in the name goes with TERMNO=3 below, as does the final 3 of the work files checked
    // at the end.
    testing::write_file(dir.file("WORK03.DAT"), request);
    for (const auto& [name, bytes] : f.before) testing::write_file(dir.file(name), bytes);

    testing::ChildProcess p(testing::built_program("bin/QXPY0702.EXE"), {"SORT0002.OVR"},
                            {"AUSER", "APROGS", "AFILES", "TERMNO=3"}, dir.path());
    // A sort that fails ends the executable as a fatal end (exit code 1); one that
    // chains back hands over to the launcher (the recorder here ends with 0).
    EXPECT_EQ(p.run_to_end(), r.launcher.empty() ? kFatalExitCode : 0) << p.output();
    EXPECT_EQ(lines_of(testing::read_file(dir.file("launcher.args"))), r.launcher) << p.output();
    for (const auto& [name, bytes] : f.after) {
      // A plain comparison inside EXPECT_TRUE keeps whole data files out of the failure message;
      // the file's name is shown instead.
      EXPECT_TRUE(testing::read_file(dir.file(name)) == bytes) << name;
    }
    for (const std::string& text : r.shown) {
      EXPECT_NE(p.output().find(text), std::string::npos) << text << "\nin:\n" << p.output();
    }
    // The request and the work files must be gone after each case, the failing one included.
    for (const char* name : {"WORK03.DAT", "SORT003.DAT", "SORT103.DAT", "SORT203.DAT"}) {
      EXPECT_FALSE(std::filesystem::exists(dir.file(name))) << name;
    }
  }
}

}  // namespace
}  // namespace qx
