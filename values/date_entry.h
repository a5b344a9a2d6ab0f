// Date entry: a typed date completed from today's date text, and today's date text
// itself, the station's working date in the two-century form.
#ifndef QX_VALUES_DATE_ENTRY_H_
#define QX_VALUES_DATE_ENTRY_H_

#include <cstdint>

namespace qx {

// Completes the typed text in place. "." stands for today; 4 characters are MMDD and
// 6 MMDDYY, both with today's separator; 5 are MM?DD and 8 MM?DD?YY, "." at position 2
// giving the 2000s. A missing year is today's. A valid date becomes "MM?DD?YY"; an
// invalid one, or any other length, becomes "00/00/00".
// REQUIRES: text has room for 9 bytes; today is a date text such as "07.04.26".
void complete_date(char* text, const char* today);

// Date entry on the shared scratch text with today's date text (todays_date_text).
// Returns 0; the caller tests the text for "00/00/00".
int16_t date_entry();

// The normal form of a date text, in place: the clock's text with the year counted
// from 1900 ("12/22/126") and the station's texts ("12/22/26", "12.22.26") become the
// two-century text ("12.22.26" for 2026, "12/22/99" for 1999); anything that is not a
// date of the calendar becomes "00/00/00".
// REQUIRES: text has room for 9 bytes.
void normalise_date_text(char* text);

// Today's date text: the station's working date (station record, offset 786)
// normalised, in a static text that the next call overwrites.
const char* todays_date_text();

}  // namespace qx

#endif  // QX_VALUES_DATE_ENTRY_H_
