#include "bounded_json_input.h"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace sprig {
namespace {

constexpr std::size_t kChunkBytes = 16384;
// Enough of a number's text to say which one it was.
constexpr std::size_t kQuotedNumberBytes = 40;
// Exponents beyond this say "far out of range" as well as their exact value would.
constexpr std::int64_t kExponentCeiling = 1'000'000'000;

bool isJsonWhitespace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(int c) { return c >= '0' && c <= '9'; }
bool isNumberByte(int c) {
  return isDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}
int hexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

BoundedJsonInput::BoundedJsonInput(const Source& source, std::size_t copiedTokenBytes)
    : source_(source), copiedTokenBytes_(copiedTokenBytes), in_(kChunkBytes) {}

bool BoundedJsonInput::fill() {
  while (outAt_ == out_.size()) {
    if (ended_) return false;
    out_.clear();
    outAt_ = 0;
    step();
  }
  return true;
}

int BoundedJsonInput::get() {
  if (pushedBack_ >= 0) {
    const int c = pushedBack_;
    pushedBack_ = -1;
    return c;
  }
  if (inAt_ == inEnd_) {
    if (sourceEnded_) return -1;
    inAt_ = 0;
    inEnd_ = source_(std::span<char>(in_));
    if (inEnd_ == 0) {
      sourceEnded_ = true;
      return -1;
    }
  }
  ++consumed_;
  return static_cast<unsigned char>(in_[inAt_++]);
}

void BoundedJsonInput::step() {
  const int c = get();
  if (c < 0) {
    ended_ = true;
    return;
  }
  if (inString_) {
    stringByte(static_cast<unsigned char>(c));
    return;
  }
  if (!isJsonWhitespace(c)) sawContent_ = true;
  if (c == '"') {
    inString_ = true;
    keepString_ = keepNext_;
    keepNext_ = false;
    escaped_ = false;
    shortening_ = false;
    copied_ = 0;
    check_ = StringCheck();
    out_ += '"';
  } else if (c == '-' || isDigit(c)) {
    number(c);
  } else {
    out_ += static_cast<char>(c);
  }
}

void BoundedJsonInput::keptStringByte(unsigned char c) {
  out_ += static_cast<char>(c);
  if (escaped_) {
    escaped_ = false;
  } else if (c == '\\') {
    escaped_ = true;
  } else if (c == '"') {
    inString_ = false;
  }
}

void BoundedJsonInput::stringByte(unsigned char c) {
  if (keepString_) return keptStringByte(c);
  if (!shortening_ && copied_ >= copiedTokenBytes_ && check_.atBoundary()) shortening_ = true;
  switch (check_.feed(c)) {
    case StringCheck::Result::End:
      out_ += '"';
      inString_ = false;
      return;
    case StringCheck::Result::Fault:
      if (shortening_) return fail(std::string("invalid string: ") + check_.fault());
      // The parser sees the same byte and reports it in its own words. Should it accept the
      // byte after all, the rest of the string is handed on as a kept one would be.
      keepString_ = true;
      escaped_ = false;
      return keptStringByte(c);
    case StringCheck::Result::More:
      if (!shortening_) {
        out_ += static_cast<char>(c);
        ++copied_;
      }
      return;
  }
}

void BoundedJsonInput::number(int first) {
  const bool keep = keepNext_;
  keepNext_ = false;
  beyondDouble_.clear();
  NumberScan scan;
  std::string text;
  bool shortened = false;
  int c = first;
  for (; isNumberByte(c); c = get()) {
    scan.feed(static_cast<char>(c));
    if (keep || text.size() < copiedTokenBytes_) {
      text += static_cast<char>(c);
    } else {
      shortened = true;
    }
  }
  pushedBack_ = c;
  if (!scan.valid()) {
    // Not one number: the parser reports the bytes it is handed.
    if (shortened) return fail("invalid number");
    out_ += text;
    return;
  }
  if (shortened) {
    out_ += '0';
  } else if (scan.beyondDouble(text)) {
    out_ += '0';
    if (keep) {
      beyondDouble_ = text.size() <= kQuotedNumberBytes
                          ? text
                          : text.substr(0, kQuotedNumberBytes) + "... (" +
                                std::to_string(text.size()) + " characters)";
    }
  } else {
    out_ += text;
  }
}

void BoundedJsonInput::fail(const std::string& why) {
  error_ = "parse error at byte " + std::to_string(consumed_) + ": " + why;
  out_ += '\x01';  // no JSON token starts with it, and no string may hold it
  ended_ = true;
}

BoundedJsonInput::StringCheck::Result BoundedJsonInput::StringCheck::fail(const char* why) {
  state_ = State::Faulty;
  fault_ = why;
  return Result::Fault;
}

BoundedJsonInput::StringCheck::Result BoundedJsonInput::StringCheck::feed(unsigned char c) {
  constexpr const char* kLoneHigh = "surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF";
  constexpr const char* kHexDigits = "'\\u' must be followed by 4 hex digits";
  constexpr const char* kIllFormed = "ill-formed UTF-8 byte";
  switch (state_) {
    case State::Plain:
      if (c == '"') return Result::End;
      if (c == '\\') {
        state_ = State::Escape;
      } else if (c < 0x20) {
        return fail("control character must be escaped");
      } else if (c >= 0x80) {
        // The first continuation byte's range keeps out overlong forms, surrogates and code
        // points past U+10FFFF.
        low_ = 0x80;
        high_ = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
          left_ = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
          left_ = 2;
          if (c == 0xE0) low_ = 0xA0;
          if (c == 0xED) high_ = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
          left_ = 3;
          if (c == 0xF0) low_ = 0x90;
          if (c == 0xF4) high_ = 0x8F;
        } else {
          return fail(kIllFormed);
        }
        state_ = State::Continuation;
      }
      return Result::More;
    case State::Continuation:
      if (c < low_ || c > high_) return fail(kIllFormed);
      low_ = 0x80;
      high_ = 0xBF;
      if (--left_ == 0) state_ = State::Plain;
      return Result::More;
    case State::Escape:
      if (c == 'u') {
        state_ = State::Hex;
        left_ = 4;
        code_ = 0;
      } else if (c == '"' || c == '\\' || c == '/' || c == 'b' || c == 'f' || c == 'n' ||
                 c == 'r' || c == 't') {
        state_ = State::Plain;
      } else {
        return fail("forbidden character after backslash");
      }
      return Result::More;
    case State::Hex:
    case State::LowHex: {
      const int digit = hexValue(c);
      if (digit < 0) return fail(kHexDigits);
      code_ = code_ * 16 + static_cast<unsigned>(digit);
      if (--left_ > 0) return Result::More;
      const bool low = code_ >= 0xDC00 && code_ <= 0xDFFF;
      if (state_ == State::LowHex) {
        if (!low) return fail(kLoneHigh);
        state_ = State::Plain;
      } else if (code_ >= 0xD800 && code_ <= 0xDBFF) {
        state_ = State::Backslash;
      } else if (low) {
        return fail("surrogate U+DC00..U+DFFF must follow U+D800..U+DBFF");
      } else {
        state_ = State::Plain;
      }
      return Result::More;
    }
    case State::Backslash:
      if (c != '\\') return fail(kLoneHigh);
      state_ = State::U;
      return Result::More;
    case State::U:
      if (c != 'u') return fail(kLoneHigh);
      state_ = State::LowHex;
      left_ = 4;
      code_ = 0;
      return Result::More;
    case State::Faulty:
      return Result::Fault;
  }
  return Result::Fault;
}

