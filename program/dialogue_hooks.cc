/*
 * Plugs the calculator and the look-up list into the field editor and form entry through their
 * hook setters, turning the list's status into a yes or no.
 */
#include "program/dialogue_hooks.h"

#include "console/calculator.h"
#include "console/field_editor.h"
#include "console/lookup_list.h"
#include "values/form_entry.h"

namespace qx {
namespace {

bool list_available(LayoutItem* item) { return look_up_list_available(item) == kOk; }
int16_t run_list(LayoutItem* item, char* text) { return run_look_up_list(item, text); }

}  // namespace

void install_dialogue_hooks() {
  set_calculator_hook(calculator);
  set_look_up_hooks({list_available, run_list});
}

}  // namespace qx
