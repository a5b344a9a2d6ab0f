/*
 * Fills an empty company with generated payroll data, as one step that either succeeds or is
 * undone. The generated Payroll is first measured against the headers of the data files, then
 * written through PayrollWriter in one CompanySession. After the session's files are closed, each
 * index is opened again and compared with its data file. If writing or this comparison fails, the
 * session puts the files back and the reason goes to the caller.
 */
#include "qxkit/kit_sample.h"

#include <algorithm>
#include <map>

#include "qxkit/company_session.h"
#include "qxkit/index_check.h"
#include "qxkit/index_files.h"
#include "qxkit/kit_format.h"
#include "qxkit/kit_source.h"
#include "qxkit/payroll_writer.h"
#include "services/heap.h"
#include "services/open_file_table.h"

namespace qx::kit {

namespace {

// Data files only; their indexes are looked up in the session.
const int kPayrollFiles[] = {kEmployeeFile, kPayTypeFile, kDeductionTypeFile,   kUnionFile,
                             kCheckFile,    kDetailFile,  kPeriodDeductionFile, kPeriodPayFile};

// The records each data file must take.
std::map<int, int> records_needed(const Payroll& c) {
  std::map<int, int> n;
  n[kPayTypeFile] = static_cast<int>(c.pay_types.size());
  n[kDeductionTypeFile] = static_cast<int>(c.deduction_types.size());
  n[kUnionFile] = static_cast<int>(c.unions.size());
  n[kEmployeeFile] = static_cast<int>(c.employees.size());
  for (const Employee& e : c.employees) {
    // A map entry starts at 0 when first used, so the sums need no setup.
    n[kPeriodDeductionFile] += static_cast<int>(e.period_deductions.size());
    n[kPeriodPayFile] += static_cast<int>(e.period_pay.size());
    n[kCheckFile] += static_cast<int>(e.checks.size());
    for (const Check& k : e.checks) {
      // Each pay line and each deduction line takes a detail record: a check with 3 and 4 of them
      // needs one check record and seven details.
      n[kDetailFile] += static_cast<int>(k.pay.size() + k.deduction_lines.size());
    }
  }
  return n;
}

// Refuses a company that holds records already, or whose files are too small.
bool company_takes_sample(const CompanySession& s, const Payroll& c, std::string* why) {
  std::map<int, int> needed = records_needed(c);
  for (int file : kPayrollFiles) {
    FileHeader h;
    if (!s.header(file, &h, why)) return false;
    if (h.in_use != 0) {
      *why = fmt::format(
          "the company already holds data ({} has {} records in use); the sample fills "
          "only an empty company (qxkit install --replace makes a new, empty one)",
          s.file(file)->path, h.in_use);
      return false;
    }
    // A need equal to the capacity still fits.
    if (needed[file] > h.capacity) {
      *why = fmt::format(
          "{} holds {} records, the sample needs {}; ask for fewer employees or "
          "periods",
          s.file(file)->path, h.capacity, needed[file]);
      return false;
    }
  }
  return true;
}

// Stops at the first record that fails and leaves the earlier ones in place; undoing them is up to
// fill_sample_company().
bool write_company(CompanySession* s, const Payroll& c, std::string* why) {
  PayrollWriter w(s);
  for (const PayType& p : c.pay_types) {
    if (!w.add_pay_type(p, why)) return false;
  }
  for (const DeductionType& d : c.deduction_types) {
    if (!w.add_deduction_type(d, why)) return false;
  }
  for (const Union& u : c.unions) {
    if (!w.add_union(u, why)) return false;
  }
  for (const Employee& e : c.employees) {
    // Set by add_employee() and passed on with each check, so the employee has to be written
    // before the checks.
    int32_t record = 0;
    if (!w.add_employee(e, &record, why)) return false;
    for (const Check& k : e.checks) {
      if (!w.add_check(record, e.number, k, why)) return false;
    }
  }
  return true;
}

// Every index of the payroll files, checked as `qxkit index check` checks it: the tree,
// and exactly one key for every record in use. REQUIRES: the session's files are closed.
bool indexes_sound(const CompanySession& s, std::string* why) {
  for (int file : kPayrollFiles) {
    for (int index : s.file(file)->indexes) {
      IndexName name;
      // The index number is padded to two digits: index 5 gives a name ending in 05.DAT.
      parse_index_name(fmt::format("{}{}{:02}.DAT", s.module(), s.company(), index), &name);
      // The heap and the open file table are shared, so both are cleared before each pair is
      // opened.
      heap_reset();
      clear_open_file_table();
      IndexPair pair;
      if (!open_index_pair(name, &pair, why)) return false;
      IndexCheck check;
      bool read = check_index(pair, &check, why);
      // Closed before the result is looked at, so that a failed read does not leave the pair open.
      close_index_pair(&pair);
      if (!read) return false;
      if (!check.problems.empty()) {
        *why = fmt::format("the index {} disagrees with its file after writing: {}", name.text,
                           check.problems[0]);
        return false;
      }
    }
  }
  heap_reset();
  clear_open_file_table();
  return true;
}

}  // namespace

SampleCounts count_sample(const Payroll& c) {
  SampleCounts n;
  n.employees = static_cast<int>(c.employees.size());
  n.pay_types = static_cast<int>(c.pay_types.size());
  n.deduction_types = static_cast<int>(c.deduction_types.size());
  n.unions = static_cast<int>(c.unions.size());
  for (const Employee& e : c.employees) {
    n.period_records += static_cast<int>(e.period_deductions.size() + e.period_pay.size());
    for (const Check& k : e.checks) {
      ++n.checks;
      n.printed += k.printed;
      n.manual += k.manual;
      n.voided += k.number == "*VOIDED*";
      // The totals overlap: a check can count as manual and also as printed, but one still to
      // print is not among the printed.
      n.to_print += k.ready && !k.printed;
      n.lines += static_cast<int>(k.pay.size() + k.deduction_lines.size());
    }
  }
  return n;
}

std::vector<int> payroll_files_with_indexes(const CompanySession& s) {
  std::vector<int> files;
  for (int file : kPayrollFiles) {
    files.push_back(file);
    if (const InstalledFile* f = s.file(file)) {
      for (int index : f->indexes) files.push_back(index);
    }
  }
  // std::unique removes only neighbouring duplicates, so the sort has to come first.
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  return files;
}

// Sets counts only on success. Refusals before write_company() leave the payroll records
// unwritten, so they return without a restore.
bool fill_sample_company(const std::string& folder, const std::string& module,
                         const std::string& company, const SampleOptions& options,
                         SampleCounts* counts, std::string* why) {
  CompanySession s;
  if (!s.begin(folder, module, company, why)) return false;
  const std::vector<int> files = payroll_files_with_indexes(s);
  // Keeping comes before opening and writing, so that restore() has a state to go back to.
  if (!s.keep(files, why) || !s.open(files, why)) return false;
  const Payroll c = make_sample_company(options);
  if (!company_takes_sample(s, c, why)) return false;
  std::string failed;
  bool ok = write_company(&s, c, &failed);
  // indexes_sound() requires closed files, so this comes before it, whether or not the writing
  // succeeded.
  s.close();
  if (ok) ok = indexes_sound(s, &failed);
  if (!ok) {
    // A separate string, so that a failing restore adds its reason to the first one and does not
    // replace it.
    std::string restored;
    *why = failed + (s.restore(&restored) ? "; the company's files are as they were"
                                          : "; putting the files back failed too: " + restored);
    return false;
  }
  *counts = count_sample(c);
  return true;
}

}  // namespace qx::kit
