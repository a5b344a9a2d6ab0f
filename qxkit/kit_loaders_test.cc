// The installed kit read by the system's own loaders, held against what the programs
// ask of it: every program's screen block loads and every screen variable the programs
// bind is found; every print layout loads, its sets are there and every variable the
// programs bind is found; the dictionary gives every field and index key the programs
// use; every message the system shows and every help key it asks for is found.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <vector>

#include "console/help.h"
#include "data/dictionary.h"
#include "data/index_format.h"
#include "data/print_layout.h"
#include "data/screen_formats.h"
#include "qxkit/kit_compile.h"
#include "qxkit/kit_format.h"
#include "qxkit/qxkit_cli.h"
#include "services/heap.h"
#include "services/messages.h"
#include "services/program_context.h"
#include "services/services.h"
#include "tests/support/console_harness.h"
#include "tests/support/data_fixture.h"
#include "values/variable_binding.h"

namespace qx::kit {
namespace {

// Variables per screen (or per set): {screen, {variables}}.
using Variables = std::map<int, std::vector<int>>;

// Both ends are included: range(1, 4) gives 1, 2, 3, 4.
std::vector<int> range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}
std::vector<int> join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// What the programs bind on their screens (the layout choice on screens 2 and 3).
const std::map<int, Variables> kScreenVariables = {
    {17, {{2, {1, 2}}, {3, {1}}, {4, range(1, 10)}, {5, {1}}, {6, range(1, 4)}, {7, {1}}}},
    {18, {{2, {1, 2}}, {3, {1}}, {4, join(range(1, 6), {10})}}},
    {23, {{2, {1, 2}}, {3, {1}}, {4, range(1, 6)}, {5, {1, 2}}, {6, {1}}}},
    {24,
     {{2, {1, 2}}, {3, {1}}, {4, {1, 2}}, {5, {1, 2}}, {6, {1}}, {7, {1, 2}}, {8, {1}}, {9, {1}}}},
    {51, {{1, range(1, 17)}, {2, {1}}, {3, {1}}, {4, {1}}, {6, {1}}, {7, {1}}}},
};
// The screens each program paints (their texts need the screen's header item).
const std::map<int, std::vector<int>> kPaintedScreens = {
    {17, {1, 6, 7}}, {18, {1}}, {23, {1}}, {24, {1, 9, 10, 11}}, {51, {1, 3}}};

// What the programs bind in their print layouts, by set.
const Variables kRegisterSets = {
    {1, range(1, 4)}, {2, range(1, 4)}, {3, {}},          {4, range(1, 4)}, {5, {}},
    {6, {1, 2}},      {7, {}},          {8, range(1, 5)}, {9, {}},          {10, {1, 2}},
    {11, {1}},        {12, {}},         {13, {1, 2}},     {14, {1}},        {15, range(1, 5)}};
const Variables kDepositSets = {{1, range(1, 5)}, {2, {1}}, {3, {1, 2}}, {4, {1, 2}}, {5, {1}}};
// An empty list still matters: for set 2 nothing is bound, but the layout has to contain the set.
const Variables kUnionSets = {{1, range(1, 12)},
                              {7, range(1, 12)},
                              {2, {}},
                              {8, {}},
                              {3, range(1, 7)},
                              {9, range(1, 7)},
                              {4, range(1, 4)},
                              {10, range(1, 4)},
                              {5, {5, 6, 7}},
                              {11, {5, 6, 7}},
                              {6, join(range(1, 6), range(10, 16))},
                              {12, range(1, 16)},
                              {16, join(range(1, 6), range(10, 17))},
                              {17, range(1, 17)},
                              {18, {1}},
                              {19, {1}},
                              {20, range(1, 9)},
                              {21, range(1, 9)}};
// One set holds the whole form: 46 variables from 1 to 46 and 14 from 60 to 73, 60 in all.
const Variables kCheckFormSets = {{1, join(range(1, 46), range(60, 73))}};
const Variables kCheckRegisterStyleSets = {{1, {1, 2}}, {2, {}}, {3, {1, 2, 3}}, {4, {}},
                                           {5, {}},     {6, {}}, {7, {1, 2, 3}}, {8, {1}}};

// Gives each test a freshly installed kit in its own folder, with the environment pointing at it,
// and the same kit compiled in memory as kit_. The loaders read the installed files; kit_ tells
// which texts they should hold.
class KitLoadersTest : public testing::DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    std::string kit = default_kit_folder();
    ASSERT_FALSE(kit.empty());
    target_ = dir_.path() + "inst/";
    std::string out, err;
    // The kit goes in through the command's own entry point. ASSERT ends the set-up on a failure,
    // since the steps below need the installed files.
    ASSERT_EQ(run_qxkit({"install", "--kit", kit, "--date", "04.08.26", target_}, &out, &err), 0)
        << err;
    fp_.set_env("AUSER", (target_ + "AUSER/").c_str());
    fp_.set_env("AFILES", (target_ + "AFILES/").c_str());
    // Message texts cached by an earlier test in this process could hide what the new files hold.
    reset_message_cache_for_testing();
    Diagnostics d;
    ASSERT_TRUE(compile_kit(kit, "04.08.26", &kit_, &d));
  }
  // Makes the loaders act for one program. Three bytes are copied so that the closing zero of "01"
  // comes along.
  void program(int number) {
    set_program_context("Kit Test", "QXPY", "02.01", static_cast<uint8_t>(number));
    std::memcpy(program_context().company, "01", 3);
  }
  // Binds every variable of `sets`; each gets storage of its own, which lives as long
  // as the test.
  void bind_all(char kind, const Variables& sets) {
    // EXPECT lets the loops go on after a failure, so one run names all the variables that could
    // not be bound.
    for (const auto& [set, variables] : sets) {
      for (int v : variables) {
        // A deque does not move its elements when it grows at the end, so the addresses bound
        // earlier stay valid; a vector could move them.
        storage_.emplace_back();
        EXPECT_EQ(bind_variable(kind, static_cast<uint8_t>(set), static_cast<uint16_t>(v),
                                storage_.back().data()),
                  kOk)
            << (kind == kBindScreen ? "screen " : "set ") << set << ", variable " << v;
      }
    }
  }

  // Room for a value without knowing its type: the test needs only an aligned address to bind, not
  // the contents.
  struct alignas(8) Storage {
    uint8_t bytes[256] = {};
    void* data() { return bytes; }
  };
  std::string target_;
  Kit kit_;
  std::deque<Storage> storage_;
};

