// What the test support's child processes share: the clock their deadlines are kept
// on, the argument vector they are started with, and the wait for their end.
#ifndef QX_TESTS_SUPPORT_PROCESS_WAIT_H_
#define QX_TESTS_SUPPORT_PROCESS_WAIT_H_

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qx::testing {

// Milliseconds on the monotonic clock.
int64_t monotonic_ms();

// `program` and `args` as an exec argument vector, ended by a null pointer; it points
// into the strings, which must outlive it.
std::vector<char*> exec_arguments(const std::string& program, const std::vector<std::string>& args);

// Waits up to timeout_ms for child `pid` to end, calling `between` between its looks:
// the child's exit status, or 128 + the signal that ended it. After the timeout, or
// when the child cannot be waited for, it is killed and reaped and the result is -1.
int wait_for_child(pid_t pid, int timeout_ms, const std::function<void()>& between);

}  // namespace qx::testing

#endif  // QX_TESTS_SUPPORT_PROCESS_WAIT_H_
