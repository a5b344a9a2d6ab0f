/*
 * Turns a printer's byte stream into changes of print, one byte a call, so a sequence may arrive
 * in any number of pieces. The decoder's language picks one of two state machines, and between
 * calls the state holds what the next byte means. PCL collects a value as text and applies it at
 * its letter; ESC/P looks up how many parameter bytes a command has, gathers them, then acts. Both
 * count image or other data down through one shared counter. Results go only into the caller's
 * change record, while the ESC/P elite and condensed flags outlive the sequence that set them.
 */
#include "printout/printer_controls.h"

#include <cstdlib>

namespace qx {
namespace {

constexpr uint8_t kEscape = 0x1B;
constexpr uint8_t kShiftIn = 0x0F;   // PCL: primary font; ESC/P: condensed
constexpr uint8_t kShiftOut = 0x0E;  // PCL: secondary font; ESC/P: double width
constexpr uint8_t kDc2 = 0x12;       // ESC/P: condensed off
constexpr uint8_t kDc4 = 0x14;       // ESC/P: double width off
constexpr size_t kValueLimit = 16;   // digits of a PCL value; more is not a value
constexpr double kPclVmiUnit = kPointsPerInch / 48;
constexpr double kPclHmiUnit = kPointsPerInch / 120;
constexpr double kEscpFineUnit = kPointsPerInch / 216;

bool pcl_parameter_character(uint8_t b) { return b >= 0x21 && b <= 0x2F; }
bool pcl_group_character(uint8_t b) { return b >= 0x60 && b <= 0x7E; }
bool pcl_value_character(uint8_t b) { return (b >= '0' && b <= '9') || b == '.' || b == '+' || b == '-'; }
// Lies exactly 0x20 above the terminating range, so subtracting 0x20 turns a combining letter into
// the terminator of the same meaning: 'h' (0x68) becomes 'H' (0x48).
bool pcl_combining(uint8_t b) { return b >= 0x60 && b <= 0x7E; }
bool pcl_terminating(uint8_t b) { return b >= 0x40 && b <= 0x5E; }

// The ESC/P commands whose parameters are a fixed number of bytes (the others of this
// list take none); bit images and extended commands are counted from their own bytes.
int escp_parameter_count(uint8_t command) {
  switch (command) {
    case '!': case '-': case '3': case 'A': case 'C': case 'J': case 'N': case 'Q':
    case 'l': case 'R': case 'S': case 'U': case 'W': case 'a': case 'k': case 'p':
    case 'q': case 't': case 'w': case 'x': case 'j': case 'r': case '+': case '/':
    case 'h': case 'm': case 'u': case '%': case 'I': case 'i': case 's':
      return 1;
    case '$': case '\\': case 'f': case 'e': case '?': case 'c':
      return 2;
    case 'K': case 'L': case 'Y': case 'Z': case '^':  // nL nH, then the image
    case '(':                                         // a letter, nL nH, then data
      return command == '(' ? 3 : 2;
    case '*': case 'X':
      return 3;
    case '.':
      return 6;
    default:
      return 0;
  }
}

}  // namespace

bool ControlDecoder::take(uint8_t byte, PrintChange* change) {
  switch (language_) {
    case PrinterLanguage::kPcl:
      return take_pcl(byte, change);
    case PrinterLanguage::kEscP:
      return take_escp(byte, change);
    case PrinterLanguage::kPlainText:
      // No byte is claimed in plain text, so even an escape goes to the page.
      return false;
  }
  return false;
}

bool ControlDecoder::take_pcl(uint8_t byte, PrintChange* change) {
  switch (state_) {
    case State::kIdle:
      if (byte == kEscape) {
        state_ = State::kEscape;
        return true;
      }
      return byte == kShiftIn || byte == kShiftOut;
    case State::kEscape:
      // Must come before the test below: an escape is itself under 0x21 and would otherwise be
      // handed to the page.
      if (byte == kEscape) return true;  // the first one was alone
      if (byte < 0x21) {
        state_ = State::kIdle;  // a lone escape, dropped; the byte is the page's
        return false;
      }
      if (pcl_parameter_character(byte)) {
        pcl_parameter_ = static_cast<char>(byte);
        state_ = State::kPclGroup;
      } else {
        // A two-character sequence; of them only the reset changes the print.
        if (byte == 'E') change->reset = true;
        state_ = State::kIdle;
      }
      return true;
    case State::kPclGroup:
      pcl_group_ = static_cast<char>(byte);
      pcl_value_.clear();
      state_ = pcl_group_character(byte) ? State::kPclValue : State::kIdle;
      return true;
    case State::kPclValue:
      if (pcl_value_character(byte) && pcl_value_.size() < kValueLimit) {
        pcl_value_ += static_cast<char>(byte);
      } else if (pcl_combining(byte) || pcl_terminating(byte)) {
        char terminator = static_cast<char>(pcl_combining(byte) ? byte - 0x20 : byte);
        // Set before the value is applied, because a W may then replace this state with the
        // skipping of its data. After a combining letter the parameter and group stay, so in ESC (
        // s 16.67 h 3 B the 3 B is still read under ( s.
        state_ = pcl_terminating(byte) ? State::kIdle : State::kPclValue;
        apply_pcl(terminator, change);
        pcl_value_.clear();
      } else {
        state_ = State::kIdle;  // not a sequence after all: it ends here
      }
      return true;
    case State::kSkip:
      if (--skip_ <= 0) state_ = State::kIdle;
      return true;
    default:
      state_ = State::kIdle;
      return true;
  }
}

void ControlDecoder::apply_pcl(char terminator, PrintChange* change) {
  // An empty value reads as 0: a pitch or spacing without a number is then ignored by the tests
  // for above 0, while a weight without one turns bold off.
  const double value = std::strtod(pcl_value_.c_str(), nullptr);
  // A value has at most 16 digits, so its whole part fits 64 bits (not always an int).
  const auto whole = static_cast<int64_t>(value);
  if (terminator == 'W') {  // data follows: skipped
    skip_ = whole;
    if (skip_ > 0) state_ = State::kSkip;
    return;
  }
  const char p = pcl_parameter_, g = pcl_group_;
  if (p == '(' && g == 's' && terminator == 'H' && value > 0) change->chars_per_inch = value;
  if (p == '(' && g == 's' && terminator == 'B') change->bold = value > 0;
  if (p == '&' && g == 'l' && terminator == 'D' && value > 0) {
    change->line_pitch = kPointsPerInch / value;
  }
  // In 1/48 inch: a value of 8 gives 8 * 1.5 = 12 points, the same as 6 lines an inch.
  if (p == '&' && g == 'l' && terminator == 'C' && value > 0) {
    change->line_pitch = value * kPclVmiUnit;
  }
  if (p == '&' && g == 'l' && terminator == 'O') {
    change->landscape = whole % 2 == 1;
  }
  if (p == '&' && g == 'k' && terminator == 'S') {
    const int64_t mode = whole;
    if (mode == 0) change->chars_per_inch = kPicaPitch;
    if (mode == 2) change->chars_per_inch = kPclCompressedPitch;
    if (mode == 4) change->chars_per_inch = kElitePitch;
  }
  // The value is a cell width, so the pitch is its inverse: 12 gives 72 / (12 * 0.6) = 10
  // characters an inch.
  if (p == '&' && g == 'k' && terminator == 'H' && value > 0) {
    change->chars_per_inch = kPointsPerInch / (value * kPclHmiUnit);
  }
}

bool ControlDecoder::take_escp(uint8_t byte, PrintChange* change) {
  switch (state_) {
    case State::kIdle:
      if (byte == kEscape) {
        state_ = State::kEscape;
        return true;
      }
      if (byte == kShiftIn || byte == kDc2) {
        escp_condensed_ = byte == kShiftIn;
        set_escp_pitch(change);
        return true;
      }
      return byte == kShiftOut || byte == kDc4;
    case State::kEscape:
      // A repeated escape leaves the state as it is, so the command is read from the first byte
      // that is not one.
      if (byte != kEscape) start_escp_command(byte, change);
      return true;
    case State::kParameters:
      // There are three slots, but a command may have six parameter bytes; those past the third
      // overwrite the last slot and stay inside the array.
      escp_parameters_[escp_got_ < 3 ? escp_got_ : 2] = byte;
      if (++escp_got_ >= escp_wanted_) finish_escp_command(change);
      return true;
    case State::kUntilNul:
      if (byte == 0) state_ = State::kIdle;
      return true;
    case State::kSkip:
      if (--skip_ <= 0) state_ = State::kIdle;
      return true;
    default:
      state_ = State::kIdle;
      return true;
  }
}

void ControlDecoder::start_escp_command(uint8_t command, PrintChange* change) {
  escp_command_ = command;
  escp_got_ = 0;
  escp_wanted_ = escp_parameter_count(command);
  state_ = State::kIdle;
  if (escp_wanted_ > 0) {
    state_ = State::kParameters;
    return;
  }
  switch (command) {
    case '@':
      // The flags are cleared along with the reset, or the next pitch command would combine with
      // settings from before it.
      escp_elite_ = false;
      escp_condensed_ = false;
      change->reset = true;
      break;
    case 'M':
    case 'P':
      escp_elite_ = command == 'M';
      set_escp_pitch(change);
      break;
    case 'g':
      change->chars_per_inch = 15;
      break;
    case kShiftIn:
      escp_condensed_ = true;
      set_escp_pitch(change);
      break;
    case 'E':
    case 'G':
      change->bold = true;
      break;
    case 'F':
    case 'H':
      change->bold = false;
      break;
    case '0':
      change->line_pitch = kPointsPerInch / 8;
      break;
    case '1':
      change->line_pitch = 7;
      break;
    case '2':
      change->line_pitch = kPointsPerInch / 6;
      break;
    case 'D':
    case 'B':
    case 'b':
      state_ = State::kUntilNul;
      break;
  }
}

void ControlDecoder::finish_escp_command(PrintChange* change) {
  // Idle is the default ending; a case that needs more bytes overrides it, and a count left in the
  // skip counter does so after the switch.
  state_ = State::kIdle;
  skip_ = 0;
  const uint8_t* p = escp_parameters_;
  switch (escp_command_) {
    case '3':
      change->line_pitch = p[0] * kEscpFineUnit;
      break;
    case 'A':
      change->line_pitch = p[0];
      break;
    case 'J':
      change->feed = p[0] * kEscpFineUnit;
      break;
    case 'C':
      // ESC C 0 n gives the page length in inches: one more byte.
      if (escp_wanted_ == 1 && p[0] == 0) {
        escp_wanted_ = 2;
        state_ = State::kParameters;
      }
      break;
    case '!':
      escp_elite_ = (p[0] & 1) != 0;
      escp_condensed_ = (p[0] & 4) != 0;
      set_escp_pitch(change);
      change->bold = (p[0] & (8 | 16)) != 0;
      break;
    case 'K': case 'L': case 'Y': case 'Z':
      // The count comes low byte first: 44 and 1 mean 44 + 256 = 300 bytes of image.
      skip_ = p[0] + 256 * p[1];
      break;
    case '^':
      skip_ = 2 * (p[0] + 256 * p[1]);
      break;
    case '*': {
      const int m = p[0];
      // The count that follows is in columns, and the mode says how many bytes each takes: mode 33
      // with 100 columns skips 300 bytes.
      const int bytes_per_column = m >= 64 ? 6 : m >= 32 ? 3 : 1;
      skip_ = static_cast<int64_t>(bytes_per_column) * (p[1] + 256 * p[2]);
      break;
    }
    case '(':
      // The first parameter is the command's letter, so the length sits in the second and third.
      skip_ = p[1] + 256 * p[2];
      break;
  }
  if (skip_ > 0 && state_ == State::kIdle) state_ = State::kSkip;
}

// Pitch depends on both flags together, so whichever changes, it is worked out again from the two:
// condensed on, then elite on, gives the elite condensed pitch, and condensed off returns to plain
// elite.
void ControlDecoder::set_escp_pitch(PrintChange* change) const {
  if (escp_condensed_) {
    change->chars_per_inch = escp_elite_ ? kEscpEliteCondensedPitch : kEscpCondensedPitch;
  } else {
    change->chars_per_inch = escp_elite_ ? kElitePitch : kPicaPitch;
  }
}

}  // namespace qx
