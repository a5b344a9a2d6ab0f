// QAVIKC.EXE, the launcher (program/launcher.h).
#include "program/launcher.h"

int main(int argc, char** argv) { return qx::launch_executable(argc, argv); }
