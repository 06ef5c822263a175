// The OpenGL 3.3 core renderer.
//
//   1. shaders      the lit mesh program and the 2D program
//   2. meshes       GPU copies of MeshData, cached by mesh id, drawn instanced:
//                   every mesh's pose, colour and light model go into one
//                   buffer a frame and each run of one shape is one draw
//   3. world        cameras, lights, opaque meshes near to far (grouped by
//                   shape), then blended ones far to near; what a camera
//                   cannot see is skipped
//   4. 2D           a batch of textured quads, flushed when the texture changes
//   5. text         lines rendered once (engine/fonts.h) and cached by text and size
//   6. images       PNG textures and screenshots
//   7. post         the frame's look: the world drawn off screen, then one
//                   full-screen pass (night vision, black and white)
#include <SDL.h>
#include <epoxy/gl.h>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <unordered_map>

#include "engine/fonts.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/render_detail.h"
#include "engine/resources.h"
#include "engine/world.h"

namespace engine {
namespace {

using namespace render_detail;

constexpr int kMaxLights = 4;
constexpr int64_t kTextKeepFrames = 300;     // unused lines are freed after this many frames
constexpr size_t kTextCacheSoftLimit = 512;  // above this, lines unused for a frame go too
constexpr int64_t kSweepEveryFrames = 120;

// 1. shaders ------------------------------------------------------------------

// Lighting is worked out per vertex: meshes are flat shaded with directional
// lights, so every vertex of a face gets the same light and the picture is
// the one a per-pixel light would draw, at a fraction of the cost on a
// software rasteriser, where pixel shading is most of a frame. The fog stays
// per pixel: the vector from the eye is interpolated (it is linear across a
// triangle) and only its length is taken per pixel, so a ground plane's far
// corners still fog while its middle does not.
//
// Each mesh drawn is one instance: its pose, normal matrix, colour and light
// model come as per-instance attributes, so a street of boxes is one draw
// call (on a software rasteriser a draw call's set-up costs as much as
// shading a small box).
//
// A mesh whose every triangle has one normal and one colour (all the
// game's shapes) has one lit colour per triangle: SHADE is `flat` and the
// colour is not interpolated per pixel, leaving only the fog's vector to
// interpolate. A mesh with colours or normals that vary across a triangle
// is drawn by the same program built with SHADE empty, made the first time
// such a mesh is drawn.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec3 a_color;
layout(location = 3) in mat4 a_model;          // 3..6
layout(location = 7) in mat3 a_normal_matrix;  // 7..9
layout(location = 10) in vec4 a_tint;
layout(location = 11) in float a_emissive;
uniform mat4 u_view_proj;
uniform vec3 u_camera_position;
uniform vec3 u_ambient;
uniform int u_light_count;
uniform vec3 u_light_direction[4];  // towards the light
uniform vec3 u_light_color[4];
SHADE out vec3 v_color;
out vec3 v_eye;
flat out float v_alpha;
void main() {
  vec4 world = a_model * vec4(a_position, 1.0);
  gl_Position = u_view_proj * world;
  vec3 base = a_tint.rgb * a_color;
  vec3 c = base;
  if (a_emissive < 0.5) {
    vec3 n = normalize(a_normal_matrix * a_normal);
    vec3 light = u_ambient;
    for (int i = 0; i < u_light_count; ++i) light += u_light_color[i] * max(dot(n, u_light_direction[i]), 0.0);
    c = base * light;
  }
  v_color = c;
  v_eye = world.xyz - u_camera_position;
  v_alpha = a_tint.a;
}
)";

const char* kMeshFragment = R"(
SHADE in vec3 v_color;
in vec3 v_eye;
flat in float v_alpha;
uniform bool u_fog;
uniform vec3 u_fog_color;
uniform vec2 u_fog_range;  // start, 1 / (end - start)
out vec4 frag;
void main() {
  vec3 c = v_color;
  if (u_fog) c = mix(c, u_fog_color, clamp((length(v_eye) - u_fog_range.x) * u_fog_range.y, 0.0, 1.0));
  frag = vec4(c, v_alpha);
}
)";

