/*
 * Runs the distribution files through creation, adds, flush, lookup and removal in a temporary
 * company directory, and checks both the returned amounts and the bytes on disk. The fixture's
 * fault layer, fp_, counts writes and makes chosen ones fail. Once a type is flushed its lookup is
 * answered from memory, so the tests read the file itself where the stored record matters.
 */
#include "payroll/register/distribution_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/byte_order.h"
#include "services/services.h"
#include "tests/support/data_files.h"
#include "tests/support/data_fixture.h"

namespace qx {
namespace {

// A company whose dictionary (in AUSER) names WORK/ as the work directory.
class DistributionFileTest : public testing::DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    std::filesystem::create_directory(dir_.file("WORK"));
    write("QXPY01FR.DAT", testing::dictionary_file({{1, 32, 'M', 1, {}, {}, {{16, 'T', 6}}}}, 2));
    write("UTPATHTB.DAT", testing::path_table_file({dir_.path(), dir_.path() + "WORK/"}));
  }
  // Reads the file from disk by name, past the handle and the sums in memory. A file that ends
  // before byte 12 * r makes substr throw.
  std::string record(const std::string& file, int32_t r) {
    return testing::read_file(dir_.file("WORK/" + file)).substr(12 * r, 12);
  }
};

TEST_F(DistributionFileTest, AmountsAccumulatePerTypeRoundedAndTagged) {
  std::string work = dir_.path() + "WORK/";
  DistributionFile pay, deductions;
  ASSERT_EQ(create_distribution_file(Distribution::kPay, work.c_str(), &pay), kOk);
  ASSERT_EQ(create_distribution_file(Distribution::kDeduction, work.c_str(), &deductions), kOk);
  EXPECT_EQ(record("QXPY00PY.DAT", 0), std::string(12, '\0'));
  EXPECT_EQ(pay.lowest, 32767);
  EXPECT_EQ(pay.highest, 0);

  add_to_distribution(&pay, 3, 1.005, 2);
  add_to_distribution(&pay, 3, 2.333, 2);
  add_to_distribution(&pay, 1, -4.5, 2);
  add_to_distribution(&deductions, 3, 7.25, 2);
  add_to_distribution(&pay, -2, 99, 2);  // no record for a negative type
  // The sums are written once, when they are flushed for the summary.
  EXPECT_EQ(testing::read_file(work + "QXPY00PY.DAT").size(), 12u);
  // Clears the two record 0 writes made at creation, so that the count below covers the flush of
  // pay alone.
  fp_.reset_counts();
  flush_distribution(&pay);
  EXPECT_EQ(fp_.count(Call::kWriteAt), 2);  // types 1 and 3
  flush_distribution(&deductions);
  // The add to type -2 left no trace here, because negative types are turned away before the
  // bounds are updated.
  EXPECT_EQ(pay.lowest, 1);
  EXPECT_EQ(pay.highest, 3);

  double amount = 0;
  ASSERT_TRUE(distribution_amount(pay, 3, &amount));
  EXPECT_DOUBLE_EQ(amount, 3.34);  // 1.01 + 2.333, rounded
  ASSERT_TRUE(distribution_amount(pay, 1, &amount));
  EXPECT_DOUBLE_EQ(amount, -4.5);
  // Type 2 lies in the gap between records 1 and 3, so its lookup reads a record whose bytes do
  // not match the tag.
  EXPECT_FALSE(distribution_amount(pay, 2, &amount));   // never written: no tag
  EXPECT_FALSE(distribution_amount(pay, 40, &amount));  // past the end
  ASSERT_TRUE(distribution_amount(deductions, 3, &amount));
  EXPECT_DOUBLE_EQ(amount, 7.25);
  // The lookups above were answered from memory; this looks at the 12 bytes the flush really
  // wrote.
  std::string r3 = record("QXPY00PY.DAT", 3);
  EXPECT_EQ(r3.substr(0, 4), std::string("PAY\0", 4));
  EXPECT_DOUBLE_EQ(get_le_double(reinterpret_cast<const uint8_t*>(r3.data()) + 4), 3.34);
  EXPECT_EQ(record("QXPY00DD.DAT", 3).substr(0, 4), std::string("DED\0", 4));

  remove_distribution_file(&pay);
  remove_distribution_file(&deductions);
  EXPECT_FALSE(std::filesystem::exists(work + "QXPY00PY.DAT"));
  EXPECT_FALSE(std::filesystem::exists(work + "QXPY00DD.DAT"));
}

TEST_F(DistributionFileTest, ARecordOfAnotherTagStartsAtZero) {
  std::string work = dir_.path() + "WORK/";
  DistributionFile pay;
  ASSERT_EQ(create_distribution_file(Distribution::kPay, work.c_str(), &pay), kOk);
  // A deduction record planted in the pay file. If its tag were ignored, the add of 1.5 would give
  // 51.5 instead of 1.5.
  uint8_t foreign[12] = {'D', 'E', 'D', 0};
  put_le_double(foreign + 4, 50);
  ASSERT_EQ(svc_write_block(foreign, 2, 12, pay.handle), kOk);
  double amount = 0;
  EXPECT_FALSE(distribution_amount(pay, 2, &amount));
  add_to_distribution(&pay, 2, 1.5, 2);
  flush_distribution(&pay);
  ASSERT_TRUE(distribution_amount(pay, 2, &amount));
  EXPECT_DOUBLE_EQ(amount, 1.5);
  remove_distribution_file(&pay);
}

TEST_F(DistributionFileTest, FailuresAreShownAndNothingAccumulates) {
  std::string work = dir_.path() + "WORK/";
  // Keeps the fault to the pay file's path.
  fp_.only_paths_containing("PY.DAT");
  fp_.fail(Call::kWriteAt, 1, ENOSPC);  // record 0
  DistributionFile pay;
  EXPECT_EQ(create_distribution_file(Distribution::kPay, work.c_str(), &pay), kDiskFull);
  EXPECT_TRUE(shown(kDistributionLocation, kDiskFull));
  EXPECT_EQ(pay.handle, -1);
  // Passed over because the handle is -1, so the lookup after it finds nothing.
  add_to_distribution(&pay, 1, 5, 2);
  double amount;
  EXPECT_FALSE(distribution_amount(pay, 1, &amount));
  // There is no handle to close, but the name survived the failed write, and so the file is still
  // deleted.
  remove_distribution_file(&pay);
  EXPECT_FALSE(std::filesystem::exists(work + "QXPY00PY.DAT"));

  // A record whose write fails is shown and holds nothing; the other types go on.
  ASSERT_EQ(create_distribution_file(Distribution::kPay, work.c_str(), &pay), kOk);
  // Without this, the message from the failed creation would satisfy the check after the flush.
  forget_messages();
  add_to_distribution(&pay, 1, 5, 2);
  add_to_distribution(&pay, 2, 6, 2);
  // Set after creation, so the first write to fail is no longer record 0 but type 1, which the
  // flush reaches before type 2.
  fp_.fail(Call::kWriteAt, 1, ENOSPC);
  flush_distribution(&pay);
  EXPECT_TRUE(shown(kDistributionLocation, kDiskFull));
  // The failed write put type 1 back to not accumulated, so the lookup goes to the file, where no
  // tagged record 1 was ever written.
  EXPECT_FALSE(distribution_amount(pay, 1, &amount));
  ASSERT_TRUE(distribution_amount(pay, 2, &amount));
  EXPECT_DOUBLE_EQ(amount, 6);
  remove_distribution_file(&pay);
}

}  // namespace
}  // namespace qx
