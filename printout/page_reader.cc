/*
 * Turns the byte stream into positioned marks with a pen (x_, y_) and the print in force. A byte
 * goes first to the control decoder; one it leaves alone moves the pen, draws a mark or ends the
 * page. start_page() sets the pen and margins from print_, so the print must be settled before it
 * runs; end_page() hands the page to the sink and starts the next. The sink gets a reference to a
 * page that is then cleared, so it must copy what it keeps.
 */
#include "printout/page_reader.h"

#include <algorithm>
#include <cmath>

namespace qx {
namespace {

constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kTab = 0x09;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kFormFeed = 0x0C;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr int kTabColumns = 8;
constexpr double kLargestTopMargin = 18;
// Where the baseline stands in a line's band, from its top.
constexpr double kBaselineInLine = 0.78;
// A character that ends this close to the right edge still fits (pitches such as
// 16.67 do not divide the paper evenly).
constexpr double kEdgeSlack = 0.01;

bool printable(uint8_t b) { return b >= 0x20 && b <= 0x7E; }

}  // namespace

PageReader::PageReader(const PageSetup& setup, PageSink* sink)
    : setup_(setup),
      sink_(sink),
      controls_(setup.language),
      print_{kPointsPerInch / setup.chars_per_inch, kPointsPerInch / setup.lines_per_inch, false,
             setup.landscape} {
  start_page();
}

void PageReader::read(const uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count && !stopped_; ++i) take(bytes[i]);
}

void PageReader::finish() {
  if (!stopped_ && !page_.marks.empty()) end_page();
}

void PageReader::take(uint8_t byte) {
  PrintChange change;
  if (controls_.take(byte, &change)) {
    if (change.any()) apply(change);
    return;
  }
  switch (byte) {
    case kCarriageReturn:
      x_ = setup_.left_margin;
      break;
    case kLineFeed:
      line_feed();
      break;
    case kFormFeed:
      form_feed();
      break;
    case kTab:
      tab();
      break;
    case kBackspace:
      x_ = std::max(setup_.left_margin, x_ - print_.cell);
      break;
    default:
      if (printable(byte)) {
        put(byte);
      } else {
        ++unknown_bytes_;
        put(kUnknownByteMark);
      }
  }
}

void PageReader::apply(const PrintChange& change) {
  // The reset comes first so that values in the same change override the defaults it restores.
  if (change.reset) {
    print_ = Print{kPointsPerInch / setup_.chars_per_inch, kPointsPerInch / setup_.lines_per_inch,
                   false, setup_.landscape};
  }
  if (change.chars_per_inch) print_.cell = kPointsPerInch / *change.chars_per_inch;
  if (change.line_pitch) print_.line_pitch = *change.line_pitch;
  if (change.bold) print_.bold = *change.bold;
  if (change.landscape) print_.landscape = *change.landscape;
  if (print_.landscape != page_landscape_) {
    // The paper turns: a page begun is finished first, as a printer ejects it.
    if (touched_) {
      end_page();
    } else {
      start_page();
    }
  }
  if (change.feed != 0) {
    // Added after any turn of the paper, since starting a page sets y_ afresh; it does not count
    // towards the page length.
    y_ += change.feed;
    touched_ = true;
  }
}

void PageReader::put(uint8_t code) {
  const double cell = print_.cell;
  if (code != ' ') {
    touched_ = true;
    const double baseline = y_ + kBaselineInLine * print_.line_pitch;
    const double bottom = y_ + print_.line_pitch;
    // At 10 characters an inch from a margin of 18, the 82nd cell ends at 608.4 of 612 points and
    // fits; the 83rd ends at 615.6 and is dropped.
    const bool fits = x_ + cell <= page_.width + kEdgeSlack;
    if (fits && bottom <= kLongestPage && page_.marks.size() < kMarksPerPageLimit) {
      page_.marks.push_back(PageMark{static_cast<float>(x_), static_cast<float>(baseline),
                                     static_cast<float>(cell), code, print_.bold});
      lowest_ = std::max(lowest_, bottom);
    }
    if (!fits && !line_cut_) {
      line_cut_ = true;
      ++cut_lines_;
    }
  }
  x_ += cell;
}

void PageReader::line_feed() {
  x_ = setup_.left_margin;
  line_cut_ = false;
  y_ += print_.line_pitch;
  touched_ = true;
  if (++lines_ >= setup_.page_length) end_page();
}

void PageReader::form_feed() {
  x_ = setup_.left_margin;
  if (touched_) end_page();
}

void PageReader::tab() {
  // In floating point throughout: after a change of pitch the column may be far past
  // any int.
  const double column = std::floor((x_ - setup_.left_margin) / print_.cell + 0.5);
  // The column was rounded to the nearest, so an x_ a hair under a stop still moves on: column 1
  // goes to 8, and 8 to 16.
  const double next = (std::floor(column / kTabColumns) + 1) * kTabColumns;
  x_ = setup_.left_margin + next * print_.cell;
}

void PageReader::start_page() {
  page_landscape_ = print_.landscape;
  page_.marks.clear();
  page_.width = paper_width();
  const double free = paper_height() - setup_.page_length * print_.line_pitch;
  top_margin_ = std::clamp(free / 2, 0.0, kLargestTopMargin);
  x_ = setup_.left_margin;
  line_cut_ = false;
  y_ = top_margin_;
  lowest_ = 0;
  lines_ = 0;
  touched_ = false;
}

void PageReader::end_page() {
  // Eighty lines of 12 points bring y_ to 960, past the 792 of upright letter paper, so the page
  // grows to 960.
  page_.height = std::clamp(std::max(y_, lowest_) + top_margin_, paper_height(), kLongestPage);
  ++pages_;
  if (!sink_->page(page_)) stopped_ = true;
  start_page();
}

// Follows page_landscape_, not print_.landscape: apply() changes the print before it ends the page
// begun, which must keep its own orientation.
double PageReader::paper_width() const { return page_landscape_ ? kLetterHeight : kLetterWidth; }

double PageReader::paper_height() const {
  return page_landscape_ ? kLetterWidth : kLetterHeight;
}

}  // namespace qx
