#include "tests/support/register_output.h"

#include <cstdlib>
#include <regex>

namespace qx::testing {
namespace {

std::string trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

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

// The last number of a line (an amount, perhaps with a trailing minus).
double last_amount(const std::string& line) {
  static const std::regex amount("(-?[0-9]+\\.[0-9]+-?)\\s*$");
  std::smatch m;
  return std::regex_search(line, m, amount) ? printed_amount(m[1]) : 0;
}

}  // namespace

double printed_amount(const std::string& text) {
  std::string t = trimmed(text);
  bool negative = !t.empty() && t.back() == '-';
  if (negative) t.pop_back();
  double v = std::strtod(t.c_str(), nullptr);
  return negative ? -v : v;
}

RegisterOutput read_register(const std::string& text) {
  // Check number, period, employee number, name (18), four hours (12 each), direct
  // deposit, gross pay (10 each), deductions (11) and net pay (10).
  static const std::regex check_heading(
      "^(.{8}) ([0-9]{2}[./][0-9]{2}[./][0-9]{2}) (.{6}) .{18}.{12}.{12}.{12}.{12}"
      "(.{10})(.{10})(.{11})(.{10})");
  static const std::regex detail_line("^ {10}([0-9]{2}) +(.{15})");
  static const std::regex type_line("^  ([0-9]{2}) +(.{15})");
  static const std::regex listed("^Checks listed: *([0-9]+)");
  RegisterOutput out;
  out.lines = split_lines(text);
  enum class Section { kNone, kPay, kDeductions, kPaySummary, kDeductionSummary, kReconciliation };
  Section section = Section::kNone;
  for (const std::string& line : out.lines) {
    std::smatch m;
    if (line.find("CHECK REGISTER") != std::string::npos) {
      ++out.pages;
      if (line.find("DISTRIBUTION SUMMARY") != std::string::npos) out.summary = true;
      section = Section::kNone;
    } else if (std::regex_search(line, m, listed)) {
      out.listed = std::atol(m[1].str().c_str());
    } else if (line.rfind("PAY DISTRIBUTION", 0) == 0) {
      section = Section::kPaySummary;
    } else if (line.rfind("DEDUCTION DISTRIBUTION", 0) == 0) {
      section = Section::kDeductionSummary;
    } else if (line.rfind("RECONCILIATION", 0) == 0) {
      section = Section::kReconciliation;
    } else if (!out.summary && std::regex_search(line, m, check_heading)) {
      RegisterCheck c;
      c.number = trimmed(m[1]);
      c.date = m[2];
      c.employee = trimmed(m[3]);
      c.direct_deposit = printed_amount(m[4]);
      c.gross_pay = printed_amount(m[5]);
      c.total_deductions = printed_amount(m[6]);
      c.net_pay = printed_amount(m[7]);
      bool continued = !out.checks.empty() && out.checks.back().number == c.number &&
                       out.checks.back().date == c.date && out.checks.back().employee == c.employee;
      if (!continued) out.checks.push_back(c);
      section = Section::kNone;
    } else if (trimmed(line).rfind("Pay type", 0) == 0) {
      section = Section::kPay;
    } else if (trimmed(line).rfind("Deduction", 0) == 0) {
      section = Section::kDeductions;
    } else if ((section == Section::kPay || section == Section::kDeductions) &&
               std::regex_search(line, m, detail_line) && !out.checks.empty()) {
      RegisterLine l{std::atoi(m[1].str().c_str()), trimmed(m[2]), last_amount(line)};
      (section == Section::kPay ? out.checks.back().pay : out.checks.back().deductions).push_back(l);
    } else if ((section == Section::kPaySummary || section == Section::kDeductionSummary) &&
               std::regex_search(line, m, type_line)) {
      auto& types = section == Section::kPaySummary ? out.pay_types : out.deduction_types;
      types[std::atoi(m[1].str().c_str())] = last_amount(line);
    } else if (trimmed(line).rfind("Total pay", 0) == 0) {
      out.total_pay = last_amount(line);
    } else if (trimmed(line).rfind("Total deductions", 0) == 0) {
      out.total_deductions = last_amount(line);
    } else if (section == Section::kReconciliation && !trimmed(line).empty()) {
      std::string caption = trimmed(line.substr(0, 44));
      out.reconciliation[caption] = last_amount(line);
    }
  }
  return out;
}

}  // namespace qx::testing
