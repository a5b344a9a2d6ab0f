// The posting journal's file form: what is written reads back the same, and a file that
// is not a journal, or a damaged one, is refused with its reason.
#include "payroll/checks/leave_journal_form.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/byte_order.h"

namespace qx {
namespace {

using Bytes = std::vector<uint8_t>;

// Mixes values set here with defaults left alone, so the tests see both come back. The employee
// number has six characters with its blanks and fills its field, which leaves no terminator in the
// file.
JournalRun sample_run() {
  JournalRun run;
  run.state = kRunUnfinished;
  run.kind = kVacationLeave;
  run.console = 7;
  std::strcpy(run.date, "03.15.26");
  std::strcpy(run.time, "14:05");
  set_default_options(&run.options);
  std::strcpy(run.options.first_employee, "1005  ");
  run.options.highest_department = 20;
  run.options.first_anniversary = 1;
  std::strcpy(run.options.status, "A");
  std::strcpy(run.options.pay_kinds[1], "Y");
  std::strcpy(run.options.method, "A");
  std::strcpy(run.options.subtract, "Y");
  std::strcpy(run.options.maximum, "E");
  run.options.basis = 1;
  return run;
}

// The caller gives the record number of the run, which must stand earlier in the journal for the
// entry to be accepted. The reals have exact binary forms and can be compared for equality.
JournalEntry sample_entry(int32_t run) {
  JournalEntry e;
  e.state = kEntryDone;
  e.run = run;
  std::strcpy(e.employee, "1007  ");
  e.record = 7;
  e.balance_before = 40.5;
  e.used_before = 8;
  e.balance_after = 30;
  e.used_after = 0;
  return e;
}

// A journal of the given records after its header.
Bytes journal_of(const std::vector<Bytes>& records) {
  // One record more than given, for the header, whose mark is then the number of records: two
  // records make 384 bytes and a mark of 2.
  Bytes b(kJournalRecordSize * (records.size() + 1));
  encode_journal_header(static_cast<int32_t>(records.size()), b.data());
  for (size_t i = 0; i < records.size(); ++i) {
    // Record i of the list becomes journal record i + 1, so the first one starts at byte 128.
    std::memcpy(&b[kJournalRecordSize * (i + 1)], records[i].data(), kJournalRecordSize);
  }
  return b;
}

Bytes run_record(const JournalRun& run) {
  Bytes r(kJournalRecordSize);
  encode_journal_run(run, r.data());
  return r;
}

Bytes entry_record(const JournalEntry& e) {
  Bytes r(kJournalRecordSize);
  encode_journal_entry(e, r.data());
  return r;
}

// Writes one run and one entry, decodes them and checks the fields and then the lookups. The run
// has to come first, as the entry names record 1.
TEST(LeaveJournalFormTest, RecordsReadBackAsWritten) {
  JournalRun run = sample_run();
  JournalEntry entry = sample_entry(1);
  Bytes b = journal_of({run_record(run), entry_record(entry)});
  JournalContents c;
  std::string why;
  // Stops the test on failure, since the lines below index into the vectors.
  ASSERT_TRUE(decode_journal(b.data(), b.size(), &c, &why)) << why;
  EXPECT_EQ(c.high_water, 2);
  ASSERT_EQ(c.runs.size(), 1u);
  ASSERT_EQ(c.entries.size(), 1u);
  const JournalRun& r = c.runs[0].run;
  EXPECT_EQ(c.runs[0].record, 1);
  EXPECT_EQ(r.kind, kVacationLeave);
  EXPECT_EQ(r.console, 7);
  EXPECT_STREQ(r.date, "03.15.26");
  EXPECT_STREQ(r.time, "14:05");
  EXPECT_STREQ(r.options.first_employee, "1005  ");
  // This value and the highest division come from set_default_options, not from sample_run itself.
  EXPECT_STREQ(r.options.last_employee, "zzzzzz");
  EXPECT_EQ(r.options.highest_department, 20);
  EXPECT_EQ(r.options.highest_division, 32767);
  // Compared with the value encoded, as the number parse_date gives for the date is not spelled
  // out here.
  EXPECT_EQ(r.options.last_anniversary, run.options.last_anniversary);
  EXPECT_STREQ(r.options.first_class, "    ");
  // An empty flag is stored as a zero byte and must come back empty, while its neighbour keeps its
  // letter.
  EXPECT_STREQ(r.options.pay_kinds[0], "");
  EXPECT_STREQ(r.options.pay_kinds[1], "Y");
  EXPECT_STREQ(r.options.method, "A");
  EXPECT_STREQ(r.options.maximum, "E");
  EXPECT_EQ(r.options.basis, 1);
  const JournalEntry& e = c.entries[0].entry;
  EXPECT_EQ(e.state, kEntryDone);
  EXPECT_STREQ(e.employee, "1007  ");
  EXPECT_EQ(e.record, 7);
  EXPECT_EQ(e.balance_before, 40.5);
  EXPECT_EQ(e.balance_after, 30);
  // Compares addresses: the lookups return pointers into the contents, not copies.
  EXPECT_EQ(c.last_run_of_kind(kVacationLeave), &c.runs[0]);
  EXPECT_EQ(c.last_run_of_kind(kSickLeave), nullptr);
  EXPECT_EQ(c.last_entry_of_run(1), &c.entries[0]);
  EXPECT_EQ(c.done_entries(1), 1);
  EXPECT_TRUE(c.any_unfinished());
}

TEST(LeaveJournalFormTest, AnEmptyFileIsANewJournal) {
  JournalContents c;
  std::string why;
  // The null pointer also shows that the bytes are not touched when the size is 0.
  EXPECT_TRUE(decode_journal(nullptr, 0, &c, &why));
  EXPECT_EQ(c.high_water, 0);
  EXPECT_TRUE(c.runs.empty());
}

// A record written past the header's high-water mark (the header not yet updated when
// the program stopped) is not read: the employee it notes was not written either.
TEST(LeaveJournalFormTest, RecordsPastTheHighWaterMarkAreNotRead) {
  // The header counts one record. With the extra one and the odd byte the file has 385 bytes,
  // three whole records, so a mark of 1 is within it and decoding ends after the run.
  Bytes b = journal_of({run_record(sample_run())});
  Bytes extra = entry_record(sample_entry(1));
  b.insert(b.end(), extra.begin(), extra.end());
  b.push_back(0);  // and a part of a further record
  JournalContents c;
  std::string why;
  ASSERT_TRUE(decode_journal(b.data(), b.size(), &c, &why)) << why;
  EXPECT_EQ(c.entries.size(), 0u);
}

// Each case spoils one thing in a good journal of 384 bytes: header at 0, run at 128, entry at
// 256. The reason is checked as well as the refusal, so a case cannot pass because another check
// happened to fail first.
TEST(LeaveJournalFormTest, DamagedJournalsAreRefused) {
  JournalRun run = sample_run();
  Bytes good = journal_of({run_record(run), entry_record(sample_entry(1))});
  struct Case {
    const char* name;
    void (*damage)(Bytes&);
    const char* reason;
  };
  // The mark of 3 is the smallest one refused here, as records 0 to 2 exist. In the last case the
  // entry names record 2, which is the entry itself and not a run.
  const Case cases[] = {
      {"another tag", [](Bytes& b) { b[16] = 'X'; }, "tag"},
      {"another record length", [](Bytes& b) { put_be16(&b[32], 64); }, "record length"},
      {"a high-water mark beyond the file", [](Bytes& b) { put_be32(&b[12], 3); }, "counts 3"},
      {"a negative high-water mark", [](Bytes& b) { put_be32(&b[12], 0xFFFFFFFF); }, "counts -1"},
      {"shorter than its header", [](Bytes& b) { b.resize(40); }, "shorter"},
      {"a record of another type", [](Bytes& b) { b[kJournalRecordSize] = 'Z'; }, "neither"},
      {"a run of kind 3", [](Bytes& b) { b[kJournalRecordSize + 2] = 3; }, "kind"},
      {"an employee of an unknown state", [](Bytes& b) { b[2 * kJournalRecordSize + 1] = 'Q'; },
       "unknown state"},
      {"an employee naming no run", [](Bytes& b) { put_be32(&b[2 * kJournalRecordSize + 2], 2); },
       "no earlier run"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps one damage from reaching the next.
    Bytes b = good;
    c.damage(b);
    JournalContents contents;
    std::string why;
    EXPECT_FALSE(decode_journal(b.data(), b.size(), &contents, &why)) << c.name;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
  }
}

}  // namespace
}  // namespace qx
