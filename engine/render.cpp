// Shared renderer parts and the null renderer for headless runs.
#include "engine/render.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/fonts.h"
#include "engine/log.h"
#include "engine/render_detail.h"
#include "engine/resources.h"
#include "engine/world.h"

// The stb implementations live here, static so nothing else clashes with them.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace engine::render_detail {

// Refills the view's lists in place and leaves the cameras in ascending depth, so the front one is
// drawn first. Cameras of equal depth keep the order in which they were found, because only a
// strictly greater depth is swapped.
void gather(const World& world, SceneView& view) {
  view.cameras.clear();
  view.meshes.clear();
  view.lights.clear();
  world.find_components<Camera>(view.cameras);
  world.find_components<MeshRenderer>(view.meshes);
  world.find_components<Light>(view.lights);
  // Insertion sort: stable, few cameras, and no allocation.
  auto& c = view.cameras;
  for (size_t i = 1; i < c.size(); ++i) {
    for (size_t j = i; j > 0 && c[j - 1]->depth > c[j]->depth; --j) std::swap(c[j - 1], c[j]);
  }
}

// Walks the tree depth first and appends to out, which the caller must clear. An inactive or
// destroyed object drops its whole subtree, while a disabled renderer drops only itself and its
// children are still visited.
void gather_model(const GameObject& root, std::vector<const MeshRenderer*>& out) {
  if (!root.active_self() || root.destroyed()) return;
  if (const auto* m = root.get_component<MeshRenderer>(); m && m->enabled()) out.push_back(m);
  for (const GameObject* c : root.children()) gather_model(*c, out);
}

// Places a camera so that a sphere of view.radius around the root fits the picture, and also hands
// its position back in eye. With a fov of 60 and a square picture the half angle is 30 degrees,
// its sine 0.5, and the distance twice the radius.
glm::mat4 model_view_proj(const GameObject& root, const ModelView& view, float aspect, glm::vec3& eye) {
  // Written as a negated comparison so that NaN is caught along with zero and negative values.
  if (!(aspect > 0.0f) || !std::isfinite(aspect)) aspect = 1.0f;
  const float fov = glm::radians(std::clamp(view.fov, 5.0f, 120.0f));
  // The narrower of the two view angles decides how far back the sphere fits.
  const float half_v = 0.5f * fov;
  const float half_h = std::atan(std::tan(half_v) * aspect);
  const float radius = std::max(view.radius, 0.01f);
  const float distance = radius / std::sin(std::min(half_v, half_h));
  const glm::vec3 target = root.world_position();
  const float pitch = glm::radians(view.pitch);
  // +Z is into the screen: the camera stands on -Z of the model, raised by the pitch.
  eye = target + distance * glm::vec3(0.0f, std::sin(pitch), -std::cos(pitch));
  // The rotation about X tips the view down by the same pitch that raised the eye, so it looks
  // straight at the target. The pose maps camera space to world space; its inverse is the view
  // matrix.
  const glm::mat4 pose = glm::translate(glm::mat4(1.0f), eye) * glm::mat4_cast(glm::angleAxis(pitch, glm::vec3(1, 0, 0)));
  return glm::perspectiveLH_NO(fov, aspect, 0.05f, distance + 4.0f * radius) * glm::inverse(pose);
}

