// Screenshots of small scenes through the GL renderer, judged by simple image
// statistics. Needs a display (the test script runs Xvfb with Mesa's
// software renderer); skipped without one.
#include <gtest/gtest.h>

#include <array>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>


#include "combat/gun_figure.h"
#include "engine/figure.h"
#include "engine/input.h"
#include "engine/render.h"
#include "engine/render_components.h"
#include "engine/resources.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "engine/window.h"
#include "engine/world.h"
#include "image_stats.h"

namespace engine {
namespace {

constexpr int kW = 320, kH = 240;
const glm::vec4 kClear{0.05f, 0.05f, 0.25f, 1.0f};

float distance(glm::vec3 a, glm::vec4 b) { return glm::length(a - glm::vec3(b)); }

class RenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return;
    window_ = Window::create("render test", kW, kH).release();
    if (window_) renderer_ = create_gl_renderer().release();
  }
  static void TearDownTestSuite() {
    delete renderer_;  // GL objects go before their context
    renderer_ = nullptr;
    delete window_;
    window_ = nullptr;
  }

  void SetUp() override {
    if (!renderer_) GTEST_SKIP() << "no display with OpenGL 3.3";
    fresh_world();
  }

  // An empty world with the camera at (0, 0, -5) looking along +Z and one light.
  void fresh_world() {
    world_ = std::make_unique<World>(&clock_);
    GameObject& cam = world_->create("Camera");
    cam.transform().position = {0, 0, -5};
    camera_ = &cam.add_component<Camera>();
    camera_->clear_color = kClear;
    GameObject& sun = world_->create("Sun");
    light_ = &sun.add_component<Light>();
    light_->ambient = glm::vec3(0.2f);
  }

  MeshRenderer& add(MeshKind kind, glm::vec3 position, glm::vec4 color) {
    GameObject& o = world_->create(std::string(mesh_kind_name(kind)));
    o.transform().position = position;
    auto& m = o.add_component<MeshRenderer>();
    m.kind = kind;
    m.color = color;
    return m;
  }

  // Draws the world (and `extra` 2D on top), takes a screenshot, reads it back.
  template <typename Extra>
  Image shoot(const std::string& name, Extra extra) {
    Input input;
    window_->poll_events(input);
    renderer_->begin_frame(window_->width(), window_->height());
    renderer_->draw_world(*world_);
    extra(*renderer_);
    renderer_->end_frame();
    std::string path = ::testing::TempDir() + "holdout_render/" + name + ".png";
    EXPECT_TRUE(renderer_->screenshot(path));
    window_->swap();
    Image img = load(path);
    EXPECT_EQ(img.w, window_->width());
    EXPECT_EQ(img.h, window_->height());
    return img;
  }
  Image shoot(const std::string& name) {
    return shoot(name, [](Renderer&) {});
  }

  static Window* window_;
  static Renderer* renderer_;
  ManualClock clock_;
  std::unique_ptr<World> world_;
  Camera* camera_ = nullptr;
  Light* light_ = nullptr;
};

Window* RenderTest::window_ = nullptr;
Renderer* RenderTest::renderer_ = nullptr;

TEST_F(RenderTest, LitBoxAndTextLine) {
  add(MeshKind::box, {0, 0, 0}, {0.9f, 0.3f, 0.2f, 1.0f});
  // Light along the camera's view: the face towards the camera is fully lit.
  Image lit = shoot("lit_box", [](Renderer& r) { r.draw_text("Holdout 123", {8, 8}, 24, {1, 1, 1, 1}); });
  ASSERT_FALSE(lit.rgb.empty());
  EXPECT_NEAR(distance(lit.mean(0.0f, 0.85f, 0.1f, 1.0f), kClear), 0.0f, 0.02f) << "corner is the clear colour";
  glm::vec3 centre = lit.mean(0.45f, 0.45f, 0.55f, 0.55f);
  EXPECT_GT(distance(centre, kClear), 0.3f);
  EXPECT_GT(centre.r, 0.8f);  // 0.9 * (1 light + 0.2 ambient), clamped
  EXPECT_GT(centre.r, centre.g * 2.0f);

  // Text at the top-left: bright pixels there, none in the bottom-left.
  const int text_w = lit.w / 3, text_h = 40;
  EXPECT_GT(lit.count_bright(0, 0, text_w, text_h, 0.8f), 80);
  EXPECT_EQ(lit.count_bright(0, lit.h - text_h, text_w, lit.h, 0.8f), 0);

  // The same face lit from behind shows the ambient light only: darker, not black.
  light_->object().transform().rotation = glm::quat(glm::radians(glm::vec3(0, 180, 0)));
  Image dark = shoot("ambient_box");
  glm::vec3 ambient_centre = dark.mean(0.45f, 0.45f, 0.55f, 0.55f);
  EXPECT_LT(ambient_centre.r, centre.r * 0.5f);
  EXPECT_NEAR(ambient_centre.r, 0.9f * 0.2f, 0.05f);
}