// Per program the order is load, look up, bind, release. The lookups and bindings work on the
// loaded block, and the release and heap reset clear the way for the next program.
TEST_F(KitLoadersTest, EveryScreenBlockLoadsAndEveryScreenVariableIsBound) {
  for (const auto& [number, screens] : kScreenVariables) {
    SCOPED_TRACE(fmt::format("program {}", number));
    program(number);
    ASSERT_EQ(load_screen_formats(), kOk) << fp_.console_output();
    for (int s : kPaintedScreens.at(number)) {
      EXPECT_NE(find_screen_item(static_cast<uint8_t>(s), kItemSetHeader), nullptr)
          << "painted screen " << s << " has no header";
    }
    bind_all(kBindScreen, screens);
    // Screen 2 of program 51 is not the layout list, so the position count is checked for the
    // other four programs.
    if (number != 51) {
      // The layout list is a repeated screen that the blanking covers.
      int16_t positions = screen_positions(2);
      EXPECT_GE(positions, 2);
      EXPECT_LE(positions, number == 23 ? 19 : 20);
    }
    if (number == 24) {
      EXPECT_EQ(screen_positions(9), 15);  // five groups of three
    }
    release_screen_formats();
    heap_reset();
  }
}

TEST_F(KitLoadersTest, EveryPrintLayoutLoadsWithTheSetsAndVariablesItsProgramBinds) {
  // Program 17 has no fixed list: which sets it needs depends on the layout loaded, and is decided
  // inside the loop.
  const std::map<int, const Variables*> programs = {
      {18, &kRegisterSets}, {23, &kDepositSets}, {24, &kUnionSets}, {17, nullptr}};
  for (const auto& [number, sets] : programs) {
    program(number);
    int reports = 0;
    // Report numbers run from 1 without a gap, so the first number for which layout_name answers
    // 55 ends the loop.
    for (uint8_t r = 1;; ++r) {
      char name[kLayoutNameSize];
      if (layout_name("QXPY", "01", r, name) == 55) break;
      SCOPED_TRACE(fmt::format("program {}, layout {} ({})", number, r, name));
      ++reports;
      // load_print_layout is given no number; it takes the report from the program context, so
      // this must be set first.
      program_context().report_number = r;
      ASSERT_EQ(load_print_layout(), kOk) << fp_.console_output();
      const Variables* wanted = sets;
      if (number == 17) {
        // A check form (set 1 repeated across) or the register style.
        LayoutItem* set1 = find_layout_set(1);
        ASSERT_NE(set1, nullptr);
        wanted = set1->bytes[kItemSetKindByte] == 'R' ? &kCheckFormSets : &kCheckRegisterStyleSets;
      }
      for (const auto& [set, variables] : *wanted) {
        EXPECT_NE(find_layout_set(static_cast<uint8_t>(set)), nullptr) << "set " << set;
      }
      bind_all(kBindPrint, *wanted);
      release_print_layout();
      heap_reset();
    }
    // Guards against a loop that ends at once: without a layout nothing above would have been
    // checked, and the test would pass.
    EXPECT_GE(reports, number == 17 ? 2 : 1) << "program " << number;
  }
}

