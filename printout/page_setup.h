// How a stream of printer bytes is laid out on paper: the paper, the margins, the
// print that a printer starts with (pitch, line spacing) and the job's page length,
// and the printer language whose control sequences set the print.
//
// Lengths are in points, 72 to the inch, as PDF measures them.
#ifndef QX_PRINTOUT_PAGE_SETUP_H_
#define QX_PRINTOUT_PAGE_SETUP_H_

namespace qx {

inline constexpr double kPointsPerInch = 72;
// US letter, the paper of the offices' laser printers and check stock.
inline constexpr double kLetterWidth = 8.5 * kPointsPerInch;
inline constexpr double kLetterHeight = 11 * kPointsPerInch;
// Where a printer starts a line: a quarter of an inch in from the paper's edge.
inline constexpr double kPrinterLeftMargin = 18;
// The page length of a job that does not tell its own: 11 inches at 6 lines an inch.
inline constexpr int kDefaultPageLength = 66;

// The pitches of the printers' print modes, in characters an inch.
inline constexpr double kPicaPitch = 10;
inline constexpr double kElitePitch = 12;
inline constexpr double kPclCompressedPitch = 16.67;
inline constexpr double kEscpCondensedPitch = 120.0 / 7;  // about 17.14
inline constexpr double kEscpEliteCondensedPitch = 20;

// Which control sequences the stream holds. A print file holds none: every byte that
// is not text, a line end, a form feed, a tab or a backspace is an unknown byte.
enum class PrinterLanguage { kPlainText, kPcl, kEscP };

struct PageSetup {
  PrinterLanguage language = PrinterLanguage::kPlainText;
  // Line feeds to a page: a page ends when it has had this many, and at a form feed.
  int page_length = kDefaultPageLength;
  double chars_per_inch = kPicaPitch;
  double lines_per_inch = 6;
  bool landscape = false;
  double left_margin = kPrinterLeftMargin;
};

}  // namespace qx

#endif  // QX_PRINTOUT_PAGE_SETUP_H_
