// The interface's fonts, for the renderer backends only (not for game code):
// lines of UTF-8 text measured and rasterised with SDL_ttf, without a window
// or a GL context, so a headless layout can measure text exactly as the
// window draws it.
//
// A line is split into runs of one script each, every run in the font that
// has its letters: Latin, Cyrillic and Vietnamese in Noto Sans (DejaVu Sans
// when it is missing), Hangul, kana and Han in Noto Sans CJK, Thai in Noto
// Sans Thai (digits and Latin inside Thai text stay in the first font).
// Fonts open on first use per pixel size; a missing font is logged once and
// its runs fall back to the Latin font.
#pragma once

#include <glm/glm.hpp>

#include <memory>
#include <string_view>

struct SDL_Surface;

namespace engine {

class Fonts {
 public:
  Fonts();
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // False when the font library could not start (the line is logged).
  bool ready() const;
  // Width and height of the line's box in pixels at a font height of `size` px.
  glm::vec2 measure(std::string_view utf8, float size);
  // The line drawn white on transparent, every run on one baseline; the
  // caller frees it. nullptr when nothing could be drawn.
  SDL_Surface* render(std::string_view utf8, float size);
  // The whole pixel size a font of `size` is opened at.
  static int pixel_size(float size);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
