// Reading a screenshot back and judging it by simple statistics: mean
// colours of regions and counts of bright pixels, never exact pixels.
#pragma once

#include <glm/glm.hpp>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <stb/stb_image.h>

namespace engine {

struct Image {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  glm::vec3 at(int x, int y) const {
    const uint8_t* p = &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
  }
  // Mean colour of a rectangle given in fractions of the image.
  glm::vec3 mean(float x0, float y0, float x1, float y1) const {
    glm::vec3 sum(0.0f);
    int n = 0;
    for (int y = int(y0 * h); y < int(y1 * h); ++y) {
      for (int x = int(x0 * w); x < int(x1 * w); ++x, ++n) sum += at(x, y);
    }
    return n ? sum / float(n) : sum;
  }
  int count_bright(int x0, int y0, int x1, int y1, float threshold) const {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) n += glm::length(at(x, y)) / std::sqrt(3.0f) > threshold;
    }
    return n;
  }
};

inline Image load(const std::string& path) {
  Image img;
  int channels = 0;
  if (uint8_t* p = stbi_load(path.c_str(), &img.w, &img.h, &channels, 3)) {
    img.rgb.assign(p, p + size_t(img.w) * size_t(img.h) * 3);
    stbi_image_free(p);
  }
  return img;
}

}  // namespace engine
