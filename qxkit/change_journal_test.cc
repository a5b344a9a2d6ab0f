// The journal of a change of the company's files: its form read back whole or not at
// all; one change of a company at a time; a journal found is put back, a damaged one
// refused with the company left as it is, a leftover under the temporary name dropped.
#include "qxkit/change_journal.h"

#include <gtest/gtest.h>

#include "tests/support/kit_fixture.h"

namespace qx::kit {
namespace {

class ChangeJournalTest : public testing::KitFixture {
 protected:
  void SetUp() override {
    KitFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(install("04.08.26"));
    auser_ = target_ + "AUSER/";
  }
  bool begin(ChangeJournal* j) {
    said_.clear();
    why_.clear();
    return j->begin(auser_, "QXPY", "01", &said_, &busy_, &why_);
  }
  std::string read(const std::string& name) const { return testing::read_file(auser_ + name); }

  std::string auser_, said_, why_;
  bool busy_ = false;
};

TEST(ChangeJournalImageTest, ReadsBackWholeOrNotAtAll) {
  const std::vector<SavedFile> files = {{"/a/B.DAT", {1, 2, 3}}, {"/a/C.DAT", {}}};
  const std::vector<uint8_t> image = journal_image("the test change", files);
  std::string what;
  std::vector<SavedFile> back;
  ASSERT_TRUE(read_journal_image(image, &what, &back));
  EXPECT_EQ(what, "the test change");
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].path, "/a/B.DAT");
  EXPECT_EQ(back[0].bytes, files[0].bytes);
  EXPECT_TRUE(back[1].bytes.empty());
  for (size_t cut : {size_t{0}, size_t{10}, image.size() - 1}) {
    EXPECT_FALSE(
        read_journal_image({image.begin(), image.begin() + static_cast<long>(cut)}, &what, &back))
        << cut;
  }
  for (size_t at : {size_t{3}, size_t{20}, image.size() - 12, image.size() - 1}) {
    std::vector<uint8_t> bad = image;
    bad[at] ^= 0x40;
    EXPECT_FALSE(read_journal_image(bad, &what, &back)) << at;
  }
}

TEST_F(ChangeJournalTest, OneChangeOfACompanyAtATime) {
  ChangeJournal first, second;
  ASSERT_TRUE(begin(&first)) << why_;
  EXPECT_FALSE(begin(&second));
  EXPECT_TRUE(busy_);
  EXPECT_NE(why_.find("another qxkit command is changing company 01"), std::string::npos) << why_;
  first.discard();  // gives the lock back
  EXPECT_TRUE(begin(&second)) << why_;
}

TEST_F(ChangeJournalTest, AJournalFoundIsPutBackAndADamagedOneIsRefused) {
  const std::string before = read("QXPY0113.DAT");
  {
    ChangeJournal j;
    ASSERT_TRUE(begin(&j)) << why_;
    ASSERT_TRUE(j.save("the test change",
                       {{auser_ + "QXPY0113.DAT", {before.begin(), before.end()}}}, &why_))
        << why_;
    testing::write_file(auser_ + "QXPY0113.DAT", "half written");
  }  // ends without commit: as a killed process leaves it
  const std::string journal = read("QXPY01CHANGE.SAV");
  ChangeJournal next;
  ASSERT_TRUE(begin(&next)) << why_;
  EXPECT_NE(said_.find("the test change was cut short before it ended"), std::string::npos)
      << said_;
  EXPECT_NE(said_.find("put back as they were before it: QXPY0113.DAT"), std::string::npos);
  EXPECT_EQ(read("QXPY0113.DAT"), before);
  EXPECT_FALSE(platform().path_exists((auser_ + "QXPY01CHANGE.SAV").c_str()));
  next.discard();

  // A damaged journal: refused, named, kept, and the file it names left alone.
  std::string damaged = journal;
  damaged[damaged.size() / 2] ^= 1;
  testing::write_file(auser_ + "QXPY01CHANGE.SAV", damaged);
  testing::write_file(auser_ + "QXPY0113.DAT", "half written");
  ChangeJournal refused;
  EXPECT_FALSE(begin(&refused));
  EXPECT_FALSE(busy_);
  EXPECT_NE(why_.find("QXPY01CHANGE.SAV is the journal of a change that was cut short, but it "
                      "is damaged"),
            std::string::npos)
      << why_;
  EXPECT_EQ(read("QXPY0113.DAT"), "half written");
  EXPECT_EQ(read("QXPY01CHANGE.SAV"), damaged);
}

TEST_F(ChangeJournalTest, AJournalLeftUnderItsTemporaryNameIsDropped) {
  const std::string before = read("QXPY0113.DAT");
  testing::write_file(auser_ + "QXPY01CHANGE.SAV.new~", "killed while it was written");
  ChangeJournal j;
  ASSERT_TRUE(begin(&j)) << why_;
  EXPECT_TRUE(said_.empty()) << said_;
  EXPECT_FALSE(platform().path_exists((auser_ + "QXPY01CHANGE.SAV.new~").c_str()));
  EXPECT_EQ(read("QXPY0113.DAT"), before);
}

}  // namespace
}  // namespace qx::kit
