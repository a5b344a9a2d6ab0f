/*
 * Turns the text of a printed check register back into checks, totals by type and reconciliation
 * figures. A single pass goes over the lines: headings and captions set the current section, and
 * the section decides how the detail lines below them are read. Amounts are taken from the end of
 * a line, except in a check's first line, which is cut at fixed columns. Lines that fit no pattern
 * are skipped but stay in the list of lines.
 */
#include "tests/support/register_output.h"

#include <cstdlib>
#include <string_view>

#include "tests/support/line_scan.h"

namespace qx::testing {
namespace {

std::string trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

// Only CR LF ends a line. Blank lines are kept, a last line without CR LF still counts, and a
// final CR LF adds no empty line after it.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The last number of a line (an amount, perhaps with a trailing minus), before any
// white space that ends the line.
double last_amount(const std::string& line) {
  size_t end = line.find_last_not_of(" \t\n\v\f\r") + 1;  // 0 for a blank line
  size_t at = end;
  // Scans backwards from the end. For "Tax 25.00-" it steps over the minus, the digits 00, the
  // point and the digits 25, then hands "25.00-" to printed_amount(), which gives -25.
  if (at > 0 && line[at - 1] == '-') --at;
  size_t fraction = at;
  while (at > 0 && is_digit(line[at - 1])) --at;
  // Digits are required on both sides of the point: a line ending in "80" or ".50" gives 0.
  if (at == fraction || at == 0 || line[at - 1] != '.') return 0;
  size_t point = --at;
  while (at > 0 && is_digit(line[at - 1])) --at;
  if (at == point) return 0;
  if (at > 0 && line[at - 1] == '-') --at;
  return printed_amount(line.substr(at, end - at));
}

// "Checks listed: <count>" at the start of a line.
bool read_listed(std::string_view line, std::string* count) {
  LineScan s(line);
  return s.text("Checks listed:") && s.spaces(0) && s.digits(1, s.kAny, count);
}

// A check's first line: number (8), period, employee number (6), name (18), four hours
// (12 each), direct deposit, gross pay (10 each), deductions (11) and net pay (10).
bool read_check_heading(std::string_view line, RegisterCheck* c) {
  LineScan s(line);
  std::string number, employee, direct_deposit, gross_pay, deductions, net_pay;
  if (!s.chars(8, &number) || !s.text(" ")) return false;
  size_t date = s.pos();
  if (!(s.digits(2, 2) && s.one_of("./") && s.digits(2, 2) && s.one_of("./") && s.digits(2, 2))) {
    return false;
  }
  std::string period = s.since(date);
  // The name and the four hours, 18 + 48 = 66 characters, are passed over without being kept.
  if (!(s.text(" ") && s.chars(6, &employee) && s.text(" ") && s.chars(18 + 4 * 12) &&
        s.chars(10, &direct_deposit) && s.chars(10, &gross_pay) && s.chars(11, &deductions) &&
        s.chars(10, &net_pay))) {
    return false;
  }
  // Filled in only once the whole line has matched, so a failed try leaves `c` untouched.
  c->number = trimmed(number);
  c->date = period;
  c->employee = trimmed(employee);
  c->direct_deposit = printed_amount(direct_deposit);
  c->gross_pay = printed_amount(gross_pay);
  c->total_deductions = printed_amount(deductions);
  c->net_pay = printed_amount(net_pay);
  return true;
}

// A pay or deduction line under a check: ten spaces, the type (2), its name (15).
bool read_detail_line(std::string_view line, std::string* type, std::string* name) {
  LineScan s(line);
  return s.text("          ") && s.digits(2, 2, type) && s.spaced_chars(15, name);
}

// A line of the distribution summary: two spaces, the type (2), its name (15).
bool read_type_line(std::string_view line, std::string* type, std::string* name) {
  LineScan s(line);
  return s.text("  ") && s.digits(2, 2, type) && s.spaced_chars(15, name);
}

}  // namespace

double printed_amount(const std::string& text) {
  std::string t = trimmed(text);
  // strtod would stop at a trailing minus and lose the sign, so it is taken off first: "25.00-"
  // becomes 25, then -25. A blank field gives 0.
  bool negative = !t.empty() && t.back() == '-';
  if (negative) t.pop_back();
  double v = std::strtod(t.c_str(), nullptr);
  return negative ? -v : v;
}

RegisterOutput read_register(const std::string& text) {
  RegisterOutput out;
  out.lines = split_lines(text);
  enum class Section { kNone, kPay, kDeductions, kPaySummary, kDeductionSummary, kReconciliation };
  Section section = Section::kNone;
  for (const std::string& line : out.lines) {
    std::string count, type, name;
    RegisterCheck c;
    if (line.find("CHECK REGISTER") != std::string::npos) {
      ++out.pages;
      // Stays set for the rest of the text: from here on no line is tried as a check's first line.
      if (line.find("DISTRIBUTION SUMMARY") != std::string::npos) out.summary = true;
      // A new page ends the section, so detail lines are read again only after a caption has set
      // it anew.
      section = Section::kNone;
    } else if (read_listed(line, &count)) {
      out.listed = std::atol(count.c_str());
    } else if (line.rfind("PAY DISTRIBUTION", 0) == 0) {
      section = Section::kPaySummary;
    } else if (line.rfind("DEDUCTION DISTRIBUTION", 0) == 0) {
      section = Section::kDeductionSummary;
    } else if (line.rfind("RECONCILIATION", 0) == 0) {
      section = Section::kReconciliation;
    } else if (!out.summary && read_check_heading(line, &c)) {
      // A first line with the same number, date and employee as the last check continues that
      // check, and the lines below it are added to the same entry.
      bool continued = !out.checks.empty() && out.checks.back().number == c.number &&
                       out.checks.back().date == c.date && out.checks.back().employee == c.employee;
      if (!continued) out.checks.push_back(c);
      section = Section::kNone;
    } else if (trimmed(line).rfind("Pay type", 0) == 0) {
      section = Section::kPay;
    } else if (trimmed(line).rfind("Deduction", 0) == 0) {
      section = Section::kDeductions;
    } else if ((section == Section::kPay || section == Section::kDeductions) &&
               read_detail_line(line, &type, &name) && !out.checks.empty()) {
      // The section, not the line, tells pay from deductions, as both have the same layout.
      RegisterLine l{std::atoi(type.c_str()), trimmed(name), last_amount(line)};
      (section == Section::kPay ? out.checks.back().pay : out.checks.back().deductions).push_back(l);
    } else if ((section == Section::kPaySummary || section == Section::kDeductionSummary) &&
               read_type_line(line, &type, &name)) {
      auto& types = section == Section::kPaySummary ? out.pay_types : out.deduction_types;
      // A type that appears again replaces the earlier amount; nothing is summed here.
      types[std::atoi(type.c_str())] = last_amount(line);
    } else if (trimmed(line).rfind("Total pay", 0) == 0) {
      out.total_pay = last_amount(line);
    } else if (trimmed(line).rfind("Total deductions", 0) == 0) {
      out.total_deductions = last_amount(line);
    } else if (section == Section::kReconciliation && !trimmed(line).empty()) {
      // The caption is cut from the first 44 columns, which keeps an amount printed beyond them
      // out of the map's key.
      std::string caption = trimmed(line.substr(0, 44));
      out.reconciliation[caption] = last_amount(line);
    }
  }
  return out;
}

}  // namespace qx::testing
