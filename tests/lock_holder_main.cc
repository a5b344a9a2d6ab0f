// A second station for tests: opens a file through the service dispatcher, optionally
// locks a record, says "ready" and holds everything until its input closes.
//   lock_holder FILE MODE [RECORD LENGTH]
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "services/services.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  char name[256];
  std::snprintf(name, sizeof name, "%s", argv[1]);
  int16_t handle = -1;
  qx::Status s = qx::svc_open_file(name, static_cast<int16_t>(std::atoi(argv[2])), &handle);
  if (s != qx::kOk) {
    std::printf("open failed %d\n", s);
    return 1;
  }
  if (argc >= 5) {
    s = qx::svc_lock_record(std::atoi(argv[3]), std::atoi(argv[4]), handle);
    if (s != qx::kOk) {
      std::printf("lock failed %d\n", s);
      return 1;
    }
  }
  std::printf("ready\n");
  std::fflush(stdout);
  char buf[64];
  while (std::fgets(buf, sizeof buf, stdin)) {
  }
  return 0;
}
