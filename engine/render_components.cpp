/*
 * Turns scene data into what the renderers draw: triangle lists, cameras, lights and full-screen
 * looks. Built-in shapes are generated once on first use, while custom triangles go from a
 * component's JSON through make_mesh; both paths take an id from one shared counter and end by
 * computing a bounding sphere. The loaders pass each field's current value as its fallback, so
 * JSON overrides only what it names, and colours in all of them go through color_from_json. Bad
 * input is mostly logged and replaced by a usable value, not treated as fatal. Loading order
 * matters within a component, since later fields are checked against earlier ones.
 */
#include "engine/fields.h"
#include "engine/render_components.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

#include "engine/log.h"
#include "engine/resources.h"

namespace engine {

namespace {
// Starts at 1 so that no mesh made here gets 0, the id of a default MeshData. Being atomic, it
// gives distinct ids even to meshes made on different threads.
std::atomic<uint64_t> next_mesh_id{1};



// A missing key gives the fallback silently; a present but unusable value gives it too, with a log
// line from color_from_json.
glm::vec4 color_field(const Json& j, const char* key, glm::vec4 fallback) {
  auto it = j.find(key);
  return it == j.end() ? fallback : color_from_json(*it, fallback);
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Builds a closed convex shape around the origin: each triangle is turned to
// face away from the centre, so the generators need not mind winding.
struct ConvexBuilder {
  std::vector<MeshVertex> out;
  void tri(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    glm::vec3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    if (len < 1e-7f) return;  // collapsed at a pole
    n /= len;
    // The triangle's centroid, seen from the origin, points outwards on a convex shape around it.
    // If the normal disagrees, swapping b and c reverses the winding and the normal is negated to
    // match, so cross(b - a, c - a) still points out of the front.
    if (glm::dot(n, (a + b + c) / 3.0f) < 0.0f) {
      std::swap(b, c);
      n = -n;
    }
    out.push_back({a, n, glm::vec3(1.0f)});
    out.push_back({b, n, glm::vec3(1.0f)});
    out.push_back({c, n, glm::vec3(1.0f)});
  }
  // The corners must go round the outline, because the split runs along the a-c diagonal. Where
  // two neighbouring corners meet in a point, tri drops one half and keeps the other.
  void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
    tri(a, b, c);
    tri(a, c, d);
  }
};

constexpr int kSegments = 12;  // around the Y axis; low-poly on purpose
// Must stay even: round_shape splits the capsule at row kRings / 2, which lies on the equator only
// then (4 of 8 gives latitude 0).
constexpr int kRings = 8;      // pole to pole
constexpr float kPi = 3.14159265358979f;

// Sphere (half_height 0) or capsule: rows of latitude, the equator doubled
// and pulled apart by 2 * half_height for the capsule's straight part.
std::vector<MeshVertex> round_shape(float radius, float half_height) {
  struct Row {
    float lat, y_offset;
  };
  std::vector<Row> rows;
  for (int i = 0; i <= kRings; ++i) {
    float lat = -kPi / 2 + kPi * float(i) / float(kRings);
    // Two rows at the same latitude but different heights make the quads between them the
    // capsule's straight wall. A sphere skips this and has 9 rows, a capsule 10.
    if (half_height > 0.0f && i == kRings / 2) {
      rows.push_back({lat, -half_height});
      rows.push_back({lat, half_height});
    } else {
      rows.push_back({lat, i < kRings / 2 ? -half_height : half_height});
    }
  }
  // For the capsule, the top row gives 0.5 * sin(90 degrees) + 0.5 = 1, hence a total height of 2
  // with the bottom mirrored.
  auto point = [&](const Row& r, int seg) {
    float lon = 2 * kPi * float(seg) / float(kSegments);
    return glm::vec3(radius * std::cos(r.lat) * std::cos(lon), radius * std::sin(r.lat) + r.y_offset,
                     radius * std::cos(r.lat) * std::sin(lon));
  };
  ConvexBuilder b;
  // Joins each row to the next. At the poles one triangle of each quad collapses and is dropped,
  // so a sphere has 8 * 12 * 2 - 24 = 168 triangles.
  for (size_t i = 0; i + 1 < rows.size(); ++i) {
    for (int s = 0; s < kSegments; ++s) {
      b.quad(point(rows[i], s), point(rows[i], s + 1), point(rows[i + 1], s + 1), point(rows[i + 1], s));
    }
  }
  // A member of a local is not moved implicitly on return, so without std::move the whole list
  // would be copied.
  return std::move(b.out);
}

std::vector<MeshVertex> build_primitive(MeshKind kind) {
  ConvexBuilder b;
  switch (kind) {
    case MeshKind::box: {
      const float h = 0.5f;
      for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
          // The two axes that span the face: for axis 1 (Y) they are 2 (Z) and 0 (X). The winding
          // this yields differs between the two signs, which tri evens out.
          int u = (axis + 1) % 3, v = (axis + 2) % 3;
          auto corner = [&](float cu, float cv) {
            glm::vec3 p(0.0f);
            p[axis] = sign * h;
            p[u] = cu * h;
            p[v] = cv * h;
            return p;
          };
          b.quad(corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1));
        }
      }
      return std::move(b.out);
    }
    case MeshKind::sphere: return round_shape(0.5f, 0.0f);
    case MeshKind::capsule: return round_shape(0.5f, 0.5f);
    case MeshKind::cylinder: {
      const float r = 0.5f, h = 0.5f;
      // Each segment adds a wall quad and one triangle of each cap's fan, so 12 segments make 48
      // triangles.
      for (int s = 0; s < kSegments; ++s) {
        float a0 = 2 * kPi * float(s) / float(kSegments), a1 = 2 * kPi * float(s + 1) / float(kSegments);
        glm::vec3 p0(r * std::cos(a0), 0, r * std::sin(a0)), p1(r * std::cos(a1), 0, r * std::sin(a1));
        glm::vec3 up(0, h, 0);
        b.quad(p0 - up, p1 - up, p1 + up, p0 + up);
        b.tri(up, p0 + up, p1 + up);
        b.tri(-up, p0 - up, p1 - up);
      }
      return std::move(b.out);
    }
    // Written out by hand because the plane passes through the origin: the centroid test in
    // ConvexBuilder would give 0 and could not choose a side.
    case MeshKind::plane: {
      // Faces +Y: seen from above, clockwise.
      glm::vec3 n(0, 1, 0), c(1.0f);
      glm::vec3 a(-0.5f, 0, -0.5f), bb(-0.5f, 0, 0.5f), cc(0.5f, 0, 0.5f), d(0.5f, 0, -0.5f);
      return {{a, n, c}, {bb, n, c}, {cc, n, c}, {a, n, c}, {cc, n, c}, {d, n, c}};
    }
    case MeshKind::custom: break;
  }
  return {};
}
}  // namespace

