// qxkit station: sets consoles up from the kit's station definitions (stations.kit) in
// the UTCONFIG.DAT of an installation, leaving every other record as it is. The file is
// opened exclusively, as the working-date update opens it, so no station reads a record
// half written; a missing file is made whole from the kit (every console and printer).
#ifndef QX_QXKIT_KIT_STATION_H_
#define QX_QXKIT_KIT_STATION_H_

#include <string>
#include <vector>

#include "qxkit/kit_compile.h"

namespace qx::kit {

// The UTCONFIG.DAT of `folder`: FOLDER/AUSER/UTCONFIG.DAT when FOLDER holds an AUSER
// folder, otherwise FOLDER/UTCONFIG.DAT (FOLDER is the AUSER folder itself).
std::string station_file_of(const std::string& folder);

// Writes the kit's records of `consoles` (0 to 31) into the station file. *done says
// what was written. False with *why set when the file cannot be opened or written.
bool set_up_stations(const Kit& kit, const std::string& folder, const std::vector<int>& consoles,
                     std::string* done, std::string* why);

}  // namespace qx::kit

#endif  // QX_QXKIT_KIT_STATION_H_
