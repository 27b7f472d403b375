#include "text/freetype_error.h"

#include <iterator>

namespace sprig {
namespace {

struct ErrorText {
  int code;
  const char* text;
};

// fterrors.h's documented way of turning its error list into a table.
#undef FTERRORS_H_
#define FT_ERRORDEF(e, v, s) {v, s},
#define FT_ERROR_START_LIST
#define FT_ERROR_END_LIST
constexpr ErrorText kErrors[] = {
#include FT_ERRORS_H
};

}  // namespace

std::string freetypeErrorText(FT_Error error) {
  for (const ErrorText& e : kErrors) {
    if (e.code == error) return std::string("FreeType: ") + e.text;
  }
  return "FreeType error " + std::to_string(error);
}

}  // namespace sprig
