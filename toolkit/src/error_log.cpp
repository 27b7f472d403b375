#include "error_log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

#include "text/utf8.h"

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

// One entry is always its own lines, whatever a message or cause carries (a path from the
// environment, a parser's quote of a file): control characters and bytes that are not UTF-8
// are written as escapes, everything else as it is.
std::string escaped(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
      ++i;
    } else if (c == '\n' || c == '\r' || c == '\t') {
      out += c == '\n' ? "\\n" : c == '\r' ? "\\r" : "\\t";
      ++i;
    } else if (const Utf8Character character = firstUtf8Character(text.substr(i));
               c >= 0x80 && character.wellFormed) {
      out.append(text.substr(i, character.length));
      i += character.length;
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