TEST_F(RenderTest, ScreenAxesMatchTheWorld) {
  // +X is right and +Y is up on screen for a camera looking along +Z.
  add(MeshKind::sphere, {1.5f, 1.0f, 0}, {0.2f, 0.9f, 0.2f, 1.0f}).emissive = true;
  Image img = shoot("axes");
  ASSERT_FALSE(img.rgb.empty());
  // Where the sphere projects (about 0.7 across, 0.32 down), and its mirror images.
  const float x = 0.695f, y = 0.325f, r = 0.02f;
  EXPECT_GT(img.mean(x - r, y - r, x + r, y + r).g, 0.8f);
  for (auto [mx, my] : {std::pair{1 - x, y}, std::pair{x, 1 - y}, std::pair{1 - x, 1 - y}}) {
    EXPECT_NEAR(distance(img.mean(mx - r, my - r, mx + r, my + r), kClear), 0.0f, 0.02f) << mx << "," << my;
  }
}

TEST_F(RenderTest, BackFacesAreCulled) {
  // From inside a box every face points away, so nothing is drawn.
  add(MeshKind::box, {0, 0, -5}, {1, 1, 1, 1}).object().transform().scale = glm::vec3(4.0f);
  Image inside = shoot("inside_box");
  ASSERT_FALSE(inside.rgb.empty());
  EXPECT_NEAR(distance(inside.mean(0, 0, 1, 1), kClear), 0.0f, 0.02f);
}

TEST_F(RenderTest, FogHidesFarObjects) {
  camera_->fog = true;
  camera_->fog_color = {0.7f, 0.7f, 0.7f, 1.0f};
  camera_->fog_start = 1.0f;
  camera_->fog_end = 30.0f;
  add(MeshKind::box, {0, 0, 60}, {0.9f, 0.1f, 0.1f, 1.0f}).object().transform().scale = glm::vec3(20.0f);
  add(MeshKind::box, {-0.8f, 0, -3}, {0.9f, 0.1f, 0.1f, 1.0f}).object().transform().scale = glm::vec3(0.5f);
  // A large ground: its corners are deep in the fog, the part under the camera is not.
  auto& ground = add(MeshKind::plane, {0, -1, 0}, {0.1f, 0.8f, 0.1f, 1.0f});
  ground.emissive = true;  // unlit, still fogged
  ground.object().transform().scale = glm::vec3(400, 1, 400);
  Image img = shoot("fog");
  ASSERT_FALSE(img.rgb.empty());
  glm::vec3 near_ground = img.mean(0.0f, 0.95f, 1.0f, 1.0f);
  EXPECT_GT(near_ground.g, near_ground.r + 0.3f) << "ground below the camera is not fogged";
  EXPECT_NEAR(distance(img.mean(0.45f, 0.38f, 0.55f, 0.46f), camera_->fog_color), 0.0f, 0.05f) << "far box";
  glm::vec3 near_box = img.at(img.w * 24 / 100, img.h / 2);  // the near box, left of centre
  EXPECT_GT(near_box.r, near_box.g + 0.3f);
}

