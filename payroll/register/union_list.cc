/*
 * Reads the text of one union list entry, works out which place is edited next, and searches one
 * group of the list for a union.
 */
#include "payroll/register/union_list.h"

namespace qx {
namespace {

const char* skip_blanks(const char* p) {
  while (*p == ' ') ++p;
  return p;
}

}  // namespace

UnionEntry classify_union_entry(const char* text) {
  const char* p = skip_blanks(text);
  if (p[0] == 'Q' && *skip_blanks(p + 1) == '\0') return {UnionEntry::kQuit, 0};
  int number = 0;
  int digits = 0;
  for (; *p >= '0' && *p <= '9'; ++p, ++digits) {
    number = number * 10 + (*p - '0');
    // Tested after each digit, so number never exceeds 2559 and cannot overflow, however many
    // digits are typed.
    if (number > kHighestUnionNumber) return {};
  }
  if (digits == 0 || *skip_blanks(p) != '\0') return {};
  return {UnionEntry::kNumber, number};
}

int next_union_position(int position, int number) {
  if (number != 0) return position + 1;
  // A 0 at position 14 lies in group 5, and 5 * 3 + 1 = 16 ends the list.
  return union_group_of(position) * kUnionGroupSize + 1;
}

bool union_in_group(const uint8_t* list, int group, uint8_t union_number) {
  if (union_number == 0 || group < 1 || group > kUnionGroups) return false;
  const uint8_t* g = list + (group - 1) * kUnionGroupSize;
  for (int i = 0; i < kUnionGroupSize; ++i) {
    if (g[i] == union_number) return true;
  }
  return false;
}

}  // namespace qx
