// Reads a stream of printer bytes into printed pages, as a printer prints them: text
// at the pitch and line spacing of the moment, a page ended by its page length (line
// feeds counted) and by a form feed, the print changed by the language's control
// sequences (printout/printer_controls.h), which are never drawn.
//
//   CR        back to the left margin        LF   a new line (the carriage returns too)
//   FF        the page ends, unless nothing has been printed or fed on it yet
//   HT        to the next of the tab stops, every 8 columns       BS   back one column
//   any other byte that is not printable ASCII, and a control sequence the language
//   does not have, is drawn as a placeholder one column wide.
//
// The paper is letter size, turned for landscape; a page whose lines run past its
// bottom edge is made longer (up to 200 inches), and characters past the right edge
// are left off, as a printer leaves them off. The first line stands a margin below the
// top edge: half of what the page length leaves free, a quarter inch at most.
// At the end of the stream a page with something printed on it is the last page.
#ifndef QX_PRINTOUT_PAGE_READER_H_
#define QX_PRINTOUT_PAGE_READER_H_

#include <cstddef>
#include <cstdint>

#include "printout/page_setup.h"
#include "printout/printed_page.h"
#include "printout/printer_controls.h"

namespace qx {

inline constexpr double kLongestPage = 200 * kPointsPerInch;  // the longest a PDF page is
inline constexpr size_t kMarksPerPageLimit = 1 << 16;         // more on one page is dropped

class PageReader {
 public:
  // REQUIRES: sink outlives the reader.
  PageReader(const PageSetup& setup, PageSink* sink);

  // Reads the next bytes of the stream; each page they complete goes to the sink.
  void read(const uint8_t* bytes, size_t count);
  // The stream has ended: the page in hand goes to the sink when it has marks.
  void finish();

  int pages() const { return pages_; }
  // The bytes drawn as placeholders so far.
  int64_t unknown_bytes() const { return unknown_bytes_; }
  // The lines so far that ran past the paper's right edge and were cut there.
  int64_t cut_lines() const { return cut_lines_; }
  // True once the sink has asked for no more pages.
  bool stopped() const { return stopped_; }

 private:
  struct Print {
    double cell;        // points a character
    double line_pitch;  // points a line
    bool bold;
    bool landscape;
  };

  void take(uint8_t byte);
  void apply(const PrintChange& change);
  void put(uint8_t code);
  void line_feed();
  void form_feed();
  void tab();
  void start_page();
  void end_page();
  double paper_width() const;
  double paper_height() const;

  PageSetup setup_;
  PageSink* sink_;
  ControlDecoder controls_;
  Print print_;
  PrintedPage page_;
  bool page_landscape_ = false;
  double top_margin_ = 0;
  double x_ = 0;  // where the next character goes
  double y_ = 0;  // the top of the line being printed
  double lowest_ = 0;  // the bottom of the lowest line with a mark
  int lines_ = 0;
  bool touched_ = false;  // a line feed or a mark since the page began
  int pages_ = 0;
  int64_t unknown_bytes_ = 0;
  bool line_cut_ = false;  // the line being printed has lost characters at the edge
  int64_t cut_lines_ = 0;
  bool stopped_ = false;
};

}  // namespace qx

#endif  // QX_PRINTOUT_PAGE_READER_H_
