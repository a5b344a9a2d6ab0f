/*
 * Hands out a reference to one static byte, zero at start.
 */
#include "services/message_line.h"

namespace qx {

uint8_t& message_line_flag() {
  static uint8_t flag = 0;
  return flag;
}

}  // namespace qx