std::string_view mesh_kind_name(MeshKind kind) {
  // The order must match MeshKind, since the value is the index. MeshRenderer::load_fields
  // compares JSON against these same strings, so changing one changes the data format.
  static constexpr std::array<std::string_view, 6> names = {"box", "sphere", "cylinder", "capsule", "plane", "custom"};
  size_t i = static_cast<size_t>(kind);
  return i < names.size() ? names[i] : std::string_view("?");
}

const MeshHandle& primitive_mesh(MeshKind kind) {
  // Built on the first call and kept, so the returned references stay valid and every user of a
  // shape shares one id. The custom slot holds an empty mesh, which also serves values outside the
  // enum.
  static const std::array<MeshHandle, 6> meshes = [] {
    std::array<MeshHandle, 6> m;
    for (size_t i = 0; i < m.size(); ++i) {
      auto data = std::make_shared<MeshData>();
      data->id = next_mesh_id++;
      data->vertices = build_primitive(static_cast<MeshKind>(i));
      data->compute_bounds();
      m[i] = std::move(data);
    }
    return m;
  }();
  size_t i = static_cast<size_t>(kind);
  return meshes[i < meshes.size() ? i : static_cast<size_t>(MeshKind::custom)];
}

MeshHandle make_mesh(const std::vector<glm::vec3>& triangles, const std::vector<glm::vec3>& colors) {
  auto data = std::make_shared<MeshData>();
  data->id = next_mesh_id++;
  const bool colored = colors.size() == triangles.size();
  if (!colors.empty() && !colored) log::error("mesh has {} colours for {} vertices; drawn white", colors.size(), triangles.size());
  data->vertices.reserve(triangles.size());
  // Leftover positions that do not fill a triangle are ignored: 7 positions give two triangles.
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    glm::vec3 n = glm::cross(triangles[i + 1] - triangles[i], triangles[i + 2] - triangles[i]);
    float len = glm::length(n);
    // A triangle without area has no direction to normalise, and dividing by its length would give
    // NaN. It keeps its vertices and gets an upward normal.
    n = len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
    for (size_t k = 0; k < 3; ++k) data->vertices.push_back({triangles[i + k], n, colored ? colors[i + k] : glm::vec3(1.0f)});
  }
  data->compute_bounds();
  return data;
}

