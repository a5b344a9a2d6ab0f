// qxkit codes: a company's authorization codes changed in place in its company file,
// every other byte as it was; entries and codes that a clerk could not use refused
// with the file untouched; the listing names what asks for a code, never a code.
#include "qxkit/kit_codes.h"

#include <gtest/gtest.h>

#include "base/byte_order.h"
#include "tests/support/kit_fixture.h"

namespace qx::kit {
namespace {

class KitCodesTest : public testing::KitFixture {
 protected:
  void SetUp() override {
    KitFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(install("04.08.26"));
  }
  std::string company_file() const { return testing::read_file(target_ + "AUSER/QXPY01DS.DAT"); }
  static uint16_t code(const std::string& file, int entry) {
    return get_be16(reinterpret_cast<const uint8_t*>(file.data()) + 2 * 216 + 2 * entry);
  }
};

TEST_F(KitCodesTest, CodesChangeInPlaceAndTheRestOfTheFileStays) {
  const std::string before = company_file();
  ASSERT_EQ(code(before, 103), 1234);  // the kit's sample code for Reprint
  ASSERT_EQ(
      qxkit({"codes", "--kit", kit_, target_, "reprint=00042", "P17=65535", "system-manager=7"}), 0)
      << err_;
  const std::string after = company_file();
  EXPECT_EQ(code(after, 103), 42);
  EXPECT_EQ(code(after, 17), 65535);
  EXPECT_EQ(code(after, 104), 7);
  std::string expected = before;
  for (int entry : {17, 103, 104})
    expected.replace(2 * 216 + 2 * entry, 2, after, 2 * 216 + 2 * entry, 2);
  EXPECT_EQ(after, expected);
  EXPECT_NE(out_.find("Reprint: code changed"), std::string::npos) << out_;
  EXPECT_NE(out_.find("these ask for a code:\n  Program QXPY17\n  Reprint\n  System Manager\n"),
            std::string::npos)
      << out_;
  for (const char* secret : {"42", "65535"}) {
    EXPECT_EQ(out_.find(secret), std::string::npos) << "the listing shows a code: " << out_;
  }

  // 0 asks no code.
  ASSERT_EQ(qxkit({"codes", "--kit", kit_, target_, "reprint=0", "17=0", "system-manager=0"}), 0);
  EXPECT_EQ(company_file(), before.substr(0, 2 * 216 + 2 * 103) + std::string(2, '\0') +
                                before.substr(2 * 216 + 2 * 103 + 2));
  EXPECT_NE(out_.find("no program or function asks for a code"), std::string::npos) << out_;
}

TEST_F(KitCodesTest, WhatAClerkCouldNotTypeIsRefusedAndNothingIsWritten) {
  const std::string before = company_file();
  struct Case {
    const char* change;
    const char* says;
  } cases[] = {
      {"reprint=65536", "the code of reprint is 1 to 5 digits, from 1 to 65535"},
      {"reprint=123456", "not \"123456\""},
      {"reprint=12a", "not \"12a\""},
      {"reprint=-1", "not \"-1\""},
      {"reprint=", "not \"\""},
      {"reprint", "reprint is not ENTRY=CODE"},
      {"105=1", "105=1 is not ENTRY=CODE"},
      {"P100=1", "is not ENTRY=CODE"},
      {"print=1", "print=1 is not ENTRY=CODE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    // A good change beside a bad one is not written either.
    EXPECT_EQ(qxkit({"codes", "--kit", kit_, target_, "17=5", c.change}), 2);
    EXPECT_NE(err_.find(c.says), std::string::npos) << err_;
    EXPECT_EQ(company_file(), before);
  }
  EXPECT_EQ(qxkit({"codes", "--kit", kit_, dir_.file("nothing/"), "17=5"}), 1);
  EXPECT_NE(err_.find("cannot open the company file"), std::string::npos) << err_;
}

}  // namespace
}  // namespace qx::kit
