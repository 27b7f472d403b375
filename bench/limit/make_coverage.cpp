// Writes the greeting's coverage at s = 3 (one byte a pixel), so the limit program draws the
// very pixels the app draws without rasterising anything itself.
#include <cstdio>

#include "text/text_engine.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_coverage OUT\n");
    return 2;
  }
  sprig::TextEngine engine;
  const sprig::Image image =
      engine.render("Hello World!", 14, sprig::TextStyle::Regular, 3, {255, 255, 255, 255});
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) std::fputc(image.rgba[i], out);
  return std::fclose(out) == 0 ? 0 : 1;
}
