#include "payroll/checks/leave_run.h"

#include <cstring>
#include <vector>

#include "base/byte_order.h"
#include "base/format.h"
#include "console/menu.h"
#include "console/screen_header.h"
#include "data/key_index.h"
#include "data/record_file.h"
#include "payroll/checks/leave_dialogue.h"
#include "payroll/checks/leave_employee.h"
#include "services/message_line.h"
#include "services/open_file_table.h"
#include "services/print.h"
#include "services/services.h"
#include "values/date_entry.h"
#include "values/screen_layout.h"
#include "values/variable_binding.h"

namespace qx {
namespace {

constexpr int16_t kDataRecord = 2;
constexpr uint8_t kEmployeeScreen = 3;
constexpr int kEmployeeNumberWidth = 6;
constexpr int kStartKeySize = 25;
constexpr int16_t kWalkKeyLength = 10;  // the employee number and the record number
constexpr int16_t kNoticeRow = 17;
constexpr int16_t kMessageRow = 23;
constexpr int16_t kNoticeFlags = 0;
constexpr int16_t kMessageFlags = 2;

constexpr const char* kKindNames[kLeaveKinds] = {"Sick", "Vacation", "Other"};

constexpr const char* kUnfinishedItems[] = {nullptr, "Continue", "Restart"};
constexpr int16_t kContinueItem = 1;
constexpr int16_t kRestartItem = 2;

// The key the walk of the employee number index starts from (it finds the next key).
using WalkKey = std::vector<uint8_t>;

// Room for a key of the employee number index, whatever its header says: at least the
// start key's 25 bytes and a node (one record of the index file), which holds two keys.
size_t key_room(int16_t index) {
  size_t room = kStartKeySize;
  if (valid_file_handle(index)) room = std::max<size_t>(room, open_file_entry(index).record_length);
  return room;
}

// The start key of a new run: 25 zero bytes, the first employee number in front.
WalkKey first_key(const LeaveState& state) {
  WalkKey key(key_room(state.files.number_index));
  const char* first = state.options.first_employee;
  std::memcpy(key.data(), first, strnlen(first, kEmployeeNumberWidth));
  return key;
}

// The key just before employee `number` at record `record` (after it when `after`).
WalkKey key_at(const LeaveState& state, const char* number, int32_t record, bool after) {
  WalkKey key(key_room(state.files.number_index));
  std::memcpy(key.data(), number, strnlen(number, kEmployeeNumberWidth));
  put_be32(key.data() + kEmployeeNumberWidth, static_cast<uint32_t>(after ? record : record - 1));
  return key;
}

bool past_last(const uint8_t* key, const char* last) {
  return std::strncmp(reinterpret_cast<const char*>(key), last, kEmployeeNumberWidth) > 0;
}

void blank_leave_screens() {
  blank_leave_options();
  blank_screen_fields(kEmployeeScreen, 0);
  screen_header(kEmployeeScreen);
}

void show_line(int16_t row, const char* text) {
  blank_line(row);
  print_at(row, 0, row == kMessageRow ? kMessageFlags : kNoticeFlags, "%s", text);
}

// The end of a run on the message line: how many employees were posted.
void show_outcome(int kind, const RunOutcome& o) {
  char text[80];
  const char* noun = o.posted == 1 ? "employee" : "employees";
  if (o.finished) {
    format_to_buffer(text, sizeof text, "%s: %ld %s posted", kKindNames[kind],
                     static_cast<long>(o.posted), noun);
  } else {
    format_to_buffer(text, sizeof text, "%s: run stopped by error %d, %ld %s posted",
                     kKindNames[kind], o.failure, static_cast<long>(o.posted), noun);
  }
  show_line(kMessageRow, text);
  message_line_flag() = 1;
}

// The clock's date in the two-century form and the time "HH:MM".
void stamp_run(JournalRun* run, int kind) {
  char date[16] = {};
  char time[8] = {};
  ignore_status(svc_date_time(date, time));
  normalise_date_text(date);
  std::memcpy(run->date, date, kJournalDateSize - 1);
  std::memcpy(run->time, time, kJournalTimeSize - 1);
  run->kind = static_cast<uint8_t>(kind);
  run->console = static_cast<uint8_t>(svc_console_number());
  run->state = kRunUnfinished;
}

// What the clerk chooses about an unfinished run of the kind.
enum class Unfinished { kContinue, kRestart, kStop };

Unfinished ask_about(const LeaveJournal& journal, const JournalContents::Run& last, int kind) {
  char text[96];
  format_to_buffer(text, sizeof text,
                   "The last %s run, started %s %s on console %d, did not finish.",
                   kKindNames[kind], last.run.date, last.run.time, last.run.console);
  show_line(kNoticeRow, text);
  const JournalContents::Entry* e = journal.contents.last_entry_of_run(last.record);
  long done = journal.contents.done_entries(last.record);
  char employee[kJournalEmployeeSize] = {};
  if (e) std::memcpy(employee, e->entry.employee, sizeof employee - 1);
  for (int n = kJournalEmployeeSize - 2; n >= 0 && employee[n] == ' '; --n) employee[n] = '\0';
  if (!e) {
    format_to_buffer(text, sizeof text, "No employee was posted.");
  } else if (e->entry.state == kEntryDone) {
    format_to_buffer(text, sizeof text, "%ld employees were posted, the last %s.", done, employee);
  } else {
    format_to_buffer(text, sizeof text, "%ld employees were posted; %s was being posted.", done,
                     employee);
  }
  show_line(kNoticeRow + 1, text);
  int16_t choice = menu(kUnfinishedItems, 2, kClosedSubMenu);
  blank_line(kNoticeRow);
  blank_line(kNoticeRow + 1);
  if (choice == kContinueItem) return Unfinished::kContinue;
  if (choice == kRestartItem) return Unfinished::kRestart;
  return Unfinished::kStop;
}

// Where a run that goes on starts: after the last employee its journal marks done, or
// after the last one noted when its record shows the new hours (it was written before
// the run stopped, so it is marked done now), or at that employee when it does not.
Status resume_start(LeaveRun& run, WalkKey* start) {
  LeaveJournal& j = *run.journal;
  const JournalContents::Entry* last = j.contents.last_entry_of_run(run.run_record);
  if (!last) {
    *start = first_key(*run.state);
    return kOk;
  }
  JournalEntry e = last->entry;
  bool written = e.state == kEntryDone;
  if (!written) {
    int32_t record = e.record;
    Status s = record_op(kDataRecord, &record, run.state->files.employees, kRecordGet);
    if (s != kOk) return s;
    LeaveHours now;
    s = read_leave_hours(run, &now);
    if (s != kOk) return s;
    written = now.balance != e.balance_before || now.used != e.used_before;
    if (written) {
      s = mark_journal_entry_done(&j, last->record);
      if (s != kOk) return s;
    }
  }
  *start = key_at(*run.state, e.employee, e.record, written);
  return kOk;
}

// Walks the employee number index from the start key to the last employee number and
// posts each selected employee. 0, or the status that stopped the walk (shown).
Status walk_and_post(LeaveRun& run, WalkKey key) {
  LeaveState& state = *run.state;
  const LeaveFiles& f = state.files;
  ignore_status(bind_variable(kBindScreen, kEmployeeScreen, 1, state.shown_employee));
  state.shown_employee[0] = '\0';
  ignore_status(paint_screen(kEmployeeScreen));
  for (;;) {
    int32_t record = 0;
    Status found = index_find(key.data(), kWalkKeyLength, kFindGreater, f.number_index, &record);
    if (found == kKeyNotFound) return kOk;
    if (found != kOk) return report_file_error(found, f.number_index);
    if (past_last(key.data(), state.options.last_employee)) return kOk;
    // A key past the employee file is the index's damage (message 32, the run stops);
    // a free record, deleted after its key was found, is passed over.
    Status s = read_indexed_record(kDataRecord, record, f.employees, f.number_index);
    if (s == kOk) continue;
    if (s != kRecordInUse) return s;
    if (!employee_selected(read_leave_employee(run), state.options, run.anniversaries)) continue;
    s = post_employee(run, record);
    if (s != kOk) return s;
  }
}

RunOutcome post_from(LeaveRun& run, const WalkKey& start) {
  RunOutcome o;
  o.ran = true;
  o.failure = walk_and_post(run, start);
  o.posted = run.posted;
  if (o.failure == kOk)
    o.failure = set_journal_run_state(run.journal, run.run_record, kRunFinished);
  o.finished = o.failure == kOk;
  return o;
}

}  // namespace

RunOutcome post_new_run(LeaveState& state, int kind, LeaveJournal* journal) {
  LeaveRun run{&state, kind};
  run.journal = journal;
  prepare_leave_run(&run);
  JournalRun record;
  stamp_run(&record, kind);
  record.options = state.options;
  Status s = begin_journal_run(journal, record, &run.run_record);
  if (s != kOk) return {true, false, 0, s};
  return post_from(run, first_key(state));
}

RunOutcome post_rest_of_run(LeaveState& state, int kind, LeaveJournal* journal, int32_t record) {
  LeaveRun run{&state, kind};
  run.journal = journal;
  run.run_record = record;
  prepare_leave_run(&run);
  WalkKey start;
  Status s = resume_start(run, &start);
  if (s != kOk) return {true, false, 0, s};
  return post_from(run, start);
}

RunOutcome run_leave_posting(LeaveState& state, int kind) {
  LeaveJournal journal;
  if (open_journal(&journal) != kOk) {
    blank_leave_screens();
    return {};
  }
  const JournalContents::Run* last = journal.contents.last_run_of_kind(kind);
  Unfinished answer = Unfinished::kRestart;
  if (last && last->run.state == kRunUnfinished) {
    answer = ask_about(journal, *last, kind);
    if (answer == Unfinished::kRestart &&
        set_journal_run_state(&journal, last->record, kRunGivenUp) != kOk) {
      answer = Unfinished::kStop;
    }
  }
  RunOutcome outcome;
  if (answer == Unfinished::kContinue) {
    state.options = last->run.options;
    bind_leave_options(state.options);
    show_leave_options();
    outcome = post_rest_of_run(state, kind, &journal, last->record);
  } else if (answer == Unfinished::kRestart && run_leave_dialogue(state.options)) {
    outcome = post_new_run(state, kind, &journal);
  }
  // A journal that could not be closed keeps its message on the message line: the
  // next run asks about what it may not have recorded.
  const Status closed = close_journal(&journal);
  blank_leave_screens();
  if (outcome.ran && closed == kOk) show_outcome(kind, outcome);
  return outcome;
}

}  // namespace qx
