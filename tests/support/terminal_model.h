// A small model of an ANSI terminal of 80 x 25 (the part of xterm that the system's
// ANSI stations use): the bytes sent to the console are played on it, and a test
// reads the screen as the terminal shows it. It knows printable characters (UTF-8
// included) with the pending wrap at the last column, CR, LF, BS, BEL, and the CSI
// sequences H f A B C D J K m r S; other sequences are ignored.
#ifndef QX_TESTS_SUPPORT_TERMINAL_MODEL_H_
#define QX_TESTS_SUPPORT_TERMINAL_MODEL_H_

#include <string>
#include <vector>

namespace qx::testing {

struct CellStyle {
  bool bold = false;
  bool dim = false;
  bool underline = false;
  bool reverse = false;
  bool blink = false;
  int foreground = -1;  // ANSI colour 0 to 7, -1 the default
  int background = -1;
  bool operator==(const CellStyle&) const = default;
};

class TerminalModel {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  TerminalModel();
  void play(const std::string& bytes);

  // The characters of a row (blanks where nothing was written), 80 of them.
  std::string row(int r) const;
  // A piece of a row.
  std::string text(int r, int column, int length) const;
  const CellStyle& style(int r, int column) const;
  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }
  int bells() const { return bells_; }

 private:
  struct Cell {
    std::string ch = " ";
    CellStyle style;
  };
  void put(const std::string& ch);
  void line_feed();
  void scroll_up(int lines);
  void control_sequence(const std::string& params, char final);
  void select_graphic_rendition(const std::vector<int>& params);
  void erase(int from_row, int from_column, int to_row, int to_column);

  std::vector<std::vector<Cell>> cells_;
  int row_ = 0;
  int column_ = 0;
  bool pending_wrap_ = false;
  int top_margin_ = 0;
  int bottom_margin_ = kRows - 1;
  CellStyle style_;
  int bells_ = 0;
  // Bytes of an unfinished escape sequence or UTF-8 character.
  std::string partial_;
};

}  // namespace qx::testing

#endif  // QX_TESTS_SUPPORT_TERMINAL_MODEL_H_
