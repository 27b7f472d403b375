// Pushes appearance switches (dark, light, dark, ...) at a device's control socket as fast as it
// answers them, one request per connection as the protocol has it, and prints as JSON how long
// the pushes waited, each from its connect to the end of its reply.
#include <sys/un.h>
#include <time.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sim/control_client.h"

namespace {

long long monotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

double percentile(const std::vector<long long>& sorted, double p) {
  if (sorted.empty()) return 0;
  const auto i = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
  return static_cast<double>(sorted[std::min(i, sorted.size() - 1)]) / 1e3;
}

}  // namespace

int main(int argc, char** argv) {
  long count = 10000;
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: storm SOCKET [COUNT]   (COUNT: 1 to 10000000, default 10000)\n");
    return 2;
  }
  if (argc == 3) {
    const std::string_view text = argv[2];
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (error != std::errc() || end != text.data() + text.size() || count < 1 || count > 10000000) {
      std::fprintf(stderr, "storm: COUNT must be a whole number from 1 to 10000000, not %s\n",
                   argv[2]);
      return 2;
    }
  }
  const std::size_t length = std::strlen(argv[1]);
  if (length == 0 || length >= sizeof(sockaddr_un::sun_path)) {
    std::fprintf(stderr, "storm: the socket path must be 1 to %zu bytes long\n",
                 sizeof(sockaddr_un::sun_path) - 1);
    return 2;
  }
  const sim::ControlClient device(argv[1]);

  std::vector<long long> waits;
  waits.reserve(static_cast<std::size_t>(count));
  const long long start = monotonicNs();
  for (long i = 0; i < count; ++i) {
    const long long before = monotonicNs();
    std::string failure;
    try {
      // A device that stops answering ends the storm instead of hanging it.
      const sim::reply::Reply reply =
          device.request(sim::command::SetAppearance{i % 2 == 0 ? sim::Appearance::Dark : sim::Appearance::Light}, std::chrono::seconds(5));
      if (const auto* error = std::get_if<sim::reply::Error>(&reply)) failure = error->message;
    } catch (const std::exception& e) {
      failure = e.what();
    }
    waits.push_back(monotonicNs() - before);
    if (!failure.empty()) {
      std::fprintf(stderr, "storm: push %ld of %ld failed: %s\n", i + 1, count, failure.c_str());
      return 1;
    }
  }
  const long long end = monotonicNs();
  std::sort(waits.begin(), waits.end());
  std::printf(
      "{\"pushes\": %ld, \"start_ns\": %lld, \"end_ns\": %lld, \"duration_ms\": %.3f, "
      "\"wait_p50_us\": %.1f, \"wait_p99_us\": %.1f, \"wait_max_us\": %.1f, "
      "\"over_1ms\": %zu}\n",
      count, start, end, static_cast<double>(end - start) / 1e6, percentile(waits, 0.5),
      percentile(waits, 0.99), percentile(waits, 1.0),
      static_cast<std::size_t>(waits.end() -
                               std::upper_bound(waits.begin(), waits.end(), 1000000LL)));
  return 0;
}