const char* k2dVertex = R"(#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_projection;
out vec2 v_uv;
out vec4 v_color;
void main() {
  gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
  v_uv = a_uv;
  v_color = a_color;
}
)";

const char* k2dFragment = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 frag;
void main() { frag = texture(u_texture, v_uv) * v_color; }
)";

// One triangle that covers the screen, made from the vertex number alone.
const char* kPostVertex = R"(#version 330 core
out vec2 v_uv;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
  v_uv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kPostFragment = R"(#version 330 core
in vec2 v_uv;
uniform sampler2D u_scene;
uniform float u_saturation;
uniform float u_brightness;
uniform float u_contrast;
uniform float u_grain;
uniform vec3 u_tint;
uniform float u_vignette;
uniform float u_seed;
out vec4 frag;
float noise(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233)) + u_seed) * 43758.5453); }
void main() {
  vec3 c = texture(u_scene, v_uv).rgb;
  float grey = dot(c, vec3(0.299, 0.587, 0.114));
  c = mix(vec3(grey), c, u_saturation);
  // A gain above 1 lifts the dark parts most and keeps white white, so a
  // scope over a lit street does not burn out; below 1 it simply darkens.
  if (u_brightness > 1.0) c = (1.0 - exp(-u_brightness * c)) / (1.0 - exp(-u_brightness));
  else c *= u_brightness;
  c = (c - 0.5) * u_contrast + 0.5;
  c += vec3((noise(gl_FragCoord.xy) - 0.5) * u_grain);
  c *= u_tint;
  float edge = smoothstep(0.35, 0.8, length(v_uv - 0.5) * 1.25);
  c *= 1.0 - u_vignette * edge;
  frag = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

// `prelude` goes before `source` (the version line and any definitions).
GLuint compile(GLenum type, const char* prelude, const char* source) {
  GLuint s = glCreateShader(type);
  const char* parts[] = {prelude, source};
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    std::array<char, 1024> info{};
    glGetShaderInfoLog(s, GLsizei(info.size()), nullptr, info.data());
    log::error("shader did not compile: {}", info.data());
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint link(const char* vs_source, const char* fs_source, const char* prelude = "") {
  GLuint vs = compile(GL_VERTEX_SHADER, prelude, vs_source), fs = compile(GL_FRAGMENT_SHADER, prelude, fs_source);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    std::array<char, 1024> info{};
    glGetProgramInfoLog(p, GLsizei(info.size()), nullptr, info.data());
    log::error("shader program did not link: {}", info.data());
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// What every mesh of one camera's pass shares: its view, lights and fog.
struct MeshUniforms {
  glm::mat4 view_proj{1.0f};
  glm::vec3 eye{0.0f};
  glm::vec3 ambient{0.0f};
  int light_count = 0;
  std::array<glm::vec3, kMaxLights> light_direction{}, light_color{};
  bool fog = false;
  glm::vec3 fog_color{0.0f};
  glm::vec2 fog_range{0.0f, 1.0f};  // start, 1 / (end - start)
};

struct MeshProgram {
  GLuint id = 0;
  GLint view_proj, camera_position, ambient, light_count, light_direction, light_color, fog, fog_color, fog_range;
  uint64_t applied = 0;  // the MeshUniforms version last set; 0: none
  bool failed = false;   // did not build; not tried again
  // `flat_faces`: one colour per triangle (see kMeshVertex).
  bool init(bool flat_faces) {
    id = link(kMeshVertex, kMeshFragment, flat_faces ? "#version 330 core\n#define SHADE flat\n" : "#version 330 core\n#define SHADE\n");
    failed = !id;
    if (!id) return false;
    view_proj = glGetUniformLocation(id, "u_view_proj");
    camera_position = glGetUniformLocation(id, "u_camera_position");
    ambient = glGetUniformLocation(id, "u_ambient");
    light_count = glGetUniformLocation(id, "u_light_count");
    light_direction = glGetUniformLocation(id, "u_light_direction");
    light_color = glGetUniformLocation(id, "u_light_color");
    fog = glGetUniformLocation(id, "u_fog");
    fog_color = glGetUniformLocation(id, "u_fog_color");
    fog_range = glGetUniformLocation(id, "u_fog_range");
    return true;
  }
  // With the program in use.
  void apply(const MeshUniforms& u) const {
    glUniformMatrix4fv(view_proj, 1, GL_FALSE, glm::value_ptr(u.view_proj));
    glUniform3fv(camera_position, 1, glm::value_ptr(u.eye));
    glUniform3fv(ambient, 1, glm::value_ptr(u.ambient));
    glUniform1i(light_count, u.light_count);
    glUniform3fv(light_direction, kMaxLights, glm::value_ptr(u.light_direction[0]));
    glUniform3fv(light_color, kMaxLights, glm::value_ptr(u.light_color[0]));
    glUniform1i(fog, u.fog ? 1 : 0);
    glUniform3fv(fog_color, 1, glm::value_ptr(u.fog_color));
    glUniform2fv(fog_range, 1, glm::value_ptr(u.fog_range));
  }
};

struct Vertex2d {
  glm::vec2 position;
  glm::vec2 uv;
  glm::vec4 color;
};

// One mesh drawn: the per-instance attributes of the mesh program.
struct MeshInstance {
  glm::mat4 model;
  glm::mat3 normal_matrix;
  glm::vec4 color;
  float emissive;  // 1: unlit
};
constexpr GLuint kInstanceAttribute = 3;  // the first per-instance location
constexpr GLuint kInstanceAttributes = 9;  // locations 3..11

struct GpuMesh {
  GLuint vao = 0, vbo = 0;
  GLsizei count = 0;
  bool flat_faces = true;  // every triangle has one normal and one colour
  std::weak_ptr<const MeshData> source;
};

struct TextLine {
  GLuint texture = 0;
  glm::ivec2 size{0};
  int64_t last_used = 0;
};

class GlRenderer final : public Renderer {
 public:
  ~GlRenderer() override {
    for (auto& [id, m] : meshes_) {
      glDeleteBuffers(1, &m.vbo);
      glDeleteVertexArrays(1, &m.vao);
    }
    for (auto& [key, line] : text_) glDeleteTextures(1, &line.texture);
    for (auto& [id, size] : textures_) glDeleteTextures(1, &id);
    glDeleteTextures(1, &white_);
    glDeleteBuffers(1, &vbo2d_);
    glDeleteBuffers(1, &instance_vbo_);
    glDeleteVertexArrays(1, &vao2d_);
    if (mesh_program_.id) glDeleteProgram(mesh_program_.id);
    if (blended_shade_program_.id) glDeleteProgram(blended_shade_program_.id);
    if (program2d_) glDeleteProgram(program2d_);
    if (post_.program) glDeleteProgram(post_.program);
    if (post_.vao) glDeleteVertexArrays(1, &post_.vao);
    free_post_target();
  }

  bool init() {
    if (!mesh_program_.init(true)) return false;
    program2d_ = link(k2dVertex, k2dFragment);
    if (!program2d_) return false;
    u2d_projection_ = glGetUniformLocation(program2d_, "u_projection");
    glUseProgram(program2d_);
    glUniform1i(glGetUniformLocation(program2d_, "u_texture"), 0);

    glGenBuffers(1, &instance_vbo_);
    glGenVertexArrays(1, &vao2d_);
    glGenBuffers(1, &vbo2d_);
    glBindVertexArray(vao2d_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo2d_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2d), reinterpret_cast<void*>(offsetof(Vertex2d, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2d), reinterpret_cast<void*>(offsetof(Vertex2d, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2d), reinterpret_cast<void*>(offsetof(Vertex2d, color)));
    glBindVertexArray(0);
    batch_.reserve(6 * 1024);

    const uint8_t white[4] = {255, 255, 255, 255};
    white_ = upload(1, 1, white, 4, GL_NEAREST);  // one texel: every filter reads the same

    // Without the look pass the game still draws, only without its looks.
    post_.program = link(kPostVertex, kPostFragment);
    if (post_.program) {
      glUseProgram(post_.program);
      glUniform1i(glGetUniformLocation(post_.program, "u_scene"), 0);
      post_.saturation = glGetUniformLocation(post_.program, "u_saturation");
      post_.brightness = glGetUniformLocation(post_.program, "u_brightness");
      post_.contrast = glGetUniformLocation(post_.program, "u_contrast");
      post_.grain = glGetUniformLocation(post_.program, "u_grain");
      post_.tint = glGetUniformLocation(post_.program, "u_tint");
      post_.vignette = glGetUniformLocation(post_.program, "u_vignette");
      post_.seed = glGetUniformLocation(post_.program, "u_seed");
      glGenVertexArrays(1, &post_.vao);
    } else {
      log::error("post-processing looks disabled: their shader did not build");
    }

    fonts_ = std::make_unique<Fonts>();
    return true;
  }

  void begin_frame(int width, int height) override {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    stats_ = RenderStats{};
    ++frame_;
    glViewport(0, 0, width_, height_);
    // A frame without a camera still starts clean.
    glDepthMask(GL_TRUE);
    glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  // 3. world ------------------------------------------------------------------

  void draw_world(const World& world) override {
    flush2d();
    gather(world, view_);
    if (view_.cameras.empty()) return;

    // The frame's look: the highest-depth camera with one decides.
    const PostProfile* look = nullptr;
    for (const Camera* cam : view_.cameras) {
      if (cam->post.enabled) look = &cam->post;
    }
    // Off screen for a look or a reduced render size; the pass scales it up.
    static const PostProfile kAsDrawn{};
    const bool off_screen = (look || world_scale_ < 1.0f) && bind_post_target();
    stats_.world_size = off_screen ? post_.size : glm::ivec2(width_, height_);
    if (off_screen) {
      glDepthMask(GL_TRUE);
      glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    glm::vec3 ambient(0.0f);
    int light_count = 0;
    std::array<glm::vec3, kMaxLights> dirs{}, colors{};
    for (const Light* l : view_.lights) {
      ambient += l->ambient;
      if (light_count < kMaxLights) {
        dirs[size_t(light_count)] = -glm::normalize(l->object().forward());
        colors[size_t(light_count)] = l->color * l->intensity;
        ++light_count;
      }
    }

    MeshUniforms& u = mesh_uniforms_;
    u.ambient = ambient;
    u.light_count = light_count;
    u.light_direction = dirs;
    u.light_color = colors;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    const float aspect = float(width_) / float(height_);
    for (const Camera* cam : view_.cameras) {
      if (cam->clear == Camera::Clear::color) {
        glClearColor(cam->clear_color.r, cam->clear_color.g, cam->clear_color.b, 1.0f);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      } else if (cam->clear == Camera::Clear::depth) {
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
      }
      u.view_proj = cam->projection_matrix(aspect) * cam->view_matrix();
      u.eye = cam->object().world_position();
      u.fog = cam->fog;
      u.fog_color = glm::vec3(cam->fog_color);
      u.fog_range = {cam->fog_start, 1.0f / std::max(cam->fog_end - cam->fog_start, 1e-3f)};
      ++mesh_uniforms_version_;

      camera_draws(view_.meshes, *cam, aspect, draws_);
      stats_.culled += draws_.culled;
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
      draw_meshes(draws_.opaque, true);
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      draw_meshes(draws_.blended, false);
      glDepthMask(GL_TRUE);
    }
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glFrontFace(GL_CCW);
    if (off_screen) post_pass(look ? *look : kAsDrawn);
  }

  void draw_model(const GameObject& root, const ModelView& v, glm::vec2 top_left, glm::vec2 size) override {
    if (size.x < 1.0f || size.y < 1.0f) return;
    flush2d();
    model_.clear();
    gather_model(root, model_);
    if (model_.empty()) return;
    model_items_.clear();
    for (const MeshRenderer* m : model_) model_items_.push_back({m, 0.0f, 0});
    // GL counts rows from the bottom.
    const GLint x = GLint(std::lround(top_left.x)), w = GLint(std::lround(size.x)), h = GLint(std::lround(size.y));
    const GLint y = height_ - GLint(std::lround(top_left.y)) - h;
    glViewport(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);

    glm::vec3 eye(0.0f);
    const glm::mat4 view_proj = model_view_proj(root, v, float(w) / float(h), eye);
    MeshUniforms& u = mesh_uniforms_;
    u = MeshUniforms{};
    u.light_direction[0] = glm::normalize(glm::vec3(-0.45f, 0.7f, -0.55f));  // toward the light: upper left, in front
    u.light_color[0] = v.light_color;
    u.ambient = v.ambient;
    u.light_count = 1;
    u.view_proj = view_proj;
    u.eye = eye;
    u.fog = false;
    ++mesh_uniforms_version_;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    draw_meshes(model_items_, true);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glFrontFace(GL_CCW);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width_, height_);
  }

  // 4. 2D ---------------------------------------------------------------------

  void draw_rect(glm::vec2 top_left, glm::vec2 size, glm::vec4 color) override {
    quad(white_, top_left, size, color, {0, 0, 1, 1});
  }

  void draw_image(glm::vec2 top_left, glm::vec2 size, TextureId texture, glm::vec4 tint, glm::vec4 uv) override {
    if (texture == 0 || (texture != white_ && !textures_.count(texture))) return;
    quad(texture, top_left, size, tint, uv);
  }

  void end_frame() override {
    flush2d();
    stats_.text_cache_size = static_cast<int>(text_.size());
    if (frame_ % kSweepEveryFrames == 0 || text_.size() > kTextCacheSoftLimit) sweep();
  }

  // 5. text -------------------------------------------------------------------

  void draw_text(std::string_view utf8, glm::vec2 top_left, float size, glm::vec4 color) override {
    const TextLine* line = text_line(utf8, size);
    if (!line) return;
    ++stats_.texts;
    quad(line->texture, glm::round(top_left), glm::vec2(line->size), color, {0, 0, 1, 1});
  }

  glm::vec2 measure_text(std::string_view utf8, float size) override {
    if (utf8.empty()) return {0.0f, 0.0f};
    if (const TextLine* line = find_line(utf8, size)) return glm::vec2(line->size);
    return fonts_->measure(utf8, size);
  }

  // 6. images -----------------------------------------------------------------

  bool screenshot(const std::string& path) override {
    flush2d();
    std::vector<uint8_t> rgb(size_t(width_) * size_t(height_) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    // GL's rows start at the bottom; PNG's at the top.
    const size_t row = size_t(width_) * 3;
    std::vector<uint8_t> line(row);
    for (int y = 0; y < height_ / 2; ++y) {
      uint8_t* a = rgb.data() + size_t(y) * row;
      uint8_t* b = rgb.data() + size_t(height_ - 1 - y) * row;
      std::copy(a, a + row, line.data());
      std::copy(b, b + row, a);
      std::copy(line.data(), line.data() + row, b);
    }
    return write_png(path, width_, height_, rgb.data());
  }

  TextureId load_texture(std::string_view path) override {
    std::string key(path);
    if (auto it = by_path_.find(key); it != by_path_.end()) return it->second;
    TextureId id = 0;
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (Resources::instance().exists(path, ".png") && read_png(assets::file(path, ".png"), w, h, rgba)) {
      id = create_texture(w, h, rgba.data());
    } else {
      log::error("image '{}' not found or not a PNG", key);
    }
    by_path_[key] = id;
    return id;
  }

  TextureId create_texture(int width, int height, const uint8_t* rgba) override {
    if (width <= 0 || height <= 0 || !rgba) return 0;
    GLuint id = upload(width, height, rgba, width * 4);
    textures_[id] = {width, height};
    return id;
  }

  glm::ivec2 texture_size(TextureId texture) const override {
    auto it = textures_.find(texture);
    return it == textures_.end() ? glm::ivec2(0) : it->second;
  }

 private:
  // 2. meshes -----------------------------------------------------------------

  const GpuMesh* gpu_mesh(const MeshHandle& mesh) {
    auto it = meshes_.find(mesh->id);
    if (it != meshes_.end()) return &it->second;
    GpuMesh g;
    g.source = mesh;
    g.count = static_cast<GLsizei>(mesh->vertices.size());
    const auto& v = mesh->vertices;
    for (size_t i = 0; g.flat_faces && i + 2 < v.size(); i += 3) {
      g.flat_faces = v[i].color == v[i + 1].color && v[i].color == v[i + 2].color && v[i].normal == v[i + 1].normal &&
                     v[i].normal == v[i + 2].normal;
    }
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh->vertices.size() * sizeof(MeshVertex)), mesh->vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    // The per-instance attributes; draw_meshes points them into the frame's instances.
    for (GLuint a = kInstanceAttribute; a < kInstanceAttribute + kInstanceAttributes; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return &meshes_.emplace(mesh->id, std::move(g)).first->second;
  }

  // Draws `items` with the mesh program already in use: each run of one
  // shape and one winding is one instanced draw. `by_shape` groups the items
  // by shape first, keeping their order within each shape (opaque meshes:
  // the depth test makes the picture the same in any order); otherwise
  // their order is kept as it is (blended meshes, far to near).
  void draw_meshes(const std::vector<DrawItem>& items, bool by_shape) {
    pending_.clear();
    uint32_t rank = 0;
    for (const DrawItem& d : items) {
      const MeshRenderer& m = *d.mesh;
      const MeshHandle& mesh = m.mesh();
      if (!mesh || mesh->vertices.empty()) continue;
      const glm::mat4 model = m.object().world_matrix();
      const glm::mat3 linear(model);
      const float det = glm::determinant(linear);
      if (std::abs(det) < 1e-12f || !std::isfinite(det)) continue;  // scaled to nothing
      pending_.push_back({gpu_mesh(mesh), mesh->id, rank++, det < 0.0f,
                          {model, glm::inverseTranspose(linear), m.color, m.emissive ? 1.0f : 0.0f}});
    }
    if (pending_.empty()) return;
    if (by_shape) {
      std::sort(pending_.begin(), pending_.end(), [](const PendingMesh& a, const PendingMesh& b) {
        return std::tie(a.mirrored, a.id, a.rank) < std::tie(b.mirrored, b.id, b.rank);
      });
    }
    instances_.clear();
    for (const PendingMesh& m : pending_) instances_.push_back(m.instance);
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances_.size() * sizeof(MeshInstance)), instances_.data(), GL_STREAM_DRAW);
    for (size_t first = 0; first < pending_.size();) {
      const PendingMesh& run = pending_[first];
      size_t end = first + 1;
      while (end < pending_.size() && pending_[end].gpu == run.gpu && pending_[end].mirrored == run.mirrored) ++end;
      const GLsizei n = GLsizei(end - first);
      // Our axes are left-handed, so fronts wind clockwise on screen; a mirror flips that.
      glFrontFace(run.mirrored ? GL_CCW : GL_CW);
      use_mesh_program(run.gpu->flat_faces);
      glBindVertexArray(run.gpu->vao);
      point_instances(first);
      glDrawArraysInstanced(GL_TRIANGLES, 0, run.gpu->count, n);
      ++stats_.mesh_batches;
      stats_.meshes += n;
      stats_.triangles += run.gpu->count / 3 * n;
      first = end;
    }
    glBindVertexArray(0);
  }

  // The mesh program for a mesh with one shade per triangle or not, made on
  // first use for the second kind (falling back on the first if it fails),
  // with the current MeshUniforms set.
  void use_mesh_program(bool flat_faces) {
    MeshProgram* p = &mesh_program_;
    if (!flat_faces) {
      if (!blended_shade_program_.id && !blended_shade_program_.failed && !blended_shade_program_.init(false)) {
        log::error("meshes with colours that vary across a face are drawn one colour a face");
      }
      if (blended_shade_program_.id) p = &blended_shade_program_;
    }
    glUseProgram(p->id);
    if (p->applied != mesh_uniforms_version_) {
      p->apply(mesh_uniforms_);
      p->applied = mesh_uniforms_version_;
    }
  }

  // Points the bound mesh's per-instance attributes at the frame's instances
  // from `first` on.
  void point_instances(size_t first) {
    constexpr GLsizei stride = sizeof(MeshInstance);
    const size_t base = first * sizeof(MeshInstance);
    auto at = [base](size_t offset) { return reinterpret_cast<void*>(base + offset); };
    for (GLuint c = 0; c < 4; ++c) {
      glVertexAttribPointer(kInstanceAttribute + c, 4, GL_FLOAT, GL_FALSE, stride,
                            at(offsetof(MeshInstance, model) + c * sizeof(glm::vec4)));
    }
    for (GLuint c = 0; c < 3; ++c) {
      glVertexAttribPointer(kInstanceAttribute + 4 + c, 3, GL_FLOAT, GL_FALSE, stride,
                            at(offsetof(MeshInstance, normal_matrix) + c * sizeof(glm::vec3)));
    }
    glVertexAttribPointer(kInstanceAttribute + 7, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, color)));
    glVertexAttribPointer(kInstanceAttribute + 8, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, emissive)));
  }

  void quad(GLuint texture, glm::vec2 p, glm::vec2 s, glm::vec4 c, glm::vec4 uv) {
    if (texture != batch_texture_) {
      flush2d();
      batch_texture_ = texture;
    }
    const Vertex2d a{p, {uv.x, uv.y}, c}, b{{p.x + s.x, p.y}, {uv.z, uv.y}, c}, d{{p.x, p.y + s.y}, {uv.x, uv.w}, c},
        e{p + s, {uv.z, uv.w}, c};
    batch_.insert(batch_.end(), {a, b, e, a, e, d});
    ++stats_.rects;
  }

  void flush2d() {
    if (batch_.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program2d_);
    glm::mat4 projection = glm::ortho(0.0f, float(width_), float(height_), 0.0f, -1.0f, 1.0f);
    glUniformMatrix4fv(u2d_projection_, 1, GL_FALSE, glm::value_ptr(projection));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, batch_texture_);
    glBindVertexArray(vao2d_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo2d_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch_.size() * sizeof(Vertex2d)), batch_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(batch_.size()));
    glBindVertexArray(0);
    batch_.clear();
  }

  // `filter`: GL_LINEAR for images drawn at any size; GL_NEAREST for what is
  // only drawn pixel for pixel (text lines at whole-pixel positions), where
  // it samples the same texels at a fraction of a software rasteriser's cost.
  GLuint upload(int w, int h, const uint8_t* rgba, int pitch_bytes, GLint filter = GL_LINEAR) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch_bytes / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;  // flush2d binds its own texture, so the batch does not mind
  }

  static int pixel_size(float size) { return Fonts::pixel_size(size); }

  // Key: the text, a separator no UTF-8 text holds, the pixel size.
  const std::string& line_key(std::string_view utf8, int px) {
    key_.assign(utf8);
    key_.push_back('\xff');
    key_.append(std::to_string(px));  // short: stays in the small-string buffer
    return key_;
  }

  TextLine* find_line(std::string_view utf8, float size) {
    auto it = text_.find(line_key(utf8, pixel_size(size)));
    return it == text_.end() ? nullptr : &it->second;
  }

  const TextLine* text_line(std::string_view utf8, float size) {
    if (utf8.empty()) return nullptr;
    if (TextLine* line = find_line(utf8, size)) {
      line->last_used = frame_;
      return line;
    }
    SDL_Surface* rendered = fonts_->render(utf8, size);
    if (!rendered) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return nullptr;
    TextLine line;
    line.size = {rgba->w, rgba->h};
    line.last_used = frame_;
    SDL_LockSurface(rgba);
    line.texture = upload(rgba->w, rgba->h, static_cast<const uint8_t*>(rgba->pixels), rgba->pitch, GL_NEAREST);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return &text_.emplace(line_key(utf8, pixel_size(size)), line).first->second;
  }

  void sweep() {
    const int64_t keep = text_.size() > kTextCacheSoftLimit ? 1 : kTextKeepFrames;
    for (auto it = text_.begin(); it != text_.end();) {
      if (frame_ - it->second.last_used > keep) {
        glDeleteTextures(1, &it->second.texture);
        it = text_.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = meshes_.begin(); it != meshes_.end();) {
      if (it->second.source.expired()) {
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteVertexArrays(1, &it->second.vao);
        it = meshes_.erase(it);
      } else {
        ++it;
      }
    }
  }

  // 7. post --------------------------------------------------------------------

  // The off-screen target at the world's render size (the frame's size times
  // the world scale), made or remade on demand.
  bool bind_post_target() {
    if (!post_.program || post_.failed) return false;
    const glm::ivec2 size = world_target_size();
    if (!post_.fbo || post_.size != size) {
      free_post_target();
      post_.size = size;
      glGenTextures(1, &post_.color);
      glBindTexture(GL_TEXTURE_2D, post_.color);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
      // Linear: a reduced world is scaled up smoothly.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glGenRenderbuffers(1, &post_.depth);
      glBindRenderbuffer(GL_RENDERBUFFER, post_.depth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.x, size.y);
      glGenFramebuffers(1, &post_.fbo);
      glBindFramebuffer(GL_FRAMEBUFFER, post_.fbo);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, post_.color, 0);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, post_.depth);
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        log::error("post-processing looks disabled: the off-screen target is incomplete");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        free_post_target();
        post_.failed = true;  // one line, not one a frame
        return false;
      }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, post_.fbo);
    glViewport(0, 0, post_.size.x, post_.size.y);
    return true;
  }

  void free_post_target() {
    if (post_.fbo) glDeleteFramebuffers(1, &post_.fbo);
    if (post_.depth) glDeleteRenderbuffers(1, &post_.depth);
    if (post_.color) glDeleteTextures(1, &post_.color);
    post_.fbo = post_.depth = post_.color = 0;
  }

  void post_pass(const PostProfile& look) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    glDisable(GL_BLEND);
    glUseProgram(post_.program);
    glUniform1f(post_.saturation, look.saturation);
    glUniform1f(post_.brightness, look.brightness);
    glUniform1f(post_.contrast, look.contrast);
    glUniform1f(post_.grain, look.grain);
    glUniform3fv(post_.tint, 1, glm::value_ptr(look.tint));
    glUniform1f(post_.vignette, look.vignette);
    glUniform1f(post_.seed, float(frame_ % 997) * 0.618f);  // the grain moves every frame
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, post_.color);
    glBindVertexArray(post_.vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    ++stats_.post_passes;
  }

  struct PostTarget {
    GLuint program = 0, vao = 0, fbo = 0, color = 0, depth = 0;
    GLint saturation = -1, brightness = -1, contrast = -1, grain = -1, tint = -1, vignette = -1, seed = -1;
    glm::ivec2 size{0};
    bool failed = false;
  };
  PostTarget post_;

  MeshProgram mesh_program_;          // one shade per triangle
  MeshProgram blended_shade_program_;  // shades interpolated across triangles; made on demand
  MeshUniforms mesh_uniforms_;
  uint64_t mesh_uniforms_version_ = 1;
  GLuint program2d_ = 0, vao2d_ = 0, vbo2d_ = 0, white_ = 0;
  GLint u2d_projection_ = -1;
  std::vector<Vertex2d> batch_;
  GLuint batch_texture_ = 0;
  SceneView view_;
  DrawLists draws_;
  std::vector<const MeshRenderer*> model_;
  std::vector<DrawItem> model_items_;
  // A mesh about to be drawn: its GPU copy, its place in the caller's order
  // and its instance.
  struct PendingMesh {
    const GpuMesh* gpu;
    uint64_t id;
    uint32_t rank;
    bool mirrored;
    MeshInstance instance;
  };
  std::vector<PendingMesh> pending_;
  std::vector<MeshInstance> instances_;
  GLuint instance_vbo_ = 0;
  std::unordered_map<uint64_t, GpuMesh> meshes_;
  std::unordered_map<std::string, TextLine> text_;
  std::unique_ptr<Fonts> fonts_;
  std::unordered_map<std::string, TextureId> by_path_;
  std::unordered_map<GLuint, glm::ivec2> textures_;
  std::string key_;
  int64_t frame_ = 0;
};

}  // namespace

std::unique_ptr<Renderer> create_gl_renderer() {
  if (!SDL_GL_GetCurrentContext()) {
    log::error("the renderer needs a window's OpenGL context");
    return nullptr;
  }
  if (epoxy_gl_version() < 33) {
    log::error("the renderer needs OpenGL 3.3; this context has {}", epoxy_gl_version());
    return nullptr;
  }
  auto r = std::make_unique<GlRenderer>();
  if (!r->init()) return nullptr;
  return r;
}

}  // namespace engine
