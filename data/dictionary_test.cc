/*
 * Builds small dictionaries and data files in a test directory, opens them through
 * open_company_files and checks the handles, open file table entries, field descriptors and
 * messages that result. The tests share a fixture that writes the path table first. A test then
 * installs its files, changes or removes some of them where it needs a failure, and opens a list.
 * Success is judged by find_open_file, find_field and the table entries. Failure is judged by the
 * returned status or the thrown ReturnToDispatcher, by handles of -1 and by a heap that is whole
 * again.
 */
#include "data/dictionary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/byte_order.h"
#include "platform/fault_platform.h"
#include "program/dispatcher.h"
#include "services/heap.h"
#include "services/open_file_table.h"
#include "services/services.h"
#include "tests/support/data_files.h"
#include "tests/support/data_fixture.h"
#include "tests/support/shown_messages.h"

namespace qx {
namespace {

using testing::FieldSpec;
using testing::FileSpec;

// File 13 of kind 'M': a control record of two fields, a data record whose key fields
// are 2 (role 'P') and 3 (role 'S').
FileSpec check_file() {
  // The record length is 40, though the control fields fill only 10 bytes and the data fields 30
  // (6+8+4+4+8). Tests below depend on these sums, so a changed length here moves their offsets
  // and limits.
  FileSpec f{13, 40};
  f.key_slots = {{14, 'P'}, {15, 'S'}};
  f.control_fields = {{1, 'L', 4}, {2, 'T', 6}};
  f.data_fields = {{1, 'T', 6}, {2, 'T', 8, 'P'}, {3, 'J', 4, 'S'}, {4, 'F', 4}, {5, 'D', 8}};
  return f;
}

// Gives each test a path table and helpers that write module QXPY, company 01. The file names
// written here and the arguments passed in open must stay in step, or no file is found.
class DictionaryTest : public testing::DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    // Path entry 1 is the test directory and entry 2 its subdirectory "two/", which is only named
    // here. A test that uses entry 2 has to create it.
    write("UTPATHTB.DAT", testing::path_table_file({dir_.path(), dir_.path() + "two/"}));
  }
  // Writes the dictionary and an empty data file for each of its files.
  void install(const std::vector<FileSpec>& files) {
    write("QXPY01FR.DAT", testing::dictionary_file(files, 1));
    // Every file described gets its data file, so a test of a missing one removes it after this
    // call.
    for (const FileSpec& f : files) write_data_file(f.number, f.record_length);
  }
  void write_data_file(int number, int record_length, const std::string& subdir = "") {
    char name[32];
    // The number takes two digits: file 5 becomes QXPY0105.DAT, and file 6 with subdirectory
    // "two/" becomes two/QXPY0106.DAT.
    std::snprintf(name, sizeof name, "%sQXPY01%02d.DAT", subdir.c_str(), number);
    write(name, testing::record_file(record_length, {1, 0, 3, 0}, {}));
  }
  Status open(std::vector<FileOpenEntry> list) {
    // Adds the end entry with file number 0, so callers list only real files. The list is a copy,
    // but its handle pointers still lead to the caller's variables.
    list.push_back({0, 0, 0, nullptr});
    return open_company_files("QXPY", "01", list.data());
  }
  // True when the whole heap is free again.
  static bool heap_all_free() {
    // Neighbouring free blocks are joined first; otherwise a heap that is free but split could
    // refuse the one large request below and look as if something were still held.
    heap_merge_free_blocks();
    void* p = heap_allocate(64488);
    if (p) heap_release(p);
    return p != nullptr;
  }
};

TEST_F(DictionaryTest, EmptyListOpensNothing) {
  // The count is compared with its value before the call, so opens made during set-up don't
  // matter. An unchanged count shows that not even the dictionary is opened for an empty list.
  int64_t opens = fp_.count(Call::kOpen);
  FileOpenEntry list[] = {{0, 0, 0, nullptr}};
  EXPECT_EQ(open_company_files("QXPY", "01", list), kOk);
  EXPECT_EQ(fp_.count(Call::kOpen), opens);
}

