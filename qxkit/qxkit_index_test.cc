/*
 * Runs the index command on the files of a test company and judges it by its exit code, its text
 * and the files it leaves. SetUp writes the files and adds 40 records through record_op, which
 * also enters their keys; the cases then spoil bytes, nodes or headers directly, call run, and
 * look at out_ and err_. Since run opens the fixture's files again after the command, a case must
 * use data_, code_ and day_ as they stand after the call.
 */
#include "qxkit/qxkit_index.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "data/dictionary.h"
#include "data/field_access.h"
#include "data/index_format.h"
#include "data/key_index.h"
#include "data/record_file.h"
#include "services/open_file_table.h"
#include "services/services.h"
#include "tests/support/data_fixture.h"
#include "tests/support/index_file.h"
#include "tests/support/keyed_files.h"

namespace qx {
namespace {

// A company whose employees file holds 40 records keyed in both indexes; each case
// damages the files in one way, and the check must say so, the rebuild mend it.
class IndexToolTest : public testing::DataFixture {
 public:  // the cases below work on the fixture through a reference
  // The order matters: the files must be written before open, and open must have set data_ before
  // the fields and records go in.
  void SetUp() override {
    DataFixture::SetUp();
    testing::write_keyed_files(dir_.path(), 60, 80);
    open();
    // Names repeat after 7 records and days after 5, but all 40 codes differ, because 37 and 101
    // share no factor. Records 1, 2 and 3 get E00037, E00074 and E00010 (111 % 101), so the keys
    // do not arrive in ascending order.
    for (int i = 1; i <= 40; ++i) {
      char name[8], code[9];
      std::snprintf(name, sizeof name, "N%03d", i % 7);
      std::snprintf(code, sizeof code, "E%05d", (i * 37) % 101);
      int32_t day = 40000 + i % 5;
      ASSERT_EQ(put_field(2, 1, name, data_), kOk);
      ASSERT_EQ(put_field(2, 2, code, data_), kOk);
      ASSERT_EQ(put_field(2, 3, &day, data_), kOk);
      int32_t n = 0;
      // The cases below count on these records filling the numbers 1 to 40.
      ASSERT_EQ(record_op(2, &n, data_, kRecordAdd), kOk);
    }
  }
  void open() {
    // The entry with file number 0 ends the list. ASSERT_EQ returns only from this helper, so a
    // caller runs on after a failure here.
    FileOpenEntry list[] = {
        {13, 0, 0, &data_}, {14, 0, 0, &code_}, {15, 0, 0, &day_}, {0, 0, 0, nullptr}};
    ASSERT_EQ(open_company_files("QXPY", "01", list), kOk);
  }
  // Puts "index" in front of the arguments, as run_index_command expects it there, and clears both
  // texts so that a case sees only the last command's output.
  int run(std::vector<std::string> args) {
    out_.clear();
    err_.clear();
    args.insert(args.begin(), "index");
    int code = run_index_command(args, &out_, &err_);
    // The command leaves its own files closed and the table clear: open ours again.
    for (int16_t h : {data_, code_, day_}) ignore_status(svc_close_file(h));
    open();
    return code;
  }
  // Gives a copy of one node, read whole: the index file's record length is its node size. Changes
  // to the copy reach the file only through write_node.
  std::vector<uint8_t> node(int16_t index, int32_t number) {
    const int32_t size = open_file_entry(index).record_length;
    std::vector<uint8_t> b(static_cast<size_t>(size));
    ignore_status(svc_read_block(b.data(), number, size, index));
    return b;
  }
  // Writes the block as it is, past the index code, so no count or key elsewhere is adjusted; that
  // is how a case makes damage.
  void write_node(int16_t index, int32_t number, const std::vector<uint8_t>& b) {
    ignore_status(svc_write_block(b.data(), number, static_cast<int32_t>(b.size()), index));
  }
  IndexHeader header(int16_t index) {
    uint8_t b[kIndexHeaderSize];
    ignore_status(svc_read_block(b, 0, kIndexHeaderSize, index));
    return decode_index_header(b);
  }
  // Decodes the header in block 0, lets edit change it and writes it back; nodes are not touched,
  // so the header can be made to disagree with them.
  void edit_header(int16_t index, const std::function<void(IndexHeader&)>& edit) {
    IndexHeader h = header(index);
    edit(h);
    uint8_t b[kIndexHeaderSize];
    encode_index_header(h, b);
    ignore_status(svc_write_block(b, 0, kIndexHeaderSize, index));
  }
  // The first leaf, by following p0 from the root.
  int32_t first_leaf(int16_t index) {
    IndexHeader h = header(index);
    int32_t n = h.root;
    // The root is level 1, so height 3 takes two steps down and height 1 none. 12 is the key
    // length. The vector from node lives until the end of the statement, long enough for child to
    // read it.
    for (int level = 1; level < h.height; ++level) n = NodeView(node(index, n).data(), 12).child(0);
    return n;
  }
  // Builds the key from the record's own fields and looks it up in the code index. A right index
  // gives the same record number back; -1 means the record could not be read.
  int32_t by_code(int32_t record) {
    int32_t rec = record;
    if (record_op(2, &rec, data_, kRecordGet) != kOk) return -1;
    uint8_t key[12];
    int16_t length;
    ignore_status(build_key(key, record, data_, code_, &length));
    return testing::find_record(key, 12, kFindEqual, code_);
  }