TEST_F(RenderTest, RectsBlendOverTheWorldAndTextIsCached) {
  add(MeshKind::box, {0, 0, 0}, {1, 1, 1, 1});
  const uint8_t red_blue[8] = {255, 0, 0, 255, 0, 0, 255, 255};
  TextureId texture = renderer_->create_texture(2, 1, red_blue);
  ASSERT_NE(texture, 0u);
  EXPECT_EQ(renderer_->texture_size(texture), glm::ivec2(2, 1));
  Image img = shoot("rects", [texture](Renderer& r) {
    r.draw_image({200, 60}, {100, 40}, texture);
    r.draw_rect({0, 0}, {float(kW), 30}, {1, 0, 0, 1});
    r.draw_rect({0, float(kH) - 30}, {float(kW), 30}, {0, 1, 0, 0.5f});
    r.draw_text("Score", {10, 100}, 18, {1, 1, 0, 1});
  });
  ASSERT_FALSE(img.rgb.empty());
  glm::vec3 top = img.mean(0, 0, 1, 0.1f), bottom = img.mean(0, 0.9f, 1, 1);
  EXPECT_GT(top.r, 0.95f);
  EXPECT_LT(top.g, 0.05f);
  // Half green over the clear colour.
  EXPECT_NEAR(bottom.g, 0.5f + 0.5f * kClear.g, 0.05f);
  EXPECT_NEAR(bottom.b, 0.5f * kClear.b, 0.05f);
  // The image: its left texel on the left, its right texel on the right.
  glm::vec3 left = img.at(210, 80), right = img.at(290, 80);
  EXPECT_GT(left.r, 0.9f);
  EXPECT_LT(left.b, 0.1f);
  EXPECT_GT(right.b, 0.9f);
  EXPECT_LT(right.r, 0.1f);

  // The same line again makes no new cache entry; another line does.
  int cached = renderer_->stats().text_cache_size;
  renderer_->begin_frame(kW, kH);
  renderer_->draw_text("Score", {10, 100}, 18, {1, 1, 1, 1});
  renderer_->end_frame();
  EXPECT_EQ(renderer_->stats().text_cache_size, cached);
  renderer_->begin_frame(kW, kH);
  renderer_->draw_text("Score 2", {10, 100}, 18, {1, 1, 1, 1});
  renderer_->end_frame();
  EXPECT_EQ(renderer_->stats().text_cache_size, cached + 1);
  glm::vec2 size = renderer_->measure_text("Score", 18);
  EXPECT_GT(size.x, 30.0f);
  EXPECT_GT(size.y, 15.0f);
  window_->swap();
}

// The engine's test scene: ground, crates, a figure and a light, all from data.
TEST_F(RenderTest, EngineTestSceneDraws) {
  register_render_components();
  auto text = assets::read_text("scenes/Engine_Test", ".json");
  ASSERT_TRUE(text.has_value());
  Json scene = Json::parse(*text);
  World world(&clock_);
  for (const Json& node : scene["objects"]) ASSERT_NE(Resources::instance().build(world, node, nullptr), nullptr);
  world.step_frame();
  Input input;
  window_->poll_events(input);
  renderer_->begin_frame(window_->width(), window_->height());
  renderer_->draw_world(world);
  renderer_->end_frame();
  EXPECT_GE(renderer_->stats().meshes, 9);
  std::string path = ::testing::TempDir() + "holdout_render/engine_test_scene.png";
  ASSERT_TRUE(renderer_->screenshot(path));
  window_->swap();
  Image img = load(path);
  ASSERT_FALSE(img.rgb.empty());
  auto* cam = world.find("Main_Camera")->get_component<Camera>();
  // The lower half is ground, not sky.
  EXPECT_GT(distance(img.mean(0.0f, 0.85f, 1.0f, 1.0f), cam->clear_color), 0.15f);
  EXPECT_LT(distance(img.mean(0.0f, 0.0f, 1.0f, 0.05f), cam->clear_color), 0.05f);
}

