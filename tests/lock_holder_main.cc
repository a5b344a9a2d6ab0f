// A second station for tests: opens a file through the service dispatcher, optionally
// locks a record, or opens a printer; says "ready" and holds everything until its
// input closes.
//   lock_holder FILE MODE [RECORD LENGTH]
//   lock_holder --printer NUMBER
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "services/services.h"

namespace {

int hold_until_input_closes() {
  std::printf("ready\n");
  std::fflush(stdout);
  char buf[64];
  while (std::fgets(buf, sizeof buf, stdin)) {
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  if (std::strcmp(argv[1], "--printer") == 0) {
    qx::Status s = qx::svc_open_printer(static_cast<int16_t>(std::atoi(argv[2])));
    if (s != qx::kOk) {
      std::printf("open failed %d\n", int{s});
      return 1;
    }
    int r = hold_until_input_closes();
    qx::ignore_status(qx::svc_close_printer());
    return r;
  }
  char name[256];
  std::snprintf(name, sizeof name, "%s", argv[1]);
  int16_t handle = -1;
  qx::Status s = qx::svc_open_file(name, static_cast<int16_t>(std::atoi(argv[2])), &handle);
  if (s != qx::kOk) {
    std::printf("open failed %d\n", int{s});
    return 1;
  }
  if (argc >= 5) {
    s = qx::svc_lock_record(std::atoi(argv[3]), std::atoi(argv[4]), handle);
    if (s != qx::kOk) {
      std::printf("lock failed %d\n", int{s});
      return 1;
    }
  }
  return hold_until_input_closes();
}
