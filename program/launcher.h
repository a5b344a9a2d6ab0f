// The launcher QAVIKC.EXE: the small program through which one executable of the
// system hands over to another. It is started as
//   QAVIKC.EXE EXECUTABLE [OVERLAY]
// and replaces itself with EXECUTABLE, looked up as given (in the current directory
// when it names no directory) and then in the directory named by APROGS, passing
// OVERLAY as the executable's first argument.
#ifndef QX_PROGRAM_LAUNCHER_H_
#define QX_PROGRAM_LAUNCHER_H_

namespace qx {

// Replaces the process with the executable that argv names. Returns only when it
// could not be started: the message is on standard error and the result is the exit
// code (1 not startable, 2 wrong arguments). It never starts itself.
int launch_executable(int argc, const char* const argv[]);

}  // namespace qx

#endif  // QX_PROGRAM_LAUNCHER_H_
