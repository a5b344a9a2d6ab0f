// The posting journal of a company (leave_journal_form.h gives its file form), kept in
// the dictionary's work directory and held open exclusively for one posting run. Only
// one station at a time posts a company's leave hours (the program holds the employee
// file exclusively), so the journal's runs follow one another.
#ifndef QX_PAYROLL_CHECKS_LEAVE_JOURNAL_H_
#define QX_PAYROLL_CHECKS_LEAVE_JOURNAL_H_

#include <cstdint>

#include "base/status.h"
#include "payroll/checks/leave_journal_form.h"

namespace qx {

inline constexpr int16_t kJournalLocation = 96;
inline constexpr int kJournalNameSize = 80;

struct LeaveJournal {
  int16_t handle = -1;
  char name[kJournalNameSize] = {};  // with its directory
  JournalContents contents;
};

// The journal's name without its directory: "%s%sSV.DAT" of module and company.
const char* journal_display_name();

// Opens the company's journal and reads it; a company without one has an empty journal,
// made when its first run begins (so that a run given up before it begins leaves no
// file). Returns 0, or the failing status after it has been shown with the journal's
// name at location 96: a service's status, or 470 for a file that is not a journal or
// is damaged. The journal is then closed.
Status open_journal(LeaveJournal* journal);
// Closes the journal. The close is the last of the run's writes to it: a failure is
// shown with the journal's name at location 96 and returned.
Status close_journal(LeaveJournal* journal);

// Appends the run record of a new run (the journal made first when there is none);
// when no run of the journal is unfinished the journal is emptied first. *record is the
// run record's number.
Status begin_journal_run(LeaveJournal* journal, const JournalRun& run, int32_t* record);
// Rewrites the state of run record `record`.
Status set_journal_run_state(LeaveJournal* journal, int32_t record, char state);
// Appends an employee record; *record is its number.
Status note_journal_entry(LeaveJournal* journal, const JournalEntry& entry, int32_t* record);
// Rewrites employee record `record` as done.
Status mark_journal_entry_done(LeaveJournal* journal, int32_t record);

}  // namespace qx

#endif  // QX_PAYROLL_CHECKS_LEAVE_JOURNAL_H_
