// Hours in their two forms: decimal hours (7.5 is seven and a half hours) and
// hours.minutes (7.30 is seven hours thirty minutes: the fraction is a count of minutes
// divided by 100). The payroll control record's hours flag says which form a company
// keeps.
#ifndef QX_VALUES_HOURS_H_
#define QX_VALUES_HOURS_H_

#include <cstddef>

namespace qx {

// hours.minutes to decimal hours, unrounded: 7.30 gives 7.5.
double to_decimal_hours(double hours_minutes);
// The same rounded to 4 decimals (half away from zero).
double to_decimal_hours_rounded(double hours_minutes);
// Decimal hours to hours.minutes, rounded to 2 decimals: 7.5 gives 7.30.
double to_hours_minutes(double hours);

// a + b. With the minutes flag both are hours.minutes and so is the sum (7.45 + 0.30
// is 8.15), taken through unrounded decimal hours; without it the sum of decimal hours
// rounded to 4 decimals.
double add_hours(double a, double b, bool minutes);
// The same, taken through decimal hours rounded to 4 decimals.
double add_hours_rounded(double a, double b, bool minutes);

// Hours as text, in three forms. h is hours.minutes when `minutes` is set, decimal
// hours otherwise. With `clock` the text is hours and minutes, without it decimal hours
// with 4 decimals. Each writes into dest (capacity bytes, zero-terminated, cut to fit)
// and returns the length.
//
// Register form: no sign column (a negative value shows its negative hours and
// minutes); the clock text is "HH:MM", 60 rounded minutes carrying into the hours; the
// decimal text is right-aligned in the width.
int format_register_hours(char* dest, size_t capacity, double h, bool minutes, bool clock,
                          int width);
// Report form: a sign column after the decimal text; the clock text has the hours
// right-aligned in width - 4 and no sign. Minutes are rounded to whole minutes only for
// decimal hours.
int format_report_hours(char* dest, size_t capacity, double h, bool minutes, bool clock, int width);
// Check form: a sign column after either text; the clock text has the hours
// right-aligned in width - 4. A rounded 60 stays the minutes ("7:60").
int format_check_hours(char* dest, size_t capacity, double h, bool minutes, bool clock, int width);

}  // namespace qx

#endif  // QX_VALUES_HOURS_H_
