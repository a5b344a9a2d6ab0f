// The calendar of day numbers and its two-century date texts.
//
// Day 1 is 01/01/00 (January 1, 1900); the numbers run without a gap through 12/31/99
// (day 36525) and 01.01.00 (day 36526) to 12.31.99 (day 73049). The separator tells the
// century: "/" for 1900 to 1999, "." for 2000 to 2099. In the 1900s every year
// divisible by 4 is a leap year, 1900 included; in the 2000s the same except 2000
// (year 00 with "."), which has 365 days. Stored dates rely on this numbering.
// "00/00/00" is the empty or invalid date, day 0.
#ifndef QX_VALUES_CALENDAR_H_
#define QX_VALUES_CALENDAR_H_

#include <cstdint>

namespace qx {

inline constexpr int32_t kFirstDayOf2000 = 36526;
inline constexpr int32_t kLastDay = 73049;
inline constexpr int kDateTextSize = 9;  // eight characters and the terminator
inline constexpr char kEmptyDate[] = "00/00/00";
// The calendar's last day, day 73049: the default last date of the report and check-run
// dialogues (31 December 1999, "12/31/99", would leave out every date since 2000).
inline constexpr char kLastDateText[] = "12.31.99";

// Whether year yy (0..99) of the century that `separator` names is a leap year.
bool leap_year(int yy, char separator);
// Days of month m (1..12) in year yy of that century; 0 for a month outside 1..12.
int month_length(int m, int yy, char separator);

// The day number of "MM?DD?YY", the separator at position 2 ("." the 2000s, anything
// else the 1900s). The text is not checked: an invalid date gives the number of a
// neighbouring day; "00/00/00" gives 0.
int32_t parse_date(const char* text);

// The date text of day n into out: numbers above 73049 count as 73049, 0 and below
// give "00/00/00".
void format_date_text(int32_t n, char out[kDateTextSize]);
// The same in a static text that the next call overwrites.
const char* format_date(int32_t n);

// "%02d%c%02d%c%02d" of month, separator, day, separator, year into out when the
// month and the day exist in that year (February of year 00 with "." has 28 days);
// "00/00/00" otherwise. Returns whether the date was valid.
bool write_valid_date(int m, int d, int yy, char separator, char out[kDateTextSize]);

}  // namespace qx

#endif  // QX_VALUES_CALENDAR_H_
