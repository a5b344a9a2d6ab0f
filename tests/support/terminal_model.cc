/*
 * Turns a console byte stream into a grid of styled cells. play() acts on control characters at
 * once, hands printable ones to put(), and gathers escape sequences and UTF-8 characters in
 * partial_ until they are complete, so one may be split between two calls. Cursor, margins,
 * pending wrap and current style carry over from call to call, which makes the result depend on
 * everything played before.
 */
#include "tests/support/terminal_model.h"

#include <algorithm>
#include <cstdlib>

namespace qx::testing {
namespace {

// The added ";" closes the last value. "5;10" gives 5 and 10, and an empty string gives a single
// 0, which is how a bare "m" sequence comes to reset the style.
std::vector<int> parameters(const std::string& params) {
  std::vector<int> values;
  std::string current;
  for (char c : params + ";") {
    if (c == ';') {
      values.push_back(current.empty() ? 0 : std::atoi(current.c_str()));
      current.clear();
    } else if (c >= '0' && c <= '9') {
      current += c;
    }
  }
  return values;
}

// A zero counts as left out: in ";5" the first value takes its default and the second is 5.
int parameter(const std::vector<int>& p, size_t i, int otherwise) {
  return i < p.size() && p[i] != 0 ? p[i] : otherwise;
}

size_t utf8_length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

TerminalModel::TerminalModel() : cells_(kRows, std::vector<Cell>(kColumns)) {}

void TerminalModel::play(const std::string& bytes) {
  for (char byte : bytes) {
    unsigned char b = static_cast<unsigned char>(byte);
    if (!partial_.empty()) {
      partial_ += byte;
      if (partial_[0] == '\x1b') {
        // This test comes before the one for the final byte, because "[" (0x5B) lies in the final
        // range itself and would end the sequence at once.
        if (partial_.size() == 2 && byte != '[') {
          partial_.clear();  // an escape sequence other than CSI: ignored
        } else if (partial_.size() > 2 && b >= 0x40 && b <= 0x7E) {
          // Drops ESC, "[" and the final byte: of the 7 bytes of ESC "[12;5H" the 4 in "12;5"
          // remain.
          control_sequence(partial_.substr(2, partial_.size() - 3), byte);
          partial_.clear();
        }
      } else if (partial_.size() == utf8_length(static_cast<unsigned char>(partial_[0]))) {
        put(partial_);
        partial_.clear();
      }
      continue;
    }
    switch (b) {
      case 0x1b:
        partial_.assign(1, static_cast<char>(0x1b));
        break;
      case '\r':
        column_ = 0;
        pending_wrap_ = false;
        break;
      case '\n':
        line_feed();
        break;
      case '\b':
        if (column_ > 0) --column_;
        pending_wrap_ = false;
        break;
      case '\a':
        ++bells_;
        break;
      default:
        if (b >= 0xC0) {
          partial_ = std::string(1, byte);
        } else if (b >= 32 && b != 127 && b < 0x80) {
          put(std::string(1, byte));
        }
        break;
    }
  }
}

// The wrap waits for the next character: the 80th one leaves the cursor in column 79, and only the
// 81st moves to a new line. A full bottom row thus does not scroll by itself.
void TerminalModel::put(const std::string& ch) {
  if (pending_wrap_) {
    column_ = 0;
    line_feed();
  }
  cells_[row_][column_] = Cell{ch, style_};
  if (column_ == kColumns - 1) {
    pending_wrap_ = true;
  } else {
    ++column_;
  }
}

void TerminalModel::line_feed() {
  pending_wrap_ = false;
  // Only the bottom margin scrolls. Below the scrolling region the cursor moves down to the last
  // row and then stays there.
  if (row_ == bottom_margin_) {
    scroll_up(1);
  } else if (row_ < kRows - 1) {
    ++row_;
  }
}

// Moves only the rows between the margins. The row that comes in is blank and takes the current
// background, but no other part of the current style.
void TerminalModel::scroll_up(int lines) {
  for (int n = 0; n < lines; ++n) {
    for (int r = top_margin_; r < bottom_margin_; ++r) cells_[r] = cells_[r + 1];
    cells_[bottom_margin_] = std::vector<Cell>(kColumns);
    for (Cell& c : cells_[bottom_margin_]) c.style.background = style_.background;
  }
}

// Both ends are included, and the range runs as text does: from (2, 10) to (4, 79) it clears row 2
// from column 10 and rows 3 and 4 whole.
void TerminalModel::erase(int from_row, int from_column, int to_row, int to_column) {
  for (int r = from_row; r <= to_row; ++r) {
    int first = r == from_row ? from_column : 0;
    int last = r == to_row ? to_column : kColumns - 1;
    for (int c = first; c <= last; ++c) {
      cells_[r][c] = Cell{};
      cells_[r][c].style.background = style_.background;
    }
  }
}

void TerminalModel::control_sequence(const std::string& params, char final) {
  std::vector<int> p = parameters(params);
  pending_wrap_ = false;
  switch (final) {
    case 'H':
    case 'f':
      // Positions count from 1 in the sequence and from 0 here, and are held to the screen: row 30
      // becomes 24.
      row_ = std::clamp(parameter(p, 0, 1) - 1, 0, kRows - 1);
      column_ = std::clamp(parameter(p, 1, 1) - 1, 0, kColumns - 1);
      break;
    case 'A':
      row_ = std::max(row_ - parameter(p, 0, 1), 0);
      break;
    case 'B':
      row_ = std::min(row_ + parameter(p, 0, 1), kRows - 1);
      break;
    case 'C':
      column_ = std::min(column_ + parameter(p, 0, 1), kColumns - 1);
      break;
    case 'D':
      column_ = std::max(column_ - parameter(p, 0, 1), 0);
      break;
    case 'J':
      if (parameter(p, 0, 0) == 2) {
        erase(0, 0, kRows - 1, kColumns - 1);
      } else {
        erase(row_, column_, kRows - 1, kColumns - 1);
      }
      break;
    case 'K':
      erase(row_, column_, row_, kColumns - 1);
      break;
    case 'm':
      select_graphic_rendition(p);
      break;
    case 'r':
      top_margin_ = std::clamp(parameter(p, 0, 1) - 1, 0, kRows - 1);
      // The top margin is set first because it is the lower limit of the bottom one. "5;20" gives
      // rows 4 to 19, and no values give the whole screen.
      bottom_margin_ = std::clamp(parameter(p, 1, kRows) - 1, top_margin_, kRows - 1);
      row_ = column_ = 0;
      break;
    case 'S':
      scroll_up(parameter(p, 0, 1));
      break;
    default:
      break;
  }
}

// Values apply from left to right on top of the current style, so in "0;1" the reset comes before
// bold. Reverse is kept as a flag and the colours are not swapped.
void TerminalModel::select_graphic_rendition(const std::vector<int>& params) {
  for (int v : params) {
    if (v == 0) {
      style_ = CellStyle{};
    } else if (v == 1) {
      style_.bold = true;
    } else if (v == 2) {
      style_.dim = true;
    } else if (v == 4) {
      style_.underline = true;
    } else if (v == 5) {
      style_.blink = true;
    } else if (v == 7) {
      style_.reverse = true;
    } else if (v >= 30 && v <= 37) {
      style_.foreground = v - 30;
    } else if (v >= 40 && v <= 47) {
      style_.background = v - 40;
    }
  }
}

std::string TerminalModel::row(int r) const { return text(r, 0, kColumns); }

// length counts cells, not bytes: a cell holding a UTF-8 character adds all its bytes. The piece
// ends at the last column.
std::string TerminalModel::text(int r, int column, int length) const {
  std::string s;
  for (int c = column; c < column + length && c < kColumns; ++c) s += cells_[r][c].ch;
  return s;
}

// Use the reference before the next play(), which may change the cell or replace its row.
const CellStyle& TerminalModel::style(int r, int column) const { return cells_[r][column].style; }

}  // namespace qx::testing
