// The texts of a check form that the check run builds itself, each to the width of the
// layout's item that prints it (at most 80 characters; a width too small for the
// padding leaves it out, never the figures): the stub lines, the protected amount and
// the direct-deposit note.
#ifndef QX_PAYROLL_CHECKS_STUB_TEXTS_H_
#define QX_PAYROLL_CHECKS_STUB_TEXTS_H_

#include <cstdint>

#include "payroll/checks/stub_table.h"

namespace qx {

inline constexpr int kFormTextSize = 81;  // 80 characters and the NUL
inline constexpr int kFormTextLimit = kFormTextSize - 1;

struct StubFormat {
  int decimals = 2;            // control field 29: amounts
  int rate_decimals = 2;       // control field 18: rates
  bool hours_minutes = false;  // control field 26
  bool clock = false;          // control field 27: hours shown as hours:minutes
};

// The twelve stub lines (texts[1] to texts[12]; texts[0] is not used) from the earnings
// stub, each line k `widths[k]` wide: a row's line holds its name and its amount in
// the last 10 characters ("Other Pay" on line 12); an hours line two spaces, the hours
// in 9 characters, " @" or " /" and the rate or amount in 10. Lines the stub does not
// use are empty.
void build_stub_texts(const EarningsStub& stub, const uint8_t widths[kStubLines + 1],
                      const StubFormat& format, char texts[kStubLines + 1][kFormTextSize]);

// "$*****" and the amount with the decimals, right-aligned in the width.
void build_protected_amount(double amount, int decimals, int width, char text[kFormTextSize]);

// "Dir.Dep. " and the amount in 12 characters; empty for an amount of 0.
void build_deposit_note(double amount, int decimals, char text[kFormTextSize]);

}  // namespace qx

#endif  // QX_PAYROLL_CHECKS_STUB_TEXTS_H_