void MeshData::compute_bounds() {
  // Resets the sphere to the "not known" state, so bounds from earlier vertices do not linger.
  if (vertices.empty()) {
    bounds_center = glm::vec3(0.0f);
    bounds_radius = -1.0f;
    return;
  }
  // The box's centre is close enough to the smallest sphere's for low-poly
  // shapes, and needs one pass to find.
  glm::vec3 lo = vertices.front().position, hi = lo;
  for (const MeshVertex& v : vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  bounds_center = 0.5f * (lo + hi);
  float r2 = 0.0f;
  // Measuring from the chosen centre to the farthest vertex covers the mesh even if that centre is
  // not the ideal one. Squared distances need just one root at the end: the unit box has r2 = 0.75
  // and a radius of about 0.866.
  for (const MeshVertex& v : vertices) {
    const glm::vec3 d = v.position - bounds_center;
    r2 = std::max(r2, glm::dot(d, d));
  }
  bounds_radius = std::sqrt(r2);
}

glm::vec4 color_from_json(const Json& value, glm::vec4 fallback) {
  if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
    // Starting from ones leaves alpha opaque when only three parts are given.
    glm::vec4 c(1.0f);
    for (size_t i = 0; i < value.size(); ++i) {
      if (!value[i].is_number()) {
        log::error("colour {} has a part that is not a number", value.dump());
        return fallback;
      }
      c[static_cast<int>(i)] = glm::clamp(value[i].get<float>(), 0.0f, 1.0f);
    }
    return c;
  }
  if (value.is_string()) {
    const std::string& s = value.get_ref<const std::string&>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      glm::vec4 c(1.0f);
      bool ok = true;
      // i steps over digit pairs and k over channels: "#ff8000" gives 1, 128 / 255 = 0.502 and 0,
      // with alpha left at 1. The length check above keeps s[i + 1] inside the string.
      for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        int hi = hex_digit(s[i]), lo = hex_digit(s[i + 1]);
        ok = ok && hi >= 0 && lo >= 0;
        if (ok) c[static_cast<int>(k)] = float(hi * 16 + lo) / 255.0f;
      }
      if (ok) return c;
    }
  }
  log::error("'{}' is not a colour", value.dump());
  return fallback;
}

// PostProfile -----------------------------------------------------------------

PostProfile PostProfile::night_vision() {
  PostProfile p;
  p.enabled = true;
  // Removes the scene's own colours first; the tint comes later in the order and turns the grey
  // picture green.
  p.saturation = 0.0f;
  p.brightness = 2.0f;
  p.contrast = 1.2f;
  p.grain = 0.14f;
  p.tint = {0.32f, 1.0f, 0.38f};
  p.vignette = 0.75f;
  return p;
}

PostProfile PostProfile::black_white() {
  PostProfile p;
  p.enabled = true;
  p.saturation = 0.0f;
  p.brightness = 0.95f;
  p.vignette = 0.35f;
  return p;
}

PostProfile PostProfile::from_json(const Json& j, const PostProfile& base) {
  PostProfile p = base;
  // Set before the type check, so even a value that is not an object returns the base look,
  // enabled.
  p.enabled = true;
  if (!j.is_object()) {
    log::error("post-processing profile is not an object");
    return p;
  }
  p.saturation = glm::clamp(fields::number(j, "saturation", p.saturation), 0.0f, 2.0f);
  p.brightness = glm::clamp(fields::number(j, "brightness", p.brightness), 0.0f, 8.0f);
  p.contrast = glm::clamp(fields::number(j, "contrast", p.contrast), 0.0f, 4.0f);
  p.grain = glm::clamp(fields::number(j, "grain", p.grain), 0.0f, 1.0f);
  p.tint = glm::clamp(glm::vec3(color_field(j, "tint", glm::vec4(p.tint, 1.0f))), glm::vec3(0.0f), glm::vec3(4.0f));
  p.vignette = glm::clamp(fields::number(j, "vignette", p.vignette), 0.0f, 1.0f);
  return p;
}

// Starts from the neutral defaults, so missing fields leave the picture unchanged.
PostProfile PostProfile::from_json(const Json& j) { return from_json(j, PostProfile{}); }

// Camera ----------------------------------------------------------------------

