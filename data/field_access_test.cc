/*
 * Runs the field transfers against an open data file: a path table, a dictionary and a data file
 * are written, opened for module QXPY and company 01, and the fields of record type 2 are then
 * reached through their descriptors. The tests place file-form bytes straight into the record
 * buffer before a get and read them straight out after a put, so the two directions are checked
 * apart from each other. No test reads a record, so the shadow copies hold what the test puts
 * there.
 */
#include "data/field_access.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "data/dictionary.h"
#include "services/open_file_table.h"
#include "tests/support/data_files.h"
#include "tests/support/data_fixture.h"

namespace qx {
namespace {

using testing::FileSpec;
using namespace std::string_literals;

enum Field : int16_t {
  kText = 1,        // 'T' of 5
  kTenThousandths,  // 'F'
  kShort,           // 'I'
  kDay,             // 'J'
  kLong,            // 'L'
  kReal,            // 'D'
  kRaw,             // another letter, 3 bytes
  kTextKey,         // 'T' of 4, key role 'S'
  kDayKey,          // 'J', key role 'S'
  kPrimaryKey,      // 'T' of 2, key role 'P'
};

// Gives a value's bytes in machine order, which is the program form of a number; using it for the
// file form of 'D' as well presumes a little-endian machine.
template <typename T>
std::string bytes_of(T v) {
  return std::string(reinterpret_cast<const char*>(&v), sizeof v);
}

class FieldAccessTest : public testing::DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    FileSpec f{13, 60};
    // The control record has a field number 1 too, so finding kText depends on the record type in
    // the look-up.
    f.control_fields = {{1, 'L', 4}};
    // The ten lengths add up to 40 of the record's 60 bytes, which leaves the tail that
    // WholeRecordBuffers checks.
    f.data_fields = {{kText, 'T', 5},        {kTenThousandths, 'F', 4},
                     {kShort, 'I', 2},       {kDay, 'J', 4},
                     {kLong, 'L', 4},        {kReal, 'D', 8},
                     {kRaw, 'X', 3},         {kTextKey, 'T', 4, 'S'},
                     {kDayKey, 'J', 4, 'S'}, {kPrimaryKey, 'T', 2, 'P'}};
    write("UTPATHTB.DAT", testing::path_table_file({dir_.path()}));
    write("QXPY01FR.DAT", testing::dictionary_file({f}, 1));
    write("QXPY0113.DAT", testing::record_file(60, {1, 0, 3, 0}, {}));
    FileOpenEntry list[] = {{13, 0, 0, &handle_}, {0, 0, 0, nullptr}};
    // A fatal failure here makes googletest skip the test body, so no test goes on with handle_ at
    // -1.
    ASSERT_EQ(open_company_files("QXPY", "01", list), kOk);
  }
  FieldDescriptor& field(int16_t number) { return *find_field(2, number, handle_); }
  std::string stored(int16_t number) {
    FieldDescriptor& d = field(number);
    return std::string(reinterpret_cast<const char*>(d.data), d.length);
  }
  void store(int16_t number, const std::string& bytes) {
    std::memcpy(field(number).data, bytes.data(), bytes.size());
  }
  int16_t handle_ = -1;
};

TEST_F(FieldAccessTest, ConversionsBetweenFileAndProgramForm) {
  struct Case {
    const char* what;
    int16_t field;
    std::string file_form;
    std::string program_form;
  } gets[] = {
      {"text keeps its spaces", kText, "AB   ", "AB   \0"s},
      {"ten-thousandths", kTenThousandths, "\x00\x12\xD6\x87"s, bytes_of(123.4567)},
      {"negative ten-thousandths", kTenThousandths, "\xFF\xFF\xC5\x68"s, bytes_of(-1.5)},
      {"16-bit big-endian", kShort, "\x01\x02"s, bytes_of(int16_t{258})},
      {"32-bit big-endian", kDay, "\x00\x01\x00\x02"s, bytes_of(int32_t{65538})},
      {"negative long", kLong, "\xFF\xFF\xFF\xFE"s, bytes_of(int32_t{-2})},
      {"double, low byte first", kReal, bytes_of(2.5), bytes_of(2.5)},
      {"other letters as they are", kRaw, "a\0c"s, "a\0c"s},
  };
  for (const Case& c : gets) {
    SCOPED_TRACE(c.what);
    store(c.field, c.file_form);
    char out[16] = {};
    ASSERT_EQ(get_field(2, c.field, out, handle_), kOk);
    EXPECT_EQ(std::string(out, c.program_form.size()), c.program_form);
  }
  // The columns stay in the order of Case, so the first string is now the expected result and the
  // second the input. 1.23455 is 12345.5 ten-thousandths and must be stored as 12346, which is
  // 0x303A.
  Case puts[] = {
      {"a long text is cut", kText, "ABCDE", "ABCDEFG\0"},
      {"a short text is padded", kText, "AB   ", "AB\0"s},
      {"1.23455 rounds half away from zero", kTenThousandths, "\x00\x00\x30\x3A"s,
       bytes_of(1.23455)},
      {"0.00005 is one ten-thousandth", kTenThousandths, "\x00\x00\x00\x01"s, bytes_of(0.00005)},
      {"-1.5", kTenThousandths, "\xFF\xFF\xC5\x68"s, bytes_of(-1.5)},
      {"beyond the range: the largest", kTenThousandths, "\x7F\xFF\xFF\xFF"s, bytes_of(1e12)},
      {"16-bit", kShort, "\x01\x02"s, bytes_of(int16_t{258})},
      {"32-bit", kLong, "\xFF\xFF\xFF\xFE"s, bytes_of(int32_t{-2})},
      {"a double is rounded to 4 places", kReal, bytes_of(1.2346), bytes_of(1.23456789)},
      {"other letters as they are", kRaw, "x\0z"s, "x\0z"s},
  };
  for (const Case& c : puts) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(put_field(2, c.field, c.program_form.data(), handle_), kOk);
    EXPECT_EQ(stored(c.field), c.file_form);
  }
}

