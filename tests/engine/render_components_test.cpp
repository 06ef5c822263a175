/*
 * Tests cameras, mesh renderers and lights without a display. Scene JSON goes through Resources
 * into a World, and the tests then read the component fields that came out, for good input and for
 * bad. The primitive meshes are checked straight from their vertex lists, and a camera's matrices
 * are checked by projecting points placed around it. Last, a null renderer draws a small world and
 * its counters show what passed the layer and active checks. Component types have to be registered
 * before JSON that names them is built, which the fixture does.
 */
#include "engine/render_components.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/log.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/time.h"
#include "engine/world.h"

namespace engine {
namespace {

class RenderComponents : public ::testing::Test {
 protected:
  void SetUp() override {
    log::set_quiet(true);
    // The JSON below names components by type string, so the types must be known before a build.
    register_render_components();
  }
  // Declared before world_, which takes its address: members are built in this order and destroyed
  // in reverse, so the clock outlives the world.
  ManualClock clock_;
  World world_{&clock_};
};

TEST_F(RenderComponents, LoadFromSceneJson) {
  Json node = Json::parse(R"({"name": "Root", "children": [
    {"name": "Cam", "position": [0, 2, -8], "components": [{"type": "Camera", "fov": 70, "near": 0.3, "far": 300,
      "clear_color": "#336699", "fog": true, "fog_color": [0.5, 0.5, 0.5], "fog_start": 10, "fog_end": 80,
      "depth": 2, "clear": "depth", "culling_mask": 5}]},
    {"name": "Crate", "components": [{"type": "MeshRenderer", "mesh": "cylinder", "color": [1, 0, 0, 0.5], "emissive": true}]},
    {"name": "Ramp", "components": [{"type": "MeshRenderer", "mesh": "custom",
      "vertices": [[0, 0, 0], [0, 1, 0], [1, 0, 0]], "colors": [[1, 0, 0], [0, 1, 0], [0, 0, 1]]}]},
    {"name": "Sun", "components": [{"type": "Light", "color": [1, 0.9, 0.8], "intensity": 1.5, "ambient": [0.1, 0.2, 0.3]}]}
  ]})");
  // Fatal on failure, because the lookups below dereference what find returns.
  ASSERT_NE(Resources::instance().build(world_, node, nullptr), nullptr);

  auto* cam = world_.find("Cam")->get_component<Camera>();
  ASSERT_NE(cam, nullptr);
  EXPECT_FLOAT_EQ(cam->fov, 70.0f);
  EXPECT_FLOAT_EQ(cam->near_plane, 0.3f);
  EXPECT_FLOAT_EQ(cam->far_plane, 300.0f);
  // The green byte of #336699 is 0x66 = 102, so the channel is 102 / 255 = 0.4.
  EXPECT_NEAR(cam->clear_color.g, 0x66 / 255.0f, 1e-6f);
  EXPECT_TRUE(cam->fog);
  EXPECT_FLOAT_EQ(cam->fog_end, 80.0f);
  EXPECT_EQ(cam->depth, 2);
  EXPECT_EQ(cam->clear, Camera::Clear::depth);
  // Bit n stands for layer n, so 5 (binary 101) selects layers 0 and 2.
  EXPECT_EQ(cam->culling_mask, 5u);

  auto* crate = world_.find("Crate")->get_component<MeshRenderer>();
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->kind, MeshKind::cylinder);
  EXPECT_FLOAT_EQ(crate->color.a, 0.5f);
  EXPECT_TRUE(crate->emissive);

  auto* ramp = world_.find("Ramp")->get_component<MeshRenderer>();
  ASSERT_NE(ramp, nullptr);
  ASSERT_NE(ramp->mesh(), nullptr);
  // The edges from the first vertex are (0, 1, 0) and (1, 0, 0); their cross product is (0, 0,
  // -1), the normal expected below.
  ASSERT_EQ(ramp->mesh()->vertices.size(), 3u);
  EXPECT_EQ(ramp->mesh()->vertices[1].color, glm::vec3(0, 1, 0));
  // Clockwise seen from -Z: the face points towards -Z.
  EXPECT_NEAR(ramp->mesh()->vertices[0].normal.z, -1.0f, 1e-6f);

  auto* sun = world_.find("Sun")->get_component<Light>();
  ASSERT_NE(sun, nullptr);
  EXPECT_FLOAT_EQ(sun->intensity, 1.5f);
  EXPECT_FLOAT_EQ(sun->ambient.b, 0.3f);
}

