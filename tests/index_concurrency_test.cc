// Four stations, four real processes, add, rewrite and delete records of one data file
// with two indexes at the same time. Afterwards nothing may be lost or doubled: the
// header counts what they did, no record went to two stations, every record in use is
// found by each of its keys, and the index check passes on both indexes.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "data/dictionary.h"
#include "data/field_access.h"
#include "data/key_index.h"
#include "data/record_file.h"
#include "services/services.h"
#include "tests/support/child_process.h"
#include "tests/support/data_fixture.h"
#include "tests/support/index_file.h"
#include "tests/support/keyed_files.h"

namespace qx {
namespace {

constexpr int kStations = 4;
constexpr int kOperations = 3000;

struct Record {
  std::string code;
  int32_t day;
  std::string name;
};

class IndexConcurrencyTest : public testing::DataFixture {
 protected:
  // A station's environment; each station has its own console number.
  std::vector<std::string> environment(int console = 0) const {
    return {"AUSER=" + dir_.path(), "AFILES=" + dir_.path(), "APROGS=" + dir_.path(),
            "TERMNO=" + std::to_string(console)};
  }
};

TEST_F(IndexConcurrencyTest, FourStationsLoseNothing) {
  testing::write_keyed_files(dir_.path(), 4000, 3000);
  std::vector<std::unique_ptr<testing::ChildProcess>> stations;
  for (int s = 0; s < kStations; ++s) {
    stations.push_back(std::make_unique<testing::ChildProcess>(
        testing::built_program("tests/index_worker"),
        std::vector<std::string>{std::string(1, static_cast<char>('A' + s)),
                                 std::to_string(100 + s), std::to_string(kOperations)},
        environment(s + 1)));
    ASSERT_TRUE(stations.back()->started());
  }
  std::map<int32_t, Record> held;  // every station's records, by record number
  int32_t adds = 0, deletes = 0;
  for (auto& station : stations) {
    ASSERT_EQ(station->run_to_end(120000), 0) << station->output();
    std::istringstream in(station->output());
    std::string word;
    int a = 0, r = 0, d = 0;
    in >> word >> a >> r >> d;
    ASSERT_EQ(word, "ok") << station->output();
    EXPECT_GT(r, 0);
    adds += a;
    deletes += d;
    int32_t record;
    Record rec;
    while (in >> word >> record >> rec.code >> rec.day >> rec.name) {
      EXPECT_TRUE(held.emplace(record, rec).second) << "record " << record << " went to two stations";
    }
  }
  ASSERT_EQ(static_cast<int32_t>(held.size()), adds - deletes);

  int16_t data = -1, by_code = -1, by_day = -1;
  FileOpenEntry list[] = {{13, 1, 0, &data}, {14, 0, 0, &by_code}, {15, 0, 0, &by_day},
                          {0, 0, 0, nullptr}};
  ASSERT_EQ(open_company_files("QXPY", "01", list), kOk);
  FileHeader h;
  ASSERT_EQ(read_file_header(&h, data), kOk);
  EXPECT_EQ(h.in_use, adds - deletes);
  // Every record in use is one a station holds, with what that station put in it, and
  // each of its keys finds it.
  for (int32_t n = 1; n <= h.capacity; ++n) {
    int32_t rec = n;
    if (record_in_use(n, data) != kRecordInUse) continue;
    ASSERT_EQ(record_op(2, &rec, data, kRecordGet), kOk);
    auto it = held.find(n);
    ASSERT_NE(it, held.end()) << "record " << n << " is in use but no station holds it";
    char name[7], code[9];
    int32_t day = 0;
    ignore_status(get_field(2, 1, name, data));
    ignore_status(get_field(2, 2, code, data));
    ignore_status(get_field(2, 3, &day, data));
    EXPECT_EQ(std::string(code, 8), (it->second.code + "        ").substr(0, 8)) << n;
    EXPECT_EQ(day, it->second.day) << n;
    EXPECT_EQ(std::string(name, 6), (it->second.name + "      ").substr(0, 6)) << n;
    for (int16_t index : {by_code, by_day}) {
      uint8_t key[16];
      int16_t length = 0;
      ASSERT_EQ(build_key(key, n, data, index, &length), kOk);
      EXPECT_EQ(testing::find_record(key, length, kFindEqual, index), n) << "record " << n;
    }
    held.erase(it);
  }
  EXPECT_TRUE(held.empty()) << held.size() << " records that stations hold are not in use";

  testing::ChildProcess check(testing::built_program("bin/qxkit"),
                              {"index", "check", "QXPY0114.DAT", "QXPY0115.DAT"}, environment());
  EXPECT_EQ(check.run_to_end(60000), 0) << check.output();
}

}  // namespace
}  // namespace qx