void Camera::load_fields(const Json& j) {
  fov = glm::clamp(fields::number(j, "fov", fov), 1.0f, 179.0f);
  // Near is settled before far, because far is checked against the new value.
  near_plane = std::max(1e-4f, fields::number(j, "near", near_plane));
  far_plane = fields::number(j, "far", far_plane);
  if (far_plane <= near_plane) {
    log::error("camera on '{}' has far {} not beyond near {}", object().name(), far_plane, near_plane);
    // Keeps the depth range valid: a near of 0.1 gives a far of 100.
    far_plane = near_plane * 1000.0f;
  }
  clear_color = color_field(j, "clear_color", clear_color);
  if (auto it = j.find("clear"); it != j.end()) {
    std::string c = it->is_string() ? it->get<std::string>() : "";
    if (c == "color") clear = Clear::color;
    else if (c == "depth") clear = Clear::depth;
    else if (c == "none") clear = Clear::none;
    else log::error("camera clear '{}' is not color, depth or none", it->dump());
  }
  depth = static_cast<int>(fields::number(j, "depth", float(depth)));
  if (auto it = j.find("culling_mask"); it != j.end()) {
    // Keeps the low 32 bits, so -1 in the data means every layer.
    if (it->is_number_integer()) culling_mask = static_cast<uint32_t>(it->get<int64_t>());
    else log::error("camera culling_mask is not an integer");
  }
  fog = fields::boolean(j, "fog", fog);
  fog_color = color_field(j, "fog_color", fog_color);
  fog_start = fields::number(j, "fog_start", fog_start);
  fog_end = fields::number(j, "fog_end", fog_end);
  // Keeps the fog range above zero: a start of 20 with an end of 10 becomes 20 to 21.
  if (fog_end <= fog_start) fog_end = fog_start + 1.0f;
  // Replaces the whole look; nothing carries over from the camera's previous profile.
  if (auto it = j.find("post"); it != j.end()) post = PostProfile::from_json(*it);
}

glm::mat4 Camera::view_matrix() const {
  // The camera's own axes are the view axes: +X right, +Y up, +Z into the screen.
  glm::mat4 pose = glm::translate(glm::mat4(1.0f), object().world_position()) * glm::mat4_cast(object().world_rotation());
  // The pose takes the camera to the world, so its inverse takes the world to the camera. The
  // object's scale is left out and cannot distort the picture.
  return glm::inverse(pose);
}

glm::mat4 Camera::projection_matrix(float aspect) const {
  // Written as a negation so that NaN is caught as well; a viewport of zero height would otherwise
  // spoil the matrix.
  if (!(aspect > 0.0f) || !std::isfinite(aspect)) aspect = 1.0f;
  // Left-handed to match +Z into the screen in view_matrix, with depth from -1 at the near plane
  // to 1 at the far plane, as OpenGL clips.
  return glm::perspectiveLH_NO(glm::radians(fov), aspect, near_plane, far_plane);
}

// MeshRenderer ----------------------------------------------------------------

void MeshRenderer::load_fields(const Json& j) {
  if (auto it = j.find("mesh"); it != j.end()) {
    bool known = false;
    // Relies on custom being the last MeshKind; a kind added after it would not be found here.
    for (int k = 0; k <= static_cast<int>(MeshKind::custom); ++k) {
      if (it->is_string() && it->get<std::string>() == mesh_kind_name(static_cast<MeshKind>(k))) {
        kind = static_cast<MeshKind>(k);
        known = true;
      }
    }
    if (!known) log::error("mesh '{}' on '{}' is not a known shape", it->dump(), object().name());
  }
  color = color_field(j, "color", color);
  emissive = fields::boolean(j, "emissive", emissive);
  if (auto it = j.find("vertices"); it != j.end()) {
    std::vector<glm::vec3> points, colors;
    // Stops at the first bad entry and may leave earlier points in `out`, so the caller must
    // discard the list on false.
    auto read = [&](const Json& list, std::vector<glm::vec3>& out) {
      if (!list.is_array()) return false;
      for (const auto& p : list) {
        if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number()) return false;
        out.emplace_back(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
      }
      return true;
    };
    bool ok = read(*it, points) && points.size() % 3 == 0;
    // Unreadable colours cost only the colours: the mesh is still made, in white. A wrong count is
    // left for make_mesh to handle.
    if (auto c = j.find("colors"); ok && c != j.end() && !read(*c, colors)) colors.clear();
    if (ok) {
      // Also switches the kind to custom, so "vertices" wins over whatever shape "mesh" named.
      set_custom(make_mesh(points, colors));
    } else {
      log::error("mesh vertices on '{}' are not a list of [x, y, z] triangles", object().name());
    }
  }
  // Checked last, as the vertices read above may have just supplied the mesh.
  if (kind == MeshKind::custom && !custom) log::error("custom mesh on '{}' has no vertices", object().name());
}

// Light -----------------------------------------------------------------------

void Light::load_fields(const Json& j) {
  // The alpha of 1 only fills the four-part colour type and is dropped again.
  color = glm::vec3(color_field(j, "color", glm::vec4(color, 1.0f)));
  // A negative intensity becomes 0; there is no upper limit.
  intensity = std::max(0.0f, fields::number(j, "intensity", intensity));
  ambient = glm::vec3(color_field(j, "ambient", glm::vec4(ambient, 1.0f)));
}

void register_render_components() {
  auto& registry = ComponentRegistry::instance();
  registry.add<Camera>("Camera");
  registry.add<MeshRenderer>("MeshRenderer");
  registry.add<Light>("Light");
}

}  // namespace engine
