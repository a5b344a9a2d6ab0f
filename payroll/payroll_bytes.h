// Byte and text helpers shared by the payroll reports.
#ifndef QX_PAYROLL_PAYROLL_BYTES_H_
#define QX_PAYROLL_PAYROLL_BYTES_H_

#include <cstddef>
#include <cstdint>

namespace qx {

// Sets n bytes to value.
void fill_bytes(void* bytes, size_t n, uint8_t value);
// Copies n bytes, source first (the areas may overlap).
void copy_bytes(const void* source, void* destination, size_t n);
// Exchanges n bytes between two areas that do not overlap.
void swap_bytes(void* a, void* b, size_t n);
// Compares n bytes as unsigned values: negative, 0 or positive as a is below, equal to
// or above b.
int compare_bytes(const void* a, const void* b, size_t n);
// True when the text is empty or holds only spaces.
bool all_spaces(const char* text);
// True when all n bytes equal value (also when n is 0).
bool all_equal(const void* bytes, size_t n, uint8_t value);

}  // namespace qx

#endif  // QX_PAYROLL_PAYROLL_BYTES_H_