void BoundedJsonInput::NumberScan::significantDigit(char c, bool fraction) {
  if (fraction) {
    if (!nonZero_) {
      if (c == '0') {
        ++fractionZeros_;
      } else {
        nonZero_ = true;
      }
    }
    return;
  }
  // Saturates far beyond any exponent a double has.
  if (intDigits_ < kExponentCeiling) ++intDigits_;
  nonZero_ = true;
}

void BoundedJsonInput::NumberScan::feed(char c) {
  const bool digit = isDigit(c);
  switch (state_) {
    case State::Start:
      if (c == '-') {
        state_ = State::Minus;
        return;
      }
      [[fallthrough]];
    case State::Minus:
      if (c == '0') {
        state_ = State::Zero;
      } else if (digit) {
        state_ = State::Int;
        significantDigit(c, false);
      } else {
        state_ = State::Bad;
      }
      return;
    case State::Int:
      if (digit) {
        significantDigit(c, false);
        return;
      }
      [[fallthrough]];
    case State::Zero:
      state_ = c == '.' ? State::Dot : c == 'e' || c == 'E' ? State::Exp : State::Bad;
      return;
    case State::Dot:
    case State::Frac:
      if (digit) {
        state_ = State::Frac;
        // Digits of the fraction after an integer part count nothing towards the magnitude.
        if (intDigits_ == 0) significantDigit(c, true);
      } else {
        state_ = state_ == State::Frac && (c == 'e' || c == 'E') ? State::Exp : State::Bad;
      }
      return;
    case State::Exp:
      if (c == '+' || c == '-') {
        negativeExponent_ = c == '-';
        state_ = State::ExpSign;
        return;
      }
      [[fallthrough]];
    case State::ExpSign:
    case State::ExpDigits:
      if (!digit) {
        state_ = State::Bad;
        return;
      }
      state_ = State::ExpDigits;
      exponent_ = std::min(exponent_ * 10 + (c - '0'), kExponentCeiling);
      return;
    case State::Bad:
      return;
  }
}

bool BoundedJsonInput::NumberScan::valid() const {
  return state_ == State::Zero || state_ == State::Int || state_ == State::Frac ||
         state_ == State::ExpDigits;
}

bool BoundedJsonInput::NumberScan::beyondDouble(const std::string& text) const {
  if (!nonZero_) return false;
  const std::int64_t exponent = negativeExponent_ ? -exponent_ : exponent_;
  const std::int64_t magnitude =
      (intDigits_ > 0 ? intDigits_ - 1 : -(fractionZeros_ + 1)) + exponent;
  // The largest double is 1.797... x 10^308.
  if (magnitude != 308) return magnitude > 308;
  double value = 0;
  return std::from_chars(text.data(), text.data() + text.size(), value).ec ==
         std::errc::result_out_of_range;
}

}  // namespace sprig
