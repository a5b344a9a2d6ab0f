// The shared scratch text: one 256-byte text area that the date and value formatters,
// the date entry, form entry and the program start-up leave their results in. The next
// use overwrites it; callers copy what they keep.
#ifndef QX_BASE_SCRATCH_TEXT_H_
#define QX_BASE_SCRATCH_TEXT_H_

#include <cstddef>

namespace qx {

inline constexpr size_t kScratchTextSize = 256;

// The area itself, kScratchTextSize bytes, zero-terminated by every writer.
char* scratch_text();

}  // namespace qx

#endif  // QX_BASE_SCRATCH_TEXT_H_
