/*
 * Turns a format string and typed arguments into text that is handed to a sink in pieces. format()
 * copies plain runs; at a "%" parse_spec() fills a fresh Spec, which emit_conversion() turns into
 * padded text. Both draw on one ArgList, so arguments are used strictly in the order starred
 * width, starred precision, value. Output gathers and counts the characters.
 * format_to_buffer_args() supplies a sink that cuts to a buffer, while fixed_text() goes straight
 * to the floating conversion.
 */
#include "base/format.h"

#include <cmath>
#include <cstring>

namespace qx {

// A real is cut toward zero, so 2.9 gives 2. The range is tested first because casting nan or a
// value beyond int64_t is undefined.
int64_t FormatArg::as_integer() const {
  switch (kind_) {
    case Kind::kInteger:
      return integer_;
    case Kind::kReal:
      return std::isfinite(real_) && std::fabs(real_) < 9.2e18 ? static_cast<int64_t>(real_) : 0;
    case Kind::kText:
      break;
  }
  return 0;
}

double FormatArg::as_real() const {
  switch (kind_) {
    case Kind::kInteger:
      return static_cast<double>(integer_);
    case Kind::kReal:
      return real_;
    case Kind::kText:
      break;
  }
  return 0.0;
}

const char* FormatArg::as_text() const {
  return kind_ == Kind::kText && text_ ? text_ : "";
}

namespace {

// Collects produced characters and hands them to the sink in pieces.
class Output {
 public:
  Output(FormatSink sink, void* context) : sink_(sink), context_(context) {}
  ~Output() { flush(); }

  void put(char c) {
    if (used_ == sizeof buffer_) flush();
    buffer_[used_++] = c;
    ++count_;
  }
  // From an empty buffer, 1000 characters reach the sink as pieces of 256, 256, 256 and 232, the
  // last one on the closing flush().
  void put(const char* s, size_t n) {
    count_ += static_cast<int>(n);
    while (n > 0) {
      if (used_ == sizeof buffer_) flush();
      size_t piece = n < sizeof buffer_ - used_ ? n : sizeof buffer_ - used_;
      std::memcpy(buffer_ + used_, s, piece);
      used_ += piece;
      s += piece;
      n -= piece;
    }
  }
  void repeat(char c, int n) {
    count_ += n;
    while (n > 0) {
      if (used_ == sizeof buffer_) flush();
      size_t room = sizeof buffer_ - used_;
      size_t piece = static_cast<size_t>(n) < room ? static_cast<size_t>(n) : room;
      std::memset(buffer_ + used_, c, piece);
      used_ += piece;
      n -= static_cast<int>(piece);
    }
  }
  void flush() {
    if (used_ > 0) sink_(context_, buffer_, used_);
    used_ = 0;
  }
  // Characters produced, not characters the sink kept: a sink that cuts its text does not lower
  // this.
  int count() const { return count_; }

 private:
  FormatSink sink_;
  void* context_;
  char buffer_[256];
  size_t used_ = 0;
  int count_ = 0;
};

// The arguments, taken one at a time; missing ones read as 0 or "".
class ArgList {
 public:
  ArgList(const FormatArg* args, int count) : args_(args), count_(count) {}
  const FormatArg& next() {
    static const FormatArg kMissing(0);
    return index_ < count_ ? args_[index_++] : kMissing;
  }