// The frame's looks: night vision turns a colourful scene green and brighter
// with darker corners; black and white leaves equal channels. The interface
// drawn after the world keeps its colours.
// A reduced render quality draws the world at a share of the window and
// scales it up; the picture keeps its colours and the interface stays sharp.
TEST_F(RenderTest, ReducedRenderQualityScalesTheWorldOnly) {
  add(MeshKind::box, {-1.2f, 0, 0}, {0.9f, 0.2f, 0.15f, 1.0f});
  add(MeshKind::sphere, {1.2f, 0, 0}, {0.15f, 0.3f, 0.9f, 1.0f});
  camera_->clear_color = {0.3f, 0.2f, 0.35f, 1.0f};
  // A red block and a white line two pixels wide: the interface at full size.
  auto ui = [](Renderer& r) {
    r.draw_rect({4, 4}, {40, 30}, {1.0f, 0.0f, 0.0f, 1.0f});
    r.draw_rect({101, 40}, {2, 20}, {1.0f, 1.0f, 1.0f, 1.0f});
  };
  Image full = shoot("quality_full", ui);
  ASSERT_FALSE(full.rgb.empty());
  EXPECT_EQ(renderer_->stats().post_passes, 0);
  EXPECT_EQ(renderer_->stats().world_size, glm::ivec2(kW, kH));
  struct Scale {
    float scale;
    glm::ivec2 world;
  };
  for (const Scale& s : {Scale{0.75f, {240, 180}}, Scale{0.5f, {160, 120}}}) {
    renderer_->set_world_scale(s.scale);
    Image img = shoot("quality_scaled", ui);
    EXPECT_EQ(renderer_->stats().world_size, s.world) << s.scale;
    EXPECT_EQ(img.w, kW) << "the frame keeps the window's size";
    // The line covers exactly its two columns, as at full size.
    EXPECT_GT(img.at(101, 50).g, 0.95f);
    EXPECT_GT(img.at(102, 50).g, 0.95f);
    EXPECT_LT(glm::length(img.at(100, 50) - full.at(100, 50)), 0.3f) << "nothing of the line spills left";
    EXPECT_LT(glm::length(img.at(103, 50) - full.at(103, 50)), 0.3f) << "nothing of the line spills right";
  }
  renderer_->set_world_scale(0.5f);
  Image half = shoot("quality_half", ui);
  renderer_->set_world_scale(1.0f);
  ASSERT_FALSE(half.rgb.empty());
  EXPECT_EQ(renderer_->stats().post_passes, 1) << "drawn off screen and scaled up";
  EXPECT_EQ(half.w, full.w);
  for (const auto& [x0, y0, x1, y1] : {std::array<float, 4>{0.1f, 0.1f, 0.9f, 0.9f}, {0.2f, 0.45f, 0.3f, 0.55f},
                                       {0.7f, 0.45f, 0.8f, 0.55f}}) {
    const glm::vec3 a = full.mean(x0, y0, x1, y1), b = half.mean(x0, y0, x1, y1);
    EXPECT_NEAR(a.r, b.r, 0.06f);
    EXPECT_NEAR(a.g, b.g, 0.06f);
    EXPECT_NEAR(a.b, b.b, 0.06f);
  }
  const glm::vec3 rect = half.mean(8.0f / float(half.w), 8.0f / float(half.h), 40.0f / float(half.w), 30.0f / float(half.h));
  EXPECT_GT(rect.r, 0.95f);
  EXPECT_LT(rect.g + rect.b, 0.05f);
}

