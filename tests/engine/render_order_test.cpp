// What a camera draws and in which order: frustum culling keeps everything
// that can show, opaque meshes go near to far and blended ones far to near.
// Pure geometry, no display needed.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/render.h"
#include "engine/render_components.h"
#include "engine/render_detail.h"
#include "engine/time.h"
#include "engine/world.h"

namespace engine {
namespace {

using render_detail::DrawLists;
using render_detail::camera_draws;

constexpr float kAspect = 16.0f / 9.0f;

class RenderOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    log::set_quiet(true);
    GameObject& cam = world_.create("Camera");
    camera_ = &cam.add_component<Camera>();  // at the origin, looking along +Z, 60 degrees
  }

  MeshRenderer& add(const std::string& name, glm::vec3 position, glm::vec3 scale = glm::vec3(1.0f),
                    MeshKind kind = MeshKind::box) {
    GameObject& o = world_.create(name);
    o.transform().position = position;
    o.transform().scale = scale;
    auto& m = o.add_component<MeshRenderer>();
    m.kind = kind;
    return m;
  }

  // Names of what the camera draws: opaque first, then blended, each in drawing order.
  std::vector<std::string> drawn(std::vector<std::string>* blended = nullptr) {
    world_.step_frame();
    std::vector<MeshRenderer*> meshes;
    world_.find_components<MeshRenderer>(meshes);
    camera_draws(meshes, *camera_, kAspect, lists_);
    std::vector<std::string> out;
    for (const auto& d : lists_.opaque) out.push_back(d.mesh->object().name());
    if (blended) {
      blended->clear();
      for (const auto& d : lists_.blended) blended->push_back(d.mesh->object().name());
    }
    return out;
  }

  ManualClock clock_;
  World world_{&clock_};
  Camera* camera_ = nullptr;
  DrawLists lists_;
};

TEST_F(RenderOrder, CullingKeepsWhatCanShowAndDropsWhatCannot) {
  // At 10 m ahead the 60-degree view of a 16:9 frame spans x within +-10.26 m
  // and y within +-5.77 m. A unit box's bounding sphere is 0.87 m across.
  struct Case {
    const char* name;
    glm::vec3 position;
    glm::vec3 scale;
    bool kept;
  };
  const Case cases[] = {
      {"in_front", {0, 0, 10}, glm::vec3(1), true},
      {"behind", {0, 0, -10}, glm::vec3(1), false},
      {"around_the_eye", {0, 0, 0}, glm::vec3(1), true},
      {"beside_left_outside", {-14, 0, 10}, glm::vec3(1), false},
      {"beside_right_outside", {14, 0, 10}, glm::vec3(1), false},
      {"straddling_the_left_edge", {-10.6f, 0, 10}, glm::vec3(1), true},
      {"straddling_the_right_edge", {10.6f, 0, 10}, glm::vec3(1), true},
      {"above_outside", {0, 9, 10}, glm::vec3(1), false},
      {"straddling_the_bottom_edge", {0, -6.1f, 10}, glm::vec3(1), true},
      {"outside_but_big_enough_to_reach_in", {-14, 0, 10}, glm::vec3(8), true},
      {"beyond_the_far_plane", {0, 0, 520}, glm::vec3(1), false},
      {"straddling_the_far_plane", {0, 0, 500.3f}, glm::vec3(1), true},
      {"a_ground_under_the_eye", {0, -1.5f, 0}, glm::vec3(400, 0.1f, 400), true},
  };
  for (const Case& c : cases) add(c.name, c.position, c.scale);
  const std::vector<std::string> kept = drawn();
  for (const Case& c : cases) {
    const bool found = std::find(kept.begin(), kept.end(), c.name) != kept.end();
    EXPECT_EQ(found, c.kept) << c.name;
  }
}

TEST_F(RenderOrder, ATurnedCameraCullsByItsOwnView) {
  camera_->object().transform().rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));  // looks along +X
  camera_->object().transform().position = {0, 2, 0};
  add("ahead_on_x", {10, 2, 0});
  add("where_it_looked_before", {0, 2, 10});
  EXPECT_EQ(drawn(), std::vector<std::string>{"ahead_on_x"});
}

