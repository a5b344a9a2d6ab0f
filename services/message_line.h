// The message-line flag: set when a message has been shown; while it is set further
// messages are not shown. Accepting a field and acknowledging a message clear it.
#ifndef QX_SERVICES_MESSAGE_LINE_H_
#define QX_SERVICES_MESSAGE_LINE_H_

#include <cstdint>

namespace qx {

uint8_t& message_line_flag();

}  // namespace qx

#endif  // QX_SERVICES_MESSAGE_LINE_H_
