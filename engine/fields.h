// Reading the typed fields of components in templates and scenes: a missing
// field keeps its default; a field of the wrong type (or not finite) logs one
// line naming it and keeps the default.
#pragma once

#include <glm/glm.hpp>

#include "engine/json.h"

namespace engine::fields {

float number(const Json& j, const char* key, float fallback);
bool boolean(const Json& j, const char* key, bool fallback);
glm::vec2 vec2(const Json& j, const char* key, glm::vec2 fallback);
glm::vec3 vec3(const Json& j, const char* key, glm::vec3 fallback);

}  // namespace engine::fields