// Bad fields are logged and leave the defaults in place.
TEST_F(RenderComponents, BadFieldsKeepDefaults) {
  for (const char* json : {R"({"type": "Camera", "fov": "wide", "clear_color": [1, "x", 0], "far": 0.01})",
                           R"({"type": "MeshRenderer", "mesh": "teapot", "color": "#12", "vertices": [[0, 0]]})",
                           R"({"type": "Light", "intensity": -3, "color": {"r": 1}})"}) {
    // Counted afresh for each document, so an error logged by an earlier one cannot satisfy the
    // check.
    int errors = log::error_count();
    Json node = Json::parse(std::string(R"({"name": "Thing", "components": [)") + json + "]}");
    GameObject* o = Resources::instance().build(world_, node, nullptr);
    ASSERT_NE(o, nullptr) << json;
    EXPECT_GT(log::error_count(), errors) << json;
    // Each document holds a single component, so at most one of these three branches runs per
    // pass.
    if (auto* cam = o->get_component<Camera>()) {
      EXPECT_FLOAT_EQ(cam->fov, 60.0f);
      EXPECT_EQ(cam->clear_color, Camera{}.clear_color);
      // The far value of 0.01 is a proper number but unusable as a far plane. Only the order of
      // the two planes is required here, not a particular value.
      EXPECT_GT(cam->far_plane, cam->near_plane);
    }
    if (auto* m = o->get_component<MeshRenderer>()) {
      // An unknown mesh name falls back to the box, and the malformed vertices must still leave
      // something to draw.
      EXPECT_EQ(m->kind, MeshKind::box);
      EXPECT_EQ(m->color, glm::vec4(1.0f));
      EXPECT_NE(m->mesh(), nullptr);
    }
    if (auto* l = o->get_component<Light>()) {
      EXPECT_GE(l->intensity, 0.0f);
      EXPECT_EQ(l->color, glm::vec3(1.0f));
    }
  }
}

// Every primitive is wound so that each triangle's front faces outwards,
// which is what back-face culling relies on, and is flat shaded (all three
// corners carry the face's normal), which lets the renderer light per vertex.
TEST(PrimitiveMeshes, FacesPointOutwards) {
  for (MeshKind kind : {MeshKind::box, MeshKind::sphere, MeshKind::cylinder, MeshKind::capsule, MeshKind::plane}) {
    const MeshHandle& mesh = primitive_mesh(kind);
    ASSERT_NE(mesh, nullptr);
    ASSERT_FALSE(mesh->vertices.empty()) << mesh_kind_name(kind);
    ASSERT_EQ(mesh->vertices.size() % 3, 0u);
    // Starts inside out, so the first vertex replaces both bounds.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (size_t i = 0; i < mesh->vertices.size(); i += 3) {
      const auto &a = mesh->vertices[i], &b = mesh->vertices[i + 1], &c = mesh->vertices[i + 2];
      // The normal comes from the winding alone and is then compared with the stored ones. A dot
      // product above 0.999 allows about 2.5 degrees between them.
      glm::vec3 n = glm::normalize(glm::cross(b.position - a.position, c.position - a.position));
      for (const auto* v : {&a, &b, &c}) {
        EXPECT_GT(glm::dot(n, v->normal), 0.999f) << mesh_kind_name(kind) << " triangle " << i / 3;
      }
      glm::vec3 centre = (a.position + b.position + c.position) / 3.0f;
      // These solids are convex around the origin, so an outward normal points the same way as the
      // triangle's centre. The plane passes through the origin, where that product is 0 and tells
      // nothing; its direction is checked after the loop.
      if (kind != MeshKind::plane) {
        EXPECT_GT(glm::dot(n, centre), 0.0f) << mesh_kind_name(kind);
      }
      for (const auto* v : {&a, &b, &c}) {
        lo = glm::min(lo, v->position);
        hi = glm::max(hi, v->position);
      }
    }
    glm::vec3 extent = hi - lo;
    // The capsule is 2 tall, the plane has no height, and the rest fit a unit cube.
    float height = kind == MeshKind::capsule ? 2.0f : kind == MeshKind::plane ? 0.0f : 1.0f;
    EXPECT_NEAR(extent.x, 1.0f, 1e-5f) << mesh_kind_name(kind);
    EXPECT_NEAR(extent.y, height, 1e-5f) << mesh_kind_name(kind);
    EXPECT_NEAR(extent.z, 1.0f, 0.02f) << mesh_kind_name(kind);  // 12 sides reach 0.5 only at some angles
  }
  EXPECT_EQ(primitive_mesh(MeshKind::plane)->vertices[0].normal, glm::vec3(0, 1, 0));
  // A mesh made from triangles is flat shaded too.
  MeshHandle made = make_mesh({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}});
  ASSERT_EQ(made->vertices.size(), 6u);
  // i - i % 3 is the first corner of the same triangle, so vertex 5 is compared with vertex 3.
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(made->vertices[i].normal, made->vertices[i - i % 3].normal) << i;
  // The triangles share two corner positions but face -Z and -X, so normals averaged over shared
  // corners would fail here.
  EXPECT_NE(made->vertices[0].normal, made->vertices[3].normal);
}

