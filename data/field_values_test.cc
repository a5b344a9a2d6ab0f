/*
 * Checks the number and text access on an open file with a field of each numeric type letter, a
 * one-byte field and two texts. Puts are followed by gets of the same field, and the record buffer
 * is looked at directly where its bytes matter.
 */
#include "data/field_values.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/byte_order.h"
#include "data/dictionary.h"
#include "tests/support/data_files.h"
#include "tests/support/data_fixture.h"

namespace qx {
namespace {

enum Field : int16_t { kText = 1, kTenThousandths, kShort, kDay, kLong, kReal, kByte, kLongText };

class FieldValuesTest : public testing::DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    testing::FileSpec f{13, 300};
    // 255 is the greatest length that a descriptor holds and equals the terminator's length mark;
    // the field is still found because is_terminator looks at the record type.
    f.data_fields = {{kText, 'T', 8}, {kTenThousandths, 'F', 4}, {kShort, 'I', 2},
                     {kDay, 'J', 4},  {kLong, 'L', 4},           {kReal, 'D', 8},
                     {kByte, 'Y', 1}, {kLongText, 'T', 255}};
    write("UTPATHTB.DAT", testing::path_table_file({dir_.path()}));
    write("QXPY01FR.DAT", testing::dictionary_file({f}, 1));
    write("QXPY0113.DAT", testing::record_file(300, {1, 0, 3, 0}, {}));
    FileOpenEntry list[] = {{13, 0, 0, &handle_}, {0, 0, 0, nullptr}};
    ASSERT_EQ(open_company_files("QXPY", "01", list), kOk);
  }
  uint8_t* bytes(int16_t field) { return find_field(2, field, handle_)->data; }
  int16_t handle_ = -1;
};

// Values that do not fit show the rules at work: -12.9 is cut to -12, 40000 stops at 32767, -5e10
// at INT32_MIN and 300 at 255.
TEST_F(FieldValuesTest, NumbersOfEveryTypeBothWays) {
  struct Case {
    int16_t field;
    double stored;
    double read_back;
  } cases[] = {
      {kTenThousandths, 123.4567, 123.4567}, {kShort, -12.9, -12},   {kShort, 40000, 32767},
      {kDay, 73049, 73049},                  {kLong, -5e10, INT32_MIN}, {kReal, 2.5, 2.5},
      {kByte, 7, 7},                         {kByte, 300, 255},      {kText, 'Y', 'Y'},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(put_number_field(2, c.field, c.stored, handle_), kOk) << c.field;
    // Starts at a value that no case expects, so a get that leaves it alone is noticed.
    double v = -1;
    ASSERT_EQ(get_number_field(2, c.field, handle_, &v), kOk) << c.field;
    EXPECT_DOUBLE_EQ(v, c.read_back) << c.field << " " << c.stored;
  }
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes(kText)), 8), "Y       ");
  EXPECT_EQ(get_be16s(bytes(kShort)), 32767);
}

TEST_F(FieldValuesTest, TextsAreCutToTheCallersBuffer) {
  // The field is filled to its last byte without a zero; ten bytes of room leave nine characters
  // and the terminator.
  std::memset(bytes(kLongText), 'x', 255);
  char small[10];
  ASSERT_EQ(get_text_field(2, kLongText, handle_, small, sizeof small), kOk);
  EXPECT_EQ(std::string(small), std::string(9, 'x'));
  std::memcpy(bytes(kText), "*VOIDED*", 8);
  char text[256];
  ASSERT_EQ(get_text_field(2, kText, handle_, text, sizeof text), kOk);
  EXPECT_STREQ(text, "*VOIDED*");
  ASSERT_EQ(get_text_field(2, kReal, handle_, text, sizeof text), kOk);
  EXPECT_STREQ(text, "");  // a number is no text
}

TEST_F(FieldValuesTest, AFieldThatIsNotThereIsShown) {
  // v and text start with contents to show that a failed get resets them.
  double v = 5;
  EXPECT_EQ(get_number_field(2, 99, handle_, &v), 35);
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(shown(51, 35));
  forget_messages();
  EXPECT_EQ(put_number_field(2, 99, 1, handle_), 35);
  EXPECT_TRUE(shown(70, 35));
  char text[4] = "abc";
  forget_messages();
  EXPECT_EQ(get_text_field(2, 99, handle_, text, sizeof text), 35);
  EXPECT_STREQ(text, "");
}

}  // namespace
}  // namespace qx
