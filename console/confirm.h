// The yes/no confirmation of the check printing program: "ARE YOU SURE   (Y/N)".
#ifndef QX_CONSOLE_CONFIRM_H_
#define QX_CONSOLE_CONFIRM_H_

#include <cstdint>

namespace qx {

// 1 for "Y", 0 for "N"; any other answer shows message 62 and asks again.
int16_t confirm();

}  // namespace qx

#endif  // QX_CONSOLE_CONFIRM_H_