TEST_F(RenderTest, PostLooksRecolourTheWorldOnly) {
  add(MeshKind::box, {-1.2f, 0, 0}, {0.9f, 0.2f, 0.15f, 1.0f});
  add(MeshKind::sphere, {1.2f, 0, 0}, {0.15f, 0.3f, 0.9f, 1.0f});
  add(MeshKind::plane, {0, -1.0f, 0}, {0.5f, 0.45f, 0.3f, 1.0f}).object().transform().scale = glm::vec3(12.0f);
  camera_->clear_color = {0.3f, 0.2f, 0.35f, 1.0f};
  auto ui = [](Renderer& r) { r.draw_rect({4, 4}, {40, 30}, {1.0f, 0.0f, 0.0f, 1.0f}); };
  Image plain = shoot("look_plain", ui);
  ASSERT_FALSE(plain.rgb.empty());
  EXPECT_EQ(renderer_->stats().post_passes, 0);

  struct Case {
    const char* name;
    PostProfile look;
  };
  for (const Case& c : {Case{"night_vision", PostProfile::night_vision()}, Case{"black_white", PostProfile::black_white()}}) {
    SCOPED_TRACE(c.name);
    camera_->post = c.look;
    Image img = shoot(std::string("look_") + c.name, ui);
    ASSERT_FALSE(img.rgb.empty());
    EXPECT_EQ(renderer_->stats().post_passes, 1);
    const glm::vec3 whole = img.mean(0.1f, 0.1f, 0.9f, 0.9f);
    const glm::vec3 middle = img.mean(0.35f, 0.35f, 0.65f, 0.65f);
    const glm::vec3 corner = img.mean(0.0f, 0.85f, 0.08f, 1.0f);
    // The interface rectangle at the top-left stays pure red.
    const glm::vec3 rect = img.mean(8.0f / float(img.w), 8.0f / float(img.h), 40.0f / float(img.w), 30.0f / float(img.h));
    EXPECT_GT(rect.r, 0.95f);
    EXPECT_LT(rect.g + rect.b, 0.05f);
    if (c.look.saturation == 0.0f && c.look.tint == glm::vec3(1.0f)) {
      // Grey: every sampled region has equal channels, and the picture is not blank.
      for (const glm::vec3& m : {whole, middle, img.mean(0.1f, 0.3f, 0.4f, 0.7f), img.mean(0.6f, 0.3f, 0.9f, 0.7f)}) {
        EXPECT_NEAR(m.r, m.g, 0.01f);
        EXPECT_NEAR(m.g, m.b, 0.01f);
      }
      EXPECT_GT(middle.g, 0.1f);
      // The left box (red) and the right sphere (blue) keep different greys.
      EXPECT_GT(std::abs(img.mean(0.2f, 0.45f, 0.3f, 0.55f).g - img.mean(0.7f, 0.45f, 0.8f, 0.55f).g), 0.03f);
    } else {
      // Green-dominant and brighter than the plain picture; corners darker than the middle.
      EXPECT_GT(whole.g, 1.6f * whole.r);
      EXPECT_GT(whole.g, 1.6f * whole.b);
      const glm::vec3 plain_whole = plain.mean(0.1f, 0.1f, 0.9f, 0.9f);
      EXPECT_GT(whole.g, (plain_whole.r + plain_whole.g + plain_whole.b) / 3.0f);
      EXPECT_LT(corner.g, 0.8f * middle.g);
    }
  }
  camera_->post = PostProfile{};
  shoot("look_off", ui);
  EXPECT_EQ(renderer_->stats().post_passes, 0);
}

TEST(PostProfileFields, ReadFromDataWithLimits) {
  Json j = Json::parse(R"({"saturation": 0.5, "brightness": 99, "grain": -1, "tint": [0.2, 1.0, 0.3], "vignette": 0.4})");
  PostProfile p = PostProfile::from_json(j);
  EXPECT_TRUE(p.enabled);
  EXPECT_FLOAT_EQ(p.saturation, 0.5f);
  EXPECT_FLOAT_EQ(p.brightness, 8.0f);
  EXPECT_FLOAT_EQ(p.grain, 0.0f);
  EXPECT_FLOAT_EQ(p.tint.g, 1.0f);
  EXPECT_FLOAT_EQ(p.vignette, 0.4f);
  // Not an object: the base look, enabled, and no crash.
  PostProfile q = PostProfile::from_json(Json::parse("[1, 2]"), PostProfile::night_vision());
  EXPECT_TRUE(q.enabled);
  EXPECT_FLOAT_EQ(q.saturation, PostProfile::night_vision().saturation);
}


// Sum of per-pixel colour differences inside a rectangle (fractions of the image).
float difference(const Image& a, const Image& b, float x0, float y0, float x1, float y1) {
  float sum = 0.0f;
  for (int y = int(y0 * a.h); y < int(y1 * a.h); ++y) {
    for (int x = int(x0 * a.w); x < int(x1 * a.w); ++x) sum += glm::length(a.at(x, y) - b.at(x, y));
  }
  return sum;
}