TEST_F(DictionaryTest, SixFilesFillSixTableEntries) {
  std::vector<FileSpec> files;
  for (uint8_t n : {1, 5, 6, 13, 14, 15}) {
    FileSpec f{n, static_cast<uint16_t>(20 + n)};
    f.kind = n == 14 || n == 15 ? 'I' : 'M';
    f.data_fields = {{static_cast<int16_t>(n * 10), 'T', 4}};
    files.push_back(f);
  }
  // Replaces the one-field file 13 at index 3 by the one with two key slots, which the slot checks
  // below need.
  files[3] = check_file();
  install(files);
  int16_t h[6];
  ASSERT_EQ(open({{1, 0, 0, &h[0]},
                  {5, 0, 0, &h[1]},
                  {6, 1, 0, &h[2]},
                  {13, 0, 0, &h[3]},
                  {14, 0, 0, &h[4]},
                  {15, 0, 0, &h[5]}}),
            kOk);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(valid_file_handle(h[i]));
    const OpenFileEntry& e = open_file_entry(h[i]);
    EXPECT_EQ(e.file_number, files[static_cast<size_t>(i)].number);
    EXPECT_EQ(e.record_length, files[static_cast<size_t>(i)].record_length);
    EXPECT_STREQ(e.module, "QXPY");
    EXPECT_STREQ(e.company, "01");
    // Only the third entry, file 6, is listed with access mode 1.
    EXPECT_EQ(e.access_mode, i == 2 ? 1 : 0);
    EXPECT_EQ(e.kind, files[static_cast<size_t>(i)].kind);
    EXPECT_EQ(find_open_file("QXPY", "01", files[static_cast<size_t>(i)].number), h[i]);
  }
  EXPECT_EQ(open_file_entry(h[3]).key_slots[1].index_file, 15);
  EXPECT_EQ(open_file_entry(h[3]).key_slots[1].key_kind, 'S');
  // The file has two key slots, so the third must read as unused, with index file 0.
  EXPECT_EQ(open_file_entry(h[3]).key_slots[2].index_file, 0);
  // Any company matches "00"; another company or module does not.
  EXPECT_EQ(find_open_file("QXPY", "00", 13), h[3]);
  EXPECT_EQ(find_open_file("QXPY", "02", 13), -1);
  EXPECT_EQ(find_open_file("QXAR", "01", 13), -1);
  EXPECT_EQ(find_open_file("QXPY", "01", 7), -1);
}

TEST_F(DictionaryTest, FieldsLieInTheRecordBufferInDictionaryOrder) {
  install({check_file()});
  int16_t h;
  ASSERT_EQ(open({{13, 0, 0, &h}}), kOk);
  FieldDescriptor* control = find_field(1, 0, h);
  FieldDescriptor* data = find_field(2, 0, h);
  ASSERT_TRUE(control && data);
  EXPECT_EQ(control->field_number, 1);
  EXPECT_EQ(data->field_number, 1);
  EXPECT_EQ(control->data, data->data);  // both record types start at the buffer's start
  uint8_t* buffer = data->data;
  struct Expected {
    int16_t record_type, number;
    char type;
    int offset;
    int shadow_offset;  // -1: none
    char flag;
  } expected[] = {
      {1, 1, 'L', 0, -1, 'X'},  {1, 2, 'T', 4, -1, 'X'},  {2, 1, 'T', 0, -1, 'X'},
      {2, 2, 'T', 6, 40, 'P'},  {2, 3, 'J', 14, 48, 'N'}, {2, 4, 'F', 18, -1, 'X'},
      {2, 5, 'D', 22, -1, 'X'},
  };
  // Offsets are running sums of the lengths: data field 3 starts at 6+8=14. Shadow copies follow
  // the 40-byte record, key fields only: field 2 at 40, field 3 at 40+8=48. The trace number 203
  // means record type 2, field 3.
  for (const Expected& x : expected) {
    SCOPED_TRACE(x.record_type * 100 + x.number);
    FieldDescriptor* d = find_field(x.record_type, x.number, h);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->type_letter, x.type);
    EXPECT_EQ(d->data - buffer, x.offset);
    if (x.shadow_offset < 0) {
      EXPECT_EQ(d->shadow, nullptr);
    } else {
      EXPECT_EQ(d->shadow - buffer, x.shadow_offset);
    }
    EXPECT_EQ(d->change_flag, x.flag);
  }
  EXPECT_EQ(find_field(9, 0, h), nullptr);
  EXPECT_EQ(find_field(2, 6, h), nullptr);
  // The control record has no field 3, so the search over any record type goes on to the data
  // record's.
  EXPECT_EQ(find_field(0, 3, h), find_field(2, 3, h));
  EXPECT_EQ(find_field(2, 0, 19), nullptr);  // no file on that handle
  EXPECT_EQ(find_field(2, 0, -1), nullptr);
}

