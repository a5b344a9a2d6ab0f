// The file form of the posting journal "%s%4s%2sSV.DAT" (the dictionary's work
// directory, module code, company code): a record file of 128-byte records in which
// the posting of sick, vacation and other leave hours notes each run and each employee
// it posts, so that a run cut short can be told apart from a finished one and go on
// after its last employee instead of posting the first ones twice.
//
// Numbers are big-endian; reals are 8-byte IEEE doubles in little-endian (machine)
// order, as the data files keep them; texts are zero-padded to their width.
//
// Record 0:
//   offset width meaning
//    0      4    next-free hint: the high-water mark + 1
//    4      4    records in use
//    8      4    capacity: the high-water mark (the file grows as it is written)
//   12      4    high-water mark: the last record written; later ones are not read
//   16     16    tag "QXPY51 JOURNAL" and zeros
//   32      2    record length (128)
//
// Run record (one per posting run, written before its first employee):
//    0      1    'R'
//    1      1    state: 'U' unfinished, 'F' finished, 'X' given up (started again)
//    2      1    leave kind: 0 sick, 1 vacation, 2 other
//    3      1    console number
//    4      8    date "MM.DD.YY" of the start (two-century form)
//   12      5    time "HH:MM"
//   17      6    first employee number       23   6  last employee number
//   29     64    eight reals: lowest and highest field 51, field 52, field 50, and
//                the first and last day of the field-35 range
//   93      4    first leave class           97   4  last leave class
//  101      1    status code                102   4  pay-kind flags 1 to 4
//  106      1    accrual method             107   1  subtract used
//  108      1    maximum applies to         109   8  accrual basis (real)
//
// Employee record (one per employee posted, written before the employee's record):
//    0      1    'E'
//    1      1    state: 'N' noted (the employee not yet written), 'D' done (written)
//    2      4    record number of its run record
//    6      6    employee number (field 16)
//   12      4    record number in the employee file
//   16      8    balance before      24   8  used hours before
//   32      8    balance after       40   8  used hours after (what is written)
//
// Bytes not named are zero.
#ifndef QX_PAYROLL_CHECKS_LEAVE_JOURNAL_FORM_H_
#define QX_PAYROLL_CHECKS_LEAVE_JOURNAL_FORM_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "payroll/checks/leave_options.h"

namespace qx {

inline constexpr int kJournalRecordSize = 128;
inline constexpr char kJournalTag[] = "QXPY51 JOURNAL";
inline constexpr char kJournalRunType = 'R';
inline constexpr char kJournalEntryType = 'E';

inline constexpr char kRunUnfinished = 'U';
inline constexpr char kRunFinished = 'F';
inline constexpr char kRunGivenUp = 'X';
inline constexpr char kEntryNoted = 'N';
inline constexpr char kEntryDone = 'D';

inline constexpr int kJournalDateSize = 9;  // eight characters and the terminator
inline constexpr int kJournalTimeSize = 6;
inline constexpr int kJournalEmployeeSize = 7;

struct JournalRun {
  char state = kRunUnfinished;
  uint8_t kind = 0;
  uint8_t console = 0;
  char date[kJournalDateSize] = {};
  char time[kJournalTimeSize] = {};
  LeaveOptions options;
};

struct JournalEntry {
  char state = kEntryNoted;
  int32_t run = 0;  // record number of the run record
  char employee[kJournalEmployeeSize] = {};
  int32_t record = 0;
  double balance_before = 0;
  double used_before = 0;
  double balance_after = 0;
  double used_after = 0;
};

// Record 0 of a journal whose last record is `high_water`.
void encode_journal_header(int32_t high_water, uint8_t* record);
void encode_journal_run(const JournalRun& run, uint8_t* record);
void encode_journal_entry(const JournalEntry& entry, uint8_t* record);

// A journal read whole: its runs and employee records, each with its record number,
// in record order.
struct JournalContents {
  int32_t high_water = 0;
  struct Run {
    int32_t record;
    JournalRun run;
  };
  struct Entry {
    int32_t record;
    JournalEntry entry;
  };
  std::vector<Run> runs;
  std::vector<Entry> entries;

  // The run record of kind `kind` written last, or null.
  const Run* last_run_of_kind(int kind) const;
  // The employee record of run `run` written last, or null.
  const Entry* last_entry_of_run(int32_t run) const;
  // Employee records of run `run` that are done.
  int32_t done_entries(int32_t run) const;
  bool any_unfinished() const;
};

// Reads the bytes of a whole journal file. An empty file is a new journal. False, with
// the reason in *why, for a file that is not a journal or is damaged: another tag or
// record length, a high-water mark beyond the file, a record of another type or state,
// a run of another kind, an employee record that names no earlier run record.
bool decode_journal(const uint8_t* bytes, size_t size, JournalContents* out, std::string* why);

}  // namespace qx

#endif  // QX_PAYROLL_CHECKS_LEAVE_JOURNAL_FORM_H_