// The cases build on one another through one buffer: 'AC' must turn the flag to 'Y' before the
// second 'AB' can show it going back to 'N', which also needs the put to leave the shadow copy
// alone.
TEST_F(FieldAccessTest, ChangeFlags) {
  // As a get leaves them: the shadow copies hold the values read.
  store(kTextKey, "AB  ");
  std::memcpy(field(kTextKey).shadow, "AB  ", 4);
  store(kDayKey, "\x00\x00\x01\x02"s);
  std::memcpy(field(kDayKey).shadow, "\x00\x00\x01\x02", 4);
  // 258 is stored as 00 00 01 02, equal to the copy. 0x02010000 is stored as 02 01 00 00, so
  // comparing before the conversion would miss the change on a little-endian machine.
  struct Case {
    const char* what;
    int16_t field;
    std::string value;
    uint8_t flag;
  } cases[] = {
      {"the value read", kTextKey, "AB\0"s, kUnchanged},
      {"another value", kTextKey, "AC\0"s, kChanged},
      {"the value read again", kTextKey, "AB  \0"s, kUnchanged},
      {"a day number equal to the one read", kDayKey, bytes_of(int32_t{258}), kUnchanged},
      // Its machine-order bytes are those of the copy, but the value differs.
      {"a day number with the copy's bytes", kDayKey, bytes_of(int32_t{0x02010000}), kChanged},
      {"a primary key keeps its flag", kPrimaryKey, "ZZ"s, kShadowKept},
      {"a field without a copy keeps its flag", kText, "QQ\0"s, kNoShadow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(put_field(2, c.field, c.value.data(), handle_), kOk);
    EXPECT_EQ(field(c.field).change_flag, c.flag);
  }
}

TEST_F(FieldAccessTest, UnknownFieldsAreReported) {
  char out[8];
  EXPECT_EQ(get_field(2, 99, out, handle_), 35);
  EXPECT_TRUE(shown(51, 35));
  forget_messages();
  EXPECT_EQ(put_field(9, 1, "x", handle_), 35);
  EXPECT_TRUE(shown(70, 35));
  forget_messages();
  EXPECT_EQ(get_field(2, 1, out, 19), 35);  // no file on that handle
}

TEST_F(FieldAccessTest, WholeRecordBuffers) {
  fill_record_buffer(handle_);
  // Field number 0 matches any field, so this is the first field of record type 2, whose data
  // pointer serves as the start of the record buffer.
  uint8_t* buffer = find_field(2, 0, handle_)->data;
  for (int i = 0; i < 60; ++i) ASSERT_EQ(buffer[i], 0xFF) << i;
  EXPECT_NE(buffer[60], 0xFF);  // the shadow area after the record is left alone

  field(kTextKey).change_flag = kChanged;
  ASSERT_EQ(clear_record_buffer(2, handle_), kOk);
  EXPECT_EQ(stored(kText), "     ");
  EXPECT_EQ(stored(kLong), std::string(4, '\0'));
  EXPECT_EQ(stored(kRaw), std::string(3, '\0'));
  EXPECT_EQ(field(kTextKey).change_flag, kUnchanged);
  EXPECT_EQ(field(kPrimaryKey).change_flag, kShadowKept);
  // Only the record type's fields are cleared: the buffer beyond them is untouched.
  EXPECT_EQ(buffer[59], 0xFF);

  // The dictionary describes record types 1 and 2, so type 3 finds nothing to clear.
  EXPECT_EQ(clear_record_buffer(3, handle_), 36);
  EXPECT_TRUE(shown(13, 36));
}

}  // namespace
}  // namespace qx
