#include "console/calculator.h"

#include "console/calculator_engine.h"
#include "console/calculator_screen.h"
#include "console/field_editor.h"
#include "console/help.h"
#include "console/windows.h"
#include "services/heap.h"
#include "services/keys.h"

namespace qx {
namespace {

constexpr int16_t kTop = 4;
constexpr int16_t kLeft = 12;
constexpr int16_t kLastRow = 14;
constexpr int16_t kLastColumn = 54;
constexpr int16_t kFrameFlags = 16;
constexpr int16_t kKeyFlags = 1;
constexpr uint8_t kHelpEntry = 'C';

// One set of registers for the process; only the last key read survives a closing.
CalculatorEngine g_engine;

// As many of the tape's lines as the heap gives.
int take_tape_lines(char** lines) {
  int count = 0;
  while (count < kTapeLines) {
    void* line = heap_allocate(kTapeLineSize);
    if (!line) break;
    lines[count++] = static_cast<char*>(line);
  }
  return count;
}

void release_tape_lines(char** lines, int count) {
  for (int i = 0; i < count; ++i) heap_release(lines[i]);
}

}  // namespace

const CalculatorEngine& calculator_engine() { return g_engine; }

void calculator(char* result, int16_t length) {
  if (open_window(kTop, kLeft, kLastRow, kLastColumn, kFrameFlags) != 0) return;
  char* lines[kTapeLines] = {};
  int count = take_tape_lines(lines);
  draw_calculator_window();
  g_engine.open(lines, count);
  for (;;) {
    int16_t key = edit_field(kCalculatorDisplayRow, g_engine.cursor_column(), kKeyFlags, 0, nullptr);
    if (key == kKeyUndefined) continue;  // beeped already; no key of the pad
    CalculatorAction action = g_engine.press(key);
    if (action == CalculatorAction::kHelp) help(0, 0, kHelpEntry, 0);
    if (action == CalculatorAction::kSelect) {
      g_engine.selected_text(result, length);
      break;
    }
    if (action == CalculatorAction::kQuit) break;
  }
  close_window();
  release_tape_lines(lines, count);
}

}  // namespace qx
