#include "sim/control_command.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include "overloaded.h"
#include "sim/shortest_number.h"

namespace sim::command {
namespace {

using Result = std::variant<Command, ParseError>;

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

std::string usageOf(std::string_view name) {
  if (name == "appearance") return "appearance [dark|light]";
  if (name == "rotate") return "rotate portrait|landscape-left|landscape-right";
  if (name == "touch") return "touch X Y MS";
  if (name == "drag") return "drag X1 Y1 X2 Y2";
  if (name == "multitouch") return "multitouch N";
  if (name == "screenshot") return "screenshot [system-bars]";
  return std::string(name);
}

ParseError arity(std::string_view name) {
  return error("wrong number of arguments; usage: " + usageOf(name));
}

// Coordinates: `names` label each number in the error message.
template <std::size_t N>
std::optional<ParseError> points(const std::vector<std::string_view>& words,
                                 const char* const (&names)[N], double* out[N]) {
  for (std::size_t i = 0; i < N; ++i) {
    auto v = parseNumber(words[i + 1]);
    if (!v) return error(std::string(names[i]) + " is not a number: " + std::string(words[i + 1]));
    *out[i] = *v;
  }
  return std::nullopt;
}

}  // namespace

Result parse(std::string_view line) {
  if (line.empty()) return error("empty request");
  if (!printable(line)) return error("the request holds a non-printable character");
  auto split_ = split(line);
  if (!split_) return error("words must be separated by single spaces");
  const std::vector<std::string_view>& words = *split_;
  std::string_view name = words[0];
  const std::size_t args = words.size() - 1;

  auto noArgs = [&](Command c) -> Result {
    if (args != 0) return error(std::string(name) + " takes no arguments");
    return c;
  };

  if (name == "status") return noArgs(Status{});
  if (name == "home") return noArgs(Home{});
  if (name == "launch") return noArgs(Launch{});
  if (name == "resign") return noArgs(Resign{});
  if (name == "activate") return noArgs(Activate{});
  if (name == "terminate") return noArgs(Terminate{});
  if (name == "screenshot") {
    if (args == 0) return Screenshot{};
    if (args != 1) return arity(name);
    if (words[1] == "system-bars") return Screenshot{true};
    return error("unknown screenshot option \"" + std::string(words[1]) + "\"; use system-bars");
  }

  if (name == "appearance") {
    if (args == 0) return GetAppearance{};
    if (args != 1) return arity(name);
    if (words[1] == "dark") return SetAppearance{true};
    if (words[1] == "light") return SetAppearance{false};
    return error("unknown appearance \"" + std::string(words[1]) + "\"; use dark or light");
  }
  if (name == "rotate") {
    if (args != 1) return arity(name);
    auto to = parseOrientation(words[1]);
    if (!to) {
      return error("unknown orientation \"" + std::string(words[1]) +
                   "\"; use portrait, landscape-left or landscape-right");
    }
    return Rotate{*to};
  }
  if (name == "touch") {
    if (args != 3) return arity(name);
    Tap tap;
    static const char* const names[] = {"X", "Y"};
    double* out[] = {&tap.x, &tap.y};
    if (auto e = points(words, names, out)) return *e;
    auto ms = parseInteger(words[3]);
    if (!ms) return error("MS is not a whole number: " + std::string(words[3]));
    if (*ms < 0) return error("MS must not be negative");
    if (*ms > kMaxHoldMs) return error("MS must be at most " + std::to_string(kMaxHoldMs));
    tap.holdMs = static_cast<int>(*ms);
    return tap;
  }
  if (name == "drag") {
    if (args != 4) return arity(name);
    Drag drag;
    static const char* const names[] = {"X1", "Y1", "X2", "Y2"};
    double* out[] = {&drag.x1, &drag.y1, &drag.x2, &drag.y2};
    if (auto e = points(words, names, out)) return *e;
    return drag;
  }
  if (name == "multitouch") {
    if (args != 1) return arity(name);
    auto n = parseInteger(words[1]);
    if (!n) return error("N is not a whole number: " + std::string(words[1]));
    if (*n < 1 || *n > kMaxFingers) {
      return error("N must be between 1 and " + std::to_string(kMaxFingers));
    }
    return Multitouch{static_cast<int>(*n)};
  }
  return error("unknown command \"" + std::string(name) + "\"");
}

std::string encode(const Command& command) {
  return std::visit(
      Overloaded{
          [](const Status&) -> std::string { return "status"; },
          [](const GetAppearance&) -> std::string { return "appearance"; },
          [](const SetAppearance& a) -> std::string {
            return a.dark ? "appearance dark" : "appearance light";
          },
          [](const Rotate& r) { return "rotate " + std::string(orientationName(r.to)); },
          [](const Home&) -> std::string { return "home"; },
          [](const Launch&) -> std::string { return "launch"; },
          [](const Resign&) -> std::string { return "resign"; },
          [](const Activate&) -> std::string { return "activate"; },
          [](const Terminate&) -> std::string { return "terminate"; },
          [](const Tap& t) {
            return "touch " + shortestNumber(t.x) + " " + shortestNumber(t.y) + " " +
                   std::to_string(t.holdMs);
          },
          [](const Drag& d) {
            return "drag " + shortestNumber(d.x1) + " " + shortestNumber(d.y1) + " " +
                   shortestNumber(d.x2) + " " + shortestNumber(d.y2);
          },
          [](const Multitouch& m) { return "multitouch " + std::to_string(m.fingers); },
          [](const Screenshot& s) -> std::string {
            return s.systemBars ? "screenshot system-bars" : "screenshot";
          },
      },
      command);
}

}  // namespace sim::command