// Extracts the six clip planes, in opposite pairs per axis, with normals pointing inwards.
// Dividing by the normal's length makes a dot product with a plane a true distance, which
// sphere_visible needs to compare against a radius.
Frustum frustum_of(const glm::mat4& m) {
  // Each plane is a sum or difference of the matrix's last row and one other
  // (glm stores columns, so row r is m[0][r], m[1][r], m[2][r], m[3][r]).
  auto row = [&m](int r) { return glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
  const glm::vec4 w = row(3);
  Frustum f;
  for (int axis = 0; axis < 3; ++axis) {
    f.planes[size_t(2 * axis)] = w + row(axis);
    f.planes[size_t(2 * axis + 1)] = w - row(axis);
  }
  for (glm::vec4& p : f.planes) {
    const float len = glm::length(glm::vec3(p));
    if (len > 0.0f) p /= len;
  }
  return f;
}

// Rejects a sphere only when it lies wholly behind one plane: a centre 3 units outside is culled
// with radius 2 but kept with radius 4. A sphere near a corner may pass although it is out of
// view, which costs a draw but never loses a visible mesh.
bool sphere_visible(const Frustum& frustum, glm::vec3 center, float radius) {
  for (const glm::vec4& p : frustum.planes) {
    if (glm::dot(glm::vec3(p), center) + p.w < -radius) return false;
  }
  return true;
}

// Builds one camera's draw lists, replacing what out held. Meshes on other layers or without
// vertices are skipped silently; culled counts only those rejected by the frustum. The items hold
// plain pointers to the renderers, so the lists must not outlive them.
void camera_draws(const std::vector<MeshRenderer*>& meshes, const Camera& camera, float aspect, DrawLists& out) {
  out.opaque.clear();
  out.blended.clear();
  out.culled = 0;
  const Frustum frustum = frustum_of(camera.projection_matrix(aspect) * camera.view_matrix());
  const glm::vec3 eye = camera.object().world_position();
  const glm::vec3 ahead = camera.object().forward();
  uint32_t order = 0;
  for (const MeshRenderer* m : meshes) {
    // Counted before any skip, so the number is the mesh's place in the input and does not depend
    // on what else was culled.
    ++order;
    if (!on_layers(m->object().layer(), camera.culling_mask)) continue;
    const MeshHandle& mesh = m->mesh();
    if (!mesh || mesh->vertices.empty()) continue;
    const glm::mat4 model = m->object().world_matrix();
    const glm::vec3 center(model * glm::vec4(mesh->bounds_center, 1.0f));
    // A negative radius means no usable bounds, so such a mesh is drawn without a visibility test.
    if (mesh->bounds_radius >= 0.0f) {
      // The sphere grows with the largest of the object's three scales.
      const float scale = std::sqrt(std::max({glm::dot(glm::vec3(model[0]), glm::vec3(model[0])),
                                               glm::dot(glm::vec3(model[1]), glm::vec3(model[1])),
                                               glm::dot(glm::vec3(model[2]), glm::vec3(model[2]))}));
      if (std::isfinite(scale) && !sphere_visible(frustum, center, mesh->bounds_radius * scale)) {
        ++out.culled;
        continue;
      }
    }
    // Depth is measured along the camera's forward axis, not as the straight distance to the eye.
    const DrawItem item{m, glm::dot(center - eye, ahead), order};
    (is_blended(*m) ? out.blended : out.opaque).push_back(item);
  }
  // Near to far, so a depth test can reject hidden pixels early. std::sort is not stable, hence
  // the order field settles equal depths the same way every time.
  std::sort(out.opaque.begin(), out.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
    return a.depth < b.depth || (a.depth == b.depth && a.order < b.order);
  });
  // Far to near, because blending needs whatever lies behind to be drawn already.
  std::sort(out.blended.begin(), out.blended.end(), [](const DrawItem& a, const DrawItem& b) {
    return a.depth > b.depth || (a.depth == b.depth && a.order < b.order);
  });
}

