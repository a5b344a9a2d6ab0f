/*
 * Lays out the texts of a check form in buffers of kFormTextSize. For the stub, each used earnings
 * row gives one line of name and amount, and its hours lines go to the texts with their own line
 * numbers. Amounts and rates pass through format_amount, which fixes the rounding, and
 * usable_width holds layout widths to 0..80 before any padding is worked out. The protected amount
 * and the deposit note are built on their own.
 */
#include "payroll/checks/stub_texts.h"

#include <algorithm>
#include <cstring>

#include "base/decimal_rounding.h"
#include "base/format.h"
#include "base/number_format.h"
#include "values/hours.h"

namespace qx {
namespace {

constexpr int kAmountWidth = 10;
constexpr int kHoursWidth = 9;
constexpr int kRateWidth = 10;
constexpr int kDepositWidth = 12;
constexpr int kProtectedFigures = 13;
constexpr char kOtherPay[] = "Other Pay";

int usable_width(int width) { return std::clamp(width, 0, kFormTextLimit); }

void format_amount(double x, int width, int decimals, char* out, size_t capacity) {
  format_signed_number(x, out, capacity, width, static_cast<uint8_t>(decimals), kRoundHalfAway);
}

void build_row_text(const EarningsRow& row, int r, int width, const StubFormat& f, char* text) {
  char amount[kFormTextSize];
  format_amount(row.amount, kAmountWidth, f.decimals, amount, sizeof amount);
  int w = usable_width(width);
  // The 19 is the 9 characters of "Other Pay" plus kAmountWidth. At width 40 that leaves 21
  // spaces, and the amount ends in column 40.
  if (r == kOtherPayRow) {
    format_to_buffer(text, kFormTextSize, "%s%*r%s", kOtherPay, std::max(w - 19, 0), ' ', amount);
  } else {
    format_to_buffer(text, kFormTextSize, "%-*s%s", std::max(w - kAmountWidth, 0), row.name,
                     amount);
  }
}

void build_hours_text(const HoursLine& line, const StubFormat& f, char* text) {
  char hours[kFormTextSize];
  if (line.kind == kBaseLine) {
    format_check_hours(hours, sizeof hours, line.hours, f.hours_minutes, f.clock, kHoursWidth);
  } else {
    format_amount(line.hours, kHoursWidth, f.decimals, hours, sizeof hours);
  }
  char rate[kFormTextSize];
  format_amount(line.rate, kRateWidth, f.rate_decimals, rate, sizeof rate);
  format_to_buffer(text, kFormTextSize, "  %s%s%s", hours, line.rate_flag == 'Y' ? " @" : " /",
                   rate);
}

}  // namespace

void build_stub_texts(const EarningsStub& stub, const uint8_t widths[kStubLines + 1],
                      const StubFormat& format, char texts[kStubLines + 1][kFormTextSize]) {
  // Cleared first because the loop below skips unused rows and lines, whose texts must still read
  // as empty.
  for (int k = 0; k <= kStubLines; ++k) texts[k][0] = '\0';
  for (int r = 1; r <= kStubLines; ++r) {
    const EarningsRow& row = stub.rows[r];
    if (row.highest_line == 0) continue;
    build_row_text(row, r, widths[r], format, texts[r]);
    for (int k = 1; k <= kHoursLineLimit; ++k) {
      if (row.lines[k].line != 0) build_hours_text(row.lines[k], format, texts[k]);
    }
  }
}

void build_protected_amount(double amount, int decimals, int width, char text[kFormTextSize]) {
  char figures[kFormTextSize];
  format_to_buffer(figures, "%-*.*lf", kProtectedFigures, decimals, amount);
  // The figures come padded on the right to 13 characters; those spaces must go before n is used
  // to right-align.
  size_t n = std::strlen(figures);
  while (n > 0 && figures[n - 1] == ' ') figures[--n] = '\0';
  // The 6 is the length of "$*****". At width 20, "1234.50" has 7 characters, so 7 spaces go in
  // front.
  int spaces = std::max(usable_width(width) - static_cast<int>(n) - 6, 0);
  format_to_buffer(text, kFormTextSize, "%*r$*****%s", spaces, ' ', figures);
}

void build_deposit_note(double amount, int decimals, char text[kFormTextSize]) {
  text[0] = '\0';
  if (amount == 0) return;
  char figures[kFormTextSize];
  format_amount(amount, kDepositWidth, decimals, figures, sizeof figures);
  format_to_buffer(text, kFormTextSize, "Dir.Dep. %s", figures);
}

}  // namespace qx
