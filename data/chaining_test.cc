// Chaining from program to program: the next-program name built from a reference, the
// program location record and the path table, with the fallbacks to the module menu and
// the product menu; and what a chain ends.
#include "data/chaining.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "data/print_layout.h"
#include "data/screen_formats.h"
#include "program/dispatcher.h"
#include "services/heap.h"
#include "services/message_line.h"
#include "services/open_file_table.h"
#include "services/program_context.h"
#include "services/services.h"
#include "tests/support/data_files.h"
#include "tests/support/data_fixture.h"
#include "tests/support/installation_files.h"

namespace qx {
namespace {

using testing::CompanyFile;

class ChainingTest : public testing::DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    write("UTAPPLTB.DAT", testing::applications_table_file({{"QXBU", "07"}, {"QXPY", "01"}}));
    write("UTPATHTB.DAT",
          testing::path_table_file({"", "", "/srv/pay/", "/srv/menus/"}));
    programs_ = dir_.path() + "progs/";
    mkdir(programs_.c_str(), 0755);
    fp_.set_env("APROGS", programs_.c_str());
    set_next_program_name("");
  }

  // Chains with `reference`; the next-program name it set.
  std::string chain(const std::string& reference) {
    char text[32];
    std::snprintf(text, sizeof text, "%s", reference.c_str());
    try {
      chain_to_program(text);
    } catch (const ReturnToDispatcher& back) {
      EXPECT_EQ(back.value, 1);
      reference_after_ = text;
      return next_program_name();
    }
    ADD_FAILURE() << "chain_to_program returned";
    return "";
  }

  std::string programs_;
  std::string reference_after_;
};

TEST_F(ChainingTest, ReferencesBecomeNextProgramNames) {
  struct Case {
    const char* reference;
    std::map<int, uint8_t> locations;
    const char* next;
  } cases[] = {
      // (The references of the product menu, other modules and the module menu run through
      // the real executables and the launcher: ChainTerminalTest in tests/start_up_tmux_test.)
      {"P1X", {{1, 1}}, "QXPY0102.OVR"},
      {"PQXPY-5", {{0, 1}}, "QXPY0002.OVR"},
      {"P123", {{0, 2}}, "QXPY0002.OVR"},  // above 99: program 0
      {"P18", {{18, 3}}, "/srv/pay/QXPY1802.OVR"},
      {"P18", {{18, 9}}, "PROGS/QXPY1802.OVR"},  // index 9 is not in the path table: APROGS
      {"pqxbu03", {{3, 4}}, "/srv/menus/QXBU0302.OVR"},  // company 07 of module QXBU
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    write("QXPY01DS.DAT", testing::company_file({.locations = c.locations}));
    write("QXBU07DS.DAT", testing::company_file({.code = "07", .locations = c.locations}));
    std::string next = c.next;
    if (next.starts_with("PROGS/")) next = programs_ + next.substr(6);
    EXPECT_EQ(chain(c.reference), next);
    EXPECT_FALSE(shown(65, 1));
  }
  EXPECT_EQ(reference_after_, "PQXBU03");  // upper-cased in place
}

TEST_F(ChainingTest, UnreadableCompanyFilesFallBack) {
  // No company file: message 1 at location 65; program 18 falls back to the module's
  // menu, whose look-up fails the same way and takes it from the current directory.
  EXPECT_EQ(chain("P18"), "QXPY0002.OVR");
  EXPECT_TRUE(shown(65, 1));
  forget_messages();
  EXPECT_EQ(chain("P00"), "QXPY0002.OVR");
  EXPECT_TRUE(shown(65, 1));
  // A company file without its program location record: the current directory.
  forget_messages();
  write("QXPY01DS.DAT", testing::company_file({}).substr(0, 216));
  EXPECT_EQ(chain("P18"), "QXPY1802.OVR");
  EXPECT_TRUE(shown(65, 5));
  // No company for the console in the module: message 25 at 91, no directory.
  forget_messages();
  write("UTAPPLTB.DAT", testing::applications_table_file({{"QXBU", "07"}}));
  EXPECT_EQ(chain("P18"), "QXPY1802.OVR");
  EXPECT_TRUE(shown(91, 25));
}

TEST_F(ChainingTest, ApplicationsTableWithACountBeyondItsEnd) {
  write("UTAPPLTB.DAT", testing::applications_table_file({{"QXBU", "07"}}, 5000));
  EXPECT_EQ(chain("P18"), "QXPY1802.OVR");
  EXPECT_TRUE(shown(91, 5));  // the read past the end, with the table's name
}

TEST_F(ChainingTest, ChainEndsFilesLocksHeapAndWindows) {
  write("QXPY01DS.DAT", testing::company_file({.locations = {{18, 3}}}));
  int16_t h = open_shared("QXPY01DS.DAT");
  ASSERT_GE(h, 3);
  ASSERT_EQ(svc_lock_record(2, 216, h), kOk);
  open_file_entry(h).record_length = 216;
  void* before = heap_allocate(600);
  ASSERT_NE(before, nullptr);
  heap_allocate(6000);
  EXPECT_EQ(chain("P18"), "/srv/pay/QXPY1802.OVR");
  EXPECT_EQ(held_lock_count(), 0);
  EXPECT_EQ(descriptor_of(h), -1);
  EXPECT_EQ(open_file_entry(h).record_length, 0);
  EXPECT_EQ(heap_allocate(600), before);  // the next program starts with an empty heap
}

TEST_F(ChainingTest, ChainForgetsTheLoadedFormatMaps) {
  write("QXPY01DS.DAT", testing::company_file({.locations = {{18, 3}}}));
  // Tables as a loaded layout leaves them: heap blocks named by the control blocks.
  print_layout().items = static_cast<LayoutItem*>(heap_allocate(72));
  print_layout().slots = static_cast<uint8_t*>(heap_allocate(24));
  screen_formats().items = static_cast<LayoutItem*>(heap_allocate(72));
  chain("P18");
  EXPECT_EQ(print_layout().items, nullptr);
  EXPECT_EQ(print_layout().slots, nullptr);
  EXPECT_EQ(screen_formats().items, nullptr);
  // A release in the next program gives back nothing of its heap.
  void* next_programs = heap_allocate(72);
  release_print_layout();
  release_screen_formats();
  EXPECT_EQ(heap_block_size(next_programs), 72);
}

}  // namespace
}  // namespace qx
