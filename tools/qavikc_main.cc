// QAVIKC.EXE, the launcher (tools/launcher.h).
#include "tools/launcher.h"

int main(int argc, char** argv) { return qx::launch_executable(argc, argv); }