// Expects tightly packed rows of three bytes per pixel. On a failed write the partial file is
// removed, so a true answer means a complete picture.
bool write_png(const std::string& path, int width, int height, const uint8_t* rgb) {
  if (width <= 0 || height <= 0 || path.empty()) {
    log::error("screenshot '{}' of {}x{} pixels not written", path, width, height);
    return false;
  }
  std::error_code ec;
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // An error here is not checked, since a missing folder makes the open below fail and be logged.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  // Always a new file: an old shot (or a link planted in its place) is
  // removed, never written through.
  if (std::filesystem::is_symlink(path, ec) || std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    log::error("screenshot '{}' could not be written: {}", path, std::strerror(errno));
    return false;
  }
  struct Sink {
    int fd;
    bool ok = true;
  } sink{fd};
  // The encoder hands over its output through this callback. write() may accept fewer bytes than
  // asked, so the loop resumes after the part already taken; once ok is false, further data is
  // dropped.
  auto put = [](void* context, void* data, int size) {
    auto* s = static_cast<Sink*>(context);
    const char* bytes = static_cast<const char*>(data);
    for (int done = 0; s->ok && done < size;) {
      const ssize_t n = ::write(s->fd, bytes + done, static_cast<size_t>(size - done));
      if (n <= 0) s->ok = false;
      else done += static_cast<int>(n);
    }
  };
  const bool encoded = stbi_write_png_to_func(put, &sink, width, height, 3, rgb, width * 3) != 0;
  // Closed before the results are judged, so the descriptor is released on failure too and an
  // error reported only at close still counts.
  const bool closed = ::close(fd) == 0;
  if (!encoded || !sink.ok || !closed) {
    log::error("screenshot '{}' could not be written", path);
    std::filesystem::remove(path, ec);
    return false;
  }
  return true;
}

// Asks for four channels whatever the file holds, so rgba has width * height * 4 bytes; a picture
// without alpha comes out opaque.
bool read_png(const std::string& file, int& width, int& height, std::vector<uint8_t>& rgba) {
  int channels = 0;
  stbi_uc* pixels = stbi_load(file.c_str(), &width, &height, &channels, 4);
  if (!pixels) return false;
  rgba.assign(pixels, pixels + size_t(width) * size_t(height) * 4);
  stbi_image_free(pixels);
  return true;
}

// Reads only the image header, without decoding pixels.
bool png_size(const std::string& file, int& width, int& height) {
  int channels = 0;
  return stbi_info(file.c_str(), &width, &height, &channels) != 0;
}

}  // namespace engine::render_detail

namespace engine {
namespace {

using namespace render_detail;

// Draws nothing; counts what a real renderer would draw, so headless runs
// and tests can see the frame's content. Screenshots are the clear colour.
class NullRenderer final : public Renderer {
 public:
  explicit NullRenderer(bool font_metrics) {
    if (font_metrics) fonts_ = std::make_unique<Fonts>();
  }

  // Resets the counters and the clear colour for each frame and records the size that draw_world
  // and screenshot rely on, so it has to come first.
  void begin_frame(int width, int height) override {
    width_ = width;
    height_ = height;
    stats_ = RenderStats{};
    clear_ = glm::vec4(0.1f, 0.1f, 0.1f, 1.0f);
  }

  // The first camera after gather's sort decides the clear colour a screenshot will show. Counts
  // add up over cameras, so a mesh seen by two of them is counted twice.
  void draw_world(const World& world) override {
    gather(world, view_);
    if (!view_.cameras.empty() && view_.cameras.front()->clear == Camera::Clear::color) {
      clear_ = view_.cameras.front()->clear_color;
    }
    const float aspect = height_ > 0 ? float(width_) / float(height_) : 1.0f;
    if (!view_.cameras.empty()) stats_.world_size = world_target_size();
    for (const Camera* cam : view_.cameras) {
      camera_draws(view_.meshes, *cam, aspect, draws_);
      stats_.culled += draws_.culled;
      for (const auto* list : {&draws_.opaque, &draws_.blended}) {
        for (const DrawItem& d : *list) {
          ++stats_.meshes;
          stats_.triangles += static_cast<int>(d.mesh->mesh()->vertices.size() / 3);
        }
      }
    }
  }

