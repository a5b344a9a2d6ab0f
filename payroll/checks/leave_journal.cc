/*
 * Keeps a company's posting journal on disk and a decoded copy of it in LeaveJournal::contents.
 * open_journal comes first and fills the name, the handle and the contents; while the handle is
 * still -1, begin_journal_run must come before other writes, since it makes the file. An append
 * writes the record first and the header that counts it second, so a stop between the two leaves a
 * record that is not read. Appends and state changes reach the contents only after their writes
 * succeed.
 */
#include "payroll/checks/leave_journal.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "base/format.h"
#include "payroll/work_directory.h"
#include "services/messages.h"
#include "services/program_context.h"
#include "services/services.h"

namespace qx {
namespace {

constexpr int16_t kShared = 0;
constexpr int16_t kExclusive = 1;
// Must agree with the place where encode_journal_header puts the high-water mark, as read_journal
// looks at it before decoding.
constexpr int kHighWaterOffset = 12;

// Hands the status back, so a failure is shown where it occurs; callers of write_record and
// write_header just return it and do not show it again.
Status shown(Status s) {
  show_message(kJournalLocation, s, journal_display_name());
  return s;
}

Status write_record(LeaveJournal* j, int32_t record, const uint8_t* bytes) {
  Status s = svc_write_block(bytes, record, kJournalRecordSize, j->handle);
  return s == kOk ? kOk : shown(s);
}

Status write_header(LeaveJournal* j, int32_t high_water) {
  uint8_t header[kJournalRecordSize];
  encode_journal_header(high_water, header);
  Status s = write_record(j, 0, header);
  // The count in memory moves only with the one in the file; after a failed write the next append
  // takes the same record number again.
  if (s == kOk) j->contents.high_water = high_water;
  return s;
}

// A new journal: created only when no file of the name exists, its header written.
Status create_journal(LeaveJournal* j) {
  Status s = svc_create_file(j->name, kShared, &j->handle);
  if (s != kOk) return shown(s);
  s = write_header(j, 0);
  // Closed even when the header write failed. The first failure is the one returned, and a close
  // failure is shown only when nothing failed before it.
  const Status closed = svc_close_file(j->handle);
  j->handle = -1;
  if (s == kOk && closed != kOk) return shown(closed);
  return s;
}

// Reads the header and the records it counts, and decodes them. Only the bytes the
// header counts are read (a damaged count beyond the file reads no further).
Status read_journal(LeaveJournal* j) {
  int64_t size = 0;
  if (Status s = svc_file_size(j->handle, &size); s != kOk) return shown(s);
  if (size == 0) return write_header(j, 0);  // made, but cut short before its header
  std::vector<uint8_t> bytes(static_cast<size_t>(std::min<int64_t>(size, kJournalRecordSize)));
  Status s = svc_read_block(bytes.data(), 0, static_cast<int32_t>(bytes.size()), j->handle);
  if (s != kOk) return shown(s);
  if (bytes.size() == kJournalRecordSize) {
    int64_t high_water = get_be32s(bytes.data() + kHighWaterOffset);
    // With a mark of 2, three records or 384 bytes are needed. In a file of 300 bytes only the
    // header stays in the buffer, and decode_journal then refuses the count.
    if (high_water > 0 && (high_water + 1) * kJournalRecordSize <= size) {
      bytes.resize(static_cast<size_t>(high_water + 1) * kJournalRecordSize);
      s = svc_read_at(bytes.data(), 0, static_cast<int32_t>(bytes.size()), j->handle);
      if (s != kOk) return shown(s);
    }
  }
  std::string why;
  if (!decode_journal(bytes.data(), bytes.size(), &j->contents, &why)) {
    return shown(kJournalDamaged);
  }
  return kOk;
}

}  // namespace

const char* journal_display_name() {
  // One buffer shared by all calls: the next call overwrites the text an earlier pointer refers
  // to.
  static char name[24];
  const ProgramContext& p = program_context();
  format_to_buffer(name, sizeof name, "%s%sSV.DAT", p.module, p.company);
  return name;
}

Status open_journal(LeaveJournal* j) {
  *j = LeaveJournal{};
  char directory[kPathEntrySize];
  Status s = company_work_directory(directory);
  if (s != kOk) return s;
  format_to_buffer(j->name, sizeof j->name, "%s%s", directory, journal_display_name());
  s = svc_open_own_file(j->name, kExclusive, &j->handle);
  if (s == kNotFound) {  // made when the first run begins
    j->handle = -1;
    return kOk;
  }
  if (s != kOk) {
    j->handle = -1;
    return shown(s);
  }
  s = read_journal(j);
  if (s != kOk) ignore_status(close_journal(j));  // the failure has been shown
  return s;
}

Status close_journal(LeaveJournal* j) {
  // A handle of -1 means nothing is open, so closing twice, or closing a journal never made,
  // succeeds.
  if (j->handle < 0) return kOk;
  const Status closed = svc_close_file(j->handle);
  j->handle = -1;
  return closed == kOk ? kOk : shown(closed);
}

Status begin_journal_run(LeaveJournal* j, const JournalRun& run, int32_t* record) {
  if (j->handle < 0) {
    Status s = create_journal(j);
    if (s != kOk) return s;
    // create_journal leaves the new file closed; it is opened again here to be held exclusively
    // like an existing one.
    s = svc_open_own_file(j->name, kExclusive, &j->handle);
    if (s != kOk) {
      j->handle = -1;
      return shown(s);
    }
  }
  if (!j->contents.any_unfinished() && j->contents.high_water > 0) {
    // Emptying only sets the mark to 0. The old records stay in the file uncounted, and new ones
    // overwrite them from record 1 on.
    Status s = write_header(j, 0);
    if (s != kOk) return s;
    j->contents = JournalContents{};
  }
  uint8_t bytes[kJournalRecordSize];
  encode_journal_run(run, bytes);
  int32_t n = j->contents.high_water + 1;
  Status s = write_record(j, n, bytes);
  if (s == kOk) s = write_header(j, n);
  if (s != kOk) return s;
  j->contents.runs.push_back({n, run});
  *record = n;
  return kOk;
}

Status set_journal_run_state(LeaveJournal* j, int32_t record, char state) {
  for (JournalContents::Run& r : j->contents.runs) {
    if (r.record != record) continue;
    // Changes a copy, so the contents keep the old state when the write fails.
    JournalRun run = r.run;
    run.state = state;
    uint8_t bytes[kJournalRecordSize];
    encode_journal_run(run, bytes);
    Status s = write_record(j, record, bytes);
    if (s == kOk) r.run.state = state;
    return s;
  }
  return kNotFound;
}

Status note_journal_entry(LeaveJournal* j, const JournalEntry& entry, int32_t* record) {
  uint8_t bytes[kJournalRecordSize];
  encode_journal_entry(entry, bytes);
  // Record numbers run on through runs and entries alike: after run record 1 the first entry is
  // record 2.
  int32_t n = j->contents.high_water + 1;
  Status s = write_record(j, n, bytes);
  if (s == kOk) s = write_header(j, n);
  if (s != kOk) return s;
  j->contents.entries.push_back({n, entry});
  *record = n;
  return kOk;
}

Status mark_journal_entry_done(LeaveJournal* j, int32_t record) {
  for (JournalContents::Entry& e : j->contents.entries) {
    if (e.record != record) continue;
    JournalEntry entry = e.entry;
    entry.state = kEntryDone;
    uint8_t bytes[kJournalRecordSize];
    encode_journal_entry(entry, bytes);
    Status s = write_record(j, record, bytes);
    if (s == kOk) e.entry.state = kEntryDone;
    return s;
  }
  return kNotFound;
}

}  // namespace qx
