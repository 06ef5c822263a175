/*
 * Looks up one key in a JSON object and returns its value in the asked type, or the caller's
 * fallback. The readers share one path: an absent key falls back quietly, a wrong type is logged,
 * and floats must be finite.
 */
#include "engine/fields.h"

#include <cmath>

#include "engine/log.h"

namespace engine::fields {

float number(const Json& j, const char* key, float fallback) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_number()) {
    log::error("field '{}' is not a number", key);
    return fallback;
  }
  float v = it->get<float>();
  // A number too large for a float, such as 1e39, turns infinite in the conversion and is caught
  // here.
  return std::isfinite(v) ? v : fallback;
}

bool boolean(const Json& j, const char* key, bool fallback) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_boolean()) {
    log::error("field '{}' is not true or false", key);
    return fallback;
  }
  return it->get<bool>();
}

glm::vec2 vec2(const Json& j, const char* key, glm::vec2 fallback) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  const Json& v = *it;
  // The size is tested before the elements are indexed. One bad element rejects the pair; x and y
  // are never mixed with the fallback.
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
    log::error("field '{}' is not [x, y]", key);
    return fallback;
  }
  glm::vec2 r(v[0].get<float>(), v[1].get<float>());
  return std::isfinite(r.x) && std::isfinite(r.y) ? r : fallback;
}

glm::vec3 vec3(const Json& j, const char* key, glm::vec3 fallback) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  const Json& v = *it;
  if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
    log::error("field '{}' is not [x, y, z]", key);
    return fallback;
  }
  glm::vec3 r(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z) ? r : fallback;
}

}  // namespace engine::fields
