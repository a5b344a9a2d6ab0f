// Installing the real kit: every file's fixed form checked byte by byte, the
// installation opened through the system's own dictionary and index code, and the
// refusals (an installation already there, a kit source with an error, a failed write)
// that leave the folder as it was.
#include "qxkit/kit_install.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <sys/stat.h>

#include "base/byte_order.h"
#include "data/dictionary.h"
#include "data/index_verify.h"
#include "data/layout_item.h"
#include "qxkit/kit_compile.h"
#include "qxkit/kit_format.h"
#include "qxkit/record_image.h"
#include "services/open_file_table.h"
#include "tests/support/kit_fixture.h"

namespace qx::kit {
namespace {

using Bytes = std::string;

int32_t be32(const Bytes& b, size_t at) {
  return get_be32s(reinterpret_cast<const uint8_t*>(b.data() + at));
}
int16_t be16(const Bytes& b, size_t at) {
  return get_be16s(reinterpret_cast<const uint8_t*>(b.data() + at));
}
uint8_t at(const Bytes& b, size_t i) { return static_cast<uint8_t>(b[i]); }

bool all_bytes(const Bytes& b, size_t from, size_t n, uint8_t v) {
  for (size_t i = from; i < from + n; ++i) {
    if (at(b, i) != v) return false;
  }
  return true;
}

class KitInstallTest : public testing::KitFixture {
 protected:
  void install() { KitFixture::install("01.15.26"); }

