// The ways out of an executable other than the launcher: the fatal exit, which every
// unrecoverable condition and every handled signal ends in, the out-of-memory exit,
// and the console shut-down that both use.
#ifndef QX_SERVICES_FATAL_EXIT_H_
#define QX_SERVICES_FATAL_EXIT_H_

#include <cstdint>

namespace qx {

// Exit codes of the executable. An unrecoverable condition ends with 1, so that a
// script or a supervisor can tell it from the clerk's Quit (0); the old system gave 0
// to both, and this is changed on purpose. A handled signal ends with 255.
inline constexpr int kQuitExitCode = 0;
inline constexpr int kFatalExitCode = 1;
inline constexpr int kSignalExitCode = 255;

// Signal number 0 is an ordinary fatal end (exit code 1); any other number prints the
// signal line and ends with exit code 255. Locks are released, the printer and files
// closed and the terminal given back in its original mode.
[[noreturn]] void fatal_exit(int16_t signal_number);
// The clerk's Quit out of the system (the abort prompt's Quit, a menu's Quit): the
// steps of the fatal exit, with exit code 0.
[[noreturn]] void quit_exit();
// A step of a layer above that the fatal exit runs first, while the files are still
// open: the report layer writes out what the print file's buffer holds. One step; a
// later call replaces it.
void set_exit_step(void (*step)());

// Reports that `size` bytes could not be had at `location` (on row 23 in full-screen
// mode, as a line otherwise) and takes the fatal exit.
[[noreturn]] void out_of_memory_exit(int16_t location, uint16_t size);
// "Allocation Error." for the release of a block that is not allocated.
[[noreturn]] void fatal_allocation_error(uint32_t data_offset);
// Frees the window buffers, clears the console-initialised flag and leaves full-screen
// mode on a directly driven screen. Returns 0.
int16_t console_shut_down();

}  // namespace qx

#endif  // QX_SERVICES_FATAL_EXIT_H_
