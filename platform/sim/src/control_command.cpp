#include "sim/control_command.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include "overloaded.h"
#include "sim/shortest_number.h"

namespace sim::command {
namespace {

ParseError error(std::string message) { return ParseError{std::move(message)}; }

std::optional<double> parseNumber(std::string_view word) {
  double v = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(v)) {
    return std::nullopt;
  }
  return v;
}

std::optional<long long> parseInteger(std::string_view word) {
  long long v = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return v;
}

// Words of the request; nullopt when they are not separated by single spaces.
std::optional<std::vector<std::string_view>> split(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  for (;;) {
    std::size_t space = line.find(' ', start);
    std::string_view word =
        line.substr(start, space == std::string_view::npos ? space : space - start);
    if (word.empty()) return std::nullopt;
    words.push_back(word);
    if (space == std::string_view::npos) return words;
    start = space + 1;
  }
}

bool printable(std::string_view line) {
  for (unsigned char c : line) {
    if (c < 0x20 || c >= 0x7f) return false;
  }
  return true;
}

using Args = std::span<const std::string_view>;

ParseError arity(const Request& self) {
  return error("wrong number of arguments; usage: " + std::string(self.usage));
}

// Coordinates: `names` label each number in the error message.
template <std::size_t N>
std::optional<ParseError> points(Args args, const char* const (&names)[N], double* out[N]) {
  for (std::size_t i = 0; i < N; ++i) {
    auto v = parseNumber(args[i]);
    if (!v) return error(std::string(names[i]) + " is not a number: " + std::string(args[i]));
    *out[i] = *v;
  }
  return std::nullopt;
}

// Whether the words after a request's own ask for its reply once the screen shows it.
std::optional<bool> untilShown(Args args, std::size_t own) {
  if (args.size() == own) return false;
  if (args.size() == own + 1 && args[own] == "wait") return true;
  return std::nullopt;
}

template <typename C>
Parsed bare(Args args, const Request& self) {
  if (!args.empty()) return error(std::string(self.name) + " takes no arguments");
  return C{};
}

Parsed appearance(Args args, const Request& self) {
  if (args.empty()) return GetAppearance{};
  auto wait = untilShown(args, 1);
  if (!wait) return arity(self);
  if (auto to = fromWord<Appearance>(args[0])) return SetAppearance{*to, *wait};
  return error("unknown appearance \"" + std::string(args[0]) + "\"; use " +
               wordList<Appearance>());
}

Parsed rotate(Args args, const Request& self) {
  auto wait = args.empty() ? std::nullopt : untilShown(args, 1);
  if (!wait) return arity(self);
  if (auto to = fromWord<DeviceOrientation>(args[0])) return Rotate{*to, *wait};
  return error("unknown orientation \"" + std::string(args[0]) + "\"; use " +
               wordList<DeviceOrientation>());
}

Parsed foreground(Args args, const Request& self) {
  auto wait = untilShown(args, 0);
  if (!wait) return arity(self);
  return Foreground{*wait};
}

Parsed touch(Args args, const Request& self) {
  if (args.size() != 3) return arity(self);
  Tap tap;
  static const char* const names[] = {"X", "Y"};
  double* out[] = {&tap.x, &tap.y};
  if (auto e = points(args, names, out)) return *e;
  auto ms = parseInteger(args[2]);
  if (!ms) return error("MS is not a whole number: " + std::string(args[2]));
  if (*ms < 0) return error("MS must not be negative");
  if (*ms > kMaxHoldMs) return error("MS must be at most " + std::to_string(kMaxHoldMs));
  tap.holdMs = static_cast<int>(*ms);
  return tap;
}

Parsed drag(Args args, const Request& self) {
  if (args.size() != 4) return arity(self);
  Drag drag;
  static const char* const names[] = {"X1", "Y1", "X2", "Y2"};
  double* out[] = {&drag.x1, &drag.y1, &drag.x2, &drag.y2};
  if (auto e = points(args, names, out)) return *e;
  return drag;
}

Parsed multitouch(Args args, const Request& self) {
  if (args.size() != 1) return arity(self);
  auto n = parseInteger(args[0]);
  if (!n) return error("N is not a whole number: " + std::string(args[0]));
  if (*n < 1 || *n > kMaxFingers) {
    return error("N must be between 1 and " + std::to_string(kMaxFingers));
  }
  return Multitouch{static_cast<int>(*n)};
}

Parsed screenshot(Args args, const Request& self) {
  if (args.empty()) return Screenshot{};
  if (args.size() != 1) return arity(self);
  if (args[0] == "system-bars") return Screenshot{true};
  return error("unknown screenshot option \"" + std::string(args[0]) + "\"; use system-bars");
}

constexpr Request kRequests[] = {
    {Status::kName, "status", bare<Status>},
    {SetAppearance::kName, "appearance [dark|light] [wait]", appearance},
    {Rotate::kName, "rotate portrait|landscape-left|landscape-right [wait]", rotate},
    {Home::kName, "home", bare<Home>},
    {Launch::kName, "launch", bare<Launch>},
    {Resign::kName, "resign", bare<Resign>},
    {Activate::kName, "activate", bare<Activate>},
    {Foreground::kName, "foreground [wait]", foreground},
    {Terminate::kName, "terminate", bare<Terminate>},
    {Tap::kName, "touch X Y MS", touch},
    {Drag::kName, "drag X1 Y1 X2 Y2", drag},
    {Multitouch::kName, "multitouch N", multitouch},
    {Screenshot::kName, "screenshot [system-bars]", screenshot},
};

std::string waitWord(bool untilShown) { return untilShown ? " wait" : ""; }

}  // namespace

std::span<const Request> requests() { return kRequests; }

Parsed parse(std::string_view line) {
  if (line.empty()) return error("empty request");
  if (!printable(line)) return error("the request holds a non-printable character");
  auto words = split(line);
  if (!words) return error("words must be separated by single spaces");
  const std::string_view name = words->front();
  for (const Request& r : kRequests) {
    if (r.name == name) return r.parse(Args(*words).subspan(1), r);
  }
  return error("unknown command \"" + std::string(name) + "\"");
}

std::string encode(const Command& command) {
  const auto args = Overloaded{
      [](const SetAppearance& a) { return " " + std::string(wordOf(a.to)) + waitWord(a.untilShown); },
      [](const Rotate& r) { return " " + std::string(wordOf(r.to)) + waitWord(r.untilShown); },
      [](const Foreground& f) { return waitWord(f.untilShown); },
      [](const Tap& t) {
        return " " + shortestNumber(t.x) + " " + shortestNumber(t.y) + " " +
               std::to_string(t.holdMs);
      },
      [](const Drag& d) {
        return " " + shortestNumber(d.x1) + " " + shortestNumber(d.y1) + " " +
               shortestNumber(d.x2) + " " + shortestNumber(d.y2);
      },
      [](const Multitouch& m) { return " " + std::to_string(m.fingers); },
      [](const Screenshot& s) { return std::string(s.systemBars ? " system-bars" : ""); },
      [](const auto&) { return std::string(); },
  };
  return std::visit(
      [&](const auto& c) { return std::string(std::decay_t<decltype(c)>::kName) + args(c); },
      command);
}

}  // namespace sim::command
