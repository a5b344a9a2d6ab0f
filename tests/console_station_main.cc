// A station for the signal tests: starts the console (raw mode, signal handlers), says
// "ready" and waits for keys until a signal or the end of its input ends it through
// the fatal exit.
#include "services/environment.h"
#include "services/service_internal.h"

int main() {
  qx::console_start_up();
  qx::service_print("ready\n");
  for (;;) qx::service_wait_for_key();
}
