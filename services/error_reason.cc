/*
 * Turns an errno into a short phrase by searching a constant table from the top and formats the
 * result into the caller's buffer.
 */
#include "services/error_reason.h"

#include <cerrno>

#include "base/format.h"

namespace qx {
namespace {

struct Reason {
  int err;
  const char* text;
};

// The search stops at the first row that matches, so a second row for the same errno would never
// be reached; otherwise the order is free.
constexpr Reason kReasons[] = {
    {ENOSPC, "disk full"},
    {EDQUOT, "disk quota used up"},
    {EFBIG, "file too large"},
    {EPIPE, "spooler stopped reading"},
    {EIO, "input/output error"},
    {ENXIO, "device not ready"},
    {ENODEV, "no such device"},
    {ENOENT, "not found"},
    {ENOTDIR, "a folder in the path is missing"},
    {EISDIR, "is a folder"},
    {ENAMETOOLONG, "name too long"},
    {EACCES, "access denied"},
    {EPERM, "not permitted"},
    {EROFS, "read-only file system"},
    {EAGAIN, "in use by another station"},
    {EBUSY, "device busy"},
    {EMFILE, "too many open files"},
    {ENFILE, "too many open files"},
    {EBADF, "not open"},
    {EINVAL, "setting not valid"},
};

}  // namespace

const char* error_reason(int err, char* out, size_t size) {
  for (const Reason& r : kReasons) {
    if (r.err == err) {
      format_to_buffer(out, size, "%s", r.text);
      return out;
    }
  }
  // Reached when no row matches, which includes 0: that gives "system error 0".
  format_to_buffer(out, size, "system error %d", err);
  return out;
}

}  // namespace qx
