// The posting journal of post sick/vacation ("<m><c>SV.DAT") as text: its header, each
// run with its kind, start, console, state and choices, and each employee it posted
// with the hours before and after.
#ifndef QX_TOOLS_KIT_DUMP_JOURNAL_H_
#define QX_TOOLS_KIT_DUMP_JOURNAL_H_

#include <cstdint>
#include <string>
#include <vector>

namespace qx::kit {

// The lines of the journal whose bytes are `bytes`; `shown_path` names it in the first.
std::string dump_journal(const std::string& shown_path, const std::vector<uint8_t>& bytes);

}  // namespace qx::kit

#endif  // QX_TOOLS_KIT_DUMP_JOURNAL_H_
