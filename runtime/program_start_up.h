// The program start-up: what every program entry runs after it has set its title,
// module code, version and program number. It establishes who and where the user is:
// the station record of the console from UTCONFIG.DAT (once per executable; it puts the
// console in full-screen mode), the message cache, the working date, the company the
// console works in for the module (UTAPPLTB.DAT), the user's authorization for the
// program and the company descriptor (the company file, runtime/company_file.h).
//
// UTCONFIG.DAT (in AUSER): 810-byte records; record n + 1 is the station record of
// console n (runtime/station_record.h), records 33 on those of the printers.
//
// UTAPPLTB.DAT (in AUSER): a record file (16-byte header, the fourth number the last
// record); record i (from 1) is 128 bytes at 128 x i:
//   0        module code, NUL-terminated (5 bytes)
//   5 + 3c   company code (2 characters and NUL) of console c (0 to 31)
//   101      (not used here, 27 bytes)
#ifndef QX_RUNTIME_PROGRAM_START_UP_H_
#define QX_RUNTIME_PROGRAM_START_UP_H_

#include <cstdint>

#include "runtime/status.h"

namespace qx {

inline constexpr int kApplicationRecordSize = 128;
inline constexpr int kAuthorizationCodeLimit = 5;  // characters typed at the prompt
inline constexpr int16_t kWrongAuthorization = 22;
inline constexpr Status kNoCompany = -1;  // company for console: no entry for the module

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

// The company code (2 characters and NUL, written to `company`) that this console
// works in for `module`, from UTAPPLTB.DAT. Returns 0, kNoCompany when the file or the
// module's entry is missing, or the failing status; failures show their message at
// location 91 and leave `company` as it was.
Status company_for_console(const char* module, char* company);

// Asks for the authorization code of program (or function 100 to 104) `number` of the
// module for the company, when the company file gives it one. 0 lets the program go
// on, 22 is a wrong code (or a number above 104), 66 a missing company file, any other
// value the status of a failing open or read.
Status authorization(const char* module, const char* company, int16_t number);

// Fills the company descriptor (record 0 of the company file; a fixed one for the
// utility module; empty for company "00"). Returns 0 or the failing status.
Status load_company_descriptor(const char* module, const char* company);

// The company descriptor of the running program: 216 bytes (runtime/company_file.h).
uint8_t* company_descriptor();
// The company name of the descriptor, NUL-terminated within it.
const char* company_name();

// The sub-number as text ("02"), set by the start-up.
const char* sub_number_text();

// Forgets that the message cache was filled and clears the descriptor (tests only).
void reset_start_up_for_testing();

}  // namespace qx

#endif  // QX_RUNTIME_PROGRAM_START_UP_H_