TEST_F(DictionaryTest, InquiryKeepsNoShadowCopies) {
  install({check_file()});
  int16_t h;
  ASSERT_EQ(open({{13, 1, 0, &h}}), kOk);
  // Key fields 2 and 3 would have shadow copies in a file opened with access mode 0; here they
  // must have none either.
  for (FieldDescriptor* d = find_field(0, 0, h); !is_terminator(*d); ++d) {
    EXPECT_EQ(d->change_flag, kNoShadow);
    EXPECT_EQ(d->shadow, nullptr);
  }
}

TEST_F(DictionaryTest, AListRecordCountAbove23Gives23Fields) {
  FileSpec f{5, 200};
  for (int16_t n = 1; n <= 23; ++n) f.data_fields.push_back({n, 'T', 2});
  std::vector<std::string> records = testing::dictionary_records({f}, 1);
  // Overwrites the count in the last two bytes of the 148-byte record with 30, while the record
  // describes 23 fields. The reader must stop at 23.
  put_be16(reinterpret_cast<uint8_t*>(records[1].data()) + 146, 30);
  write("QXPY01FR.DAT", testing::dictionary_file(records));
  write_data_file(5, 200);
  int16_t h;
  ASSERT_EQ(open({{5, 0, 0, &h}}), kOk);
  int fields = 0;
  for (FieldDescriptor* d = find_field(0, 0, h); !is_terminator(*d); ++d) ++fields;
  EXPECT_EQ(fields, 23);
}

