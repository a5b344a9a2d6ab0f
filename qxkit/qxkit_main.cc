// qxkit: the installation kit's utility command (see qxkit/qxkit_cli.h).
#include <string>
#include <vector>

#include "platform/platform.h"
#include "qxkit/qxkit_cli.h"

// argv + 1 drops the program name. Both texts are written only after the command has ended, and
// its return value becomes the exit code.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string out;
  std::string err;
  int code = qx::kit::run_qxkit(args, &out, &err);
  qx::Platform& p = qx::platform();
  if (!out.empty()) p.write_console(out.data(), out.size());
  if (!err.empty()) p.write_error(err.data(), err.size());
  return code;
}
