// The control sequences of the printers' languages, read byte by byte as they come:
// the ones that change the print (pitch, line spacing, weight, orientation) are told
// to the page; every byte of a control sequence is taken, so none is drawn as text.
//
// PCL (the laser printers):
//   ESC E                 reset to the printer's defaults
//   ESC ( s <n> H         primary pitch: n characters an inch (16.67 compressed)
//   ESC ( s <n> B         stroke weight: above 0 is bold
//   ESC & l <n> D         n lines an inch          ESC & l <n> C   line spacing n/48 inch
//   ESC & l <n> O         orientation: 1 and 3 landscape
//   ESC & k <n> S         pitch mode: 0 10, 2 16.67, 4 12 characters an inch
//   ESC & k <n> H         character spacing n/120 inch
//   Parameters may be combined (ESC ( s 16.67 h 3 B); a parameter W is followed by n
//   bytes of data, which are skipped. Other sequences are taken and do nothing, and so
//   are SI and SO.
// ESC/P (the dot-matrix printers):
//   SI, ESC SI  condensed (about 17.1 from pica, 20 from elite)   DC2  condensed off
//   ESC M  elite 12     ESC P  pica 10     ESC g  15 characters an inch
//   ESC E / ESC F  emphasized on / off     ESC G / ESC H  double-strike on / off (bold)
//   ESC 0  1/8 inch    ESC 2  1/6 inch    ESC 1  7/72 inch    ESC 3 n  n/216 inch
//   ESC A n  n/72 inch                     ESC J n  feed n/216 inch at once
//   ESC ! n  master select (1 elite, 4 condensed, 8 emphasized, 16 double-strike)
//   ESC @  reset. Other commands are taken with their parameter bytes (bit images and
//   extended commands with their data), and so are SO and DC4.
#ifndef QX_PRINTOUT_PRINTER_CONTROLS_H_
#define QX_PRINTOUT_PRINTER_CONTROLS_H_

#include <cstdint>
#include <optional>
#include <string>

#include "printout/page_setup.h"

namespace qx {

// What a control sequence changes; unset fields stay as they are.
struct PrintChange {
  bool reset = false;  // back to the setup's print first
  std::optional<double> chars_per_inch;
  std::optional<double> line_pitch;  // points from line to line
  std::optional<bool> bold;
  std::optional<bool> landscape;
  double feed = 0;  // points to move down at once, without a new line

  bool any() const {
    return reset || chars_per_inch || line_pitch || bold || landscape || feed != 0;
  }
};

class ControlDecoder {
 public:
  explicit ControlDecoder(PrinterLanguage language) : language_(language) {}

  // Takes the next byte of the stream. True when it belongs to a control sequence:
  // what the sequence changes, once it is complete, is added to *change. False when
  // the byte is for the page (text or a line control), and the decoder is idle.
  bool take(uint8_t byte, PrintChange* change);

 private:
  bool take_pcl(uint8_t byte, PrintChange* change);
  void apply_pcl(char terminator, PrintChange* change);
  bool take_escp(uint8_t byte, PrintChange* change);
  void start_escp_command(uint8_t command, PrintChange* change);
  void finish_escp_command(PrintChange* change);
  void set_escp_pitch(PrintChange* change) const;

  enum class State {
    kIdle,
    kEscape,
    kPclGroup,   // ESC and a parameter character: the group character next
    kPclValue,   // the value and parameter characters
    kSkip,       // data bytes of a command, counted
    kParameters, // ESC/P: the parameter bytes of a command, counted
    kUntilNul,   // ESC/P: a list ended by NUL (tab stops)
  };
  PrinterLanguage language_;
  State state_ = State::kIdle;
  // PCL: the parameterized sequence in hand.
  char pcl_parameter_ = 0;
  char pcl_group_ = 0;
  std::string pcl_value_;
  // ESC/P: the command in hand and its parameter bytes.
  uint8_t escp_command_ = 0;
  uint8_t escp_parameters_[3] = {};
  int escp_wanted_ = 0;
  int escp_got_ = 0;
  int64_t skip_ = 0;
  // ESC/P: the print that its pitch is made of.
  bool escp_elite_ = false;
  bool escp_condensed_ = false;
};

}  // namespace qx

#endif  // QX_PRINTOUT_PRINTER_CONTROLS_H_