// Each case spoils one property of the dictionary. As file 13 is listed as optional, the refusal
// comes back as -1 instead of leaving the program.
TEST_F(DictionaryTest, ImpossibleDictionariesAreRefused) {
  struct Case {
    const char* what;
    FileSpec file;
  } cases[] = {
      {"more fields than announced",
       [] {
         FileSpec f = check_file();
         // The file has seven fields, two control and five data, so six is one too few.
         f.announced_fields = 6;
         return f;
       }()},
      {"fields past the end of the record",
       [] {
         FileSpec f = check_file();
         f.record_length = 29;  // the data fields need 30
         return f;
       }()},
      {"shadow copies past the shadow area",
       [] {
         FileSpec f = check_file();
         // The two key fields need 8+4=12 bytes of shadow copies.
         f.shadow_size = 10;
         return f;
       }()},
      {"a double of 4 bytes",
       [] {
         FileSpec f = check_file();
         // The shorter field still fits the record, so only the width check for 'D' can refuse it.
         f.data_fields[4].length = 4;
         return f;
       }()},
      {"a record shorter than the file header",
       [] {
         FileSpec f{13, 8};
         return f;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    forget_messages();
    heap_reset();
    install({c.file});
    // The handles start at 7 so that a -1 afterwards must have been stored by the call. File 14 is
    // not in this dictionary and would end the program if reached, so the return of -1 also shows
    // that opening stops at the first failure.
    int16_t h = 7, later = 7;
    EXPECT_EQ(open({{-13, 0, 0, &h}, {14, 0, 0, &later}}), -1);
    EXPECT_EQ(h, -1);
    EXPECT_EQ(later, -1);  // a file after it holds no stale handle either
    EXPECT_TRUE(shown(102, kDictionaryInvalid));
    EXPECT_EQ(find_open_file("QXPY", "01", 13), -1);
    EXPECT_TRUE(heap_all_free());  // nothing half-built is left behind
  }
}

TEST_F(DictionaryTest, AnOptionalFileThatCannotBeOpened) {
  FileSpec five{5, 30};
  five.data_fields = {{1, 'T', 4}};
  install({five, check_file()});
  std::remove(dir_.file("QXPY0113.DAT").c_str());
  int16_t h5, h13 = 7;
  EXPECT_EQ(open({{5, 0, 0, &h5}, {-13, 0, 0, &h13}}), -1);
  EXPECT_EQ(h13, -1);
  EXPECT_TRUE(shown(102, kNotFound));
  // The files before it are open and stay usable.
  ASSERT_TRUE(valid_file_handle(h5));
  EXPECT_EQ(find_open_file("QXPY", "01", 5), h5);
  EXPECT_NE(find_field(0, 0, h5), nullptr);
}

TEST_F(DictionaryTest, AnOptionalFirstFileWithoutADictionary) {
  int16_t h = 7, later = 7;
  // Nothing was installed, so the dictionary itself is missing. For an optional file that gives
  // the service status, not -1.
  EXPECT_EQ(open({{-5, 0, 0, &h}, {13, 0, 0, &later}}), kNotFound);
  EXPECT_EQ(fp_.console_output(), "");  // no message
  // The program goes on: no handle variable may look like an open file.
  EXPECT_EQ(h, -1);
  EXPECT_EQ(later, -1);
  EXPECT_TRUE(heap_all_free());
}

TEST_F(DictionaryTest, AnOptionalFileWhoseDirectoryIsNotInThePathTable) {
  FileSpec f = check_file();
  // The path table has only two entries, so index 9 finds no directory.
  f.path_index = 9;
  install({f});
  int16_t h;
  EXPECT_EQ(open({{-13, 0, 0, &h}}), -1);
  EXPECT_TRUE(shown(102, 39));
  EXPECT_TRUE(heap_all_free());
}

TEST_F(DictionaryTest, TwoFilesOfOneDirectoryReadThePathTableOnce) {
  install({{1, 30}, {5, 30}});
  fp_.only_paths_containing("UTPATHTB");
  fp_.fail(Call::kOpen, 2, EACCES);  // a second open of the path table would fail
  int16_t h1, h5;
  EXPECT_EQ(open({{1, 0, 0, &h1}, {5, 0, 0, &h5}}), kOk);
  EXPECT_TRUE(valid_file_handle(h1));
  EXPECT_TRUE(valid_file_handle(h5));
}

TEST_F(DictionaryTest, FilesOpenInTheDirectoriesOfTheirPathEntries) {
  ASSERT_EQ(platform().make_directory(dir_.file("two").c_str()), 0);
  FileSpec one{1, 30, 'M', 1}, six{6, 30, 'M', 2};
  write("QXPY01FR.DAT", testing::dictionary_file({one, six}, 1));
  write_data_file(1, 30);
  // Without the copy in the main directory, the open succeeds only if path index 2 is followed.
  write_data_file(6, 30, "two/");  // only there
  int16_t h1, h6;
  ASSERT_EQ(open({{1, 0, 0, &h1}, {6, 0, 0, &h6}}), kOk);
  EXPECT_TRUE(valid_file_handle(h1));
  EXPECT_TRUE(valid_file_handle(h6));
}

// A file that must be there leaves the program for the module menu; a file missing
// from the dictionary does so even when it is optional.
TEST_F(DictionaryTest, FailuresOfRequiredFilesLeaveForTheModuleMenu) {
  struct Case {
    const char* what;
    int16_t listed;
    bool remove_data_file;
    int message;
    const char* named;  // the file the message names
  } cases[] = {
      {"not in the dictionary", 7, false, 37, "QXPY0107.DAT"},
      {"an optional file not in the dictionary", -7, false, 37, "QXPY0107.DAT"},
      {"a data file that cannot be opened", 13, true, 1, "QXPY0113.DAT"},
      {"an impossible dictionary", 13, false, kDictionaryInvalid, "QXPY01FR.DAT"},
      {"a dictionary whose last record lies past its end", -13, false, kShortTransfer,
       "QXPY01FR.DAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    forget_messages();
    FileSpec f = check_file();
    if (c.message == kDictionaryInvalid) f.announced_fields = 1;
    install({f});
    if (c.message == kShortTransfer) {
      std::string dictionary = testing::dictionary_file(testing::dictionary_records({f}, 1));
      // Raises the number at offset 12 of the header to 100 while the file keeps its size, so a
      // read there comes back short. This case leaves the program although file 13 is listed as
      // optional.
      put_be32(reinterpret_cast<uint8_t*>(dictionary.data()) + 12, 100);
      write("QXPY01FR.DAT", dictionary);
    }
    if (c.remove_data_file) std::remove(dir_.file("QXPY0113.DAT").c_str());
    set_next_program_name("");
    int16_t h = 7;
    {
      // The same open runs twice: first under a capture, to check which file the message names,
      // then without it, to check location, number and next program. The next program name is
      // emptied before each run so that an old value can't pass the check.
      testing::MessageCapture capture;
      EXPECT_THROW(ignore_status(open({{c.listed, 0, 0, &h}})), ReturnToDispatcher);
      EXPECT_EQ(capture.text_of(static_cast<int16_t>(c.message)), c.named);
    }
    forget_messages();
    set_next_program_name("");
    EXPECT_THROW(ignore_status(open({{c.listed, 0, 0, &h}})), ReturnToDispatcher);
    EXPECT_TRUE(shown(102, c.message));
    EXPECT_STREQ(next_program_name(), "QXPY0002.OVR");
    EXPECT_EQ(h, -1);
    EXPECT_TRUE(heap_all_free());  // the program's heap is gone
  }
}

}  // namespace
}  // namespace qx