TEST_F(RenderTest, AModelPreviewDrawsInsideItsRectangleAndTurns) {
  ui::register_ui_components();
  // The model lives far below the world the camera sees, as the shop's rig does.
  GameObject& rig = world_->create("Rig");
  rig.transform().position = {0, -1000, 0};
  GameObject& holder = world_->create("Holder", &rig);
  GameObject& gun = world_->create("Gun_Model", &holder);
  gun.transform().rotation = glm::quat(glm::radians(glm::vec3(0, 90, 0)));
  gun.transform().position = {-0.15f, 0, 0};
  combat::build_gun(gun, combat::GunKind::rifle, false);

  GameObject& canvas = world_->create("Canvas");
  canvas.add_component<ui::RectTransform>().stretch();
  canvas.add_component<ui::Canvas>();
  GameObject& box = world_->create("Preview", &canvas);
  auto& rt = box.add_component<ui::RectTransform>();
  rt.size_delta = {640.0f, 400.0f};  // the middle half of the 1280 x 720 canvas
  auto& back = box.add_component<ui::Image>();
  back.color = {0.3f, 0.3f, 0.3f, 1.0f};
  box.add_component<ui::UiModelView>().source = "Rig";

  auto frame = [&](const std::string& name) {
    return shoot(name, [&](Renderer& r) { ui::system().draw(*world_, r); });
  };
  Image a = frame("preview_a");
  ASSERT_FALSE(a.rgb.empty());
  // Inside: the gun over the grey backdrop; outside: nothing but the clear colour.
  const glm::vec3 grey(0.3f);
  int gun_pixels = 0;
  for (int y = int(0.25f * a.h); y < int(0.75f * a.h); ++y) {
    for (int x = int(0.3f * a.w); x < int(0.7f * a.w); ++x) gun_pixels += glm::length(a.at(x, y) - grey) > 0.08f;
  }
  EXPECT_GT(gun_pixels, 300) << "the preview is not blank";
  EXPECT_NEAR(distance(a.mean(0.0f, 0.0f, 0.12f, 1.0f), kClear), 0.0f, 0.02f) << "nothing outside the rectangle";

  holder.transform().rotation = glm::angleAxis(glm::radians(10.0f), glm::vec3(0, 1, 0));  // half a second at 20 deg/s
  Image b = frame("preview_b");
  ASSERT_FALSE(b.rgb.empty());
  EXPECT_GT(difference(a, b, 0.25f, 0.2f, 0.75f, 0.8f), 20.0f) << "the model turned";
  EXPECT_NEAR(difference(a, b, 0.0f, 0.0f, 0.12f, 1.0f), 0.0f, 1.0f);
}

