// FreeType's error codes as words for the error log (Debian builds FreeType without
// FT_Error_String's table).
#pragma once

#include <ft2build.h>

#include <string>
#include FT_FREETYPE_H

namespace sprig {

std::string freetypeErrorText(FT_Error error);

}  // namespace sprig
