#include "sort/sort_program.h"

#include <cstring>

#include "data/chaining.h"
#include "services/fatal_exit.h"
#include "services/next_program.h"
#include "sort/sort_progress.h"
#include "sort/sort_utility.h"

namespace qx {

int16_t sort00_entry() {
  SortOutcome outcome = run_sort_requests();
  set_next_program_name(outcome.chain);
  if (outcome.completed && outcome.chain[0] != '\0') {
    clear_sort_line();
    if (outcome.chain[0] == 'P') {
      char reference[kSortNameSize];
      std::memcpy(reference, outcome.chain, sizeof reference);
      chain_to_program(reference);
    }
    end_program();
  }
  // A sort that failed (its message shown) is a fatal end; one with nowhere to go back
  // to has done its work.
  if (outcome.completed) quit_exit();
  fatal_exit(0);
}

}  // namespace qx
