// The launcher QAVIKC.EXE: the small program through which one executable of the
// system hands over to another. It is started as
//   QAVIKC.EXE EXECUTABLE [OVERLAY]
// and replaces itself with EXECUTABLE, looked up as given (in the current directory
// when it names no directory) and then in the directory named by APROGS, passing
// OVERLAY as the executable's first argument. When it cannot be started, the launcher
// says why on the terminal, waits for a key and starts the menu of OVERLAY's module
// instead (QXPY0002.EXE with QXPY0002.OVR for a program of QXPY), or the product menu
// (QAVIK.EXE with QAVIK.OVR) when that is the menu that failed, the overlay names the
// product's own module, or the module's menu does not start either.
#ifndef QX_PROGRAM_LAUNCHER_H_
#define QX_PROGRAM_LAUNCHER_H_

namespace qx {

// Replaces the process with the executable that argv names, or with a menu when it
// cannot be started. Returns only when nothing could be started (or the terminal went
// away before the key): the messages are on standard error and the result is the exit
// code (1 not startable, 2 wrong arguments). It never starts itself.
int launch_executable(int argc, const char* const argv[]);

}  // namespace qx

#endif  // QX_PROGRAM_LAUNCHER_H_
