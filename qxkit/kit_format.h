// The texts qxkit writes for itself (its messages, reports and dumps) are formatted with
// the fmt library: its format strings are checked against their arguments when qxkit
// is compiled, and every integer prints whole whatever its width. (The product's own
// formatter keeps the 16-bit "%d" of the stations, which is not what a tool's report of
// a row or a record number wants.) A status prints as its number.
#ifndef QX_QXKIT_KIT_FORMAT_H_
#define QX_QXKIT_KIT_FORMAT_H_

#include <fmt/format.h>

#include <cstdint>

#include "base/status.h"

template <>
struct fmt::formatter<qx::Status> : fmt::formatter<int> {
  template <typename Context>
  auto format(qx::Status st, Context& ctx) const {
    return fmt::formatter<int>::format(int16_t{st}, ctx);
  }
};

#endif  // QX_QXKIT_KIT_FORMAT_H_
