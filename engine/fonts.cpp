/*
 * Turns UTF-8 text into pixel sizes and white SDL surfaces, mixing Latin, CJK and Thai fonts in
 * one line. Both measuring and rendering first cut the text into runs of one script, then fetch a
 * font for each run and let SDL_ttf handle that piece. Fonts are opened on first use and cached by
 * pixel size and family until the destructor. The run list and the string buffer are shared
 * scratch space that each call overwrites, so calls on one object must not overlap.
 */
#include "engine/fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "engine/resources.h"

namespace engine {

namespace {

enum Family : int { kLatin = 0, kCjk = 1, kThai = 2, kFamilies = 3 };
struct Run {
  size_t begin, end;
  int family;
};

int family_of(uint32_t cp) {
  if (cp >= 0x0E00 && cp <= 0x0E7F) return kThai;
  if ((cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
      (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x3130 && cp <= 0x318F)) {
    return kCjk;
  }
  return kLatin;
}

}  // namespace

struct Fonts::Impl {
  bool ready = false;
  bool failed = false;
  std::unordered_map<int, TTF_Font*> fonts;  // by pixel size x family; null: none opened
  // Owns the handles. The map may hold one font under several keys, so closing through the map
  // would close it twice.
  std::vector<TTF_Font*> opened;             // each closed once; families may share one
  std::vector<Run> runs;
  std::string buf;

  // Runs are byte ranges that cover the text without gaps: "Hi 日本" gives Latin [0,3), with the
  // space, and CJK [3,9). A leading space has no run to join and counts as Latin.
  void split_runs(std::string_view utf8) {
    runs.clear();
    size_t i = 0;
    while (i < utf8.size()) {
      auto c = static_cast<unsigned char>(utf8[i]);
      size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
      // A sequence cut off at the end of the text must not read past it.
      len = std::min(len, utf8.size() - i);
      // The mask drops the length bits of the lead byte: for E6 97 A5, 0xE6 & 0x0F is 6, and the
      // two following bytes make it 0x65E5.
      uint32_t cp = len == 1 ? c : (c & (0x7F >> len));
      for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
      int family = family_of(cp);
      // A space keeps the run it stands in, so words of one script stay one run.
      if (cp == ' ' && !runs.empty()) family = runs.back().family;
      if (runs.empty() || runs.back().family != family) runs.push_back({i, i, family});
      i += len;
      runs.back().end = i;
    }
  }

  static TTF_Font* open_family(int family, int px) {
    static const char* kFiles[kFamilies][3] = {
        {"fonts/NotoSans-Regular.ttf", "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", "fonts/DejaVuSans.ttf"},
        {"fonts/NotoSansCJK-Regular.ttc", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", nullptr},
        {"fonts/NotoSansThai-Regular.ttf", "/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf", nullptr},
    };
    for (const char* name : kFiles[family]) {
      if (!name) break;
      std::string file = name[0] == '/' ? std::string(name) : assets::root() + "/" + name;
      if (TTF_Font* font = TTF_OpenFont(file.c_str(), px)) return font;
    }
    return nullptr;
  }

  TTF_Font* font_for(int family, float size) {
    if (!ready) return nullptr;
    int px = pixel_size(size);
    // Unique for each pair, as family is below kFamilies: 24 px gives 72, 73 and 74.
    int key = px * kFamilies + family;
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    TTF_Font* font = open_family(family, px);
    if (font) opened.push_back(font);
    // The recursive call has already recorded the Latin font in opened, so it is only cached again
    // here, under this family's key.
    if (!font && family != kLatin) font = font_for(kLatin, size);  // boxes beat nothing
    if (!font && !failed) {
      log::error("no font for text could be opened: {}", TTF_GetError());
      failed = true;  // one line, not one a frame
    }
    // Null is stored too, so a failed open is not retried on every call.
    fonts[key] = font;
    return font;
  }
};

Fonts::Fonts() : impl_(std::make_unique<Impl>()) {
  if (TTF_Init() == 0) {
    impl_->ready = true;
  } else {
    log::error("text disabled: {}", TTF_GetError());
  }
}

Fonts::~Fonts() {
  // Fonts have to be closed before TTF_Quit shuts the library down.
  for (TTF_Font* font : impl_->opened) TTF_CloseFont(font);
  if (impl_->ready) TTF_Quit();
}

bool Fonts::ready() const { return impl_->ready; }

int Fonts::pixel_size(float size) { return std::clamp(static_cast<int>(std::lround(size)), 4, 512); }

glm::vec2 Fonts::measure(std::string_view utf8, float size) {
  if (utf8.empty()) return {0.0f, 0.0f};
  impl_->split_runs(utf8);
  int total_w = 0, max_h = 0;
  for (const Run& run : impl_->runs) {
    TTF_Font* font = impl_->font_for(run.family, size);
    if (!font) continue;
    // SDL_ttf needs a terminated string, which a slice of a string_view is not.
    impl_->buf.assign(utf8.substr(run.begin, run.end - run.begin));
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, impl_->buf.c_str(), &w, &h) != 0) continue;
    total_w += w;
    max_h = std::max(max_h, h);
  }
  return {float(total_w), float(max_h)};
}

// The caller owns the returned surface and must free it; null means nothing was drawn.
SDL_Surface* Fonts::render(std::string_view utf8, float size) {
  impl_->split_runs(utf8);
  std::vector<std::pair<SDL_Surface*, int>> parts;  // surface, ascent
  int width = 0, ascent = 0, descent = 0;
  for (const Run& run : impl_->runs) {
    TTF_Font* font = impl_->font_for(run.family, size);
    if (!font) continue;
    impl_->buf.assign(utf8.substr(run.begin, run.end - run.begin));
    SDL_Surface* part = TTF_RenderUTF8_Blended(font, impl_->buf.c_str(), SDL_Color{255, 255, 255, 255});
    if (!part) {
      log::warn("text could not be rendered: {}", TTF_GetError());
      continue;
    }
    int a = TTF_FontAscent(font);
    parts.emplace_back(part, a);
    width += part->w;
    ascent = std::max(ascent, a);
    descent = std::max(descent, part->h - a);
  }
  if (parts.empty()) return nullptr;
  if (parts.size() == 1) return parts[0].first;
  SDL_Surface* line = SDL_CreateRGBSurfaceWithFormat(0, width, ascent + descent, 32, SDL_PIXELFORMAT_RGBA32);
  int x = 0;
  for (auto& [part, a] : parts) {
    if (line) {
      // Copies the pixels with their alpha instead of blending them into the transparent line.
      SDL_SetSurfaceBlendMode(part, SDL_BLENDMODE_NONE);
      // Puts all parts on one baseline: with ascents 20 and 26, the first starts at y = 6.
      SDL_Rect at{x, ascent - a, part->w, part->h};
      SDL_BlitSurface(part, nullptr, line, &at);
    }
    x += part->w;
    // Freed even when the line surface could not be created.
    SDL_FreeSurface(part);
  }
  return line;
}

}  // namespace engine
