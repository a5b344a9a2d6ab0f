// The sort utility run in-process on real files: the edge cases of the request file,
// randomized sorts of every key form against a reference sort, and failures at every
// phase, which must leave the file to sort as it was.
#include "sort/sort_utility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "tests/support/sort_fixture.h"

namespace qx {
namespace {

using Records = std::vector<std::string>;
using KeyLess = std::function<bool(const std::string&, const std::string&)>;

// A small alphabet makes equal keys likely: with 3, each byte is 'A', 'B' or 'C'. The alphabet
// must be above zero, since it is the divisor.
std::string random_record(std::mt19937& rng, size_t length, int alphabet) {
  std::string r(length, '\0');
  for (char& c : r) c = static_cast<char>('A' + rng() % alphabet);
  return r;
}

Records random_records(std::mt19937& rng, size_t count, size_t length, int alphabet) {
  Records out;
  for (size_t i = 0; i < count; ++i) out.push_back(random_record(rng, length, alphabet));
  return out;
}

// The reference: a stable sort by the key (equal keys keep their old order).
Records reference_sort(Records records, const KeyLess& less) {
  // The records were passed by value, so the caller's list keeps its old order and can still be
  // written out or compared.
  std::stable_sort(records.begin(), records.end(), less);
  return records;
}

// The comparison treats bytes as unsigned and goes on past zero bytes, so it also suits keys that
// hold binary numbers. Offset and length are captured by value because the returned function
// outlives this call.
KeyLess bytes_at(size_t offset, size_t length) {
  return [=](const std::string& a, const std::string& b) {
    return a.compare(offset, length, b, offset, length) < 0;
  };
}

// Check-register work records: a 10-byte check number text and the check's record
// number, high byte first.
Records check_register_records(std::mt19937& rng, size_t count) {
  Records out;
  for (size_t i = 0; i < count; ++i) {
    char text[16];
    // Nine digits and the terminating zero fill the 10 bytes taken below, so the zero is part of
    // the record and of its key.
    std::snprintf(text, sizeof text, "%09u", static_cast<unsigned>(rng() % 5000));
    std::string r(text, 10);
    r.resize(14);
    // High byte first makes byte order agree with numeric order: 255 is 00 00 00 FF and sorts
    // before 256, 00 00 01 00. Low byte first would put 256 ahead.
    put_be32(reinterpret_cast<uint8_t*>(&r[10]), static_cast<uint32_t>(rng() % 100000));
    out.push_back(r);
  }
  return out;
}

// ---------------------------------------------------------------------------------
// The edge cases of a request, one table.

struct EdgeCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters and
  // digits.
  const char* name;
  // Writes the files and the request; returns the expected contents of each file.
  std::function<std::vector<std::pair<std::string, std::string>>(SortFixture&)> prepare;
  // False where the utility stops on a failure; the files listed by prepare are compared in that
  // case too.
  bool completed;
  // The name remembered at the end, which a failed request also leaves behind: the utility stores
  // it before it opens the file to sort.
  const char* chain;
  // Pieces of text that must appear somewhere in the console output; their order is not checked.
  std::vector<std::string> shown;
  std::vector<std::string> not_shown;
};

class SortEdgeCaseTest : public SortFixture, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(SortEdgeCaseTest, SortsAndEndsAsRequested) {
  const EdgeCase& c = GetParam();
  // Has to come before run(), because it writes both the data files and the request that the
  // utility reads.
  auto expected_files = c.prepare(*this);
  SortOutcome outcome = run();
  EXPECT_EQ(outcome.completed, c.completed);
  EXPECT_STREQ(outcome.chain, c.chain);
  for (const auto& [path, bytes] : expected_files) {
    // Compares the whole file, so a change outside the sorted records fails as well. On a mismatch
    // only the path is printed, not the binary contents.
    EXPECT_TRUE(testing::read_file(path) == bytes) << path;
  }
  for (const std::string& text : c.shown) {
    EXPECT_NE(console().find(text), std::string::npos) << text << "\nin:\n" << console();
  }
  for (const std::string& text : c.not_shown) {
    EXPECT_EQ(console().find(text), std::string::npos) << text;
  }
  // Holds for the failing cases too, since the utility closes and deletes its files whichever way
  // the loop ended.
  EXPECT_TRUE(no_sort_files_left());
}

// First 1 and end 2 leave one record, which ends the whole request. The second specification is
// therefore never reached: its missing file gives no message and its chain name does not replace
// PQXPY18.
std::vector<std::pair<std::string, std::string>> one_record(SortFixture& f) {
  std::string data = SortFixture::file_of({"zz", "bb", "aa"}, 2);
  testing::write_file(f.work("DATA.DAT"), data);
  f.write_request({SortFixture::spec(f.work("DATA.DAT"), "PQXPY18", 1, 2, 2, 2, 0),
                   SortFixture::spec(f.work("MISSING.DAT"), "PQXPY99", 1, 3, 2, 2, 0)});
  return {{f.work("DATA.DAT"), data}};
}

// Key length and record length are both 14, so the key is the whole record and phases 5 and 6 are
// not expected. The 500 records fit in one run, hence no phase 4. End 501 is exclusive.
std::vector<std::pair<std::string, std::string>> check_register(SortFixture& f) {
  std::mt19937 rng(1);
  Records records = check_register_records(rng, 500);
  testing::write_file(f.work("QXPY07WK.DAT"), SortFixture::file_of(records, 14));
  f.write_request({SortFixture::spec(f.work("QXPY07WK.DAT"), "PQXPY18", 1, 501, 14, 14, 0)});
  return {{f.work("QXPY07WK.DAT"),
           SortFixture::file_of(reference_sort(records, bytes_at(0, 14)), 14)}};
}

// The key covers only the first 8 of 16 bytes. The other 8 tell records with equal keys apart, so
// the comparison with the stable reference also checks that ties keep their old order.
std::vector<std::pair<std::string, std::string>> key_of_eight(SortFixture& f) {
  std::mt19937 rng(2);
  Records records = random_records(rng, 300, 16, 3);  // many equal keys
  testing::write_file(f.work("QXPY07WK.DAT"), SortFixture::file_of(records, 16));
  f.write_request({SortFixture::spec(f.work("QXPY07WK.DAT"), "PQXPY23", 1, 301, 16, 8, 0)});
  return {{f.work("QXPY07WK.DAT"),
           SortFixture::file_of(reference_sort(records, bytes_at(0, 8)), 16)}};
}

std::vector<std::pair<std::string, std::string>> number_down_text_up(SortFixture& f) {
  std::mt19937 rng(3);
  Records records;
  for (int i = 0; i < 200; ++i) {
    std::string r(12, '\0');
    // Gives -3 to 3. Negative numbers matter here: -3 is stored as FF FD, which a plain byte
    // comparison would place above 3.
    put_be16(reinterpret_cast<uint8_t*>(&r[0]), static_cast<uint16_t>(int16_t(rng() % 7) - 3));
    for (int k = 2; k < 12; ++k) r[k] = static_cast<char>('a' + rng() % 3);
    records.push_back(r);
  }
  testing::write_file(f.work("DATA.DAT"), SortFixture::file_of(records, 12));
  // Key offset -1 selects typed parts starting at byte 0. The key length of 10 is the sum of the
  // part lengths 2 and 8 set below; the record's last two bytes lie outside the key.
  SortSpec s = SortFixture::spec(f.work("DATA.DAT"), "PQXPY24", 1, 201, 12, 10, -1);
  std::snprintf(s.part_types, sizeof s.part_types, "IT");
  std::snprintf(s.part_directions, sizeof s.part_directions, "DA");
  s.part_lengths[0] = 2;
  s.part_lengths[1] = 8;
  f.write_request({s});
  Records sorted = reference_sort(records, [](const std::string& a, const std::string& b) {
    int16_t x = get_be16s(reinterpret_cast<const uint8_t*>(a.data()));
    int16_t y = get_be16s(reinterpret_cast<const uint8_t*>(b.data()));
    // The reversed test gives the descending number; only equal numbers go on to the ascending
    // text.
    if (x != y) return x > y;
    return a.compare(2, 8, b, 2, 8) < 0;
  });
  return {{f.work("DATA.DAT"), SortFixture::file_of(sorted, 12)}};
}

// R = (20480 - 16) / 20 = 1023 slots of a 14-byte key; 3 * R + 1 records make four runs.
std::vector<std::pair<std::string, std::string>> four_runs(SortFixture& f) {
  std::mt19937 rng(4);
  // 3070 records: three full runs of 1023 and a last run of a single record, the shortest a run
  // can be. The table expects one merge to join all four, shown with the record count instead of a
  // merge number.
  Records records = check_register_records(rng, 3 * 1023 + 1);
  testing::write_file(f.work("QXPY07WK.DAT"), SortFixture::file_of(records, 14));
  f.write_request({SortFixture::spec(f.work("QXPY07WK.DAT"), "PQXPY18", 1, 3071, 14, 14, 0)});
  return {{f.work("QXPY07WK.DAT"),
           SortFixture::file_of(reference_sort(records, bytes_at(0, 14)), 14)}};
}

// The two files differ in record length and key position, so nothing from the first sort may carry
// over into the second. The second key takes bytes 6 to 8 and ends exactly at the end of its
// 9-byte record. The later chain name, PQXPY24, is the one expected.
std::vector<std::pair<std::string, std::string>> two_specifications(SortFixture& f) {
  std::mt19937 rng(5);
  Records first = random_records(rng, 50, 6, 26);
  Records second = random_records(rng, 70, 9, 26);
  testing::write_file(f.work("ONE.DAT"), SortFixture::file_of(first, 6));
  testing::write_file(f.work("TWO.DAT"), SortFixture::file_of(second, 9));
  f.write_request({SortFixture::spec(f.work("ONE.DAT"), "PQXPY18", 1, 51, 6, 6, 0),
                   SortFixture::spec(f.work("TWO.DAT"), "PQXPY24", 1, 71, 9, 3, 6)});
  return {{f.work("ONE.DAT"), SortFixture::file_of(reference_sort(first, bytes_at(0, 6)), 6)},
          {f.work("TWO.DAT"), SortFixture::file_of(reference_sort(second, bytes_at(6, 3)), 9)}};
}

std::vector<std::pair<std::string, std::string>> missing_file(SortFixture& f) {
  f.write_request({SortFixture::spec(f.work("NOSUCH.DAT"), "PQXPY18", 1, 10, 14, 14, 0)});
  // No file exists to compare, so the case rests on the outcome and the console text.
  return {};
}

// A key that reaches past its record is refused before anything is sorted.
std::vector<std::pair<std::string, std::string>> key_outside_record(SortFixture& f) {
  std::string data = SortFixture::file_of({"zzzz", "bbbb", "aaaa"}, 4);
  testing::write_file(f.work("DATA.DAT"), data);
  // Offset 2 plus key length 3 reaches byte 5 of a 4-byte record. The data is out of order, so any
  // sorting would show as a changed file.
  f.write_request({SortFixture::spec(f.work("DATA.DAT"), "PQXPY18", 1, 4, 4, 3, 2)});
  return {{f.work("DATA.DAT"), data}};
}

// Each row gives the name, the preparation, whether the loop ends normally, the chain name, the
// texts that must appear and those that must not. The phase number is padded to three columns,
// which explains the spaces in "Phase   1". The missing file's message is matched in two pieces
// because its directory lies between them.
INSTANTIATE_TEST_SUITE_P(
    Requests, SortEdgeCaseTest,
    ::testing::Values(
        EdgeCase{"OneRecordSortsNothingAndEndsTheRequest", one_record, true, "PQXPY18", {},
                 {"Can't open", "Phase"}},
        EdgeCase{"CheckRegisterIsAWholeRecordSort", check_register, true, "PQXPY18",
                 {"SORT Ver. 02.01", "\rSORT Ver. 02.01  Phase   1. Sorting 500 Records.     ",
                  "Phase   3. Sorting 500 Records."},
                 {"Phase   4.", "Phase   5.", "Phase   6."}},
        EdgeCase{"KeyOfEightMovesRecordsInPhasesFiveAndSix", key_of_eight, true, "PQXPY23",
                 {"Phase   5. Sorting 300 Records.", "Phase   6. Sorting 300 Records."},
                 {"Phase   4."}},
        EdgeCase{"NumberDescendingThenText", number_down_text_up, true, "PQXPY24", {"Phase   6."},
                 {}},
        EdgeCase{"ThreeRunsAndOneRecordMakeFourRuns", four_runs, true, "PQXPY18",
                 {"\rSORT Ver. 02.01  Phase   1. Run 1 of 4.      ",
                  "Phase   3. Run 4 of 4.      ",
                  "\rSORT Ver. 02.01  Phase   4. Sorting 3070 Records.     "},
                 {"Run 5 of", "Phase   5."}},
        EdgeCase{"TwoSpecificationsOneAfterTheOther", two_specifications, true, "PQXPY24", {}, {}},
        EdgeCase{"MissingFileEndsWithoutChaining", missing_file, false, "PQXPY18",
                 {"Can't open '", "NOSUCH.DAT'. sts=1.\r\n"}, {"Phase"}},
        EdgeCase{"KeyOutsideTheRecordIsRefused", key_outside_record, false, "PQXPY18",
                 {"Bad sort request 0: the key is outside the record.\r\n"}, {"Phase"}}),
    [](const ::testing::TestParamInfo<EdgeCase>& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------------
// Randomized sorts of each key form against the reference, with budgets that give one
// run, the runs and merges of the default 20,480-byte buffer, and more runs than two
// merge passes can take, and with a fetch cache far smaller than the file.

struct KeyForm {
  const char* name;
  int16_t record_length;
  int16_t key_length;
  int16_t key_offset;
  // Null for a key of plain bytes, which then lies at key_offset. Otherwise one letter for each
  // entry of lengths, and key_offset is negative.
  const char* types;
  // 'D' means descending and any other character, a space included, ascending. This is unrelated
  // to the 'D' in types, which marks a double.
  const char* directions;
  // The widths of the parts in record order; they must add up to key_length.
  std::vector<uint16_t> lengths;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of KeyForm. Failures
// then show the name instead of the object's raw bytes.
void PrintTo(const KeyForm& form, std::ostream* os) { *os << form.name; }

// The sort buffer's size (0: the default) and that of the cache that placement fetches
// the records through.
struct Memory {
  const char* name;
  int64_t budget;
  int64_t fetch_cache;
};

void PrintTo(const Memory& memory, std::ostream* os) { *os << memory.name; }

class SortRandomTest : public SortFixture,
                       public ::testing::WithParamInterface<std::tuple<KeyForm, Memory>> {};

// Records whose typed parts hold numbers of their type, with many ties.
Records typed_records(std::mt19937& rng, const KeyForm& form, size_t count) {
  Records out;
  for (size_t i = 0; i < count; ++i) {
    // Fills the whole record with letters first; the numeric parts are then written over them.
    // Text parts and the bytes behind the key keep their letters.
    std::string r = random_record(rng, static_cast<size_t>(form.record_length), 3);
    auto* p = reinterpret_cast<uint8_t*>(r.data());
    size_t at = 0;
    for (size_t k = 0; k < form.lengths.size(); ++k) {
      switch (form.types[k]) {
        case 'D':
          // Half steps from -2.0 to 2.0, nine values in all, so that signs, fractions and ties
          // occur.
          put_le_double(p + at, static_cast<double>(static_cast<int>(rng() % 9) - 4) / 2);
          break;
        case 'F':
          // Gives -140000 to 140000 in steps of 70000, too large for 16 bits, so the comparison
          // must use the full number. The product is unsigned, where a negative factor wraps to
          // the right two's complement bytes without signed overflow.
          put_be32(p + at, static_cast<uint32_t>(static_cast<int32_t>(rng() % 5) - 2) * 70000u);
          break;
        case 'I':
          put_be16(p + at, static_cast<uint16_t>(static_cast<int16_t>(rng() % 5) - 2));
          break;
      }
      // Parts follow one another without gaps. For lengths 8, 4, 2 and 13 they start at 0, 8, 12
      // and 14.
      at += form.lengths[k];
    }
    out.push_back(r);
  }
  return out;
}

// Compares part by part and lets the first unequal one decide. It must read each type in the byte
// order that typed_records writes: doubles low byte first, integers high byte first.
KeyLess typed_less(const KeyForm& form) {
  return [form](const std::string& a, const std::string& b) {
    auto* x = reinterpret_cast<const uint8_t*>(a.data());
    auto* y = reinterpret_cast<const uint8_t*>(b.data());
    size_t at = 0;
    for (size_t k = 0; k < form.lengths.size(); ++k) {
      int c = 0;
      switch (form.types[k]) {
        case 'D': {
          double u = get_le_double(x + at), v = get_le_double(y + at);
          // Yields 1, 0 or -1; a subtraction cast to int would turn a difference of 0.5 into a
          // tie.
          c = (u > v) - (u < v);
          break;
        }
        case 'F': {
          int32_t u = get_be32s(x + at), v = get_be32s(y + at);
          c = (u > v) - (u < v);
          break;
        }
        case 'I': {
          int16_t u = get_be16s(x + at), v = get_be16s(y + at);
          c = (u > v) - (u < v);
          break;
        }
        default:
          c = a.compare(at, form.lengths[k], b, at, form.lengths[k]);
          c = (c > 0) - (c < 0);
      }
      // Direction is applied only to an unequal part. For "D DA" the first and third parts run
      // downward, the second and fourth upward.
      if (c != 0) return form.directions[k] == 'D' ? c > 0 : c < 0;
      at += form.lengths[k];
    }
    // Equal keys must give false both ways, as std::stable_sort requires; the records then keep
    // their old order.
    return false;
  };
}

TEST_P(SortRandomTest, MatchesTheReferenceSort) {
  const auto& [form, memory] = GetParam();
  // The seed depends only on the parameters, so a failing combination gets the same records again
  // when it is rerun.
  std::mt19937 rng(static_cast<unsigned>(memory.budget + memory.fetch_cache) +
                   static_cast<unsigned>(form.key_length));
  // Between 2000 and 2499 records. With 1023 slots to a run, as for a 14-byte key in the default
  // buffer, that makes two or three runs.
  const size_t count = 2000 + rng() % 500;
  Records records = form.types ? typed_records(rng, form, count)
                               : random_records(rng, count, static_cast<size_t>(form.record_length), 3);
  testing::write_file(work("DATA.DAT"), file_of(records, static_cast<size_t>(form.record_length)));
  SortSpec s = spec(work("DATA.DAT"), "PQXPY18", 1, static_cast<int32_t>(count + 1),
                    form.record_length, form.key_length, form.key_offset);
  if (form.types) {
    std::snprintf(s.part_types, sizeof s.part_types, "%s", form.types);
    std::snprintf(s.part_directions, sizeof s.part_directions, "%s", form.directions);
    for (size_t k = 0; k < form.lengths.size(); ++k) s.part_lengths[k] = form.lengths[k];
  }
  write_request({s});
  SortOutcome outcome = run(memory.budget, memory.fetch_cache);
  // Stops here after a failed run, since comparing the unsorted file would only add a second,
  // misleading failure.
  ASSERT_TRUE(outcome.completed) << console();
  KeyLess less = form.types ? typed_less(form)
                            : bytes_at(static_cast<size_t>(form.key_offset),
                                       static_cast<size_t>(form.key_length));
  Records sorted = records_of(testing::read_file(work("DATA.DAT")),
                              static_cast<size_t>(form.record_length));
  // Checks the number of records, their contents and the order of ties at once, as the reference
  // is stable.
  EXPECT_TRUE(sorted == reference_sort(records, less));
  EXPECT_TRUE(no_sort_files_left());
}

const KeyForm kWholeRecord{"WholeRecord", 14, 14, 0, nullptr, nullptr, {}};
// The key is bytes 5 to 13, with data on both sides that must travel with it.
const KeyForm kKeyOffset{"KeyOffset", 34, 9, 5, nullptr, nullptr, {}};
// The lengths add up to the key length, 8 + 4 + 2 + 13 = 27. The last 3 of the 30 bytes are
// outside the key and help to show the order of ties.
const KeyForm kTypedParts{"TypedParts", 30, 27, -1, "DFIT", "D DA", {8, 4, 2, 13}};

// Combine pairs every key form with every memory setting: 3 times 4, twelve tests. Their names
// join both parts, as in KeyOffsetOneRun.
INSTANTIATE_TEST_SUITE_P(
    KeyForms, SortRandomTest,
    ::testing::Combine(
        ::testing::Values(kWholeRecord, kKeyOffset, kTypedParts),
        ::testing::Values(Memory{"DefaultBudget", 0, kFetchCacheSize},
                          Memory{"MoreRunsThanTwoMergePasses", 400, kFetchCacheSize},
                          Memory{"OneRun", int64_t{1} << 20, kFetchCacheSize},
                          // Records fetched in stretches of a few dozen from windows of
                          // a few: many reads, each of several records.
                          Memory{"SmallFetchCache", 0, 2048})),
    [](const ::testing::TestParamInfo<std::tuple<KeyForm, Memory>>& p) {
      return std::string(std::get<0>(p.param).name) + std::get<1>(p.param).name;
    });

}  // namespace
}  // namespace qx

namespace qx {
namespace {

class SortMemoryTest : public SortFixture {};

TEST_F(SortMemoryTest, TheSettingGivesALargerBufferAndTheSameResult) {
  std::mt19937 rng(9);
  Records records = check_register_records(rng, 3 * 1023 + 1);
  Records expected = reference_sort(records, bytes_at(0, 14));
  // The first round uses the setting, the second a null one, and both must produce the same file.
  for (const char* setting : {static_cast<const char*>("8"), static_cast<const char*>(nullptr)}) {
    fp_.set_env(kSortMemoryVariable, setting);
    // Without this the second round would still find the first round's phase 1 message.
    fp_.clear_console_output();
    // The previous round sorted this file in place and deleted its request, so both are written
    // afresh.
    testing::write_file(work("DATA.DAT"), file_of(records, 14));
    write_request({spec(work("DATA.DAT"), "PQXPY18", 1, 3071, 14, 14, 0)});
    ASSERT_TRUE(run().completed);
    EXPECT_TRUE(records_of(testing::read_file(work("DATA.DAT")), 14) == expected);
    // The record count appears in phase 1 only when there is a single run; several runs show "Run
    // 1 of" and their number instead. The text thus tells whether the larger buffer was really
    // used.
    bool one_run = console().find("Phase   1. Sorting 3070 Records.") != std::string::npos;
    EXPECT_EQ(one_run, setting != nullptr) << console();
  }
}

TEST_F(SortMemoryTest, NoRoomForTheBufferIsTheOutOfMemoryExit) {
  // Takes so much of the heap that the 20480-byte sort buffer no longer fits.
  ASSERT_NE(heap_allocate(50000), nullptr);
  fp_.trap_exit(true);
  // DATA.DAT is not written in this test: the buffer is acquired before the request file is
  // opened, so the run ends before it would need the data.
  write_request({spec(work("DATA.DAT"), "PQXPY18", 1, 3, 14, 14, 0)});
  // With the trap set above, the exit arrives as an exception, and the console can be examined
  // afterwards.
  EXPECT_THROW(run(), ProcessExit);
  EXPECT_NE(console().find(":80/26R Out Of Memory. Size Needed - 20480"), std::string::npos)
      << console();
}

}  // namespace
}  // namespace qx
