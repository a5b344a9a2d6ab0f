// Showing any product file as readable text: its header, its records, and for data
// files their fields by number and name. The kind of file comes from its name
// (UTCONFIG.DAT, QXPY01FR.DAT, QXPY0113.DAT ...) unless one is asked for. A file that
// is shorter than its header says, or not a whole number of records, is reported as
// truncated and shown as far as it goes; a file of a name this system does not use is
// reported as foreign and shown as raw bytes.
#ifndef QX_QXKIT_KIT_DUMP_H_
#define QX_QXKIT_KIT_DUMP_H_

#include <cstdint>
#include <string>
#include <vector>

#include "qxkit/kit_compile.h"

namespace qx::kit {

struct DumpOptions {
  // The data dictionary for data and index files; empty: the "<m><c>FR.DAT" beside the
  // file, then in the folder named by AUSER.
  std::string dictionary;
  // Field names, when the kit sources were found; may be null.
  const Kit* kit = nullptr;
  // config, applications, paths, messages, help, screens, layouts, dictionary,
  // company, data, index, journal; empty: from the name.
  std::string kind;
  // Show every free record instead of runs of them.
  bool all = false;
};

// The kinds dump_file knows, for --help.
extern const char* const kDumpKinds;

// False when the file cannot be read at all (error set).
bool dump_file(const std::string& path, const DumpOptions& options, std::string* out,
               std::string* error);
// The same for bytes already read; `path` gives the name (and the folder in which a
// data file's dictionary is looked for).
std::string dump_bytes(const std::string& path, const std::vector<uint8_t>& bytes,
                       const DumpOptions& options);

}  // namespace qx::kit

#endif  // QX_QXKIT_KIT_DUMP_H_