TEST_F(KitLoadersTest, TheDictionaryGivesEveryFieldAndIndexKeyTheProgramsUse) {
  struct FileFields {
    int16_t file;
    int16_t record_type;
    std::vector<int> fields;
  } files[] = {
      {1, 1, {18, 26, 27, 29}},
      {1, 2,
       join({8,  10, 16, 17, 35, 37,  41,  43,  50,  51,  52,
             68, 87, 91, 94, 98, 101, 103, 105, 107, 334, 335},
            range(53, 67))},
      {5, 2, {108, 113, 116, 146, 358}},
      {6, 2, {147}},
      {9, 2, {242, 259, 350, 351}},
      {13, 2,
       join({5, 6, 8, 10, 16, 268, 270, 271, 272, 273, 274, 275, 276, 277, 278}, range(262, 267))},
      {14, 2, join({5, 6, 48, 278, 279, 280, 325, 400}, range(283, 292))},
      {16, 2, join({5, 6, 290, 294}, range(295, 300))},
      {17, 2, {5, 6, 290, 309, 310, 313, 314, 315, 318, 319, 320, 323, 324}},
  };
  // Index file, its key fields in order, and its key length with the record number.
  struct Index {
    int16_t file;
    std::vector<int> key;
    int16_t key_length;
  } indexes[] = {{2, {16}, 10}, {10, {241}, 10}, {15, {16, 275}, 14}};

  // Indexed by file number, so 18 places reach file 17. The size is fixed up front because the
  // open list holds pointers into the vector, which growth could break.
  std::vector<int16_t> handles(18, -1);
  std::vector<FileOpenEntry> list;
  for (int16_t n : {1, 2, 5, 6, 9, 10, 13, 14, 15, 16, 17}) list.push_back({n, 0, 0, &handles[n]});
  // An entry with file 0 and no handle pointer closes the list.
  list.push_back({0, 0, 0, nullptr});
  program(24);
  ASSERT_EQ(open_company_files("QXPY", "01", list.data()), kOk) << fp_.console_output();
  for (const FileFields& f : files) {
    for (int field : f.fields) {
      EXPECT_NE(find_field(f.record_type, static_cast<int16_t>(field), handles[f.file]), nullptr)
          << "file " << f.file << " record type " << f.record_type << " field " << field;
    }
  }
  for (const Index& x : indexes) {
    SCOPED_TRACE(fmt::format("index {}", x.file));
    std::vector<int> key;
    // Asking for field 0 of record type 1 gives the first descriptor of an index file; the others
    // follow it up to a terminator. The numbers are gathered in that order, so a key with its
    // fields swapped fails the comparison too.
    for (FieldDescriptor* d = find_field(1, 0, handles[x.file]); d && !is_terminator(*d); ++d) {
      key.push_back(d->field_number);
    }
    EXPECT_EQ(key, x.key);
    uint8_t header[kIndexHeaderSize];
    // The key length comes from the header at the start of the index file itself, not from the
    // dictionary.
    ASSERT_EQ(svc_read_block(header, 0, kIndexHeaderSize, handles[x.file]), kOk);
    EXPECT_EQ(decode_index_header(header).key_length, x.key_length);
  }
}

