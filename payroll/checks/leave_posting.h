// Program QXPY51, Post Sick/Vacation: updates the sick, vacation or other leave hours
// of the employees chosen: the used hours taken off the balance, an accrual (a rate
// times a basis such as the hours of the employee's checks) added to it or put in its
// place, a maximum applied to the accrual or to the balance. Every run is noted in the
// company's posting journal, so that a run cut short goes on after its last employee.
#ifndef QX_PAYROLL_CHECKS_LEAVE_POSTING_H_
#define QX_PAYROLL_CHECKS_LEAVE_POSTING_H_

#include <cstdint>

namespace qx {

// The program's entry in QXPY0602's program table. Never returns: the menu's Quit
// chains to the module menu.
int16_t post_sick_vacation_entry();

}  // namespace qx

#endif  // QX_PAYROLL_CHECKS_LEAVE_POSTING_H_
