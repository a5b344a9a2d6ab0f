// UTIL0002.EXE, Utility Program 2 (the station set-up): a stand-in for a program outside check
// processing (standins/standin_programs.h). Started by the launcher with an overlay name.
#include "standins/standin_programs.h"

int main(int argc, char** argv) {
  qx::executable_entry(argc, argv, qx::utility_programs(), qx::kUtilityExecutableName);
}
