// What the renderer draws in a World: cameras, meshes and lights, as
// components scenes and templates can hold (type names "Camera",
// "MeshRenderer", "Light"; call register_render_components() once at start).
//
// Axes: +Z forward, +Y up, +X right. A camera looks along its object's
// forward; a directional light shines along its object's forward.
// Meshes are low-poly and flat shaded. Triangles wind clockwise seen from
// their front (cross(b - a, c - a) points out of the front face).
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/objects.h"

namespace engine {

// Adds Camera, MeshRenderer and Light to the ComponentRegistry. Safe to call
// more than once.
void register_render_components();

// A full-screen look laid over everything the cameras drew (the interface
// drawn afterwards stays as it is): the night-vision scope, the grey look of
// a lost stage. Applied in this order: saturation, brightness, contrast
// (around mid-grey), grain, tint, vignette. A profile that is not enabled costs nothing.
struct PostProfile {
  bool enabled = false;
  float saturation = 1.0f;  // 0 grey .. 1 as drawn  [Limit: 0..2]
  float brightness = 1.0f;  // gain; above 1 it lifts the dark parts and keeps white  [Limit: 0..8]
  float contrast = 1.0f;    // spread around mid-grey  [Limit: 0..4]
  float grain = 0.0f;       // strength of the moving noise  [Limit: 0..1]
  glm::vec3 tint{1.0f};     // multiplies the result
  float vignette = 0.0f;    // darkening of the corners  [Limit: 0..1]

  // A green, brightened, grainy scope with dark edges.
  static PostProfile night_vision();
  // Colour gone: all three channels equal.
  static PostProfile black_white();
  // JSON: "saturation", "brightness", "contrast", "grain", "tint", "vignette"; missing
  // fields keep `base`'s values; the result is enabled.
  static PostProfile from_json(const Json& fields, const PostProfile& base);
  static PostProfile from_json(const Json& fields);
};

class Camera : public Component {
 public:
  enum class Clear : uint8_t { color, depth, none };

  float fov = 60.0f;     // [Units: degrees] vertical  [Limit: 1..179]
  float near_plane = 0.1f;  // [Units: m] [Limit: > 0]
  float far_plane = 500.0f; // [Units: m] [Limit: > near_plane]
  glm::vec4 clear_color{0.45f, 0.55f, 0.65f, 1.0f};
  Clear clear = Clear::color;
  int depth = 0;                        // cameras draw in rising depth
  uint32_t culling_mask = 0xffffffffu;  // bit n: draw objects on layer n
  bool fog = false;
  glm::vec4 fog_color{0.45f, 0.55f, 0.65f, 1.0f};
  float fog_start = 20.0f;  // [Units: m] distance from the camera
  float fog_end = 120.0f;   // [Units: m]
  // The frame's look: the highest-depth active camera with an enabled
  // profile decides it for the whole 3D picture.
  PostProfile post;

  // JSON: "fov", "near", "far", "clear_color", "clear" ("color" | "depth" |
  // "none"), "depth", "culling_mask", "fog", "fog_color", "fog_start", "fog_end",
  // "post" (a PostProfile, see above).
  void load_fields(const Json& fields) override;

  // View and projection for a viewport of that aspect ratio (width / height).
  glm::mat4 view_matrix() const;
  glm::mat4 projection_matrix(float aspect) const;
};

enum class MeshKind : uint8_t { box, sphere, cylinder, capsule, plane, custom };
std::string_view mesh_kind_name(MeshKind kind);

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec3 color;  // multiplied with the renderer's colour
};

// A triangle list; its id lets the GPU side cache it. The bounding sphere
// (in the mesh's own space) lets the renderer skip what a camera cannot see;
// a radius below 0 means not known, and such a mesh is always drawn.
struct MeshData {
  uint64_t id = 0;
  std::vector<MeshVertex> vertices;
  glm::vec3 bounds_center{0.0f};
  float bounds_radius = -1.0f;  // [Units: m]

  // Sets the bounding sphere from the vertices (after they are filled in).
  void compute_bounds();
};
using MeshHandle = std::shared_ptr<const MeshData>;

// Shapes of unit size, centred on the origin: box 1x1x1; sphere of radius
// 0.5; cylinder of radius 0.5 and height 1 along Y; capsule of radius 0.5 and
// height 2 along Y; plane 1x1 in XZ facing +Y. Shared, made once.
const MeshHandle& primitive_mesh(MeshKind kind);
// A mesh from a triangle list (three positions per triangle, wound as in the
// file comment), face normals computed; `colors` per vertex or empty (white).
MeshHandle make_mesh(const std::vector<glm::vec3>& triangles, const std::vector<glm::vec3>& colors = {});

class MeshRenderer : public Component {
 public:
  MeshKind kind = MeshKind::box;
  MeshHandle custom;  // drawn when kind is custom
  glm::vec4 color{1.0f};  // alpha below 1 draws blended after the opaque meshes
  bool emissive = false;  // unlit: drawn in its colour whatever the light

  const MeshHandle& mesh() const { return kind == MeshKind::custom ? custom : primitive_mesh(kind); }
  void set_custom(MeshHandle mesh) {
    custom = std::move(mesh);
    kind = MeshKind::custom;
  }

  // JSON: "mesh" ("box" | "sphere" | "cylinder" | "capsule" | "plane" |
  // "custom"), "color", "emissive", and for custom meshes "vertices"
  // [[x, y, z], ...] (three per triangle) with optional "colors" [[r, g, b], ...].
  void load_fields(const Json& fields) override;
};

class Light : public Component {
 public:
  glm::vec3 color{1.0f};
  float intensity = 1.0f;
  glm::vec3 ambient{0.25f};  // added to the scene's ambient light, summed over lights

  // JSON: "color", "intensity", "ambient".
  void load_fields(const Json& fields) override;
};

// Colours in data: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" /
// "#rrggbbaa". Returns `fallback` (and logs) for anything else.
glm::vec4 color_from_json(const Json& value, glm::vec4 fallback);

}  // namespace engine
