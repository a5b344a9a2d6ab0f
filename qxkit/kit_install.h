// Installing a compiled kit into a folder: the AUSER, APROGS and AFILES directories,
// the configuration files, the dictionary, the empty data files and indexes, the screen
// map, the layouts, the messages and the help files.
//
//   DIR/AUSER/   UTCONFIG.DAT UTAPPLTB.DAT UTPATHTB.DAT <m><c>DS.DAT <m><c>FR.DAT
//                <m><c>PL.DAT, and the data files unless paths.kit puts them elsewhere
//   DIR/AFILES/  <m>SCFM.DAT <m>00PL.DAT UTMESSAG.DAT UTILHELP.DAT <m>HELP.DAT
//   DIR/APROGS/  the programs (installed by the build)
// Path-table entries are written from paths.kit with {DIR}, {AUSER}, {AFILES} and
// {APROGS} replaced by the absolute folders (each ending with '/'), or, with
// `relative`, by folders relative to DIR, for stations that run in DIR.
//
// Every file is first written beside its place under a temporary name and synced; only
// when all are written are they renamed into place, so a failure leaves the folder as
// it was.
//
// The modes are set whatever the umask: nothing for others; the owner and the group of
// the installation read and write the company's files (AUSER, its work folder, the
// data folders) and only read AFILES and APROGS, which the stations never write. The
// folders are set-group-ID, so the files that stations make in them later (work files,
// print files) take the installation's group too. The installation folder itself gets
// its mode when the install makes it; one that exists keeps the mode it has.
#ifndef QX_QXKIT_KIT_INSTALL_H_
#define QX_QXKIT_KIT_INSTALL_H_

#include <cstdint>
#include <string>
#include <vector>

#include "qxkit/kit_compile.h"

namespace qx::kit {

inline constexpr int kMaxPathEntry = 51;  // characters of a path-table entry

inline constexpr int kSharedFolderMode = 02770;  // the group reads, writes and enters
inline constexpr int kReadFolderMode = 02750;    // the group reads and enters
inline constexpr int kSharedFileMode = 0660;
inline constexpr int kReadFileMode = 0640;

struct PlannedFile {
  std::string path;
  std::vector<uint8_t> bytes;
  int mode = kSharedFileMode;
  // After the bytes: this many free records (every byte 0xFF) of record_length bytes,
  // written without being held in memory.
  int64_t free_records = 0;
  int record_length = 0;
};

struct PlannedFolder {
  std::string path;  // ending with '/'
  int mode = 0;      // 0: made as the umask gives it, its mode left alone
};

struct InstallPlan {
  std::string folder;                      // absolute, ending with '/'
  std::vector<PlannedFolder> directories;  // to create, parents first
  std::vector<PlannedFile> files;
  std::vector<std::string> path_entries;  // as written into UTPATHTB.DAT
};

// The folder made absolute and ending with '/'.
bool absolute_folder(const std::string& folder, std::string* out, std::string* error);

bool plan_installation(const Kit& kit, const std::string& folder, bool relative, InstallPlan* plan,
                       std::string* error);

// The first planned file that exists already, or empty.
std::string existing_installation(const InstallPlan& plan);

// Writes the plan. Refuses a folder that holds an installation unless `replace`.
bool write_installation(const InstallPlan& plan, bool replace, std::string* error);

}  // namespace qx::kit

#endif  // QX_QXKIT_KIT_INSTALL_H_