// Culling and ordering change how much is drawn, not what shows: a scene
// with meshes out of view and drawn in the worst order matches, pixel for
// pixel, the same visible meshes alone in the opposite order. A box half
// past the left edge still shows its half; two glass panes blend near over
// far whichever was made first.
TEST_F(RenderTest, CullingAndOrderLeaveThePictureAsItWas) {
  struct Piece {
    MeshKind kind;
    glm::vec3 position, scale;
    glm::vec4 color;
    bool in_view;
  };
  const glm::vec4 red_glass{1.0f, 0.0f, 0.0f, 0.5f}, blue_glass{0.0f, 0.0f, 1.0f, 0.5f};
  // At 5 m from the eye (z = 0) the view spans x within +-3.85 m and y within +-2.89 m.
  const Piece pieces[] = {
      {MeshKind::box, {0.0f, 0.3f, 8.0f}, glm::vec3(5.0f), {0.8f, 0.8f, 0.7f, 1.0f}, true},     // far back wall
      {MeshKind::sphere, {0.6f, 0.3f, 3.0f}, glm::vec3(2.0f), {0.2f, 0.6f, 0.9f, 1.0f}, true},  // in front of it
      {MeshKind::box, {-0.5f, -0.2f, 1.0f}, glm::vec3(1.2f), {0.9f, 0.4f, 0.1f, 1.0f}, true},   // nearest, overlapping both
      // Its centre past the left edge, its inner side face in view.
      {MeshKind::box, {-4.5f, 0.0f, 0.0f}, glm::vec3(1.0f), {0.1f, 0.9f, 0.1f, 1.0f}, true},
      {MeshKind::box, {0.0f, 0.0f, -12.0f}, glm::vec3(1.0f), {1.0f, 0.0f, 1.0f, 1.0f}, false},  // behind the eye
      {MeshKind::sphere, {-15.0f, 0.0f, 0.0f}, glm::vec3(2.0f), {1.0f, 0.0f, 1.0f, 1.0f}, false},
      {MeshKind::box, {0.0f, 10.0f, 0.0f}, glm::vec3(2.0f), {1.0f, 0.0f, 1.0f, 1.0f}, false},
      {MeshKind::box, {0.0f, 0.0f, 600.0f}, glm::vec3(10.0f), {1.0f, 0.0f, 1.0f, 1.0f}, false},  // past the far plane
      // Glass over the clear colour at the lower right: the near pane made first.
      {MeshKind::box, {2.2f, -1.8f, -1.0f}, {1.0f, 0.8f, 0.05f}, red_glass, true},
      {MeshKind::box, {2.2f, -1.8f, 1.5f}, {2.4f, 2.0f, 0.05f}, blue_glass, true},
  };
  auto build = [&](bool with_unseen, bool reversed) {
    fresh_world();
    const int n = int(std::size(pieces));
    for (int k = 0; k < n; ++k) {
      const Piece& p = pieces[reversed ? n - 1 - k : k];
      if (!p.in_view && !with_unseen) continue;
      MeshRenderer& m = add(p.kind, p.position, p.color);
      m.object().transform().scale = p.scale;
      m.emissive = p.color.a < 1.0f || p.color.g > 0.85f;  // exact colours for the glass and the edge box
    }
  };
  build(true, false);
  Image all = shoot("order_all");
  const RenderStats with_unseen = renderer_->stats();
  build(false, true);
  Image seen = shoot("order_seen_reversed");
  const RenderStats only_seen = renderer_->stats();
  ASSERT_FALSE(all.rgb.empty());
  ASSERT_FALSE(seen.rgb.empty());
  EXPECT_EQ(with_unseen.culled, 4) << "the four out of view are left out";
  EXPECT_EQ(only_seen.culled, 0);
  EXPECT_EQ(with_unseen.meshes, only_seen.meshes);
  int differing = 0;
  for (size_t i = 0; i < all.rgb.size(); ++i) differing += std::abs(int(all.rgb[i]) - int(seen.rgb[i])) > 1;
  EXPECT_EQ(differing, 0) << "the same picture";

  // The box across the left edge shows in the frame's first columns.
  const glm::vec3 edge = all.mean(0.0f, 0.45f, 0.02f, 0.55f);
  EXPECT_GT(edge.g, 0.85f);
  EXPECT_LT(edge.r + edge.b, 0.25f);
  // Near red over far blue over the clear colour, each at half cover.
  const glm::vec3 behind = 0.5f * glm::vec3(blue_glass) + 0.5f * glm::vec3(kClear);
  const glm::vec3 expected = 0.5f * glm::vec3(red_glass) + 0.5f * behind;
  const glm::vec3 glass = all.at(int(0.8f * float(all.w)), int(0.84f * float(all.h)));
  EXPECT_NEAR(distance(glass, glm::vec4(expected, 1.0f)), 0.0f, 0.03f) << glass.r << " " << glass.g << " " << glass.b;
}


