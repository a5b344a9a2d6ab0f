// The environment check and the console start-up: what runs once per executable
// before the first program (OS type, directory variables, console number, signals).
#ifndef QX_SERVICES_ENVIRONMENT_H_
#define QX_SERVICES_ENVIRONMENT_H_

#include <cstdint>

namespace qx {

// Longest value of AUSER, APROGS or AFILES that the built names can hold.
inline constexpr int kDirectoryVariableLimit = 68;

// Runs once (the first service call runs it): OS type, handle 3 closed, highest
// printer, and the directory variables, each of which must name a usable directory or
// the executable ends with "Invalid Environment Variable": AUSER one that passes the
// directory test, APROGS and AFILES readable ones.
void environment_check();
bool environment_checked();

// First call: initialises the console (window table, console number from the platform
// or TERMNO, signal handlers) and returns the console number; later calls return it.
int16_t console_start_up();
int16_t console_number();

// One running station per console: the station holds a write lock on the byte
// kConsoleLockByte + console number of its station file "%sUTCONFIG.DAT" (AUSER) for
// its whole life, across the launcher's exec from executable to executable (far beyond
// the records, and beside the byte of the file's share modes, so that it hinders no
// open, read or write). When another station holds it, prints which console is in use
// and takes the fatal exit. Without a station file there is nothing to hold yet: the
// station is sent to Utility Program 2 by its start-up.
inline constexpr int64_t kConsoleLockByte = (int64_t{1} << 40) + 64;
void claim_console();

// 0 when a new file can be created (exclusively, never through a link) and deleted in
// the directory named by `prefix`, -1 otherwise.
int16_t directory_test(const char* prefix);
// True when the directory named by `prefix` ("" the current one) exists and its
// entries can be read.
bool readable_directory(const char* prefix);

// The value of an environment variable, or "" when it is not set.
const char* env_or_empty(const char* name);

// Forgets that the check and the start-up ran (tests only).
void reset_environment_for_testing();

}  // namespace qx

#endif  // QX_SERVICES_ENVIRONMENT_H_
