// What the programs QXPY17, QXPY18, QXPY23, QXPY24 and QXPY51 require of the product
// data, checked against a compiled kit: the dictionary's files and fields, the
// screens' variables (types and the exact widths that form entry stores into), the
// painted screens, areas and repeated screens, the layouts' sets and variables, every
// message number the system shows and every help key it asks for.
//
// Program forms of the variables, as the kit fixes them where the text leaves them
// open (the programs bind variables of exactly these forms):
//   screen 2 variable 1 (a layout's number in the list)      I
//   numeric ranges and choices on screens (sort order, field-50 and group ranges,
//     union classes, the accrual basis)                       D
//   program 18: set 6 variable 2, sets 10 and 13 variable 1   I
//   program 18: set 8 variable 5 (checks listed)              L
//   program 23: group codes (set 2 variable 1, set 4 variable 2)  Y
//   program 24: type numbers (line variables 3 and 5), detail field 325 (line
//     variable 4) and the union number (sets 18 and 19)       I
#ifndef QX_QXKIT_KIT_REQUIREMENTS_H_
#define QX_QXKIT_KIT_REQUIREMENTS_H_

#include "qxkit/kit_compile.h"

namespace qx::kit {

bool check_requirements(const Kit& kit, Diagnostics* d);

}  // namespace qx::kit

#endif  // QX_QXKIT_KIT_REQUIREMENTS_H_