// A crowd of meshes of a few shapes is drawn in one call per shape and
// winding, and every mesh keeps its own pose, colour and light: a grid of
// boxes and spheres, some mirrored, some lit, each read back at its centre.
// A shifted instance, a shared colour or a mirrored box drawn inside out
// shows as a wrong cell.
TEST_F(RenderTest, MeshesOfOneShapeShareADrawAndKeepTheirOwnLooks) {
  struct Cell {
    MeshKind kind;
    glm::vec3 color;
    bool mirrored, emissive;
  };
  const Cell cells[3][4] = {
      {{MeshKind::box, {1.0f, 0.0f, 0.0f}, false, true},
       {MeshKind::box, {0.0f, 1.0f, 0.0f}, true, true},
       {MeshKind::box, {0.0f, 0.0f, 1.0f}, false, true},
       {MeshKind::box, {1.0f, 1.0f, 0.0f}, true, true}},
      {{MeshKind::sphere, {0.0f, 1.0f, 1.0f}, false, true},
       {MeshKind::sphere, {1.0f, 0.0f, 1.0f}, false, true},
       {MeshKind::sphere, {1.0f, 0.5f, 0.0f}, true, true},
       {MeshKind::sphere, {0.6f, 0.6f, 0.6f}, false, true}},
      {{MeshKind::box, {0.5f, 0.5f, 0.5f}, false, false},
       {MeshKind::box, {0.5f, 0.5f, 0.5f}, true, false},
       {MeshKind::box, {0.6f, 0.0f, 0.0f}, false, false},
       {MeshKind::box, {0.0f, 0.6f, 0.0f}, true, false}},
  };
  // The sun shines along +Z, onto the faces the camera sees.
  light_->ambient = glm::vec3(0.2f);
  // At 5 m from the eye the view spans x within +-3.85 m and y within +-2.89 m.
  auto place = [](int row, int col) { return glm::vec3(-2.4f + 1.6f * float(col), 1.6f - 1.6f * float(row), 0.0f); };
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 4; ++col) {
      const Cell& c = cells[row][col];
      MeshRenderer& m = add(c.kind, place(row, col), glm::vec4(c.color, 1.0f));
      m.emissive = c.emissive;
      m.object().transform().scale = {c.mirrored ? -0.9f : 0.9f, 0.9f, 0.9f};
    }
  }
  Image img = shoot("shared_draws");
  ASSERT_FALSE(img.rgb.empty());
  EXPECT_EQ(renderer_->stats().meshes, 12);
  EXPECT_EQ(renderer_->stats().mesh_batches, 4) << "boxes and spheres, each plain and mirrored";
  auto centre = [&](int row, int col) {
    const glm::vec3 p = place(row, col);
    return img.at(int((0.5f + p.x / 7.7f) * float(img.w)), int((0.5f - p.y / 5.78f) * float(img.h)));
  };
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 4; ++col) {
      const glm::vec3 got = centre(row, col);
      EXPECT_NEAR(glm::length(got - cells[row][col].color), 0.0f, 0.03f)
          << "cell " << row << "," << col << ": " << got.r << " " << got.g << " " << got.b;
    }
  }
  // Lit: ambient plus the full sun on the near face, mirrored or not.
  const glm::vec3 grey = centre(2, 0), grey_mirrored = centre(2, 1), red = centre(2, 2), green = centre(2, 3);
  EXPECT_NEAR(grey.r, 0.6f, 0.03f);
  EXPECT_NEAR(glm::length(grey - grey_mirrored), 0.0f, 0.02f) << "a mirrored box shows its near face, lit";
  EXPECT_GT(red.r, 0.6f);
  EXPECT_LT(red.g + red.b, 0.05f);
  EXPECT_GT(green.g, 0.6f);
  EXPECT_LT(green.r + green.b, 0.05f);
}


// A mesh whose colours vary across a triangle keeps its blend from corner to
// corner, drawn in the same frame as shapes of one colour a face: a red,
// green and blue triangle beside a white box.
TEST_F(RenderTest, ColoursThatVaryAcrossATriangleStayBlended) {
  // Wound clockwise as the camera at -Z sees it: bottom left, top, bottom right.
  MeshRenderer& tri = add(MeshKind::box, {-0.8f, 0.0f, 0.0f}, glm::vec4(1.0f));
  tri.set_custom(make_mesh({{-1.5f, -1.5f, 0.0f}, {0.0f, 1.5f, 0.0f}, {1.5f, -1.5f, 0.0f}},
                           {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}));
  tri.emissive = true;
  add(MeshKind::box, {2.6f, 0.0f, 0.0f}, glm::vec4(1.0f)).emissive = true;
  Image img = shoot("gradient");
  ASSERT_FALSE(img.rgb.empty());
  EXPECT_EQ(renderer_->stats().meshes, 2);
  // Pixels of the world at 5 m: x * 320 / 7.7 + 160, y the other way.
  auto px = [&](float x, float y) {
    return img.at(int((0.5f + x / 7.7f) * float(img.w)), int((0.5f - y / 5.78f) * float(img.h)));
  };
  const glm::vec3 left = px(-2.1f, -1.3f), top = px(-0.8f, 1.2f), right = px(0.5f, -1.3f), middle = px(-0.8f, -0.5f);
  EXPECT_GT(left.r, 0.7f) << "red corner";
  EXPECT_GT(top.g, 0.7f) << "green corner";
  EXPECT_GT(right.b, 0.7f) << "blue corner";
  EXPECT_LT(left.g + left.b, 0.3f);
  for (int c = 0; c < 3; ++c) EXPECT_GT(middle[c], 0.15f) << "all three blend in the middle, channel " << c;
  EXPECT_GT(px(2.6f, 0.0f).r, 0.97f) << "the box beside it stays white";
}

}  // namespace
}  // namespace engine
