/*
 * One constant table drives both the drawing of the key pad and the labels on the tape, so a
 * changed label shows in both places. Each walk over it ends at the entry of row -1.
 */
#include "console/calculator_keypad.h"

namespace qx {
namespace {

constexpr CalculatorKey kKeys[] = {
    {5, 2, "MC", kCalculatorMemoryClear},
    {5, 8, "7", '7'},
    {5, 13, "8", '8'},
    {5, 18, "9", '9'},
    {5, 23, "*", '*'},
    {7, 2, "MR", kCalculatorMemoryRecall},
    {7, 8, "4", '4'},
    {7, 13, "5", '5'},
    {7, 18, "6", '6'},
    {7, 23, "/", '/'},
    {9, 2, "M-", kCalculatorMemoryMinus},
    {9, 8, "1", '1'},
    {9, 13, "2", '2'},
    {9, 18, "3", '3'},
    {9, 23, "-", '-'},
    {11, 2, "M+", kCalculatorMemoryPlus},
    {11, 8, "0", '0'},
    {11, 13, ".", '.'},
    {11, 18, "=", '='},
    {11, 23, "+", '+'},
    {13, 3, "S", 'S'},
    {13, 7, "Q", 'Q'},
    {13, 11, "C", 'C'},
    {13, 15, "N", 'N'},
    {13, 19, "T", 'T'},
    {13, 23, "%", '%'},
    {-1, -1, "", 0},
};

}  // namespace

const CalculatorKey* calculator_keys() { return kKeys; }

const char* calculator_key_label(int16_t code) {
  // The row is tested before the code is compared, so the end entry's code 0 never matches; code
  // 'Z' gives "MC".
  for (const CalculatorKey* k = kKeys; k->row != -1; ++k) {
    if (k->code == code) return k->label;
  }
  return "";
}

}  // namespace qx