 private:
  const FormatArg* args_;
  int count_;
  int index_ = 0;
};

struct Spec {
  bool left = false;
  bool zero = false;
  int width = 0;
  int precision = -1;  // -1: none
  bool is_long = false;
  char conversion = 0;
};

constexpr int kWidthLimit = 32767;

// Rounding constants 5 * 10^-k for k = 0..16.
constexpr double kRounding[17] = {5.0,   0.5,   0.05,  5e-3,  5e-4,  5e-5,  5e-6,  5e-7, 5e-8,
                                  5e-9,  5e-10, 5e-11, 5e-12, 5e-13, 5e-14, 5e-15, 5e-16};

// Integer digits, lowest first, into the end of buf; returns the start.
char* integer_text(char* end, uint64_t magnitude, unsigned radix) {
  static const char kDigits[] = "0123456789abcdef";
  char* p = end;
  // The loop runs at least once, so that 0 gives "0" and not an empty text.
  do {
    *--p = kDigits[magnitude % radix];
    magnitude /= radix;
  } while (magnitude != 0);
  return p;
}

// Text of an integer conversion into buf (at least 24 bytes); returns its length.
int integer_conversion(const Spec& spec, int64_t value, char* buf, size_t size) {
  char* end = buf + size;
  char* p;
  if (spec.conversion == 'd') {
    // Narrowing comes first: 40000 without "l" becomes -25536. Holding the result in 64 bits lets
    // INT32_MIN be negated without overflow.
    int64_t v = spec.is_long ? static_cast<int32_t>(value) : static_cast<int16_t>(value);
    uint64_t magnitude = v < 0 ? static_cast<uint64_t>(-v) : static_cast<uint64_t>(v);
    p = integer_text(end, magnitude, 10);
    if (v < 0) *--p = '-';
  } else {
    uint64_t v = spec.is_long ? static_cast<uint32_t>(value) : static_cast<uint16_t>(value);
    unsigned radix = spec.conversion == 'o' ? 8 : spec.conversion == 'x' ? 16 : 10;
    p = integer_text(end, v, radix);
  }
  int len = static_cast<int>(end - p);
  // The digits were built against the end of buf but are read from its start; the two ranges can
  // overlap.
  std::memmove(buf, p, static_cast<size_t>(len));
  return len;
}

// The system's floating-point text: normalise into [1, 10), round with the table of
// constants at the last digit, then write the digits one by one.
int floating_conversion(const Spec& spec, double x, char* buf) {
  char* out = buf;
  int p = spec.precision < 0 ? 6 : spec.precision;
  // This cap bounds the text. The largest reals have n = 308, so "f" writes at most 200 + 1 + 308
  // = 509 digits, and with sign and point 511 characters.
  if (p > 200) p = 200;
  char style = spec.conversion;
  if (std::isnan(x)) {
    std::memcpy(buf, "nan", 3);
    return 3;
  }
  if (x < 0) {
    *out++ = '-';
    x = -x;
  }
  // Must come before the loops below: an infinity divided by 10 stays infinite and would never
  // fall under 10.
  if (std::isinf(x)) {
    std::memcpy(out, "inf", 3);
    return static_cast<int>(out + 3 - buf);
  }
  int n = 0;
  if (x > 0) {
    while (x < 1) {
      x *= 10;
      --n;
    }
    while (x >= 10) {
      x /= 10;
      ++n;
    }
  }
  // The number of significant digits to write. For "f" it follows the exponent: 1234.5 at
  // precision 2 has n = 3 and d = 6, giving 1234.50. It is zero or negative when the first digit
  // lies beyond the last decimal.
  int d;
  if (style == 'e') {
    d = p + 1;
  } else if (style == 'f') {
    d = p + 1 + n;
  } else {
    d = p;
    if (n < -4 || n > p) style = 'e';
  }
  if (d >= 0) {
    // The first digit counts ones, so 5 * 10^-d is half a unit of digit d. For 0.006 at precision
    // 2, x = 6, n = -3 and d = 0; adding 5 passes 10, so x = 1, n = -2, d = 1 and the text is
    // 0.01.
    x += kRounding[d < 16 ? d : 16];
    if (x >= 10) {
      x = 1.0;
      ++n;
      // With the exponent one higher, "f" needs one more digit to end at the same decimal; "e"
      // keeps its count because its point stays behind the first digit.
      if (style != 'e') ++d;
    }
  }
  // Digits before the point: e writes one, f and g with n >= 0 write n + 1.
  int before_point = style == 'e' ? 1 : n + 1;
  if (style != 'e' && n < 0) {
    *out++ = '0';
    // Precision 0 writes no point: "0", not "0.".
    if (p > 0 || d > 0) *out++ = '.';
    // 0.0123 at precision 3 has n = -2 and d = 2: one zero, then "12", giving 0.012. With no
    // digits left to write, zeros fill all p decimals.
    int zeros = d > 0 ? -n - 1 : p;
    for (int i = 0; i < zeros; ++i) *out++ = '0';
    // The point is already written; -1 never matches in the digit loop, so no second one appears.
    before_point = -1;
  }
  for (int i = 0; i < d; ++i) {
    int digit = 0;
    if (i < 16) {
      digit = static_cast<int>(x);
      if (digit > 9) digit = 9;
      if (digit < 0) digit = 0;
      x = (x - digit) * 10;
    }
    *out++ = static_cast<char>('0' + digit);
    // The second test leaves out a point with nothing behind it: 7 at precision 0 is "7".
    if (i + 1 == before_point && i + 1 < d) *out++ = '.';
  }
  if (style == 'e') {
    *out++ = 'e';
    *out++ = n < 0 ? '-' : '+';
    int e = n < 0 ? -n : n;
    if (e >= 100) *out++ = static_cast<char>('0' + (e / 100) % 10);
    *out++ = static_cast<char>('0' + (e / 10) % 10);
    *out++ = static_cast<char>('0' + e % 10);
  }
  return static_cast<int>(out - buf);
}

int clamp_width(int64_t w) {
  if (w < 0) return 0;
  return w > kWidthLimit ? kWidthLimit : static_cast<int>(w);
}

// Parses the conversion after "%"; returns the position after its character.
const char* parse_spec(const char* f, ArgList& args, Spec* spec) {
  if (*f == '-') {
    spec->left = true;
    ++f;
  }
  if (*f == '0') {
    spec->zero = true;
    ++f;
  }
  if (*f == '*') {
    // A negative starred width becomes 0; it does not switch to left-justification.
    spec->width = clamp_width(static_cast<int16_t>(args.next().as_integer()));
    ++f;
  } else {
    int64_t w = 0;
    while (*f >= '0' && *f <= '9') {
      w = w * 10 + (*f++ - '0');
      // Clamping at each digit keeps w from overflowing, however long the run of digits is.
      if (w > kWidthLimit) w = kWidthLimit;
    }
    spec->width = clamp_width(w);
  }
  if (*f == '.') {
    ++f;
    if (*f == '*') {
      spec->precision = clamp_width(static_cast<int16_t>(args.next().as_integer()));
      ++f;
    } else {
      int64_t pr = 0;
      while (*f >= '0' && *f <= '9') {
        pr = pr * 10 + (*f++ - '0');
        if (pr > kWidthLimit) pr = kWidthLimit;
      }
      spec->precision = static_cast<int>(pr);
    }
  }
  if (*f == 'l') {
    spec->is_long = true;
    ++f;
  }
  spec->conversion = *f;
  // At the end of the string the position stays on the NUL, so the caller cannot step past it.
  return *f ? f + 1 : f;
}

void emit_conversion(Output& out, const Spec& spec, ArgList& args) {
  char local[512];
  const char* text = local;
  int len = 0;
  bool cut = true;
  char pad = spec.zero ? '0' : ' ';
  switch (spec.conversion) {
    case 'd':
    case 'u':
    case 'o':
    case 'x':
      len = integer_conversion(spec, args.next().as_integer(), local, 32);
      break;
    case 's':
      text = args.next().as_text();
      // With a precision, no more than that many characters are looked at, so the text may lack a
      // NUL beyond them.
      len = static_cast<int>(spec.precision >= 0 ? strnlen(text, static_cast<size_t>(spec.precision))
                                                 : std::strlen(text));
      break;
    case 'c':
      local[0] = static_cast<char>(args.next().as_integer());
      len = 1;
      break;
    case 'f':
    case 'e':
    case 'g':
      len = floating_conversion(spec, args.next().as_real(), local);
      // The precision has already set the decimals; cutting by it again would turn "9.50" into
      // "9.".
      cut = false;
      break;
    case 'r':
    case 'R':
      // The text stays empty, so the whole width becomes fill made of the argument character.
      pad = static_cast<char>(args.next().as_integer());
      len = 0;
      break;
    default:
      local[0] = spec.conversion;
      len = 1;
      break;
  }
  if (cut && spec.precision >= 0 && len > spec.precision) len = spec.precision;
  int fill = spec.width > len ? spec.width - len : 0;
  if (!spec.left) out.repeat(pad, fill);
  out.put(text, static_cast<size_t>(len));
  // Spaces even when "0" was given: zeros behind the text would make 42 read as 42000.
  if (spec.left) out.repeat(' ', fill);
}

struct BufferTarget {
  char* buf;
  size_t capacity;  // characters that still fit, NUL excluded
  size_t used;
};

// used never exceeds capacity, so the subtraction cannot wrap. What does not fit is dropped
// without stopping format().
void buffer_sink(void* context, const char* data, size_t length) {
  auto* t = static_cast<BufferTarget*>(context);
  size_t n = length < t->capacity - t->used ? length : t->capacity - t->used;
  std::memcpy(t->buf + t->used, data, n);
  t->used += n;
}

}  // namespace

int format(FormatSink sink, void* context, const char* fmt, const FormatArg* args, int count) {
  Output out(sink, context);
  ArgList list(args, count);
  if (!fmt) return 0;
  const char* f = fmt;
  while (*f) {
    if (*f != '%') {
      const char* start = f;
      while (*f && *f != '%') ++f;
      out.put(start, static_cast<size_t>(f - start));
      continue;
    }
    Spec spec;
    f = parse_spec(f + 1, list, &spec);
    // Text in front of an unfinished conversion is still delivered by the flush below: "abc%"
    // gives "abc".
    if (spec.conversion == 0) break;
    emit_conversion(out, spec, list);
  }
  out.flush();
  return out.count();
}

int fixed_text(double x, int precision, char* out) {
  Spec spec;
  // A negative precision left in the Spec would mean "none" and produce six decimals.
  spec.precision = precision < 0 ? 0 : precision;
  spec.conversion = 'f';
  int length = floating_conversion(spec, x, out);
  out[length] = '\0';
  return length;
}

int format_to_buffer_args(char* buf, size_t capacity, const char* fmt, const FormatArg* args,
                          int count) {
  // Otherwise capacity - 1 would wrap to a huge size. Nothing is written in this case, not even a
  // NUL.
  if (capacity == 0) return 0;
  BufferTarget target{buf, capacity - 1, 0};
  format(buffer_sink, &target, fmt, args, count);
  buf[target.used] = '\0';
  return static_cast<int>(target.used);
}

}  // namespace qx
