/*
 * Turns the bytes of a leave posting journal into text. dump_journal writes a title line and the
 * header's four numbers, then hands the bytes to decode_journal; if that fails, the text ends with
 * the reason. Otherwise run_lines describes each decoded run, and entry_line follows with the
 * entries that name that run's record. The small functions above them turn reals, days, states and
 * texts into the forms those lines use.
 */
#include "qxkit/kit_dump_journal.h"

#include "base/byte_order.h"
#include "payroll/checks/leave_journal_form.h"
#include "qxkit/kit_format.h"
#include "qxkit/kit_source.h"
#include "values/calendar.h"

namespace qx::kit {
namespace {

// Indexed directly by a run's kind, so the order must follow the journal's kind values 0, 1 and 2.
const char* const kKindNames[] = {"Sick", "Vacation", "Other"};

std::string quoted(const char* text) { return "\"" + printable_text(text) + "\""; }

// A real with its 4 decimals, trailing zeros left out (32767, 7.57).
std::string number(double v) {
  // 7.57 is first "7.5700" and is cut after its last nonzero digit. For 32767 the last character
  // that is not 0 is the point itself, so the point goes too.
  std::string t = fmt::format("{:.4f}", v);
  size_t dot = t.find('.');
  if (dot == std::string::npos) return t;
  size_t end = t.find_last_not_of('0');
  return t.substr(0, end == dot ? dot : end + 1);
}

// Whatever is neither finished nor given up counts as not finished, an unknown state byte
// included.
std::string run_state(char state) {
  if (state == kRunFinished) return "finished";
  if (state == kRunGivenUp) return "not finished, started again";
  return "NOT FINISHED";
}

std::string range(const char* what, double low, double high) {
  return fmt::format("{} {} to {}", what, number(low), number(high));
}

// The journal holds days as reals. One outside 0 to kLastDay, or not a number, is formatted as day
// 0, because casting it to int32_t could overflow.
std::string day_text(double day) {
  return format_date(day >= 0 && day <= kLastDay ? static_cast<int32_t>(day) : 0);
}

void run_lines(const JournalContents::Run& r, std::string* out) {
  const JournalRun& run = r.run;
  const LeaveOptions& o = run.options;
  *out += fmt::format("run (record {}): {}, started {} {} on console {}, {}\n",
                      static_cast<long>(r.record), kKindNames[run.kind], printable_text(run.date),
                      printable_text(run.time), run.console, run_state(run.state));
  *out += "  employees " + quoted(o.first_employee) + " to " + quoted(o.last_employee) + ", " +
          range("divisions", o.lowest_division, o.highest_division) + ", " +
          range("job classes", o.lowest_job_class, o.highest_job_class) + ", " +
          range("departments", o.lowest_department, o.highest_department) + "\n";
  *out += "  anniversaries " + day_text(o.first_anniversary) + " to " +
          day_text(o.last_anniversary) + ", leave classes " + quoted(o.first_class) + " to " +
          quoted(o.last_class) + ", status " + quoted(o.status) + ", pay kinds " +
          quoted(o.pay_kinds[0]) + " " + quoted(o.pay_kinds[1]) + " " + quoted(o.pay_kinds[2]) +
          " " + quoted(o.pay_kinds[3]) + "\n";
  *out += "  subtract used " + quoted(o.subtract) + ", accrual method " + quoted(o.method) +
          ", maximum applies to " + quoted(o.maximum) + ", accrual basis " + number(o.basis) + "\n";
}

// Puts the hours before and after side by side; only the state kEntryDone reads as written.
void entry_line(const JournalContents::Entry& e, std::string* out) {
  const JournalEntry& j = e.entry;
  *out += fmt::format(
      "  record {}: employee {} (record {}): balance {} used {} -> balance {} "
      "used {}, {}\n",
      static_cast<long>(e.record), quoted(j.employee), static_cast<long>(j.record),
      number(j.balance_before), number(j.used_before), number(j.balance_after),
      number(j.used_after), j.state == kEntryDone ? "written" : "NOT MARKED WRITTEN");
}

}  // namespace

std::string dump_journal(const std::string& shown_path, const std::vector<uint8_t>& bytes) {
  std::string out =
      fmt::format("{}: posting journal of post sick/vacation, {} bytes, {}-byte records\n",
                  shown_path, static_cast<long>(bytes.size()), kJournalRecordSize);
  // Printed before decoding, so a journal that decode_journal refuses still shows its header. With
  // fewer than 16 bytes the four big-endian numbers are not there to read.
  if (bytes.size() >= 16) {
    out += fmt::format(
        "header: next free {}, in use {}, capacity {}, last {}\n",
        static_cast<long>(get_be32s(&bytes[0])), static_cast<long>(get_be32s(&bytes[4])),
        static_cast<long>(get_be32s(&bytes[8])), static_cast<long>(get_be32s(&bytes[12])));
  }
  JournalContents c;
  std::string why;
  if (!decode_journal(bytes.data(), bytes.size(), &c, &why)) return out + "DAMAGED: " + why + "\n";
  if (c.runs.empty()) out += "no runs\n";
  for (const JournalContents::Run& r : c.runs) {
    run_lines(r, &out);
    for (const JournalContents::Entry& e : c.entries) {
      // Entries are one flat list and belong to a run by its record number, so each run scans the
      // whole list and prints its own in file order.
      if (e.entry.run == r.record) entry_line(e, &out);
    }
  }
  return out;
}

}  // namespace qx::kit
