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

}  // namespace

void logError(std::string_view message, std::string_view cause, std::source_location where) {
  const std::string stamp = timestamp();
  std::string entry = stamp + " sprig error: " + std::string(message) + "\n";
  if (!cause.empty()) entry += stamp + "   Cause: " + std::string(cause) + "\n";
  entry += stamp + "   At: " + where.file_name() + ":" + std::to_string(where.line()) + "\n";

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
