// Shared by the renderer backends only (not for game code): gathering what a
// frame draws from the World, culling and ordering it per camera, PNG files,
// and the layer test.
#pragma once

#include <array>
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

// The six planes of a view-projection's clip volume (OpenGL's -1..1 depth),
// each (normal, offset) with the normal pointing inside.
struct Frustum {
  std::array<glm::vec4, 6> planes{};
};
Frustum frustum_of(const glm::mat4& view_proj);
// False only when the sphere lies wholly outside one plane: whatever may
// show (in front, straddling an edge, around the eye) is kept.
bool sphere_visible(const Frustum& frustum, glm::vec3 center, float radius);

// One mesh a camera draws, with its distance along the camera's view.
struct DrawItem {
  const MeshRenderer* mesh = nullptr;
  float depth = 0.0f;   // [Units: m] of its bounding sphere's centre
  uint32_t order = 0;   // its place in the scene, so equal depths keep one order
};
// What one camera draws of `meshes`, culled and sorted: opaque meshes near to
// far (the depth test then skips the hidden pixels of what comes later),
// blended ones far to near (so each blends over what is behind it). Meshes
// off the camera's layers, empty, scaled to nothing or outside the frustum
// are left out. Both lists are refilled, keeping their capacity.
struct DrawLists {
  std::vector<DrawItem> opaque, blended;
  int culled = 0;  // on the camera's layers but outside its frustum
};
void camera_draws(const std::vector<MeshRenderer*>& meshes, const Camera& camera, float aspect, DrawLists& out);
// A mesh is blended when its colour lets what is behind show.
inline bool is_blended(const MeshRenderer& m) { return m.color.a < 0.999f; }

// `rgb` is width * height * 3 bytes, top row first.
bool write_png(const std::string& path, int width, int height, const uint8_t* rgb);
// RGBA8 pixels of a PNG (top row first); false if unreadable.
bool read_png(const std::string& file, int& width, int& height, std::vector<uint8_t>& rgba);
bool png_size(const std::string& file, int& width, int& height);

}  // namespace engine::render_detail
