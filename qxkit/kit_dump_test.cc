// Dumping product files: every installed file reads back as text, with the fields of
// data files by name; truncated and foreign files are said to be so and shown as far
// as they go.
#include "qxkit/kit_dump.h"

#include <gtest/gtest.h>

#include "base/byte_order.h"
#include "qxkit/kit_format.h"
#include "qxkit/kit_install.h"
#include "qxkit/qxkit_cli.h"
#include "tests/support/temp_dir.h"

namespace qx::kit {
namespace {

// Gives each test its own freshly installed product folder, and the kit compiled in memory so that
// dumps can name the fields. Tests may overwrite the installed files, since the folder is not
// shared between them.
class KitDumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kit_ = default_kit_folder();
    ASSERT_FALSE(kit_.empty());
    std::string out, err;
    // A failed ASSERT here ends SetUp and the test body is not run, so the tests can take the
    // installed files for granted.
    ASSERT_EQ(run_qxkit({"install", "--kit", kit_, "--date", "01.15.26", dir_.path()}, &out, &err),
              0)
        << err;
    Diagnostics d;
    ASSERT_TRUE(compile_kit(kit_, "01.15.26", &kit_model_, &d));
  }

  // Dumps a file given relative to the installed folder. With no kind the name decides; a dump
  // that cannot be made fails the test with the reason.
  std::string dump(const std::string& rel, const std::string& kind = "") {
    DumpOptions o;
    o.kit = &kit_model_;
    o.kind = kind;
    std::string text, why;
    EXPECT_TRUE(dump_file(dir_.path() + rel, o, &text, &why)) << why;
    return text;
  }

  testing::TempDir dir_;
  std::string kit_;
  Kit kit_model_;
};

TEST_F(KitDumpTest, EveryInstalledFileReadsBackAsText) {
  struct Case {
    const char* file;
    const char* shows;
  } cases[] = {
      {"AUSER/UTCONFIG.DAT", "station 31 (record 32): name \"Console 31\""},
      {"AUSER/UTAPPLTB.DAT", "module \"QXPY\""},
      {"AUSER/UTPATHTB.DAT", "entry 2: \""},
      {"AUSER/QXPY01DS.DAT", "name \"Sample Manufacturing Co.\""},
      {"AUSER/QXPY01FR.DAT", "last record, work directory path entry 2"},
      {"AUSER/QXPY01PL.DAT", "name \"Check Register\""},
      {"AUSER/QXPY0113.DAT", "records 1-3000: free"},
      {"AUSER/QXPY0115.DAT", "key length 14, node capacity 16"},
      {"AFILES/QXPYSCFM.DAT", "direct table for programs 16-23: 16=0 17=1"},
      {"AFILES/UTMESSAG.DAT", "record 62: type E, style L, lines 1, next 0: \"Invalid entry"},
      {"AFILES/UTILHELP.DAT", "key (0, 0, A, 0) line 1 of"},
      {"AFILES/QXPYHELP.DAT", "key (17, 4, V, 1) line 1 of"},
  };
  for (const Case& c : cases) {
    std::string text = dump(c.file);
    EXPECT_NE(text.find(c.shows), std::string::npos) << c.file << "\n" << text.substr(0, 2000);
    // A freshly installed file must agree with its own header, so a false report of truncation
    // fails here too.
    EXPECT_EQ(text.find("TRUNCATED"), std::string::npos) << c.file;
  }
  // The company file's authorization codes are not shown.
  EXPECT_EQ(dump("AUSER/QXPY01DS.DAT").find("1234"), std::string::npos);
}

TEST_F(KitDumpTest, DataRecordsShowTheirFieldsByNumberAndName) {
  std::string path = dir_.path() + "AUSER/QXPY0101.DAT";
  std::string bytes = testing::read_file(path);
  // Record n begins at byte n * 328, the header taking the place of record 0; record 7 is
  // therefore at byte 2296.
  const int length = 328;
  std::string record(length, '\0');
  record.replace(0, 6, "E00042");
  // 10 characters and 15 blanks fill the 25 bytes of the name, so the record keeps its length and
  // the fields behind it stay zero.
  record.replace(6, 25, std::string("SMITH,JOHN") + std::string(15, ' '));
  bytes.replace(static_cast<size_t>(7) * length, length, record);
  testing::write_file(path, bytes);
  std::string text = dump("AUSER/QXPY0101.DAT");
  // The one used record must split the free ones into two runs, 1-6 before it and 8-300 after it.
  EXPECT_NE(text.find("records 1-6: free\nrecord 7:\n"), std::string::npos) << text.substr(0, 1500);
  EXPECT_NE(text.find("16 employee_number          T6   = \"E00042\""), std::string::npos)
      << text.substr(0, 2500);
  EXPECT_NE(text.find("17 employee_name            T25  = \"SMITH,JOHN "), std::string::npos);
  EXPECT_NE(text.find("records 8-300: free"), std::string::npos);
}

TEST_F(KitDumpTest, TruncatedFilesAreSaidToBeAndShownAsFarAsTheyGo) {
  struct Case {
    const char* file;
    // Bytes kept from the start of the file. Some cuts fall inside a record (68 * 30 + 10 leaves
    // 10 bytes over), others on a boundary: 28 * 10 is ten whole records, and there the length
    // alone does not show that anything is gone.
    size_t keep;
    const char* still_shows;
  } cases[] = {
      {"AFILES/UTMESSAG.DAT", 68 * 30 + 10, "record 29:"},
      {"AUSER/QXPY0105.DAT", 28 * 10, "records 1-9: free"},
      {"AUSER/QXPY0101.DAT", 20, "header: next free 1"},
      {"AUSER/QXPY0115.DAT", 294 * 3, "index header"},
      {"AFILES/QXPYSCFM.DAT", 36 * 40, "record 39: program 17"},
      {"AUSER/UTCONFIG.DAT", 810 * 3 + 1, "station 1 (record 2)"},
  };
  for (const Case& c : cases) {
    std::string path = dir_.path() + c.file;
    testing::write_file(path, testing::read_file(path).substr(0, c.keep));
    std::string text = dump(c.file);
    EXPECT_NE(text.find("TRUNCATED"), std::string::npos) << c.file << "\n" << text.substr(0, 800);
    EXPECT_NE(text.find(c.still_shows), std::string::npos) << c.file << "\n" << text.substr(0, 800);
  }
}

