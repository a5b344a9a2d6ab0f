/*
 * Keeps one static buffer, zeroed at start, for all callers.
 */
#include "base/scratch_text.h"

namespace qx {

char* scratch_text() {
  static char text[kScratchTextSize];
  return text;
}

}  // namespace qx
