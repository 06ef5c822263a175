// Shared by the renderer backends only (not for game code): gathering what a
// frame draws from the World, PNG files, and the layer test.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render.h"
#include "engine/render_components.h"

namespace engine::render_detail {

struct SceneView {
  std::vector<Camera*> cameras;  // rising depth
  std::vector<MeshRenderer*> meshes;
  std::vector<Light*> lights;
};
// Refills `view` (its vectors keep their capacity, so a steady scene
// allocates nothing).
void gather(const World& world, SceneView& view);
// The active, enabled meshes under `root` (itself included), appended.
void gather_model(const GameObject& root, std::vector<const MeshRenderer*>& out);
// The camera of a model preview (ModelView) for a rectangle of that aspect:
// its view-projection matrix and eye position.
glm::mat4 model_view_proj(const GameObject& root, const ModelView& view, float aspect, glm::vec3& eye);
inline bool on_layers(int layer, uint32_t mask) {
  return layer < 0 || layer > 31 ? mask == 0xffffffffu : (mask >> layer) & 1u;
}

// `rgb` is width * height * 3 bytes, top row first.
bool write_png(const std::string& path, int width, int height, const uint8_t* rgb);
// RGBA8 pixels of a PNG (top row first); false if unreadable.
bool read_png(const std::string& file, int& width, int& height, std::vector<uint8_t>& rgba);
bool png_size(const std::string& file, int& width, int& height);

}  // namespace engine::render_detail
