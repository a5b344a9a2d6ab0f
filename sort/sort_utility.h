// The sort utility SORT00: reads the console's sort request file, sorts the file of
// each specification in turn, deletes its files and says where to chain to.
//
//   1. the banner; the working memory (sort_memory.h)
//   2. the request file opened exclusively; temporary files 0, 1, 2 created
//   3. specification i = 0, 1, ... : the end of the request file, or a specification
//      of fewer than two records, ends the loop normally; a non-empty chain name is
//      remembered (the last one wins); the file to sort is opened exclusively, sorted
//      and closed
//   4. the files closed; the temporary files and the request file deleted
// A failure shows its message on the console and ends the loop the same way, but the
// utility then takes the fatal exit instead of chaining back (see sort_program.h).
#ifndef QX_SORT_SORT_UTILITY_H_
#define QX_SORT_SORT_UTILITY_H_

#include "sort/sort_memory.h"
#include "sort/sort_request.h"

namespace qx {

struct SortOutcome {
  bool completed = false;          // the loop ended normally
  char chain[kSortNameSize] = {};  // the remembered chain name, empty for none
};

// Steps 1 to 4 with the working memory of acquire_sort_memory.
SortOutcome run_sort_requests();
// Steps 2 to 4 with the given working memory.
SortOutcome run_sort_requests(SortMemory& memory);

}  // namespace qx

#endif  // QX_SORT_SORT_UTILITY_H_