  int16_t data_ = -1, code_ = -1, day_ = -1;
  std::string out_, err_;
};

// The second name is given in small letters and must still be reported as QXPY0115.DAT.
TEST_F(IndexToolTest, SoundIndexesPass) {
  EXPECT_EQ(run({"check", "QXPY0114.DAT", "qxpy0115.dat"}), 0) << out_ << err_;
  EXPECT_NE(out_.find("QXPY0114.DAT: sound: 40 keys for the 40 records in use of QXPY0113.DAT"),
            std::string::npos)
      << out_;
  EXPECT_NE(out_.find("QXPY0115.DAT: sound: 40 keys"), std::string::npos) << out_;
}

// One way to spoil the files: what labels the trace when a case fails, and apply does the damage
// through the fixture, right after a rebuild.
struct Damage {
  const char* what;
  const char* reported;  // a piece of the problem line
  std::function<void(IndexToolTest&)> apply;
};

// The entries share one set of files, so changes to the data file add up: record 9, freed by the
// second entry, stays free for all that follow. A new entry must not count on a record that an
// earlier one has changed.
TEST_F(IndexToolTest, EveryKindOfDamageIsListedAndTheRebuildMendsIt) {
  const Damage damages[] = {
      {"a key missing", "record 7: its key",
       [](IndexToolTest& t) {
         uint8_t key[12];
         int16_t length;
         int32_t n = 7;
         // Reading record 7 first puts its fields where build_key finds them; then its key leaves
         // the code index while the record stays in use.
         ignore_status(record_op(2, &n, t.data_, kRecordGet));
         ignore_status(build_key(key, 7, t.data_, t.code_, &length));
         ignore_status(index_delete(key, t.code_));
       }},
      {"a key of a free record", "record 9 of QXPY0113.DAT is not in use",
       [](IndexToolTest& t) {
         // Freed and counted, but its keys left behind.
         const uint8_t free_mark[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
         // Six 0xFF bytes at its start mark a record as free. The count at header offset 4 goes
         // down by one as well, so the data file's header agrees and the key left behind is what
         // the check finds.
         ignore_status(svc_write_at(free_mark, 9 * testing::kKeyedRecordLength, 6, t.data_));
         uint8_t count[4];
         ignore_status(svc_read_at(count, 4, 4, t.data_));
         put_be32(count, get_be32(count) - 1);
         ignore_status(svc_write_at(count, 4, 4, t.data_));
       }},
      {"a record that changed behind the index", "but its fields give",
       [](IndexToolTest& t) {
         ignore_status(
             svc_write_at("Z", 11 * testing::kKeyedRecordLength + 6, 1, t.data_));  // its code
       }},
      {"two keys for one record", "record 12: the index holds 2 keys",
       [](IndexToolTest& t) {
         // Eight bytes of text and then the record number, big-endian, here 12: a well-formed key
         // for a record that already has its own.
         uint8_t key[12] = {'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 0, 0, 0, 12};
         ignore_status(index_insert(key, t.code_));
       }},
      {"the damaged flag", "the damaged flag is set",
       [](IndexToolTest& t) { t.edit_header(t.code_, [](IndexHeader& h) { h.damaged = 'Y'; }); }},
      {"a wrong count of nodes in use", "nodes in use, but",
       [](IndexToolTest& t) { t.edit_header(t.code_, [](IndexHeader& h) { h.in_use -= 1; }); }},
      {"keys out of order", "not in ascending order",
       [](IndexToolTest& t) {
         int32_t leaf = t.first_leaf(t.code_);
         std::vector<uint8_t> b = t.node(t.code_, leaf);
         NodeView v(b.data(), 12);
         // The copy is needed because the next line overwrites entry 1. Both keys remain in the
         // leaf, so only their order is wrong.
         std::vector<uint8_t> first(v.entry(1), v.entry(2));
         std::memcpy(v.entry(1), v.entry(2), 16);
         std::memcpy(v.entry(2), first.data(), 16);
         t.write_node(t.code_, leaf, b);
       }},
      {"a node less than half full", "fewer than half",
       [](IndexToolTest& t) {
         int32_t leaf = t.first_leaf(t.code_);
         std::vector<uint8_t> b = t.node(t.code_, leaf);
         // Taking entries off the end also loses their keys, so the check may list more than the
         // half-full rule; the case looks only for its own line.
         NodeView v(b.data(), 12);
         while (v.count() > 1) v.remove_entry(v.count());
         t.write_node(t.code_, leaf, b);
       }},
      {"a cycle", "reached twice",
       [](IndexToolTest& t) {
         int32_t root = t.header(t.code_).root;
         std::vector<uint8_t> b = t.node(t.code_, root);
         // The root becomes its own child, so a walk down the tree would not end unless it noted
         // the nodes it has seen.
         NodeView(b.data(), 12).set_child(1, root);
         t.write_node(t.code_, root, b);
       }},
      {"a stray node", "neither in the tree nor free",
       [](IndexToolTest& t) {
         std::vector<uint8_t> b(static_cast<size_t>(testing::kCodeNodeSize), 0);
         // Counts on node 79 lying outside the tree; all zero, it is not a free node either.
         t.write_node(t.code_, 79, b);
       }},
      {"a free node not all 0xFF", "free, but not all 0xFF",
       [](IndexToolTest& t) {
         std::vector<uint8_t> b(static_cast<size_t>(testing::kCodeNodeSize), 0xFF);
         // The node still starts with 0xFF like a free one, and only a byte further in breaks the
         // rule.
         b[20] = 0;
         t.write_node(t.code_, 78, b);
       }},
      {"an impossible header", "node capacity 5",
       [](IndexToolTest& t) {
         t.edit_header(t.code_, [](IndexHeader& h) { h.node_capacity = 5; });
       }},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    ASSERT_EQ(run({"rebuild", "QXPY0114.DAT"}), 0) << out_;  // a sound index to start from
    d.apply(*this);
    EXPECT_EQ(run({"check", "QXPY0114.DAT"}), 1) << out_;
    EXPECT_NE(out_.find(d.reported), std::string::npos) << out_;
    EXPECT_NE(out_.find("rebuild it with: qxkit index rebuild QXPY0114.DAT"), std::string::npos);
    ASSERT_EQ(run({"rebuild", "QXPY0114.DAT"}), 0) << out_;
    EXPECT_EQ(run({"check", "QXPY0114.DAT"}), 0) << out_;
    // Read after run has opened the files again, so this is the flag the last commands left in the
    // file.
    EXPECT_NE(header(code_).damaged, 'Y');
  }
}

// The index itself stays in order here, so this covers the branch where only the data file's
// header is wrong: still exit code 1, but with the "set it right" advice.
TEST_F(IndexToolTest, DataHeaderCountsThatDisagreeAreReportedAndTheRebuildSetsThemRight) {
  uint8_t count[4];
  put_be32(count, 41);
  ASSERT_EQ(svc_write_at(count, 4, 4, data_), kOk);  // records in use
  put_be32(count, 30);
  ASSERT_EQ(svc_write_at(count, 12, 4, data_), kOk);  // the high-water mark
  EXPECT_EQ(run({"check", "QXPY0114.DAT"}), 1) << out_;
  EXPECT_NE(out_.find("QXPY0113.DAT: its header counts 41 records in use, 40 are in use\n"),
            std::string::npos)
      << out_;
  EXPECT_NE(out_.find("its header's high-water mark 30 is below record 40"), std::string::npos);
  EXPECT_NE(out_.find("set it right with: qxkit index rebuild QXPY0114.DAT"), std::string::npos);
  ASSERT_EQ(run({"rebuild", "QXPY0114.DAT"}), 0) << out_;
  EXPECT_NE(out_.find("QXPY0113.DAT: its header's count of records in use set from 41 to 40"),
            std::string::npos)
      << out_;
  EXPECT_NE(out_.find("high-water mark set from 30 to 40"), std::string::npos) << out_;
  // Both indexes share the data file, so the header mended through the rebuild of one must satisfy
  // the check of the other.
  EXPECT_EQ(run({"check", "QXPY0114.DAT", "QXPY0115.DAT"}), 0) << out_;
  FileHeader h;
  ASSERT_EQ(read_file_header(&h, data_), kOk);
  EXPECT_EQ(h.in_use, 40);
  EXPECT_EQ(h.high_water, 40);
}

// Goes beyond the check: the rebuilt index must answer a lookup for each record and take an
// ordinary change afterwards.
TEST_F(IndexToolTest, RebuiltIndexFindsEveryRecord) {
  edit_header(code_, [](IndexHeader& h) { h.damaged = 'Y'; });
  ASSERT_EQ(run({"rebuild", "QXPY0114.DAT"}), 0) << out_;
  EXPECT_NE(out_.find("QXPY0114.DAT: rebuilt from QXPY0113.DAT: 40 keys"), std::string::npos)
      << out_;
  for (int32_t r = 1; r <= 40; ++r) EXPECT_EQ(by_code(r), r);
  // Stations change it as before.
  int32_t n = 5;
  // The delete must take the record's key out of both indexes, which the check then holds against
  // the 39 records left.
  ASSERT_EQ(record_op(2, &n, data_, kRecordDelete), kOk);
  EXPECT_EQ(run({"check", "QXPY0114.DAT", "QXPY0115.DAT"}), 0) << out_;
}

TEST_F(IndexToolTest, RebuildGrowsAnIndexTooSmallForItsKeys) {
  // The header now claims room for only 3 nodes. The case asks that the rebuild raise this, not
  // for an exact new number.
  edit_header(code_, [](IndexHeader& h) { h.capacity = 3; });
  ASSERT_EQ(run({"rebuild", "QXPY0114.DAT"}), 0) << out_;
  EXPECT_EQ(run({"check", "QXPY0114.DAT"}), 0) << out_;
  EXPECT_GT(header(code_).capacity, 3);
}

TEST_F(IndexToolTest, TheStationsFolderMayStandInFrontOfTheName) {
  // The second path spells the same folder in another way, so comparing the bare text of the two
  // folders would not be enough.
  EXPECT_EQ(run({"check", dir_.path() + "QXPY0114.DAT", dir_.path() + "./x/..//QXPY0115.DAT"}), 0)
      << out_ << err_;
}

// Code 2 stands for wrong usage and 1 for a well-formed name whose files do not fit. The expected
// words may be in out_ or err_, so both are searched as one text.
TEST_F(IndexToolTest, UsageAndNames) {
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* said;
  } cases[] = {
      {{}, 2, "usage: qxkit index check"},
      {{"--help"}, 0, "usage: qxkit index check"},
      {{"check", "--help"}, 0, "Reads each index file whole"},
      {{"rebuild", "--help"}, 0, "Makes each index file anew"},
      {{"mend", "QXPY0114.DAT"}, 2, "unknown command mend"},
      {{"check"}, 2, "give one or more index files"},
      {{"check", "EMPLOYEE.DAT"}, 2, "is not the name of an index file"},
      {{"check", "--fast", "QXPY0114.DAT"}, 2, "unknown option --fast"},
      {{"check", "QXPY0113.DAT"}, 1, "no data file of the dictionary has file 13"},
      {{"check", "QXPY0177.DAT"}, 1, "does not describe file 77"},
      {{"check", "QXPY0214.DAT"}, 1, "cannot be opened"},
      // A folder in front must be where the stations keep the index: another
      // installation's file is not checked or rebuilt in this one's place.
      {{"rebuild", "/elsewhere/QXPY0114.DAT"}, 1, ", not in /elsewhere/; set AUSER"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.args), c.code) << out_ << err_;
    EXPECT_NE((out_ + err_).find(c.said), std::string::npos) << out_ << err_;
  }
}

}  // namespace
}  // namespace qx
