/*
 * Turns journal runs and employee records into 128-byte records and back, and answers questions
 * about a decoded journal. The encoders and decoders share one set of offsets, so a field moved
 * for one moves for the other, but files already written keep the old layout. decode_journal
 * checks the header, then takes the records in ascending order, which lets each employee record be
 * checked against the runs before it. The lookups scan the resulting vectors and rely on that same
 * order to find the latest record.
 */
#include "payroll/checks/leave_journal_form.h"

#include <algorithm>
#include <cstring>

#include "base/byte_order.h"

namespace qx {
namespace {

constexpr int kTagOffset = 16;
constexpr int kTagSize = 16;
constexpr int kRecordLengthOffset = 32;

// Run record offsets.
constexpr int kRunState = 1;
constexpr int kRunKind = 2;
constexpr int kRunConsole = 3;
constexpr int kRunDate = 4;
constexpr int kRunTime = 12;
constexpr int kRunFirstEmployee = 17;
constexpr int kRunLastEmployee = 23;
// Eight reals of 8 bytes fill 29 to 92, so the first class starts at 93.
constexpr int kRunNumbers = 29;
constexpr int kRunFirstClass = 93;
constexpr int kRunLastClass = 97;
constexpr int kRunStatus = 101;
constexpr int kRunPayKinds = 102;
constexpr int kRunMethod = 106;
constexpr int kRunSubtract = 107;
constexpr int kRunMaximum = 108;
// The last run field: it ends at byte 116, and the rest of the 128 bytes stays zero.
constexpr int kRunBasis = 109;

// Widths in the file, without a terminator. The arrays that get_text fills need one byte more, as
// the date does with 9 for a width of 8.
constexpr int kEmployeeNumberWidth = 6;
constexpr int kClassWidth = 4;
constexpr int kDateWidth = 8;
constexpr int kTimeWidth = 5;
constexpr int kNumbersInRun = 8;

// Employee record offsets.
constexpr int kEntryState = 1;
constexpr int kEntryRun = 2;
constexpr int kEntryEmployee = 6;
constexpr int kEntryRecord = 12;
constexpr int kEntryBalanceBefore = 16;
constexpr int kEntryUsedBefore = 24;
constexpr int kEntryBalanceAfter = 32;
constexpr int kEntryUsedAfter = 40;

// A text of at most `width` characters, zero-padded.
void put_text(uint8_t* p, const char* text, int width) {
  // A text that fills its field is stored without a terminator, and a longer one is cut; get_text
  // puts the terminator back.
  size_t n = strnlen(text, static_cast<size_t>(width));
  std::memcpy(p, text, n);
  std::memset(p + n, 0, static_cast<size_t>(width) - n);
}

// The text of `width` bytes into out (width + 1 bytes at least), zero-terminated.
void get_text(const uint8_t* p, int width, char* out) {
  std::memcpy(out, p, static_cast<size_t>(width));
  out[width] = '\0';
}

// Gives the place of real number i in the options, for reading and writing alike. The order of
// this array is the order in the file: i = 1 is highest_division, at byte 29 + 8 = 37. Reordering
// it would make existing journals read back with their limits exchanged.
double* run_numbers(LeaveOptions& o, int i) {
  double* numbers[kNumbersInRun] = {
      &o.lowest_division,   &o.highest_division,   &o.lowest_job_class,  &o.highest_job_class,
      &o.lowest_department, &o.highest_department, &o.first_anniversary, &o.last_anniversary};
  return numbers[i];
}

// Copies the fields without judging them; decode_record checks the state and kind afterwards.
void decode_run(const uint8_t* r, JournalRun* run) {
  *run = JournalRun{};
  run->state = static_cast<char>(r[kRunState]);
  run->kind = r[kRunKind];
  run->console = r[kRunConsole];
  get_text(r + kRunDate, kDateWidth, run->date);
  get_text(r + kRunTime, kTimeWidth, run->time);
  LeaveOptions& o = run->options;
  get_text(r + kRunFirstEmployee, kEmployeeNumberWidth, o.first_employee);
  get_text(r + kRunLastEmployee, kEmployeeNumberWidth, o.last_employee);
  for (int i = 0; i < kNumbersInRun; ++i)
    *run_numbers(o, i) = get_le_double(r + kRunNumbers + 8 * i);
  get_text(r + kRunFirstClass, kClassWidth, o.first_class);
  get_text(r + kRunLastClass, kClassWidth, o.last_class);
  get_text(r + kRunStatus, 1, o.status);
  // Each flag takes a single byte, so k = 1 is at byte 103; a zero byte reads back as an empty
  // text.
  for (int k = 0; k < kPayKinds; ++k) get_text(r + kRunPayKinds + k, 1, o.pay_kinds[k]);
  get_text(r + kRunMethod, 1, o.method);
  get_text(r + kRunSubtract, 1, o.subtract);
  get_text(r + kRunMaximum, 1, o.maximum);
  o.basis = get_le_double(r + kRunBasis);
}

void decode_entry(const uint8_t* r, JournalEntry* e) {
  *e = JournalEntry{};
  e->state = static_cast<char>(r[kEntryState]);
  e->run = get_be32s(r + kEntryRun);
  get_text(r + kEntryEmployee, kEmployeeNumberWidth, e->employee);
  e->record = get_be32s(r + kEntryRecord);
  e->balance_before = get_le_double(r + kEntryBalanceBefore);
  e->used_before = get_le_double(r + kEntryUsedBefore);
  e->balance_after = get_le_double(r + kEntryBalanceAfter);
  e->used_after = get_le_double(r + kEntryUsedAfter);
}

bool header_matches(const uint8_t* r, std::string* why) {
  // All 16 bytes are compared: the tag's 14 characters and the two zeros after them, so a longer
  // tag with the same beginning is refused.
  uint8_t tag[kTagSize] = {};
  std::memcpy(tag, kJournalTag, sizeof kJournalTag - 1);
  if (std::memcmp(r + kTagOffset, tag, kTagSize) != 0) {
    *why = "not a posting journal (its tag differs)";
    return false;
  }
  if (get_be16(r + kRecordLengthOffset) != kJournalRecordSize) {
    *why = "its record length is not 128";
    return false;
  }
  return true;
}

// Sees only the runs decoded so far, which is what makes a reference to a later run fail.
bool run_of(const JournalContents& c, int32_t record) {
  return std::any_of(c.runs.begin(), c.runs.end(),
                     [record](const JournalContents::Run& r) { return r.record == record; });
}

// Adds record n to the contents; false with the reason when it makes no sense.
bool decode_record(const uint8_t* r, int32_t n, JournalContents* c, std::string* why) {
  if (r[0] == kJournalRunType) {
    JournalRun run;
    decode_run(r, &run);
    bool state_known =
        run.state == kRunUnfinished || run.state == kRunFinished || run.state == kRunGivenUp;
    if (!state_known || run.kind >= kLeaveKinds) {
      *why = "record " + std::to_string(n) + " is a run of an unknown state or kind";
      return false;
    }
    // The record number is kept beside the run because runs and entries share one numbering, so a
    // position in the vector does not give it.
    c->runs.push_back({n, run});
    return true;
  }
  if (r[0] == kJournalEntryType) {
    JournalEntry e;
    decode_entry(r, &e);
    if (e.state != kEntryNoted && e.state != kEntryDone) {
      *why = "record " + std::to_string(n) + " is an employee record of an unknown state";
      return false;
    }
    // Also refuses a number that belongs to another employee record, since only runs are searched.
    if (!run_of(*c, e.run)) {
      *why = "record " + std::to_string(n) + " names no earlier run record";
      return false;
    }
    c->entries.push_back({n, e});
    return true;
  }
  *why = "record " + std::to_string(n) + " is neither a run nor an employee";
  return false;
}

}  // namespace

void encode_journal_header(int32_t high_water, uint8_t* r) {
  std::memset(r, 0, kJournalRecordSize);
  // For a mark of 2 the four numbers are 3, 2, 2 and 2. Only the last of them is read back by
  // decode_journal.
  put_be32(r, static_cast<uint32_t>(high_water + 1));
  put_be32(r + 4, static_cast<uint32_t>(high_water));
  put_be32(r + 8, static_cast<uint32_t>(high_water));
  put_be32(r + 12, static_cast<uint32_t>(high_water));
  std::memcpy(r + kTagOffset, kJournalTag, sizeof kJournalTag - 1);
  put_be16(r + kRecordLengthOffset, kJournalRecordSize);
}

void encode_journal_run(const JournalRun& run, uint8_t* r) {
  // Clears the whole record first, because callers pass uninitialized buffers and the bytes
  // between and after the fields go to the file too.
  std::memset(r, 0, kJournalRecordSize);
  r[0] = kJournalRunType;
  r[kRunState] = static_cast<uint8_t>(run.state);
  r[kRunKind] = run.kind;
  r[kRunConsole] = run.console;
  put_text(r + kRunDate, run.date, kDateWidth);
  put_text(r + kRunTime, run.time, kTimeWidth);
  // A copy, because run_numbers takes options it may change and the run is const.
  LeaveOptions o = run.options;
  put_text(r + kRunFirstEmployee, o.first_employee, kEmployeeNumberWidth);
  put_text(r + kRunLastEmployee, o.last_employee, kEmployeeNumberWidth);
  for (int i = 0; i < kNumbersInRun; ++i)
    put_le_double(r + kRunNumbers + 8 * i, *run_numbers(o, i));
  put_text(r + kRunFirstClass, o.first_class, kClassWidth);
  put_text(r + kRunLastClass, o.last_class, kClassWidth);
  put_text(r + kRunStatus, o.status, 1);
  for (int k = 0; k < kPayKinds; ++k) put_text(r + kRunPayKinds + k, o.pay_kinds[k], 1);
  put_text(r + kRunMethod, o.method, 1);
  put_text(r + kRunSubtract, o.subtract, 1);
  put_text(r + kRunMaximum, o.maximum, 1);
  put_le_double(r + kRunBasis, o.basis);
}

void encode_journal_entry(const JournalEntry& e, uint8_t* r) {
  std::memset(r, 0, kJournalRecordSize);
  r[0] = kJournalEntryType;
  r[kEntryState] = static_cast<uint8_t>(e.state);
  put_be32(r + kEntryRun, static_cast<uint32_t>(e.run));
  put_text(r + kEntryEmployee, e.employee, kEmployeeNumberWidth);
  put_be32(r + kEntryRecord, static_cast<uint32_t>(e.record));
  put_le_double(r + kEntryBalanceBefore, e.balance_before);
  put_le_double(r + kEntryUsedBefore, e.used_before);
  put_le_double(r + kEntryBalanceAfter, e.balance_after);
  put_le_double(r + kEntryUsedAfter, e.used_after);
}

// Starts by clearing *out. On failure *out may already hold the records before the bad one, so its
// contents count only when the result is true; *why is set only on failure.
bool decode_journal(const uint8_t* bytes, size_t size, JournalContents* out, std::string* why) {
  *out = JournalContents{};
  // Comes before any access to the bytes, so a null pointer is accepted with size 0.
  if (size == 0) return true;
  if (size < kJournalRecordSize) {
    *why = "shorter than its header";
    return false;
  }
  if (!header_matches(bytes, why)) return false;
  int32_t high_water = get_be32s(bytes + 12);
  // Whole records, the header included; a partial one at the end is dropped. A file of 400 bytes
  // has 3, so the highest mark accepted is 2.
  size_t records = size / kJournalRecordSize;
  if (high_water < 0 || static_cast<size_t>(high_water) >= records) {
    *why = "its header counts " + std::to_string(high_water) + " records, the file holds " +
           std::to_string(records - 1);
    return false;
  }
  out->high_water = high_water;
  // Record 0 is the header. Whatever lies after the mark is left unread, even when it is damaged.
  for (int32_t n = 1; n <= high_water; ++n) {
    if (!decode_record(bytes + static_cast<size_t>(n) * kJournalRecordSize, n, out, why)) {
      return false;
    }
  }
  return true;
}

// Searches from the back, as later records stand later in the vector. The pointer refers into
// runs, so adding a run may invalidate it.
const JournalContents::Run* JournalContents::last_run_of_kind(int kind) const {
  for (auto r = runs.rbegin(); r != runs.rend(); ++r) {
    if (r->run.kind == kind) return &*r;
  }
  return nullptr;
}

// Takes an entry in either state, so a caller must look at the state to learn whether the employee
// was written.
const JournalContents::Entry* JournalContents::last_entry_of_run(int32_t run) const {
  for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
    if (e->entry.run == run) return &*e;
  }
  return nullptr;
}

// Entries that are only noted are left out: a run with two done and one noted gives 2.
int32_t JournalContents::done_entries(int32_t run) const {
  return static_cast<int32_t>(std::count_if(entries.begin(), entries.end(), [run](const Entry& e) {
    return e.entry.run == run && e.entry.state == kEntryDone;
  }));
}

// A run given up counts as settled, just like a finished one. begin_journal_run empties the
// journal only when this is false.
bool JournalContents::any_unfinished() const {
  return std::any_of(runs.begin(), runs.end(),
                     [](const Run& r) { return r.run.state == kRunUnfinished; });
}

}  // namespace qx