TEST_F(RenderComponents, CameraProjectsRightUpAndForward) {
  GameObject& o = world_.create("Cam");
  o.transform().position = {1, 2, 3};
  o.transform().rotation = glm::quat(glm::radians(glm::vec3(0, 90, 0)));  // now looking along +X
  auto& cam = o.add_component<Camera>();
  // The view matrix is applied first, then the projection. The aspect of 1 gives both screen axes
  // the same scale.
  glm::mat4 vp = cam.projection_matrix(1.0f) * cam.view_matrix();
  auto ndc = [&](glm::vec3 p) {
    glm::vec4 c = vp * glm::vec4(p, 1.0f);
    return glm::vec3(c) / c.w;
  };
  glm::vec3 ahead = o.world_position() + o.forward() * 10.0f;
  EXPECT_NEAR(glm::length(glm::vec2(ndc(ahead))), 0.0f, 1e-5f);
  // One unit aside at 10 units ahead, with the default 60 degrees, lands near 1 / (10 * tan 30) =
  // 0.17, well clear of the 0.05 limit.
  EXPECT_GT(ndc(ahead + o.right()).x, 0.05f);
  EXPECT_GT(ndc(ahead + o.up()).y, 0.05f);
  EXPECT_LT(std::abs(ndc(ahead).z), 1.0f);  // inside the depth range
  EXPECT_GT(std::abs(ndc(o.world_position() - o.forward() * 10.0f).z), 1.0f);  // behind is clipped
}

TEST_F(RenderComponents, NullRendererCountsWhatIsVisible) {
  auto renderer = create_null_renderer();
  GameObject& cam = world_.create("Cam");
  auto& camera = cam.add_component<Camera>();
  // Only layer 0 is visible. Of the three boxes, one is on layer 3 and one is inactive, which
  // leaves one to count.
  camera.culling_mask = 1u << 0;
  world_.create("Box").add_component<MeshRenderer>();
  GameObject& hidden_layer = world_.create("Weapon");
  hidden_layer.set_layer(3);
  hidden_layer.add_component<MeshRenderer>();
  GameObject& off = world_.create("Off");
  off.add_component<MeshRenderer>();
  off.set_active(false);
  world_.step_frame();

  renderer->begin_frame(640, 360);
  renderer->draw_world(world_);
  renderer->draw_text("Coin 7,000", {0, 0}, 20, glm::vec4(1.0f));
  renderer->end_frame();
  EXPECT_EQ(renderer->stats().meshes, 1);
  // A box has six faces of two triangles each.
  EXPECT_EQ(renderer->stats().triangles, 12);
  EXPECT_EQ(renderer->stats().texts, 1);
  EXPECT_GT(renderer->measure_text("Coin 7,000", 20).x, renderer->measure_text("Coin", 20).x);

  // The test does not create this subfolder itself; the screenshot has to produce a file there
  // even though nothing was rasterised.
  std::string path = ::testing::TempDir() + "holdout_null_shot/frame.png";
  EXPECT_TRUE(renderer->screenshot(path));
  EXPECT_TRUE(std::filesystem::is_regular_file(path));
}

}  // namespace
}  // namespace engine
