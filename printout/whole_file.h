// A file written whole or not at all: its bytes go to a temporary file beside it
// (NAME.tmp), which takes the name NAME only once every byte is written and on the
// disk. A file that fails half-way leaves nothing under NAME, and its temporary file
// is taken away.
#ifndef QX_PRINTOUT_WHOLE_FILE_H_
#define QX_PRINTOUT_WHOLE_FILE_H_

#include <string>
#include <utility>

#include "platform/platform.h"
#include "printout/draw_outcome.h"

namespace qx {

enum class Replace { kNever, kAllowed };

class WholeFile {
 public:
  // With Replace::kNever a file already called `path` is never replaced: commit()
  // fails with EEXIST instead.
  WholeFile(std::string path, Replace replace) : path_(std::move(path)), replace_(replace) {}
  ~WholeFile() { abandon(); }
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;

  // Makes the temporary file. A folder that cannot be written in is named as such.
  DrawOutcome open();
  // The temporary file's descriptor, for the writes; -1 before open().
  int fd() const { return fd_; }
  // Puts the bytes on the disk and gives them the file's name.
  DrawOutcome commit();
  // Closes and removes the temporary file (nothing once committed).
  void abandon();

  const std::string& path() const { return path_; }
  // The temporary file of a WholeFile of `path`.
  static std::string temporary_of(const std::string& path) { return path + ".tmp"; }

 private:
  std::string temporary() const { return temporary_of(path_); }

  std::string path_;
  Replace replace_;
  int fd_ = -1;
};

// The folder part of `path` ("dir/" of "dir/a.pdf", "./" of "a.pdf").
std::string folder_of(const std::string& path);

}  // namespace qx

#endif  // QX_PRINTOUT_WHOLE_FILE_H_
