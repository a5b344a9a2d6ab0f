// qxkit index: checks index files against their data files and rebuilds them.
//   qxkit index check INDEX-FILE...
//   qxkit index rebuild INDEX-FILE...
// The files are found as the stations find them: the data dictionary and the path
// table of the folder that AUSER names.
#ifndef QX_QXKIT_QXKIT_INDEX_H_
#define QX_QXKIT_QXKIT_INDEX_H_

#include <string>
#include <vector>

namespace qx {

// Runs "index" with its arguments (args[0] is "index"); what it prints goes to out
// and err. Returns 0 when every index is sound (or rebuilt), 1 when one is not, 2 for
// wrong usage.
int run_index_command(const std::vector<std::string>& args, std::string* out, std::string* err);

}  // namespace qx

#endif  // QX_QXKIT_QXKIT_INDEX_H_
