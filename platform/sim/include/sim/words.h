// The device's facts that cross the protocol, each an enum with its one set of words: how the
// device is held, its appearance, the app's state. Records and requests hold the enums; the
// words are written only where JSON, a request line, the launch environment or the command line
// needs them, and read back through the same table, so each fact is spelled here once.
//
// The interface orientation each way of holding gives is the device's (screen.h): the protocol
// knows nothing of the iOS interface.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace sim {

enum class DeviceOrientation { Portrait, LandscapeLeft, LandscapeRight };
enum class Appearance { Light, Dark };
enum class AppState { Active, Inactive, Background, NotRunning };

constexpr bool isLandscape(DeviceOrientation o) { return o != DeviceOrientation::Portrait; }

template <typename E>
struct Words;

template <>
struct Words<DeviceOrientation> {
  static constexpr std::array<std::pair<DeviceOrientation, std::string_view>, 3> table{{
      {DeviceOrientation::Portrait, "portrait"},
      {DeviceOrientation::LandscapeLeft, "landscape-left"},
      {DeviceOrientation::LandscapeRight, "landscape-right"},
  }};
};

template <>
struct Words<Appearance> {
  static constexpr std::array<std::pair<Appearance, std::string_view>, 2> table{{
      {Appearance::Dark, "dark"},
      {Appearance::Light, "light"},
  }};
};

template <>
struct Words<AppState> {
  static constexpr std::array<std::pair<AppState, std::string_view>, 4> table{{
      {AppState::Active, "active"},
      {AppState::Inactive, "inactive"},
      {AppState::Background, "background"},
      {AppState::NotRunning, "not running"},
  }};
};

// The word of `value`.
template <typename E>
constexpr std::string_view wordOf(E value) {
  for (const auto& [v, word] : Words<E>::table) {
    if (v == value) return word;
  }
  return Words<E>::table[0].second;  // every enumerator has its word
}

// The value a word names; nothing for a word that names none.
template <typename E>
constexpr std::optional<E> fromWord(std::string_view word) {
  for (const auto& [v, w] : Words<E>::table) {
    if (w == word) return v;
  }
  return std::nullopt;
}

// The words as a message lists them: "a, b or c".
template <typename E>
std::string wordList() {
  std::string list;
  const auto& table = Words<E>::table;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (i > 0) list += i + 1 == table.size() ? " or " : ", ";
    list += table[i].second;
  }
  return list;
}

}  // namespace sim
