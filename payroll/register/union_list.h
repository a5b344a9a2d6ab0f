// The union list of the union report (screen 9): up to fifteen union numbers in five
// groups of three, group g choosing the unions whose deductions are added up in
// deduction column g. Each position is one entry: a union number, 0 (the rest of the
// group stays empty), or Q (the list ends).
#ifndef QX_PAYROLL_REGISTER_UNION_LIST_H_
#define QX_PAYROLL_REGISTER_UNION_LIST_H_

#include <cstdint>

#include "payroll/register/union_work_file.h"

namespace qx {

inline constexpr int kUnionGroupSize = 3;
inline constexpr int kUnionGroups = kUnionListSize / kUnionGroupSize;
// The union files keep a union number in one byte.
inline constexpr int kHighestUnionNumber = 255;
// An entry's text: three characters and the zero byte, and room for any edit text.
inline constexpr int kUnionEntrySize = 81;

struct UnionEntry {
  enum Kind { kInvalid, kQuit, kNumber } kind = kInvalid;
  int number = 0;
};

// What an entry says: Q (the list ends); a number of digits alone from 0 to 255
// (blanks around it allowed); anything else, the empty entry and a number above 255
// included, is invalid.
UnionEntry classify_union_entry(const char* text);

// The position edited after `position` (1 to 15): the next one, or after a 0 the first
// position of the next group; 16 past the last.
int next_union_position(int position, int number);

// The group (1 to 5) of a position, and whether the list's group g holds the union.
inline int union_group_of(int position) { return (position - 1) / kUnionGroupSize + 1; }
bool union_in_group(const uint8_t* list, int group, uint8_t union_number);

}  // namespace qx

#endif  // QX_PAYROLL_REGISTER_UNION_LIST_H_
