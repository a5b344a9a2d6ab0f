// The program start-up: what every program entry runs after it has set its title,
// module code, version and program number. It establishes who and where the user is:
// the station record of the console from UTCONFIG.DAT (once per executable; it puts the
// console in full-screen mode), the message cache, the working date, the company the
// console works in for the module (services/applications_table.h), the user's
// authorization for the program and the company descriptor (services/company_file.h).
//
// UTCONFIG.DAT (in AUSER): 810-byte records; record n + 1 is the station record of
// console n (services/station_record.h), records 33 on those of the printers.
#ifndef QX_PROGRAM_PROGRAM_START_UP_H_
#define QX_PROGRAM_PROGRAM_START_UP_H_

#include <cstdint>

#include "base/status.h"
#include "services/applications_table.h"
#include "services/company_file.h"

namespace qx {

inline constexpr int kAuthorizationCodeLimit = 5;  // characters typed at the prompt

// Runs the whole start-up. Chains away (does not return) when the station is not set
// up or the user is not authorized for the program.
void program_start_up();

// Loads the console's station record and sets the console up for it, once per
// executable (nothing happens in full-screen mode). While another station holds
// UTCONFIG.DAT locked it waits, until the file opens or the user presses Q (the fatal
// exit). A missing file or an unreadable or undefined station hands over to Utility
// Program 2 (station set-up); another failure shows message 50 and returns in line
// mode.
void load_station_record();

// Names Utility Program 2 as the next program (after message 50 with `status` when it
// is not 0) and ends the program.
[[noreturn]] void run_utility_program_2(Status status);

// Takes today's date into the station's working date and last-update date, written
// back to UTCONFIG.DAT under an exclusive open; unless `forced`, nothing is done when
// today is the last-update date already. Failures show message 136.
void set_working_date(bool forced);

// Asks for the authorization code of program (or function 100 to 104) `number` of the
// module for the company, when the company file gives it one. 0 lets the program go
// on, 22 is a wrong code (or a number above 104), 66 a missing company file, any other
// value the status of a failing open or read.
Status authorization(const char* module, const char* company, int16_t number);

// The sub-number as text ("02"), set by the start-up.
const char* sub_number_text();

// Forgets that the message cache was filled and clears the descriptor (tests only).
void reset_start_up_for_testing();

}  // namespace qx

#endif  // QX_PROGRAM_PROGRAM_START_UP_H_
