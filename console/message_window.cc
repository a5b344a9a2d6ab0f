/*
 * Works out the layout of a block once, opens a window to fit it, then redraws and waits in a loop
 * until a key that neither pages nor asks for help closes it. The Block from describe fixes the
 * number of inside rows, on which the window's size, the page and the place of the key field all
 * depend. Rows and columns printed after open_window count from the window's frame.
 */
#include "console/message_window.h"

#include <cstdlib>
#include <cstring>

#include "console/field_editor.h"
#include "console/help.h"
#include "console/windows.h"
#include "services/keys.h"
#include "services/print.h"

namespace qx {
namespace {

constexpr int kPagedAbove = 18;  // more lines than this are paged
constexpr int kMessagePage = 16;
constexpr int kPlainPage = 18;
constexpr uint8_t kStandardKeysHelp = 'X';

struct Block {
  const char* lines;
  int text_lines;  // lines of text (without a message's two fixed lines)
  bool message;
  int page;        // text lines shown at once
  bool paging;
  int16_t flags;
  const char* line(int i) const { return lines + static_cast<long>(i) * kWindowLineSize; }
};

Block describe(int16_t count, int16_t flags, const char* lines) {
  Block b{lines, std::abs(count), false, 0, false, flags};
  int m = b.text_lines;
  // The test for two lines keeps the text count from going negative when the fixed lines are taken
  // off.
  b.message = m >= 2 && std::strncmp(b.line(m - 1), "Message", 7) == 0;
  if (b.message) b.text_lines = m - 2;
  b.page = b.text_lines;
  if (m > kPagedAbove) {
    // Either way 18 rows are filled: 18 of text, or 16 and the two fixed lines.
    b.page = b.message ? kMessagePage : kPlainPage;
    b.paging = true;
  }
  return b;
}

// Rows of the window's inside: the page, and a message's two fixed lines.
int16_t inside_rows(const Block& b) { return static_cast<int16_t>(b.page + (b.message ? 2 : 0)); }

void show_page(const Block& b, int first) {
  int16_t row = 1;
  for (int i = 0; i < b.page; ++i, ++row) {
    int n = first + i;
    if (n < b.text_lines) {
      print_at(row, 1, b.flags, "%-60.60s", b.line(n));
    } else {
      // Blanks wipe out the page before: of 40 lines the last page has 4, and 14 rows are cleared.
      print_at(row, 1, b.flags, "%*r", 60, ' ');
    }
  }
  if (b.message) {
    // Indexed from the end of the text, not from the page, so paging leaves these two lines
    // unchanged.
    print_at(row++, 1, b.flags, "%-60.60s", b.line(b.text_lines));
    print_at(row++, 1, b.flags, "%-60.60s", b.line(b.text_lines + 1));
  }
  if (b.paging) print_at(row, 1, b.flags, "Up/Dn Arrows to see more.");
  print_at(row, 34, b.flags, "Touch any key to continue:");
}

}  // namespace

int16_t message_window(int16_t count, int16_t flags, const char* lines) {
  Block b = describe(count, flags, lines);
  int16_t rows = inside_rows(b);
  // Centres the window about row 10: 5 inside rows put the frame on rows 7 to 14, the full 18 on
  // rows 1 to 21.
  if (open_window(static_cast<int16_t>(10 - (rows + 1) / 2), 9, static_cast<int16_t>(rows + 2),
                  61, flags) != 0) {
    return -1;
  }
  if (count >= 0) print_at(static_cast<int16_t>(rows + 2), 5, flags, "F1=Standard Keys");
  int first = 0;
  show_page(b, first);
  for (;;) {
    char key_text[2] = {};
    // Column 60 is just past the 26-character prompt that show_page prints at column 34 of the
    // same row.
    int16_t key = edit_field(static_cast<int16_t>(rows + 1), 60, flags, 0, key_text);
    // Without paging the arrows fall through and close the window like other keys.
    if (key == kKeyDown && b.paging) {
      if (first + b.page < b.text_lines) {
        first += b.page;
        show_page(b, first);
      }
      continue;
    }
    if (key == kKeyUp && b.paging) {
      if (first > 0) {
        first = first > b.page ? first - b.page : 0;
        show_page(b, first);
      }
      continue;
    }
    if (key == kKeyHelp && count >= 0) {
      help(0, 0, kStandardKeysHelp, 0);
      continue;
    }
    break;
  }
  close_window();
  return 0;
}

}  // namespace qx
