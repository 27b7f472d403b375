// A JSON document's bytes on their way to nlohmann/json's parser, read from a source in chunks,
// so that reading a document of any size costs memory for what its reader keeps, not for the
// document. The parser holds each token whole while it reads it; this input sees that no token
// the reader does not keep grows beyond `copiedTokenBytes`:
//
// - a string that is not kept is handed on up to that length (at a whole character, escape or
//   surrogate pair); the rest is checked here by the parser's own rules and left out;
// - a number that is not kept is handed on as "0" when it is longer than that or beyond the range
//   of a double: the parser refuses such a number outright, though it is valid JSON;
// - a kept number beyond a double is handed on as "0" too, and lastNumberBeyondDouble() holds its
//   text until the next number starts.
// The reader says that it keeps the next string or number with keepNext(true), from the parser's
// callback for the key that names it; any other value's callback says keepNext(false).
//
// A fault found in what is left out ends the input: error() holds it, and the parser is handed
// a byte that makes it fail there. Positions in the parser's messages after a shortened string
// count only what it was handed.
//
// One thread; the source is read only as the parser asks for bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sprig {

class BoundedJsonInput {
 public:
  // Fills `buffer` with the next bytes and returns how many; 0 at the end.
  using Source = std::function<std::size_t(std::span<char> buffer)>;

  BoundedJsonInput(const Source& source, std::size_t copiedTokenBytes);
  BoundedJsonInput(const BoundedJsonInput&) = delete;
  BoundedJsonInput& operator=(const BoundedJsonInput&) = delete;

  // What the parser reads through: an input iterator over the bytes handed on.
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = char;

    Iterator() = default;
    explicit Iterator(BoundedJsonInput* input) : input_(input) {}
    reference operator*() const { return input_->current(); }
    Iterator& operator++() {
      input_->advance();
      return *this;
    }
    bool operator==(const Iterator& other) const { return atEnd() == other.atEnd(); }

   private:
    bool atEnd() const { return input_ == nullptr || !input_->fill(); }
    BoundedJsonInput* input_ = nullptr;
  };
  Iterator begin() { return Iterator(this); }
  Iterator end() { return Iterator(); }

  void keepNext(bool keep) { keepNext_ = keep; }
  const std::string& lastNumberBeyondDouble() const { return beyondDouble_; }
  const std::optional<std::string>& error() const { return error_; }
  // Whether the document held anything but JSON whitespace.
  bool sawContent() const { return sawContent_; }

 private:
  // A string's content as the parser checks it: escapes, surrogate pairs, UTF-8, no control
  // characters.
  class StringCheck {
   public:
    enum class Result { More, End, Fault };
    Result feed(unsigned char c);
    // Between whole characters: cutting here leaves a string the parser accepts.
    bool atBoundary() const { return state_ == State::Plain; }
    const char* fault() const { return fault_; }

   private:
    enum class State { Plain, Escape, Hex, Backslash, U, LowHex, Continuation, Faulty };
    Result fail(const char* why);
    State state_ = State::Plain;
    int left_ = 0;  // hex digits or continuation bytes still to come
    unsigned code_ = 0;
    unsigned char low_ = 0, high_ = 0;  // the range of the next continuation byte
    const char* fault_ = "";
  };

  // JSON's number grammar, and the power of ten of the leading significant digit.
  class NumberScan {
   public:
    void feed(char c);
    bool valid() const;
    // Only for a valid number; `text` is the whole of it.
    bool beyondDouble(const std::string& text) const;

   private:
    enum class State { Start, Minus, Zero, Int, Dot, Frac, Exp, ExpSign, ExpDigits, Bad };
    void significantDigit(char c, bool fraction);
    State state_ = State::Start;
    bool nonZero_ = false;
    std::int64_t intDigits_ = 0;      // from the first nonzero digit
    std::int64_t fractionZeros_ = 0;  // before the first nonzero digit, when the integer is 0
    std::int64_t exponent_ = 0;
    bool negativeExponent_ = false;
  };

  char current() const { return out_[outAt_]; }
  void advance() { ++outAt_; }
  // Whether a byte is ready to be handed on; reads the source as needed.
  bool fill();
  void step();
  int get();  // the next source byte, -1 at the end
  void stringByte(unsigned char c);
  void keptStringByte(unsigned char c);
  void number(int first);
  void fail(const std::string& why);

  const Source& source_;
  const std::size_t copiedTokenBytes_;
  std::vector<char> in_;
  std::size_t inAt_ = 0, inEnd_ = 0;
  std::uint64_t consumed_ = 0;
  int pushedBack_ = -1;
  bool sourceEnded_ = false;

  std::string out_;
  std::size_t outAt_ = 0;
  bool ended_ = false;

  bool keepNext_ = false;
  bool sawContent_ = false;
  bool inString_ = false;
  bool keepString_ = false;
  bool escaped_ = false;     // in a kept string
  bool shortening_ = false;  // in a string that is not kept, past its copied part
  std::size_t copied_ = 0;
  StringCheck check_;
  std::string beyondDouble_;
  std::optional<std::string> error_;
};

}  // namespace sprig