  // Counts the model's meshes without a frustum test, as the view settings are ignored here.
  void draw_model(const GameObject& root, const ModelView&, glm::vec2, glm::vec2 size) override {
    if (size.x <= 0.0f || size.y <= 0.0f) return;
    model_.clear();
    gather_model(root, model_);
    for (const MeshRenderer* m : model_) {
      const MeshHandle& mesh = m->mesh();
      if (!mesh || mesh->vertices.empty()) continue;
      ++stats_.meshes;
      stats_.triangles += static_cast<int>(mesh->vertices.size() / 3);
    }
  }

  void draw_rect(glm::vec2, glm::vec2, glm::vec4) override { ++stats_.rects; }
  void draw_image(glm::vec2, glm::vec2, TextureId, glm::vec4, glm::vec4) override { ++stats_.rects; }
  void draw_text(std::string_view utf8, glm::vec2, float, glm::vec4) override {
    if (utf8.empty()) return;
    ++stats_.texts;
    // A text also counts as one rectangle, whatever its length.
    ++stats_.rects;
  }

  // With font metrics, exactly what the window measures; else close to
  // DejaVu Sans: average advance a little over half the height.
  glm::vec2 measure_text(std::string_view utf8, float size) override {
    if (fonts_ && fonts_->ready()) return fonts_->measure(utf8, size);
    int code_points = 0;
    // Skips UTF-8 continuation bytes, which have the form 10xxxxxx, so a two-byte letter counts
    // once. Five letters at size 20 then measure 60 by 23.
    for (char ch : utf8) code_points += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    return {std::round(0.6f * size * float(code_points)), std::round(1.17f * size)};
  }

  void end_frame() override {}

  bool screenshot(const std::string& path) override {
    if (width_ <= 0 || height_ <= 0) {
      log::error("screenshot '{}' before any frame", path);
      return false;
    }
    std::vector<uint8_t> rgb(size_t(width_) * size_t(height_) * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) {
      // Adding 0.5 before the cast rounds to nearest instead of down: a channel of 0.5 gives 128.
      // Alpha is left out.
      for (int k = 0; k < 3; ++k) rgb[i + size_t(k)] = static_cast<uint8_t>(glm::clamp(clear_[k], 0.0f, 1.0f) * 255.0f + 0.5f);
    }
    return write_png(path, width_, height_, rgb.data());
  }

  // Remembers failures as well: a missing image is stored as id 0, so later calls return at once
  // and the error is logged once per path.
  TextureId load_texture(std::string_view path) override {
    std::string key(path);
    if (auto it = by_path_.find(key); it != by_path_.end()) return it->second;
    int w = 0, h = 0;
    TextureId id = 0;
    if (Resources::instance().exists(path, ".png") && png_size(assets::file(path, ".png"), w, h)) {
      id = next_id_++;
      sizes_[id] = {w, h};
    } else {
      log::error("image '{}' not found", key);
    }
    by_path_[key] = id;
    return id;
  }

  // Only the size is kept, not the pixels. Each call with a valid size yields a new id.
  TextureId create_texture(int width, int height, const uint8_t*) override {
    if (width <= 0 || height <= 0) return 0;
    TextureId id = next_id_++;
    sizes_[id] = {width, height};
    return id;
  }

  glm::ivec2 texture_size(TextureId texture) const override {
    auto it = sizes_.find(texture);
    return it == sizes_.end() ? glm::ivec2(0) : it->second;
  }

 private:
  // These three lists are members so that their storage is reused from one draw to the next.
  SceneView view_;
  DrawLists draws_;
  std::vector<const MeshRenderer*> model_;
  std::unique_ptr<Fonts> fonts_;
  glm::vec4 clear_{0.1f, 0.1f, 0.1f, 1.0f};
  std::unordered_map<std::string, TextureId> by_path_;
  std::unordered_map<TextureId, glm::ivec2> sizes_;
  // Starts at 1 because 0 stands for no texture, for which texture_size answers 0 by 0.
  TextureId next_id_ = 1;
};

}  // namespace

std::unique_ptr<Renderer> create_null_renderer(bool font_metrics) { return std::make_unique<NullRenderer>(font_metrics); }

}  // namespace engine
