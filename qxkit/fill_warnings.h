// The warning that qxkit sample and qxkit import give for a file of the company that
// they leave more than nine tenths full: the next adds would soon meet message 31, and
// `qxkit resize` enlarges it before they do.
#ifndef QX_QXKIT_FILL_WARNINGS_H_
#define QX_QXKIT_FILL_WARNINGS_H_

#include <string>

namespace qx::kit {

// One line "warning: ..." for each payroll data file and index of the company of the
// installation in `folder` whose records (nodes) in use are more than nine tenths of
// its capacity, with the resize that doubles it; empty when there is none or the files
// cannot be read (the command that wrote them has said so).
std::string fill_warnings(const std::string& folder, const std::string& module,
                          const std::string& company);

}  // namespace qx::kit

#endif  // QX_QXKIT_FILL_WARNINGS_H_
