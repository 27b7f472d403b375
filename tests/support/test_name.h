// Parts of the names a parameterised suite's name generator makes: only letters, digits and
// underscores, the same in every build (never a dump of the parameter's bytes).
//
// Header-only, in the test_support library.
#pragma once

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace test_support {

// A number as a name: 339.99 is "339_99", -5 is "Minus5", and NaN and infinity say so.
inline std::string numberInName(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "MinusInfinity" : "Infinity";
  char text[40];
  std::snprintf(text, sizeof text, "%.10g", std::fabs(value));
  std::string name = value < 0 ? "Minus" : "";
  for (const char* c = text; *c != '\0'; ++c) name += *c == '.' ? '_' : *c;
  return name;
}

// A text as a name: its letters and digits only ("iPhone SE (3rd generation)" is
// "iPhoneSE3rdgeneration").
inline std::string lettersAndDigits(std::string_view text) {
  std::string name;
  for (const char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  }
  return name;
}

}  // namespace test_support
