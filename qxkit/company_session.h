// A tool's work on the company files of an installation through the system's own record
// layer (open_company_files, record_op, put_field), so that every index is kept by the
// index code itself, exactly as the stations keep it.
//
// The process takes the installation's folders as AUSER, AFILES and APROGS and, when
// the path table holds relative entries, the installation folder as its working
// directory (they then resolve as they do for stations started there), the program
// context of the module and the company, and holds messages back (the message-line
// flag): a failure comes back as a status, never as a window that waits for a key.
//
// The installed dictionary is read first, so that only files it describes are opened;
// they are opened as optional files, so a file that cannot be opened comes back here
// instead of leaving for the module menu.
#ifndef QX_QXKIT_COMPANY_SESSION_H_
#define QX_QXKIT_COMPANY_SESSION_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/status.h"
#include "data/record_file.h"
#include "qxkit/change_journal.h"

namespace qx::kit {

// A file as the installed dictionary describes it.
struct InstalledFile {
  int number = 0;
  uint16_t record_length = 0;
  char kind = 0;
  uint8_t path_index = 0;
  std::vector<int> indexes;  // the index files of its key slots
  std::string path;          // its name, with the path-table directory in front
};

class CompanySession {
 public:
  CompanySession() = default;
  ~CompanySession();
  CompanySession(const CompanySession&) = delete;
  CompanySession& operator=(const CompanySession&) = delete;

  // Takes the installation in `folder` (module and company as the kit names them).
  // False with *why set when the folder holds no installation or its dictionary or path
  // table cannot be read.
  bool begin(const std::string& folder, const std::string& module, const std::string& company,
             std::string* why);

  const std::string& folder() const { return folder_; }  // absolute, ending with '/'
  const std::string& module() const { return module_; }
  const std::string& company() const { return company_; }
  // The file of the installed dictionary, or null.
  const InstalledFile* file(int number) const;

  // Opens the files (ascending numbers) for reading and writing, shared. False with
  // *why set when one is not in the dictionary or cannot be opened; nothing stays open.
  bool open(const std::vector<int>& numbers, std::string* why);
  // The handle of an open file, or -1.
  int16_t handle(int number) const;
  // Closes every open file and gives back the system heap.
  void close();

  // The header of an open file.
  bool header(int number, FileHeader* h, std::string* why) const;

  // Keeps the bytes of the files (closed or open) so that restore() can put them back.
  bool keep(const std::vector<int>& numbers, std::string* why);
  // The kept files with their paths, for a change's journal.
  std::vector<SavedFile> kept_files() const;
  // Closes the files and writes the kept bytes back in place. False with *why set when
  // a file could not be written back.
  bool restore(std::string* why);

 private:
  std::string folder_;
  std::string module_;
  std::string company_;
  std::map<int, InstalledFile> files_;
  std::map<int, int16_t> handles_;
  std::map<int, std::vector<uint8_t>> kept_;
};

// "the record layer answered status N" with the file, for messages.
std::string status_text(Status st, const std::string& what);

}  // namespace qx::kit

#endif  // QX_QXKIT_COMPANY_SESSION_H_
