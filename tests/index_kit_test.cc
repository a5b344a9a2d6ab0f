// The index tool on the files of a real installation: qxkit install writes the company,
// a program adds employees (keyed in three indexes), and qxkit index check and rebuild
// run as their own processes with the stations' environment.
#include <gtest/gtest.h>

#include <string>

#include "data/index_format.h"
#include "tests/support/installed_company.h"
#include "tests/support/temp_dir.h"

namespace qx {
namespace {

class IndexKitTest : public testing::InstalledCompanyTest {};

TEST_F(IndexKitTest, InstalledIndexesAreCheckedAndRebuilt) {
  ASSERT_EQ(add_employees(500, 25, -1), kOk);

  EXPECT_EQ(qxkit({"index", "check", "QXPY0102.DAT", "QXPY0103.DAT", "QXPY0104.DAT"}), 0)
      << output_;
  EXPECT_NE(output_.find("QXPY0103.DAT: sound: 25 keys for the 25 records in use of QXPY0101.DAT"),
            std::string::npos)
      << output_;

  // Marked damaged, as a station marks it when an index change fails.
  const std::string path = folder_ + "AUSER/QXPY0103.DAT";
  std::string bytes = testing::read_file(path);
  ASSERT_GT(bytes.size(), 28u);
  bytes[28] = static_cast<char>(kDamagedMark);
  testing::write_file(path, bytes);
  EXPECT_EQ(qxkit({"index", "check", "QXPY0103.DAT"}), 1) << output_;
  EXPECT_NE(output_.find("the damaged flag is set"), std::string::npos) << output_;
  EXPECT_EQ(qxkit({"index", "rebuild", "QXPY0103.DAT"}), 0) << output_;
  EXPECT_EQ(qxkit({"index", "check", "QXPY0102.DAT", "QXPY0103.DAT", "QXPY0104.DAT"}), 0)
      << output_;
}

}  // namespace
}  // namespace qx
