// Whether an index file agrees with its data file: the tree is sound (data/index_verify.h)
// and it holds exactly the key of every record in use, as build_key makes it. The tools
// read every index through after writing a company with it.
#ifndef QX_TOOLS_INDEX_AGREEMENT_H_
#define QX_TOOLS_INDEX_AGREEMENT_H_

#include <string>
#include <vector>

#include "tools/company_session.h"

namespace qx::kit {

// The problems of index `index_file` over `data_file`, both open in the session; empty
// when they agree.
std::vector<std::string> index_disagreements(const CompanySession& s, int data_file,
                                             int index_file);

// Every index of every open data file, as "QXPY0102.DAT: problem" lines.
std::vector<std::string> check_open_indexes(const CompanySession& s);

}  // namespace qx::kit

#endif  // QX_TOOLS_INDEX_AGREEMENT_H_