  Bytes file(const std::string& rel) const { return testing::read_file(target_ + rel); }
};

// Records 1 to last of a sorted file, compared on their first `key` bytes.
void expect_sorted(const Bytes& b, int length, int key, const char* what) {
  int32_t last = be32(b, 12);
  ASSERT_GE(static_cast<int64_t>(b.size()), static_cast<int64_t>(last + 1) * length) << what;
  for (int32_t r = 1; r <= last; ++r) {
    EXPECT_FALSE(is_free_record(reinterpret_cast<const uint8_t*>(b.data()) + r * length, length))
        << what << ": record " << r << " of the sorted stretch is free";
    if (r > 1) {
      EXPECT_LT(b.compare(static_cast<size_t>((r - 1) * length), key, b,
                          static_cast<size_t>(r * length), key),
                0)
          << what << ": records " << r - 1 << " and " << r << " are out of order";
    }
  }
}

TEST_F(KitInstallTest, DataFilesHoldEveryRecordFreeBehindTheirHeader) {
  install();
  Kit kit;
  Diagnostics d;
  ASSERT_TRUE(compile_kit(kit_, "01.15.26", &kit, &d));
  for (const FileDef& f : kit.dictionary.files) {
    if (f.is_index) continue;
    SCOPED_TRACE(f.name);
    Bytes b = file(fmt::format("AUSER/QXPY01{:02}.DAT", f.number));
    ASSERT_EQ(b.size(), static_cast<size_t>(f.capacity + 1) * f.record_length);
    EXPECT_EQ(be32(b, 0), 1);
    EXPECT_EQ(be32(b, 4), 0);
    EXPECT_EQ(be32(b, 8), f.capacity);
    EXPECT_EQ(be32(b, 12), 0);
    EXPECT_TRUE(all_bytes(b, f.record_length, b.size() - f.record_length, 0xFF));
  }
  // The payroll control record: header fields 1 to 4, then 18, 26, 27, 29 at bytes 16..19.
  Bytes employees = file("AUSER/QXPY0101.DAT");
  EXPECT_EQ(at(employees, 16), 3);  // rate decimals
  EXPECT_EQ(at(employees, 17), 0);  // hours as hours.minutes
  EXPECT_EQ(at(employees, 18), 0);  // clock display
  EXPECT_EQ(at(employees, 19), 2);  // amount decimals
}

TEST_F(KitInstallTest, IndexesAreEmptyWithTheirHeaderAndFreeNodes) {
  install();
  struct Case {
    int file;
    int key_length;  // fields + record number
  } cases[] = {{2, 10}, {3, 35}, {4, 12}, {10, 10}, {15, 14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Bytes b = file(fmt::format("AUSER/QXPY01{:02}.DAT", c.file));
    int16_t capacity_c = be16(b, 24);
    int node = std::max(6 + capacity_c * (c.key_length + 4), 32);
    ASSERT_EQ(b.size() % node, 0u);
    int32_t nodes = be32(b, 8);
    EXPECT_EQ(b.size(), static_cast<size_t>(nodes + 1) * node);
    EXPECT_EQ(be32(b, 0), 1);   // next-free hint
    EXPECT_EQ(be32(b, 4), 0);   // nodes in use
    EXPECT_EQ(be32(b, 16), 0);  // root
    EXPECT_EQ(be16(b, 20), 0);  // height
    EXPECT_EQ(be16(b, 22), c.key_length);
    EXPECT_EQ(capacity_c % 2, 0);
    EXPECT_GT(be16(b, 26), 0);
    EXPECT_NE(at(b, 28), 'Y');
    EXPECT_TRUE(all_bytes(b, node, b.size() - node, 0xFF));
  }
}

TEST_F(KitInstallTest, TheSystemOpensEveryProgramsFilesAndFindsTheIndexesSound) {
  install();
  std::string auser = target_ + "AUSER/";
  fp_.set_env("AUSER", auser.c_str());
  struct Program {
    int number;
    std::vector<int16_t> files;
  } programs[] = {{17, {1, 2, 3, 4, 5, 6, 13, 14, 15, 16}},
                  {18, {1, 5, 6, 13, 14, 15}},
                  {23, {1, 2, 3, 4, 13, 15}},
                  {24, {1, 2, 5, 6, 9, 10, 13, 14, 15, 16, 17}},
                  {51, {1, 2, 3, 4, 13}}};
  for (const Program& p : programs) {
    SCOPED_TRACE(p.number);
    std::vector<int16_t> handles(p.files.size(), -1);
    std::vector<FileOpenEntry> list;
    for (size_t i = 0; i < p.files.size(); ++i) list.push_back({p.files[i], 1, 0, &handles[i]});
    list.push_back({0, 0, 0, nullptr});
    ASSERT_EQ(open_company_files("QXPY", "01", list.data()), kOk) << fp_.console_output();
    for (size_t i = 0; i < p.files.size(); ++i) {
      ASSERT_GE(handles[i], 0) << "file " << p.files[i];
      FieldDescriptor* first = find_field(0, 0, handles[i]);
      ASSERT_NE(first, nullptr) << "file " << p.files[i];
      bool index = p.files[i] == 2 || p.files[i] == 3 || p.files[i] == 4 || p.files[i] == 10 ||
                   p.files[i] == 15;
      if (!index) continue;
      IndexReport r;
      ASSERT_EQ(verify_index(handles[i], open_file_entry(handles[i]).record_length, &r), kOk);
      for (const std::string& problem : r.problems)
        ADD_FAILURE() << "index " << p.files[i] << ": " << problem;
      EXPECT_TRUE(r.keys.empty());
    }
    TearDown();
    DataFixture::SetUp();
    fp_.set_env("AUSER", auser.c_str());
  }
}

TEST_F(KitInstallTest, DictionaryIsSortedAndEndsWithTheWorkDirectory) {
  install();
  Bytes b = file("AUSER/QXPY01FR.DAT");
  int32_t last = be32(b, 12);
  ASSERT_EQ(b.size(), static_cast<size_t>(last + 1) * 148);
  for (int32_t r = 2; r <= last; ++r) {
    size_t p = static_cast<size_t>(r - 1) * 148;
    size_t q = static_cast<size_t>(r) * 148;
    // File, then record type, then (for field lists) the sequence byte.
    auto key = [&](size_t o) {
      return std::make_tuple(at(b, o), at(b, o + 1), at(b, o + 1) ? at(b, o + 2) : 0);
    };
    EXPECT_LT(key(p), key(q)) << "records " << r - 1 << " and " << r;
  }
  size_t work = static_cast<size_t>(last) * 148;
  EXPECT_EQ(at(b, work), 255);
  EXPECT_EQ(at(b, work + 28), 2);
  // The employee file: its description names its three indexes with key kind S and a
  // shadow area as long as its S fields (16, 17, 50: 6 + 25 + 2).
  size_t d = 148;
  ASSERT_EQ(at(b, d), 1);
  ASSERT_EQ(at(b, d + 1), 0);
  EXPECT_EQ(be16(b, d + 24), 33);
  EXPECT_EQ(at(b, d + 31), 'M');
  EXPECT_EQ(b.substr(d + 34, 8), Bytes("\x02S\x03S\x04S\0\0", 8));
}

TEST_F(KitInstallTest, ScreenMapHasSortedBlocksAndItsDirectTable) {
  install();
  Bytes b = file("AFILES/QXPYSCFM.DAT");
  expect_sorted(b, 36, 6, "screen map");
  int32_t last = be32(b, 12);
  // Block headers: key (p, 0, 0), the record count running to the next block.
  std::map<int, int32_t> headers;
  for (int32_t r = 1; r <= last; ++r) {
    size_t o = static_cast<size_t>(r) * 36;
    if (at(b, o + 1) == 0 && at(b, o + 2) == 0 && at(b, o + 3) == 0) headers[at(b, o)] = r;
  }
  ASSERT_EQ(headers.size(), 5u);
  for (auto it = headers.begin(); it != headers.end(); ++it) {
    int32_t next = std::next(it) == headers.end() ? last + 1 : std::next(it)->second;
    EXPECT_EQ(be16(b, static_cast<size_t>(it->second) * 36 + 8), next - it->second)
        << "program " << it->first;
  }
  // Record last + 1 + p / 8, entry p % 8: the program's header.
  struct Entry {
    int program, table, entry;
  } entries[] = {{17, 3, 1}, {18, 3, 2}, {23, 3, 7}, {24, 4, 0}, {51, 7, 3}};
  for (const Entry& e : entries) {
    EXPECT_EQ(be32(b, static_cast<size_t>(last + e.table) * 36 + 4 * e.entry), headers[e.program])
        << e.program;
  }
  // Entries of programs without a block are 0; table records that cover none are free.
  EXPECT_EQ(be32(b, static_cast<size_t>(last + 3) * 36 + 0), 0);
  EXPECT_EQ(be32(b, static_cast<size_t>(last + 4) * 36 + 4), 0);
  for (int t : {1, 2, 5, 6})
    EXPECT_TRUE(all_bytes(b, static_cast<size_t>(last + t) * 36, 36, 0xFF)) << t;
  EXPECT_EQ(b.size(), static_cast<size_t>(last + 8) * 36);
}

// The lines of the help entry (program, section, kind, number) of a help file, joined.
std::string help_text(const Bytes& h, int program, int section, char kind, int number) {
  std::string text;
  for (int32_t r = 1; r <= be32(h, 12); ++r) {
    size_t o = static_cast<size_t>(r) * 70;
    if (at(h, o) == program && at(h, o + 1) == section && at(h, o + 2) == kind &&
        be16(h, o + 4) == number) {
      text += h.substr(o + 8, std::strlen(h.data() + o + 8)) + " ";
    }
  }
  return text;
}

// Every date a clerk types on the kit's screens is checked: an entry that is no date is
// refused rather than taken as the empty date. Its help tells the two forms of a date
// with an example of each.
TEST_F(KitInstallTest, EveryDateFieldCarriesTheDateCheckAndTheCenturyInItsHelp) {
  install();
  Bytes b = file("AFILES/QXPYSCFM.DAT");
  Bytes help = file("AFILES/QXPYHELP.DAT");
  int dates = 0;
  for (int32_t r = 1; r <= be32(b, 12); ++r) {
    size_t o = static_cast<size_t>(r) * 36;
    bool editable = at(b, o + 23) == 'I' || at(b, o + 23) == 'M' || at(b, o + 23) == 'V';
    // The file form: program, 0, screen, type, row, column, then the item's bytes 6 on.
    if (at(b, o + 3) != kItemValue || at(b, o + 19) != 'J' || !editable) continue;
    ++dates;
    const int program = at(b, o), screen = at(b, o + 2), variable = be16(b, o + 8);
    SCOPED_TRACE("program " + std::to_string(program) + ", screen " + std::to_string(screen) +
                 ", V" + std::to_string(variable));
    EXPECT_TRUE(at(b, o + 26) == 'Y' || at(b, o + 26) == 'E');
    ASSERT_EQ(at(b, o + 17), 'V');
    const std::string text = help_text(help, program, screen, 'V', variable);
    EXPECT_NE(text.find("(11.27.26 is November 27, 2026)"), std::string::npos) << text;
    EXPECT_NE(text.find("(11/27/26 is 1926)"), std::string::npos) << text;
    EXPECT_NE(text.find("as 112726, are this century"), std::string::npos) << text;
  }
  EXPECT_EQ(dates, 13);
}

TEST_F(KitInstallTest, LayoutFilesAreSortedAndTheCommonOneEqualsTheCompanys) {
  install();
  Bytes company = file("AUSER/QXPY01PL.DAT");
  EXPECT_EQ(company, file("AFILES/QXPY00PL.DAT"));
  expect_sorted(company, 36, 6, "layouts");
  // Each report's header: its record count, and one value slot per distinct set and
  // variable of its 'V' value items.
  int32_t last = be32(company, 12);
  for (int32_t r = 1; r <= last;) {
    size_t h = static_cast<size_t>(r) * 36;
    ASSERT_EQ(company.substr(h + 2, 4), Bytes(4, '\0'))
        << "record " << r << " is not a block header";
    int count = be16(company, h + 8);
    std::set<std::pair<int, int>> slots;
    for (int32_t k = r + 1; k < r + count; ++k) {
      size_t o = static_cast<size_t>(k) * 36;
      ASSERT_EQ(at(company, o + 1), at(company, h + 1));
      if (at(company, o + 4) == kItemValue && at(company, o + 17) == 'V')
        slots.insert({at(company, o + 2), be16(company, o + 8)});
    }
    EXPECT_EQ(be16(company, h + 10), static_cast<int16_t>(slots.size()))
        << "report " << int(at(company, h + 1));
    r += count;
  }
}

TEST_F(KitInstallTest, MessagesHelpAndConfigurationHaveTheirForms) {
  install();
  Bytes m = file("AFILES/UTMESSAG.DAT");
  EXPECT_GE(be32(m, 12), 413);
  size_t m62 = 62 * 68;
  EXPECT_EQ(m.substr(m62, 3), Bytes("EL\x01", 3));  // type, line style, one line
  EXPECT_EQ(be32(m, m62 + 64), 0);
  size_t m1 = 68;
  EXPECT_EQ(at(m, m1 + 1), 'W');
  int32_t next = be32(m, m1 + 64);
  EXPECT_GT(next, be32(m, 12));  // continuation lines stand behind the last message
  for (const char* name : {"AFILES/UTILHELP.DAT", "AFILES/QXPYHELP.DAT"}) {
    Bytes h = file(name);
    expect_sorted(h, 70, 7, name);
  }
  Bytes util = file("AFILES/UTILHELP.DAT");
  bool alignment = false;
  for (int32_t r = 1; r <= be32(util, 12); ++r) {
    alignment =
        alignment || util.substr(static_cast<size_t>(r) * 70, 7) == Bytes("\0\0A\0\0\0\x01", 7);
  }
  EXPECT_TRUE(alignment) << "help 65 (0, 0, A, 0)";
  Bytes config = file("AUSER/UTCONFIG.DAT");
  ASSERT_EQ(config.size(), 41u * 810);
  Bytes station5 = config.substr(6 * 810, 810);
  EXPECT_EQ(station5.substr(0, 11), Bytes("Console 05\0", 11));
  EXPECT_EQ(station5.substr(707, 3), Bytes("\x1b[\0", 3));
  EXPECT_EQ(station5.substr(732, 2), Bytes(";\0", 2));
  EXPECT_EQ(station5.substr(757, 2), Bytes("H\0", 2));
  EXPECT_EQ(station5.substr(782, 4), Bytes("\x01\x01Y\x02", 4));
  EXPECT_EQ(station5.substr(786, 9), Bytes("01.15.26\0", 9));
  EXPECT_EQ(at(station5, 807), 0);
  EXPECT_EQ(config.substr(33 * 810 + 25, 10), Bytes("\x1b(s16.67H\0", 10));  // printer 0, mode 0
  Bytes paths = file("AUSER/UTPATHTB.DAT");
  EXPECT_EQ(be32(paths, 12), 3);
  EXPECT_EQ(paths.substr(52, target_.size() + 7), target_ + Bytes("AUSER/\0", 7));
  Bytes company = file("AUSER/QXPY01DS.DAT");
  ASSERT_EQ(company.size(), 3u * 216);
  for (int p : {0, 17, 18, 23, 24, 51}) EXPECT_EQ(at(company, 216 + p), 3) << p;
  EXPECT_NE(be16(company, 2 * 216 + 2 * 103), 0);  // Reprint asks for a code
}

TEST_F(KitInstallTest, AnInstallationIsNotOverwrittenUnlessReplaceIsGiven) {
  install();
  Bytes before = file("AUSER/QXPY0101.DAT");
  testing::write_file(target_ + "AUSER/QXPY0101.DAT", before + "company data");
  EXPECT_EQ(qxkit({"install", "--kit", kit_, target_}), 1);
  EXPECT_NE(err_.find("already holds an installation"), std::string::npos) << err_;
  EXPECT_NE(err_.find("--replace"), std::string::npos);
  EXPECT_EQ(file("AUSER/QXPY0101.DAT"), before + "company data");
  EXPECT_EQ(qxkit({"install", "--kit", kit_, "--replace", target_}), 0) << err_;
  EXPECT_EQ(file("AUSER/QXPY0101.DAT"), before);
}

// A copy of the real kit with one source changed.
std::string kit_copy_with(const std::string& kit, const std::string& dir, const std::string& source,
                          const std::string& from, const std::string& to) {
  std::string copy = dir + "kitcopy";
  std::filesystem::copy(kit, copy, std::filesystem::copy_options::recursive);
  std::string text = testing::read_file(copy + "/" + source);
  size_t at_text = text.find(from);
  EXPECT_NE(at_text, std::string::npos) << from;
  if (at_text != std::string::npos) text.replace(at_text, from.size(), to);
  testing::write_file(copy + "/" + source, text);
  return copy;
}

// The line of `text` in the copy's source, counted from 1.
int line_of(const std::string& copy, const std::string& source, const std::string& text) {
  std::ifstream in(copy + "/" + source);
  std::string l;
  for (int n = 1; std::getline(in, l); ++n) {
    if (l.find(text) != std::string::npos) return n;
  }
  return -1;
}

TEST_F(KitInstallTest, ASourceErrorNamesItsFileAndLineAndWritesNothing) {
  struct Case {
    const char* source;
    const char* from;
    const char* to;
    const char* said;
  } cases[] = {
      {"screens/QXPY18.kit", "@d1 = screen=4 V1 J", "@d1 = screen=4 V1 Q", "unknown word Q"},
      {"layouts/QXPY23.kit", "@am = V1 D dec=2      # check", "@am = V1 D dec=9      # check",
       "bad value in dec=9"},
      {"dictionary.kit", "  277  Y   1  -  printed", "  277  Y   3  -  printed",
       "277 of file 13 must be of the form B1"},
      {"messages.kit", "|Invalid entry - please try again", "|Invalid entry %s",
       "shown as written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    std::string copy = kit_copy_with(kit_, dir_.path(), c.source, c.from, c.to);
    int line = line_of(copy, c.source, c.to);
    EXPECT_EQ(qxkit({"install", "--kit", copy, target_}), 1);
    EXPECT_NE(err_.find(copy + "/" + c.source + ":" + std::to_string(line) + ":"),
              std::string::npos)
        << err_;
    EXPECT_NE(err_.find(c.said), std::string::npos) << err_;
    EXPECT_NE(err_.find("nothing was written"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(target_)) << "the installation folder was made";
    std::filesystem::remove_all(copy);
  }
}

TEST_F(KitInstallTest, AFailedWriteLeavesNoFileBehind) {
  fp_.only_paths_containing("QXPY0114.DAT");
  fp_.fail(Call::kWriteAt, 2, ENOSPC);
  EXPECT_EQ(qxkit({"install", "--kit", kit_, target_}), 1);
  EXPECT_NE(err_.find("QXPY0114.DAT"), std::string::npos) << err_;
  fp_.only_paths_containing("");
  fp_.clear_faults();
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::recursive_directory_iterator(target_)) {
    if (e.is_regular_file()) left.push_back(e.path().string());
  }
  EXPECT_TRUE(left.empty()) << left.front();
}

TEST_F(KitInstallTest, MissingParentFoldersAreMade) {
  target_ = dir_.path() + "a/b/";
  install();
  EXPECT_TRUE(std::filesystem::is_regular_file(target_ + "AUSER/UTCONFIG.DAT"));
}

TEST_F(KitInstallTest, RelativePathsServeFoldersWithLongNames) {
  target_ = dir_.path() + std::string(40, 'x') + "/";
  EXPECT_EQ(qxkit({"install", "--kit", kit_, "--date", "01.15.26", target_}), 1);
  EXPECT_NE(err_.find("--relative"), std::string::npos) << err_;
  ASSERT_EQ(qxkit({"install", "--kit", kit_, "--relative", target_}), 0) << err_;
  Bytes paths = file("AUSER/UTPATHTB.DAT");
  EXPECT_EQ(paths.substr(52, 7), Bytes("AUSER/\0", 7));
  EXPECT_EQ(paths.substr(104, 12), Bytes("AUSER/WORK/\0", 12));
  EXPECT_TRUE(std::filesystem::is_directory(target_ + "AUSER/WORK"));
}

// The modes come from the install, not the umask: the company's files and folders for
// the owner and the group, AFILES and APROGS read-only for the group, nothing for
// others; folders set-group-ID so that files made in them later take the group.
TEST_F(KitInstallTest, ModesAreSetWhateverTheUmask) {
  namespace fs = std::filesystem;
  const mode_t old_umask = ::umask(0);
  target_ = dir_.path() + "made/";
  const int code = qxkit({"install", "--kit", kit_, "--date", "01.15.26", target_});
  ::umask(old_umask);
  ASSERT_EQ(code, 0) << err_;
  auto mode_of = [](const fs::path& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
  };
  EXPECT_EQ(mode_of(target_), kSharedFolderMode);
  std::map<int, int> seen;  // mode -> entries
  for (const auto& e : fs::recursive_directory_iterator(target_)) {
    const std::string rel = e.path().string().substr(target_.size());
    const bool read_only = rel.rfind("AFILES", 0) == 0 || rel.rfind("APROGS", 0) == 0;
    const int want = e.is_directory() ? (read_only ? kReadFolderMode : kSharedFolderMode)
                                      : (read_only ? kReadFileMode : kSharedFileMode);
    EXPECT_EQ(mode_of(e.path()), want) << rel;
    ++seen[want];
  }
  EXPECT_EQ(seen.size(), 4u);  // every kind of place was looked at
  EXPECT_EQ(mode_of(target_ + "AUSER/QXPY01DS.DAT"), 0660);
  EXPECT_EQ(mode_of(target_ + "AUSER/WORK"), 02770);

  // An installation folder that was there keeps its mode; what it holds is set again
  // by a replacing install.
  ASSERT_EQ(::chmod(target_.c_str(), 0755), 0);
  ASSERT_EQ(::chmod((target_ + "AUSER/QXPY0113.DAT").c_str(), 0666), 0);
  ::umask(0);
  const int again = qxkit({"install", "--kit", kit_, "--replace", target_});
  ::umask(old_umask);
  ASSERT_EQ(again, 0) << err_;
  EXPECT_EQ(mode_of(target_), 0755);
  EXPECT_EQ(mode_of(target_ + "AUSER/QXPY0113.DAT"), 0660);
}

}  // namespace
}  // namespace qx::kit
