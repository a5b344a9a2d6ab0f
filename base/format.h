// The system's own text formatter. All text of the system, on screen, in buffers, in
// print files and on printers, goes through it.
//
// A conversion is "%", then in this order: "-" (left-justify), "0" (pad with zeros),
// a width (digits or "*" taking an argument), a precision ("." and digits or "*"),
// "l" (32-bit integer), and the conversion character:
//   d u o x   integers (16-bit, or 32-bit with "l"); the precision cuts the digits
//   s c       string, character
//   f e g     floating point with the system's own rounding (see format.cc)
//   r R       width copies of the argument character
//   other     the character itself ("%%" gives "%")
// Padding goes in front of the whole text, a minus sign included ("%05d" of -42 is
// "00-42").
//
// Arguments are typed: integers of any width, doubles and strings convert to
// FormatArg, so a mismatch between format and argument can never read foreign memory;
// a missing argument counts as 0 or the empty string.
#ifndef QX_BASE_FORMAT_H_
#define QX_BASE_FORMAT_H_

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "base/status.h"

namespace qx {

class FormatArg {
 public:
  enum class Kind : uint8_t { kInteger, kReal, kText };

  template <typename T>
    requires std::is_integral_v<T> || std::is_enum_v<T>
  FormatArg(T v) : kind_(Kind::kInteger), integer_(static_cast<int64_t>(v)) {}
  FormatArg(Status v) : kind_(Kind::kInteger), integer_(int16_t{v}) {}
  FormatArg(double v) : kind_(Kind::kReal), real_(v) {}
  FormatArg(float v) : kind_(Kind::kReal), real_(v) {}
  FormatArg(const char* s) : kind_(Kind::kText), text_(s) {}
  FormatArg(const unsigned char* s)
      : kind_(Kind::kText), text_(reinterpret_cast<const char*>(s)) {}

  Kind kind() const { return kind_; }
  int64_t as_integer() const;
  double as_real() const;
  const char* as_text() const;  // never null

 private:
  Kind kind_;
  union {
    int64_t integer_;
    double real_;
    const char* text_;
  };
};

// Receives the produced text in pieces.
using FormatSink = void (*)(void* context, const char* data, size_t length);

// Formats to `sink`; returns the number of characters produced, padding included.
int format(FormatSink sink, void* context, const char* fmt, const FormatArg* args, int count);

// Formats into buf (capacity bytes, NUL included); the text is cut to fit and always
// NUL-terminated. Returns the length stored.
int format_to_buffer_args(char* buf, size_t capacity, const char* fmt, const FormatArg* args,
                          int count);

// The text of the floating conversion "%.<precision>f" as the formatter writes it
// (precision 0 to 200, larger counts as 200), without width or padding, into out;
// returns its length. For callers that take a number's digits apart, without the cost
// of a format string. REQUIRES: out holds kFixedTextSize bytes.
inline constexpr int kFixedTextSize = 512;
int fixed_text(double x, int precision, char* out);

template <typename... Args>
int format_to_buffer(char* buf, size_t capacity, const char* fmt, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return format_to_buffer_args(buf, capacity, fmt, nullptr, 0);
  } else {
    const FormatArg list[] = {FormatArg(args)...};
    return format_to_buffer_args(buf, capacity, fmt, list, static_cast<int>(sizeof...(Args)));
  }
}

template <size_t N, typename... Args>
int format_to_buffer(char (&buf)[N], const char* fmt, const Args&... args) {
  return format_to_buffer(static_cast<char*>(buf), N, fmt, args...);
}

}  // namespace qx

#endif  // QX_BASE_FORMAT_H_