// Whatever has a corner inside the clip volume must be drawn: many boxes at
// random around a turned, tilted camera, each checked against the projection.
TEST_F(RenderOrder, NothingWithACornerOnScreenIsCulled) {
  camera_->object().transform().rotation = glm::quat(glm::radians(glm::vec3(20, -35, 0)));
  camera_->object().transform().position = {3, 4, -2};
  camera_->far_plane = 80.0f;
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-60.0f, 60.0f), size(0.2f, 6.0f);
  for (int i = 0; i < 400; ++i) {
    add("box_" + std::to_string(i), {pos(rng), pos(rng) * 0.3f, pos(rng)}, {size(rng), size(rng), size(rng)});
  }
  world_.step_frame();
  const std::vector<std::string> kept = drawn();
  const glm::mat4 view_proj = camera_->projection_matrix(kAspect) * camera_->view_matrix();
  int on_screen = 0, culled = 0;
  for (int i = 0; i < 400; ++i) {
    const std::string name = "box_" + std::to_string(i);
    const glm::mat4 model = world_.find(name)->world_matrix();
    bool corner_inside = false;
    for (int k = 0; k < 8; ++k) {
      const glm::vec4 corner(k & 1 ? 0.5f : -0.5f, k & 2 ? 0.5f : -0.5f, k & 4 ? 0.5f : -0.5f, 1.0f);
      const glm::vec4 clip = view_proj * model * corner;
      corner_inside = corner_inside || (clip.w > 0.0f && std::abs(clip.x) <= clip.w && std::abs(clip.y) <= clip.w &&
                                        std::abs(clip.z) <= clip.w);
    }
    const bool found = std::find(kept.begin(), kept.end(), name) != kept.end();
    if (corner_inside) {
      ++on_screen;
      EXPECT_TRUE(found) << name << " shows but was culled";
    }
    culled += found ? 0 : 1;
  }
  EXPECT_GT(on_screen, 20) << "the scene puts boxes in view";
  EXPECT_GT(culled, 100) << "and culling leaves many out";
}

TEST_F(RenderOrder, OpaqueNearToFarBlendedFarToNear) {
  add("opaque_far", {0, 0, 30});
  add("opaque_near", {0.5f, 0, 4});
  add("opaque_middle", {-1, 0, 12});
  add("glass_near", {0, 0, 6}).color.a = 0.5f;
  add("glass_far", {1, 0, 25}).color.a = 0.5f;
  add("glass_middle", {0, 1, 15}).color.a = 0.3f;
  // Depth is along the view, not the straight distance: far to the side but
  // only 8 m ahead is nearer than 12 m straight ahead.
  add("opaque_aside", {-6, 0, 8});
  std::vector<std::string> blended;
  EXPECT_EQ(drawn(&blended), (std::vector<std::string>{"opaque_near", "opaque_aside", "opaque_middle", "opaque_far"}));
  EXPECT_EQ(blended, (std::vector<std::string>{"glass_far", "glass_middle", "glass_near"}));

  // Turned around, the order turns too.
  camera_->object().transform().rotation = glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0));
  camera_->object().transform().position = {0, 0, 40};
  EXPECT_EQ(drawn(&blended), (std::vector<std::string>{"opaque_far", "opaque_middle", "opaque_aside", "opaque_near"}));
  EXPECT_EQ(blended, (std::vector<std::string>{"glass_near", "glass_middle", "glass_far"}));
}

TEST_F(RenderOrder, LayersEmptyMeshesAndUnknownBoundsAreHandled) {
  camera_->culling_mask = 1u << 0;
  add("seen", {0, 0, 5});
  add("weapon_layer", {0, 0, 5}).object().set_layer(3);
  // A mesh made by hand without a bounding sphere is never culled, even behind.
  auto hand_made = std::make_shared<MeshData>();
  hand_made->vertices = primitive_mesh(MeshKind::box)->vertices;
  add("unknown_bounds", {0, 0, -5}).set_custom(hand_made);
  add("empty", {0, 0, 5}).set_custom(std::make_shared<MeshData>());
  EXPECT_EQ(drawn(), (std::vector<std::string>{"unknown_bounds", "seen"}));
}

TEST(MeshBounds, SpheresHoldEveryVertex) {
  for (MeshKind kind : {MeshKind::box, MeshKind::sphere, MeshKind::cylinder, MeshKind::capsule, MeshKind::plane}) {
    const MeshHandle& mesh = primitive_mesh(kind);
    ASSERT_GE(mesh->bounds_radius, 0.0f) << mesh_kind_name(kind);
    for (const MeshVertex& v : mesh->vertices) {
      EXPECT_LE(glm::length(v.position - mesh->bounds_center), mesh->bounds_radius + 1e-5f) << mesh_kind_name(kind);
    }
  }
  MeshHandle ramp = make_mesh({{2, 0, 0}, {2, 3, 0}, {4, 0, 0}});
  EXPECT_NEAR(ramp->bounds_center.x, 3.0f, 1e-5f);
  EXPECT_NEAR(ramp->bounds_center.y, 1.5f, 1e-5f);
  EXPECT_NEAR(ramp->bounds_radius, glm::length(glm::vec2(1.0f, 1.5f)), 1e-5f);
}

}  // namespace
}  // namespace engine
