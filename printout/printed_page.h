// A printed page as the drawings take it: every character the printer put on it, at
// its place, in its pitch and weight. Spaces put nothing on paper and are not kept.
#ifndef QX_PRINTOUT_PRINTED_PAGE_H_
#define QX_PRINTOUT_PRINTED_PAGE_H_

#include <cstdint>
#include <vector>

namespace qx {

// The code of a mark for a byte that is neither text nor a control the printer knows:
// it is drawn as a visible placeholder, one character wide.
inline constexpr uint8_t kUnknownByteMark = 0;

struct PageMark {
  float x = 0;         // left edge of the character's cell, from the paper's left edge
  float baseline = 0;  // from the paper's top edge
  float cell = 0;      // width of the cell: 72 / characters an inch
  uint8_t code = 0;    // a printable ASCII character (0x21..0x7E), or kUnknownByteMark
  bool bold = false;
};

struct PrintedPage {
  double width = 0;   // points
  double height = 0;
  std::vector<PageMark> marks;
};

// Where finished pages go. page() returns false to stop the reading: no more pages are
// wanted (or the drawing has failed).
class PageSink {
 public:
  virtual ~PageSink() = default;
  virtual bool page(const PrintedPage& page) = 0;
};

}  // namespace qx

#endif  // QX_PRINTOUT_PRINTED_PAGE_H_
