// The renderer: draws a World's meshes through its cameras and lights
// (Lambert + ambient + linear fog, depth test, back faces culled; what a
// camera cannot see is skipped and opaque meshes go near to far), then 2D
// on top: filled and textured rectangles and lines of UTF-8 text, in pixels
// with the origin at the top-left. Screenshots write the frame as PNG.
//
// Two backends: OpenGL 3.3 (needs the context of an engine::Window) and a
// null one for headless runs, which draws nothing but counts what it would
// (and ignores the cameras' looks, see PostProfile).
//
// A frame:  begin_frame(w, h) -> draw_world(world) -> draw_rect/draw_text...
//           -> end_frame() -> [screenshot(path)] -> window.swap()
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class World;

using TextureId = uint32_t;  // 0: no texture

struct RenderStats {
  int meshes = 0;     // meshes drawn this frame
  int mesh_batches = 0;  // draw calls they took: one per run of one shape (0 headless)
  int triangles = 0;
  int rects = 0;      // 2D rectangles, text lines included
  int texts = 0;
  int text_cache_size = 0;  // rendered lines kept for reuse
  int post_passes = 0;      // full-screen look passes (night vision, black and white)
  int culled = 0;           // meshes left out because no camera that draws them could see them
  glm::ivec2 world_size{0}; // [Units: px] the size the world was drawn at (0 without a camera)
};

class GameObject;

// How a model is shown inside a rectangle of the interface (a shop's weapon
// preview): a camera of its own looks at the model's root from the front,
// tilted down by `pitch`, far enough back that a sphere of `radius` around
// the root fits the rectangle whatever its shape; one light from the upper
// left, no fog.
struct ModelView {
  float fov = 30.0f;      // [Units: degrees] vertical [Limit: 5..120]
  float radius = 0.5f;    // [Units: m] [Limit: > 0] how much of the model must show
  float pitch = 15.0f;    // [Units: degrees] the camera's look down onto the model
  glm::vec3 light_color{1.0f, 0.95f, 0.88f};
  glm::vec3 ambient{0.38f, 0.4f, 0.46f};
};

class Renderer {
 public:
  virtual ~Renderer() = default;

  // Viewport in pixels for this frame.
  virtual void begin_frame(int width, int height) = 0;
  // Every active Camera in rising depth draws the active MeshRenderers on its
  // culling layers. Without a camera the frame is cleared to dark grey.
  virtual void draw_world(const World& world) = 0;
  // `uv` is (u0, v0, u1, v1) of the texture; v0 is the top row.
  virtual void draw_rect(glm::vec2 top_left, glm::vec2 size, glm::vec4 color) = 0;
  virtual void draw_image(glm::vec2 top_left, glm::vec2 size, TextureId texture, glm::vec4 tint = glm::vec4(1.0f),
                          glm::vec4 uv = {0, 0, 1, 1}) = 0;
  // One line of text whose box starts at `top_left`; `size` is the font
  // height in pixels. Lines are cached by text and size, so unchanged text
  // costs no new texture.
  virtual void draw_text(std::string_view utf8, glm::vec2 top_left, float size, glm::vec4 color) = 0;
  // Width and height of a line's box in pixels.
  virtual glm::vec2 measure_text(std::string_view utf8, float size) = 0;
  // The active meshes under `root` drawn into a rectangle of the frame
  // (pixels, top-left origin) as `view` says: the rectangle's depth is
  // cleared first, so the model shows over what was drawn before it and
  // under what comes after. Backends without 3D draw nothing.
  virtual void draw_model(const GameObject& root, const ModelView& view, glm::vec2 top_left, glm::vec2 size) {}
  virtual void end_frame() = 0;

  // Writes the frame just drawn as PNG (parent folders made). False and one
  // log line on failure.
  virtual bool screenshot(const std::string& path) = 0;

  // Loads a PNG by resource path ("100_Image/Title", no extension); cached.
  // 0 and one log line when missing.
  virtual TextureId load_texture(std::string_view path) = 0;
  // A texture from tightly packed RGBA8 pixels, top row first.
  virtual TextureId create_texture(int width, int height, const uint8_t* rgba) = 0;
  virtual glm::ivec2 texture_size(TextureId texture) const = 0;

  // Share of the viewport's height the world is drawn at, (0, 1]: a phone's
  // render quality. Below 1 the world is drawn off screen at that size and
  // scaled up; the interface is always drawn at full size.
  void set_world_scale(float scale) { world_scale_ = scale > 0.0f && scale < 1.0f ? scale : 1.0f; }
  float world_scale() const { return world_scale_; }
  // The frame's size times the world scale, at least one pixel each way.
  glm::ivec2 world_target_size() const {
    return {width_ * world_scale_ >= 1.0f ? static_cast<int>(width_ * world_scale_ + 0.5f) : 1,
            height_ * world_scale_ >= 1.0f ? static_cast<int>(height_ * world_scale_ + 0.5f) : 1};
  }

  const RenderStats& stats() const { return stats_; }
  int width() const { return width_; }
  int height() const { return height_; }

 protected:
  RenderStats stats_;
  int width_ = 0, height_ = 0;
  float world_scale_ = 1.0f;
};

// nullptr (and one log line) when the current GL context cannot run it.
// Destroy it before the Window whose context it draws into.
std::unique_ptr<Renderer> create_gl_renderer();
// `font_metrics`: text is measured with the real fonts, as the window does
// (a headless layout check); otherwise by a cheap estimate.
std::unique_ptr<Renderer> create_null_renderer(bool font_metrics = false);

}  // namespace engine
