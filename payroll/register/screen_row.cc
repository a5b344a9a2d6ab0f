/*
 * Blanks one row by printing spaces over it from column 0.
 */
#include "payroll/register/screen_row.h"

#include "services/console_state.h"
#include "services/print.h"

namespace qx {

void clear_screen_row(int16_t row) {
  const ConsoleState& c = console_state();
  int width = row == 23 ? kScreenColumns - 1 : kScreenColumns;
  // Columns count from 0, so a last column of 39 gives 40 spaces; an open window also overrides
  // the row 23 width.
  if (c.depth > 0) width = c.windows[c.depth].last_column + 1;
  print_at(row, 0, 0, "%*r", width, ' ');
}

}  // namespace qx
