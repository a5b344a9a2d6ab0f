// Chaining: a program never returns; it names the program to run next and gives
// control back to the dispatcher. None of these operations returns to its caller.
// Chaining belongs to the data layer: the end of a program clears the data layer's
// tables, the path table says where a program lies, and the data, report and sort
// code chain from where they are (a file that the dictionary does not list leads to
// the module menu).
#ifndef QX_DATA_CHAINING_H_
#define QX_DATA_CHAINING_H_

#include <cstdint>

namespace qx {

inline constexpr int kDirectorySize = 54;  // 53 characters and the NUL

// Chains to "MAINMENU", "Pnn" (a program of the current module) or "Pmmmmnn" (program
// nn of module mmmm), with the directory the program is installed in for the company,
// falling back to the module menu and then to the product menu. The reference is
// upper-cased in place.
[[noreturn]] void chain_to_program(char* reference);
// Convenience for a constant reference (copied first).
[[noreturn]] void chain_to(const char* reference);
[[noreturn]] void go_to_product_menu();
// Ends the program: files closed, locks released, heap and windows reset, open-file
// table cleared, back to the dispatcher. REQUIRES: the next-program name is set.
[[noreturn]] void end_program();
// 1 when the program is not installed for the company; 0 with the directory set.
int16_t find_program_directory(const char* module, int16_t number, char* directory);
[[noreturn]] void module_menu_fallback(char* directory, const char* module, int16_t number);

}  // namespace qx

#endif  // QX_DATA_CHAINING_H_
