// The chain guard as the walks use it: a long chain's loop is seen, and so is one of a
// chain walked while another guard is walking a long chain around it (an employee's
// checks around each check's detail lines).
#include "payroll/chain_guard.h"

#include <gtest/gtest.h>

namespace qx {
namespace {

TEST(ChainGuardTest, LoopsAreSeenInLongChainsAndInChainsWalkedWithinThem) {
  ChainGuard checks;
  checks.start();
  for (int32_t r = 1; r <= 100; ++r) ASSERT_TRUE(checks.first_visit(r)) << r;
  {
    // The details of one check, a long chain of record numbers of another file.
    ChainGuard details;
    details.start();
    for (int32_t r = 1000; r <= 1100; ++r) ASSERT_TRUE(details.first_visit(r)) << r;
    EXPECT_FALSE(details.first_visit(1050));
    EXPECT_TRUE(details.first_visit(50));  // a check's number: not met in this chain
  }
  EXPECT_FALSE(checks.first_visit(70));   // met before the details were walked
  EXPECT_TRUE(checks.first_visit(1050));  // a detail's number: not met in this chain
  EXPECT_FALSE(checks.first_visit(1050));

  checks.start();  // a new chain: nothing met yet
  EXPECT_TRUE(checks.first_visit(70));
}

}  // namespace
}  // namespace qx
