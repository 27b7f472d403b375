#include "error_log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

namespace sprig {
namespace {

std::mutex& sinkMutex() {
  static std::mutex m;
  return m;
}

ErrorSink& sink() {
  static ErrorSink s;
  return s;
}

std::string timestamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S", &tm);
  return buf;
}

// The length of the well-formed UTF-8 sequence at the start of `p` (n bytes left), 0 if there
// is none: no stray continuation byte, overlong form, surrogate or code point past U+10FFFF.
std::size_t utf8SequenceLength(const unsigned char* p, std::size_t n) {
  const unsigned char lead = p[0];
  const std::size_t length = lead >= 0xc2 && lead <= 0xdf   ? 2
                             : lead >= 0xe0 && lead <= 0xef ? 3
                             : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                            : 0;
  if (length == 0 || length > n) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((p[k] & 0xc0) != 0x80) return 0;
  }
  const unsigned char second = p[1];
  if ((lead == 0xe0 && second < 0xa0) || (lead == 0xed && second >= 0xa0) ||
      (lead == 0xf0 && second < 0x90) || (lead == 0xf4 && second >= 0x90)) {
    return 0;
  }
  return length;
}

// One entry is always its own lines, whatever a message or cause carries (a path from the
// environment, a parser's quote of a file): control characters and bytes that are not UTF-8
// are written as escapes, everything else as it is.
std::string escaped(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t i = 0, n = text.size(); i < n;) {
    const unsigned char c = p[i];
    if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
      ++i;
    } else if (c == '\n' || c == '\r' || c == '\t') {
      out += c == '\n' ? "\\n" : c == '\r' ? "\\r" : "\\t";
      ++i;
    } else if (const std::size_t length = c >= 0x80 ? utf8SequenceLength(p + i, n - i) : 0) {
      out.append(text.substr(i, length));
      i += length;
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
      ++i;
    }
  }
  return out;
}

}  // namespace

void logError(std::string_view message, std::string_view cause, std::source_location where) {
  const std::string stamp = timestamp();
  std::string entry = stamp + " sprig error: " + escaped(message) + "\n";
  if (!cause.empty()) entry += stamp + "   Cause: " + escaped(cause) + "\n";
  entry += stamp + "   At: " + escaped(where.file_name()) + ":" + std::to_string(where.line()) + "\n";

  std::lock_guard lock(sinkMutex());
  if (sink()) {
    sink()(entry);
  } else {
    std::fwrite(entry.data(), 1, entry.size(), stderr);
    std::fflush(stderr);
  }
}

void setErrorSink(ErrorSink s) {
  std::lock_guard lock(sinkMutex());
  sink() = std::move(s);
}

}  // namespace sprig