TEST_F(KitDumpTest, AForeignFileIsShownAsRawBytes) {
  testing::write_file(dir_.path() + "notes.txt", "hello, this is not a product file");
  std::string text = dump("notes.txt");
  EXPECT_NE(text.find("FOREIGN"), std::string::npos) << text;
  EXPECT_NE(text.find("68 65 6c 6c 6f"), std::string::npos) << text;
  // A data-file name no dictionary describes.
  testing::write_file(dir_.path() + "AUSER/QXPY0177.DAT", std::string(64, 'x'));
  // The installed dictionary lies beside this file but defines no file 77, so the name is well
  // formed and still has no fields to show.
  text = dump("AUSER/QXPY0177.DAT");
  EXPECT_NE(text.find("no data dictionary describes this file"), std::string::npos) << text;
}

TEST_F(KitDumpTest, DamagedContentNeverReadsOutsideTheFile) {
  // Headers and counts that point far outside the bytes, for every kind.
  std::vector<uint8_t> bytes(200, 0xFF);
  // The words at 8 and 12 become 2147483647, the largest signed 32-bit number, while the rest stay
  // all ones, which is -1 when read as signed. Both huge and negative counts are tried this way.
  put_be32(bytes.data() + 12, 0x7fffffff);
  put_be32(bytes.data() + 8, 0x7fffffff);
  for (const char* kind : {"config", "applications", "paths", "messages", "help", "screens",
                           "layouts", "dictionary", "company", "data", "index"}) {
    DumpOptions o;
    o.kind = kind;
    std::string text = dump_bytes(dir_.path() + "AUSER/QXPY0101.DAT", bytes, o);
    EXPECT_FALSE(text.empty()) << kind;
  }
  // An index whose header gives a key too short for its record number.
  std::string path = dir_.path() + "AUSER/QXPY0102.DAT";
  std::string index = testing::read_file(path);
  // Bytes 22 and 23 together now say 2, the key length that is too short.
  index[22] = 0;
  index[23] = 2;
  // The length 6 must be given, because the literal begins with a NUL and would otherwise make an
  // empty string.
  index.replace(286, 6, std::string("\0\x01\0\0\0\0", 6));
  testing::write_file(path, index);
  EXPECT_NE(dump("AUSER/QXPY0102.DAT").find("leaves no room for a key"), std::string::npos);
}

TEST_F(KitDumpTest, WhatIsNotAFileIsRefusedWithoutBeingRead) {
  // A device that never ends and a folder: a clear refusal, no endless read.
  for (const std::string& path : {std::string("/dev/zero"), dir_.path() + "AUSER"}) {
    std::string text, why;
    // Reading /dev/zero to its end would never return, so the refusal has to come before any read.
    EXPECT_FALSE(dump_file(path, DumpOptions{}, &text, &why)) << path;
    EXPECT_EQ(why, "cannot read " + path + ": it is not a file");
  }
}

TEST_F(KitDumpTest, ANumberFieldShorterThanItsFormIsShownAsItsBytes) {
  // A damaged dictionary gives the last field of the pay-type record, a D, 2 bytes: at
  // the end of the file's last record the 8 bytes of a D value would run past the file.
  Dictionary dictionary = kit_model_.dictionary;
  // Works on a copy of the dictionary, which leaves kit_model_ with the true lengths. File 5 is
  // the one stored as QXPY0105.DAT.
  FileDef* pay_types = nullptr;
  for (FileDef& f : dictionary.files) {
    if (f.number == 5) pay_types = &f;
  }
  ASSERT_NE(pay_types, nullptr);
  // The test needs the D field to be the last one, since only there does a full 8-byte read pass
  // the end of the file.
  ASSERT_EQ(pay_types->data.back().type, 'D');
  pay_types->data.back().length = 2;
  // The field went from 8 bytes to 2, so the record loses 6; dictionary and data image are both
  // built from this definition and agree.
  pay_types->record_length = static_cast<uint16_t>(pay_types->record_length - 6);
  const std::vector<uint8_t> dict = dictionary_image(dictionary);
  testing::write_file(dir_.path() + "QXPY01FR.DAT", std::string(dict.begin(), dict.end()));
  const std::vector<uint8_t> data = data_file_image(*pay_types);
  DumpOptions o;
  o.kit = &kit_model_;
  // Without this the free records would be folded into runs and their fields not printed.
  o.all = true;
  o.dictionary = dir_.path() + "QXPY01FR.DAT";
  std::string text = dump_bytes(dir_.path() + "QXPY0105.DAT", data, o);
  EXPECT_NE(text.find(fmt::format("record {} (free):", pay_types->capacity)), std::string::npos)
      << text.substr(0, 1000);
  // The last record is free and its bytes are 0xFF, so the two bytes that remain of the field show
  // as 255 255.
  EXPECT_NE(text.find("D2   = 255 255 (raw: shorter than the 8 bytes of a D value)"),
            std::string::npos)
      << text.substr(text.size() > 800 ? text.size() - 800 : 0);
}

}  // namespace
}  // namespace qx::kit
