#include "printout/whole_file.h"

#include <cerrno>

namespace qx {
namespace {

// Errors of a create that lie with the folder rather than the file.
bool folder_error(int error) {
  return error == EACCES || error == EPERM || error == EROFS || error == ENOENT ||
         error == ENOTDIR;
}

}  // namespace

std::string folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

DrawOutcome WholeFile::open() {
  // A link planted under the temporary name is not followed.
  int fd = platform().open_file(temporary().c_str(),
                                kOpenWrite | kOpenCreate | kOpenTruncate | kOpenNoFollow);
  if (fd < 0) {
    return file_failure(-fd, folder_error(-fd) ? folder_of(path_) : temporary());
  }
  fd_ = fd;
  return {};
}

DrawOutcome WholeFile::commit() {
  Platform& p = platform();
  int r = p.sync_file(fd_);
  int closed = p.close_file(fd_);
  fd_ = -1;
  if (r == 0) r = closed;
  if (r == 0) {
    r = replace_ == Replace::kNever ? p.rename_new(temporary().c_str(), path_.c_str())
                                    : p.rename_file(temporary().c_str(), path_.c_str());
  }
  if (r == 0) return {};
  p.remove_file(temporary().c_str());
  return file_failure(-r, path_);
}

void WholeFile::abandon() {
  if (fd_ < 0) return;
  platform().close_file(fd_);
  fd_ = -1;
  platform().remove_file(temporary().c_str());
}

}  // namespace qx
