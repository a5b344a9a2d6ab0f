// What a failed system call's error number means, in a few words for a message
// ("LPT1 (/dev/full): disk full").
#ifndef QX_SERVICES_ERROR_REASON_H_
#define QX_SERVICES_ERROR_REASON_H_

#include <cstddef>

namespace qx {

// A short lower-case text for the Linux errno `err`; "system error N" for one without
// a text of its own. The text lies in `out` (capacity `size`), which is returned.
const char* error_reason(int err, char* out, size_t size);

}  // namespace qx

#endif  // QX_SERVICES_ERROR_REASON_H_
