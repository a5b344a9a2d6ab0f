// The user's keys while a report prints: "!" twice in a row lets the report run to its
// end without interruption; "S" stops it with the stop dialogue (continue, abort the
// print or go to the module menu). Other keys are dropped.
#ifndef QX_REPORT_PRINT_KEYS_H_
#define QX_REPORT_PRINT_KEYS_H_

namespace qx {

inline constexpr char kStopPrompt[] = "\rSelect- Continue,Abort Print,Module Menu:%c\b";

// Reads the keys typed since the last line, while the key check is on. Aborting the
// print or leaving for the module menu chains away and does not return.
void check_print_keys();

}  // namespace qx

#endif  // QX_REPORT_PRINT_KEYS_H_