TEST_F(KitLoadersTest, EveryMessageTheSystemShowsIsInTheMessageFile) {
  set_program_context("Kit Test", "QXPY", "02.01", 18);
  for (int n : {1,  2,  4,  5,  6,  7,  9,  10, 11, 12, 13, 22, 25, 26, 31, 32,  33,  34,
                35, 36, 37, 39, 42, 44, 46, 50, 52, 55, 56, 62, 63, 66, 84, 136, 372, 413}) {
    SCOPED_TRACE(fmt::format("message {}", n));
    // shown() must answer for this message alone, so the record of earlier ones is cleared first.
    forget_messages();
    // at() below would throw for a number the kit lacks; this ends the test with the number in the
    // trace.
    ASSERT_EQ(kit_.messages.count(n), 1u);
    const std::string& text = kit_.messages.at(n).lines.at(0);
    show_message(7, static_cast<int16_t>(n), "");  // a fatal type would end the test here
    const std::string& out = fp_.console_output();
    EXPECT_TRUE(shown(7, n)) << out;
    EXPECT_NE(out.find(text.substr(0, 40)), std::string::npos) << out;
    // The message file gives numbers without a text of their own a line that refers to the manual;
    // seeing it would mean the number has no message.
    EXPECT_EQ(out.find(kReferToManual), std::string::npos) << out;
  }
}

// Help is shown in a window on a full screen.
TEST(KitHelpTest, EveryHelpKeyTheSystemAsksForIsFound) {
  testing::TempDir dir;
  std::string kit = default_kit_folder();
  ASSERT_FALSE(kit.empty());
  std::string out, err;
  ASSERT_EQ(run_qxkit({"install", "--kit", kit, "--date", "04.08.26", dir.path()}, &out, &err), 0)
      << err;
  Kit compiled;
  Diagnostics d;
  ASSERT_TRUE(compile_kit(kit, "04.08.26", &compiled, &d));
  testing::ConsoleHarness h;
  h.fault_platform().set_env("AFILES", (dir.path() + "AFILES/").c_str());
  h.fault_platform().set_env("AHELP", nullptr);
  set_program_context("Kit Test", "QXPY", "02.01", 18);

  std::vector<HelpKey> keys;
  for (char k : std::string("ACEFNPRTWXYZ")) keys.push_back({0, 0, k, 0});
  // Kind O with zeros elsewhere is looked up in the module's help, unlike the letters above, so it
  // stands apart.
  keys.push_back({0, 0, 'O', 0});
  for (uint8_t p : {17, 18, 23, 24, 51}) keys.push_back({0, p, 'X', 0});
  // Close to kScreenVariables but not equal: screen 2 of programs 17, 18, 23 and 24 and screen 3
  // of program 51 are left out.
  const std::map<int, Variables> fields = {
      {17, {{3, {1}}, {4, range(1, 10)}, {5, {1}}, {6, range(1, 4)}, {7, {1}}}},
      {18, {{3, {1}}, {4, join(range(1, 6), {10})}}},
      {23, {{3, {1}}, {4, range(1, 6)}, {5, {1, 2}}, {6, {1}}}},
      {24, {{3, {1}}, {4, {1, 2}}, {5, {1, 2}}, {6, {1}}, {7, {1, 2}}, {8, {1}}, {9, {1}}}},
      {51, {{1, range(1, 17)}, {2, {1}}, {4, {1}}, {6, {1}}, {7, {1}}}},
  };
  for (const auto& [p, screens] : fields) {
    for (const auto& [s, variables] : screens) {
      for (int v : variables) {
        keys.push_back(
            {static_cast<uint8_t>(p), static_cast<uint8_t>(s), 'V', static_cast<uint16_t>(v)});
      }
    }
  }
  for (const HelpKey& k : keys) {
    SCOPED_TRACE(
        fmt::format("help {} {} {} {}", k.program, k.section, static_cast<char>(k.kind), k.number));
    // The same rule as in parse_help: program, section and number 0 with a kind other than O is
    // library help.
    const std::vector<HelpEntry>& entries =
        k.program == 0 && k.section == 0 && k.number == 0 && k.kind != 'O' ? compiled.library_help
                                                                           : compiled.module_help;
    const HelpEntry* entry = nullptr;
    for (const HelpEntry& e : entries) {
      // parse_help reports a key written twice, so in a kit that compiled at most one entry
      // matches.
      if (e.key == k) entry = &e;
    }
    ASSERT_NE(entry, nullptr);
    h.clear_output();
    // Return is queued before help() is called, because the window waits for a key within the
    // call. Clearing the output first keeps the text of an earlier key from matching.
    h.type("\r");
    EXPECT_EQ(help(k.program, k.section, static_cast<uint8_t>(k.kind), k.number), 0);
    EXPECT_NE(h.output().find(entry->lines.at(0).substr(0, 30)), std::string::npos) << h.output();
  }
}

}  // namespace
}  // namespace qx::kit
