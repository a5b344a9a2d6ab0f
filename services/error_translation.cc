// The two error-translation tables of the service dispatcher and the classification
// of a failed service. The first table is keyed by the platform's errno, the second
// by the DOS error code of the last failed call, which stays 0 on this platform
// unless a service sets it.
#include <cerrno>

#include "base/format.h"
#include "platform/platform.h"
#include "services/service_internal.h"
#include "services/services.h"

namespace qx {
namespace {

struct Pair {
  int key;
  Status status;
};

struct Row {
  int16_t code;
  const Pair* pairs;  // ended by key -1
};

// Besides the classic pairs, the rows of the file services know the causes that this
// platform adds, each a status of its own: a link not followed (ELOOP), a read-only
// file system, a folder where a file is wanted, an operation the user's rights forbid
// (EPERM), a name longer than the system's path limits, and a quota used up, which is
// a full disk to the user who meets it.
constexpr Pair kOpenErrno[] = {{ENOENT, 1},
                               {EEXIST, 2},
                               {EACCES, 7},
                               {EMFILE, 13},
                               {ENOSPC, 4},
                               {EBADF, 7},
                               {EXDEV, 9},
                               {ELOOP, kLinkRefused},
                               {EROFS, kReadOnlyFileSystem},
                               {EISDIR, kIsAFolder},
                               {EPERM, kNoPermission},
                               {ENAMETOOLONG, kNameTooLong},
                               {-1, 0}};
// A close can be where a file system reports that the file's data did not fit (network
// and quota-bound file systems write back then): a full disk, as for a write.
constexpr Pair kCloseErrno[] = {{EBADF, 12}, {ENOSPC, 4}, {EDQUOT, 4}, {-1, 0}};
constexpr Pair kDeleteErrno[] = {{ENOENT, 1},
                                 {EACCES, 1},
                                 {ENOTDIR, 1},
                                 {EXDEV, 9},
                                 {EROFS, kReadOnlyFileSystem},
                                 {EISDIR, kIsAFolder},
                                 {EPERM, kNoPermission},
                                 {ENAMETOOLONG, kNameTooLong},
                                 {-1, 0}};
constexpr Pair kCreateErrno[] = {{ENOENT, 1},
                                 {EEXIST, 2},
                                 {EACCES, 7},
                                 {ENOTDIR, 1},
                                 {EMFILE, 13},
                                 {ENOSPC, 4},
                                 {EXDEV, 9},
                                 {ELOOP, kLinkRefused},
                                 {EDQUOT, 4},
                                 {EROFS, kReadOnlyFileSystem},
                                 {EISDIR, kIsAFolder},
                                 {EPERM, kNoPermission},
                                 {ENAMETOOLONG, kNameTooLong},
                                 {-1, 0}};
constexpr Pair kReadErrno[] = {{EBADF, 12}, {ENOSPC, 4}, {EACCES, 6}, {EAGAIN, 6}, {-1, 0}};
constexpr Pair kWriteErrno[] = {{EBADF, 12}, {EFBIG, 4},  {ENOSPC, 4},
                                {EDQUOT, 4}, {EACCES, 6}, {-1, 0}};
constexpr Pair kLockErrno[] = {{EBADF, 12}, {EACCES, 6}, {EDEADLK, 6}, {EAGAIN, 6}, {-1, 0}};

constexpr Row kErrnoTable[] = {{2, kOpenErrno},   {3, kCloseErrno}, {1, kDeleteErrno},
                               {0, kCreateErrno}, {4, kReadErrno},  {5, kWriteErrno},
                               {6, kLockErrno},   {7, kLockErrno},  {-1, nullptr}};

constexpr Pair kCreateDos[] = {{15, 9}, {152, 9}, {156, 1}, {-1, 0}};
constexpr Pair kDeleteDos[] = {{15, 9}, {128, 7}, {152, 9}, {156, 1}, {255, 1}, {-1, 0}};
constexpr Pair kOpenDos[] = {{5, 7},   {15, 9},   {128, 7}, {129, 13}, {142, 7},
                             {152, 9}, {157, 13}, {255, 1}, {-1, 0}};
constexpr Pair kCloseDos[] = {{-1, 0}};
constexpr Pair kReadDos[] = {{162, 6}, {-1, 0}};
constexpr Pair kLockDos[] = {{1, 0},   {2, 6},   {33, 6},  {128, 6},
                             {162, 6}, {253, 0}, {255, 6}, {-1, 0}};

constexpr Row kDosTable[] = {{2, kOpenDos},   {3, kCloseDos}, {1, kDeleteDos},
                             {0, kCreateDos}, {4, kReadDos},  {5, kReadDos},
                             {6, kLockDos},   {7, kLockDos},  {-1, nullptr}};

int g_dos_error = 0;
int g_last_errno = 0;

const Pair* find_row(const Row* table, int16_t code) {
  for (const Row* r = table; r->code != -1; ++r) {
    if (r->code == code) return r->pairs;
  }
  return nullptr;
}

// The status paired with `key`, or -1 when the row has no such pair.
int find_pair(const Pair* pairs, int key) {
  for (const Pair* p = pairs; p->key != -1; ++p) {
    if (p->key == key) return p->status;
  }
  return -1;
}

}  // namespace

int& dos_error_code() { return g_dos_error; }

int last_error_number() { return g_last_errno; }

Status translate_error(int16_t code, int err) {
  g_last_errno = err;
  const Pair* errno_row = find_row(kErrnoTable, code);
  if (!errno_row) return kUnclassified;
  if (int s = find_pair(errno_row, err); s >= 0) return static_cast<Status>(s);
  const Pair* dos_row = find_row(kDosTable, code);
  if (!dos_row) return kUnclassified;
  if (int s = find_pair(dos_row, g_dos_error); s >= 0) return static_cast<Status>(s);
  service_print("\nUnknown Error:Function Code:%d: errno:%d:", code, err);
  service_print(" doserrno:%d:", g_dos_error);
  service_print("\nTouch RTN:");
  service_wait_for_key();
  return kUnclassified;
}

}  // namespace qx
