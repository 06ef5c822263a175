#include "engine/navigation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/physics.h"
#include "engine/render_components.h"
#include "engine/resources.h"
#include "engine/time.h"
#include "engine/world.h"

namespace engine {
namespace {

// A 20 x 20 m floor centred on the origin, top at y = 0, and a wall across
// the middle along X from x = -10 to x = 6 (a gap of 4 m at the +X end).
class Nav : public ::testing::Test {
 protected:
  void SetUp() override {
    log::set_quiet(true);
    register_navigation_components();
    register_physics_components();
    GameObject& level = world_.create("Level");
    level.add_component<NavSurface>();
    GameObject& floor = world_.create("Floor", &level);
    floor.transform().position = {0, -0.5f, 0};
    auto& c = floor.add_component<Collider>();
    c.size = {20, 1, 20};
    wall_ = &world_.create("Wall", &level);
    wall_->transform().position = {-2, 1.5f, 0};
    wall_->transform().scale = {16, 3, 0.5f};
    wall_->add_component<MeshRenderer>().kind = MeshKind::box;
  }

  void frame(int steps = 1) {
    for (int i = 0; i < steps; ++i) {
      world_.fixed_update();
      nav_.step();
    }
    world_.late_update();
    world_.flush_destroyed();
    world_.time().end_frame();
  }

  NavAgent& agent(const std::string& name, glm::vec3 at, float radius = 0.4f) {
    GameObject& o = world_.create(name);
    o.transform().position = at;
    auto& a = o.add_component<NavAgent>();
    a.radius = radius;
    a.speed = 3.5f;
    a.acceleration = 20.0f;
    return a;
  }

  // Whether segment a-b (on the XZ plane) crosses the wall's footprint z = 0, x < 6.
  static bool crosses_wall(glm::vec3 a, glm::vec3 b) {
    if ((a.z > 0) == (b.z > 0)) return false;
    float t = a.z / (a.z - b.z);
    float x = a.x + (b.x - a.x) * t;
    return x < 6.0f;
  }

  ManualClock clock_;
  World world_{&clock_};
  Navigation nav_{world_};
  GameObject* wall_ = nullptr;
};

TEST_F(Nav, PathGoesAroundTheWall) {
  frame();
  ASSERT_TRUE(nav_.has_navmesh());
  EXPECT_GT(nav_.polygon_count(), 0);

  struct Case {
    glm::vec3 from, to;
    PathStatus status;
  };
  const Case cases[] = {
      {{-6, 0, -5}, {-6, 0, 5}, PathStatus::complete},  // straight across would hit the wall
      {{-6, 0, 5}, {2, 0, -5}, PathStatus::complete},
      {{-6, 0, -5}, {-2, 0, -5}, PathStatus::complete},  // same side
  };
  std::vector<glm::vec3> corners;
  for (const Case& c : cases) {
    ASSERT_EQ(nav_.find_path(c.from, c.to, corners), c.status);
    ASSERT_GE(corners.size(), 2u);
    EXPECT_LT(glm::distance(corners.front(), c.from), 0.3f);
    EXPECT_LT(glm::distance(corners.back(), c.to), 0.3f);
    float length = 0.0f;
    for (size_t i = 1; i < corners.size(); ++i) {
      EXPECT_FALSE(crosses_wall(corners[i - 1], corners[i])) << "leg " << i;
      length += glm::distance(corners[i - 1], corners[i]);
    }
    if ((c.from.z > 0) != (c.to.z > 0)) {
      EXPECT_GT(length, glm::distance(c.from, c.to) + 1.0f) << "a detour";
      bool through_gap = false;
      for (auto& p : corners) through_gap = through_gap || p.x > 5.5f;
      EXPECT_TRUE(through_gap);
    }
  }
  // Off the mesh entirely.
  EXPECT_EQ(nav_.find_path({-6, 0, -5}, {100, 0, 100}, corners), PathStatus::none);
  EXPECT_TRUE(corners.empty());
  auto p = nav_.nearest_point({3, 1.0f, 3});
  ASSERT_TRUE(p.has_value());
  EXPECT_NEAR(p->y, 0.0f, 0.2f);
  EXPECT_FALSE(nav_.nearest_point({50, 0, 50}).has_value());
}

TEST_F(Nav, ObstacleCutsTheGapShut) {
  GameObject& plug = world_.create("Plug");
  plug.transform().position = {8, 1, 0};
  auto& o = plug.add_component<NavObstacle>();
  o.size = {4.5f, 2, 1};
  frame();
  std::vector<glm::vec3> corners;
  EXPECT_EQ(nav_.find_path({-6, 0, -5}, {-6, 0, 5}, corners), PathStatus::partial);
  // Taking it away rebuilds at the next step and the gap opens.
  plug.set_active(false);
  frame();
  EXPECT_EQ(nav_.find_path({-6, 0, -5}, {-6, 0, 5}, corners), PathStatus::complete);
}

TEST_F(Nav, AgentReachesItsDestinationAroundTheWall) {
  NavAgent& a = agent("Zombie", {-6, 0, -5});
  a.stopping_distance = 0.5f;
  frame();
  ASSERT_TRUE(a.on_navmesh());
  ASSERT_TRUE(a.set_destination({-6, 0, 5}));
  EXPECT_TRUE(a.path_pending() || a.has_path());
  float start_remaining = -1.0f;
  int steps = 0;
  glm::vec3 last = a.object().world_position();
  for (; steps < 60 * 20 && !a.arrived(); ++steps) {
    frame();
    if (steps == 2) start_remaining = a.remaining_distance();
    glm::vec3 now = a.object().world_position();
    EXPECT_FALSE(crosses_wall(last, now)) << "step " << steps;
    last = now;
  }
  EXPECT_TRUE(a.arrived());
  // About 26 m of detour at 3.5 m/s: well under 20 s.
  EXPECT_LT(steps, 60 * 12);
  EXPECT_GT(start_remaining, 20.0f);
  EXPECT_LE(glm::distance(a.object().world_position(), glm::vec3(-6, 0, 5)), 0.6f);
  // It faces where it walked: the last leg runs towards -X.
  EXPECT_LT(a.object().forward().x, 0.0f);
}

TEST_F(Nav, CrossingAgentsDoNotOverlap) {
  const float r = 0.4f;
  NavAgent& a = agent("A", {-8, 0, -5}, r);
  NavAgent& b = agent("B", {4, 0, -5}, r);
  frame();
  ASSERT_TRUE(a.set_destination({4, 0, -5}));
  ASSERT_TRUE(b.set_destination({-8, 0, -5}));
  float closest = 1e9f;
  for (int i = 0; i < 60 * 8; ++i) {
    frame();
    glm::vec3 pa = a.object().world_position(), pb = b.object().world_position();
    float d = glm::length(glm::vec2(pa.x - pb.x, pa.z - pb.z));
    closest = std::min(closest, d);
    ASSERT_GT(d, 2 * r - 0.1f) << "step " << i;
  }
  EXPECT_TRUE(a.arrived());
  EXPECT_TRUE(b.arrived());
  EXPECT_LT(closest, 3.0f) << "they did meet on the way";
}

TEST_F(Nav, WarpAndThePositionRule) {
  // The mesh lies within a cell height of the floor: compare on the ground plane.
  auto flat_distance = [](glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); };
  NavAgent& a = agent("Zombie", {-6, 0, -5});
  frame();
  GameObject& o = a.object();
  ASSERT_TRUE(a.on_navmesh());

  // A direct write is undone at the next step while the agent is on.
  o.transform().position = {3, 0, 3};
  frame();
  EXPECT_LT(flat_distance(o.world_position(), glm::vec3(-6, 0, -5)), 0.05f);

  // warp moves it, object and agent together, onto the mesh's height.
  ASSERT_TRUE(a.warp({3, 1.5f, 3}));
  EXPECT_LT(flat_distance(o.world_position(), glm::vec3(3, 0, 3)), 0.05f);
  EXPECT_NEAR(o.world_position().y, 0.0f, 0.15f);
  frame(10);
  EXPECT_LT(flat_distance(o.world_position(), glm::vec3(3, 0, 3)), 0.05f);
  EXPECT_FALSE(a.warp({60, 0, 60}));  // nowhere walkable near: stays
  EXPECT_LT(flat_distance(o.world_position(), glm::vec3(3, 0, 3)), 0.05f);

  // Off: the transform is the game's.
  a.set_enabled(false);
  o.transform().position = {-3, 0, 6};
  frame(5);
  EXPECT_EQ(o.transform().position, glm::vec3(-3, 0, 6));  // exactly: nobody moved it
  // On again: the agent starts where the object is.
  a.set_enabled(true);
  ASSERT_TRUE(a.on_navmesh());
  frame(5);
  EXPECT_LT(flat_distance(o.world_position(), glm::vec3(-3, 0, 6)), 0.05f);

  // Stopped keeps the destination and stands; resuming walks on.
  ASSERT_TRUE(a.set_destination({6, 0, 6}));
  a.set_stopped(true);
  frame(60);
  EXPECT_LT(flat_distance(o.world_position(), glm::vec3(-3, 0, 6)), 0.5f);
  EXPECT_TRUE(a.has_destination());
  a.set_stopped(false);
  frame(60 * 5);
  EXPECT_TRUE(a.arrived());
  EXPECT_LT(flat_distance(o.world_position(), glm::vec3(6, 0, 6)), 0.2f);
}

TEST_F(Nav, TemplateFieldsAndNoMesh) {
  Json node = Json::parse(R"({"name": "Walker", "components": [
    {"type": "NavAgent", "speed": 2, "acceleration": 4, "radius": 0.3, "height": 1.7, "stopping_distance": 1.5,
     "base_offset": 0.1, "update_rotation": false},
    {"type": "NavObstacle", "shape": "cylinder", "radius": 0.7, "height": 1.2, "center": [0, 0.6, 0]},
    {"type": "NavSurface", "walkable": false, "include_children": false}]})");
  GameObject* o = Resources::instance().build(world_, node, nullptr);
  ASSERT_NE(o, nullptr);
  auto* a = o->get_component<NavAgent>();
  ASSERT_NE(a, nullptr);
  EXPECT_FLOAT_EQ(a->speed, 2.0f);
  EXPECT_FLOAT_EQ(a->acceleration, 4.0f);
  EXPECT_FLOAT_EQ(a->radius, 0.3f);
  EXPECT_FLOAT_EQ(a->stopping_distance, 1.5f);
  EXPECT_FLOAT_EQ(a->base_offset, 0.1f);
  EXPECT_FALSE(a->update_rotation);
  auto* ob = o->get_component<NavObstacle>();
  ASSERT_NE(ob, nullptr);
  EXPECT_EQ(ob->shape, NavObstacle::Shape::cylinder);
  EXPECT_FLOAT_EQ(ob->radius, 0.7f);
  auto* s = o->get_component<NavSurface>();
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->walkable);

  // A world with nothing walkable: no mesh, agents refuse quietly.
  ManualClock clock;
  World empty(&clock);
  Navigation nav(empty);
  GameObject& lone = empty.create("Lone");
  auto& la = lone.add_component<NavAgent>();
  nav.step();
  EXPECT_FALSE(nav.has_navmesh());
  EXPECT_FALSE(la.set_destination({1, 0, 1}));
  EXPECT_FALSE(la.warp({1, 0, 1}));
  EXPECT_FLOAT_EQ(la.remaining_distance(), 0.0f);
  std::vector<glm::vec3> corners;
  EXPECT_EQ(nav.find_path({0, 0, 0}, {1, 0, 1}, corners), PathStatus::none);
}

// A baked mesh loads in place of a build when its key matches the inputs, and
// a damaged or stale file is passed over for a fresh build.
TEST_F(Nav, BakedMeshLoadsForItsInputsAndDamagedFilesAreBuiltInstead) {
  ASSERT_TRUE(nav_.build_fresh());
  EXPECT_FALSE(nav_.loaded_baked());
  const std::string fresh = nav_.mesh_data();
  const std::string file = nav_.baked_file();
  const uint64_t key = nav_.mesh_key();
  ASSERT_FALSE(fresh.empty());
  ASSERT_GT(file.size(), fresh.size());
  std::vector<glm::vec3> fresh_corners;
  ASSERT_EQ(nav_.find_path({-6, 0, -5}, {-6, 0, 5}, fresh_corners), PathStatus::complete);

  const std::string old_root = assets::root();
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("holdout_nav_bake_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "Navigation");
  assets::set_root(root.string());
  const std::filesystem::path baked = root / "Navigation" / baked_navmesh_name(key);
  auto write = [&](const std::string& bytes) {
    std::ofstream(baked, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  };

  write(file);
  ASSERT_TRUE(nav_.build());
  EXPECT_TRUE(nav_.loaded_baked());
  EXPECT_EQ(nav_.mesh_key(), key);
  EXPECT_TRUE(nav_.mesh_data() == fresh);
  std::vector<glm::vec3> corners;
  ASSERT_EQ(nav_.find_path({-6, 0, -5}, {-6, 0, 5}, corners), PathStatus::complete);
  EXPECT_EQ(corners, fresh_corners);

  struct Damage {
    const char* what;
    std::string bytes;
  };
  std::string bad_magic = file, bad_key = file, bad_body = file;
  bad_magic[0] = 'X';
  bad_key[8] ^= 1;
  bad_body[file.size() - 1] ^= 0x40;
  const Damage damages[] = {
      {"empty", ""},
      {"header only", file.substr(0, 28)},
      {"cut short", file.substr(0, file.size() - 5)},
      {"wrong magic", bad_magic},
      {"another key", bad_key},
      {"a flipped bit in the mesh", bad_body},
  };
  for (const Damage& d : damages) {
    write(d.bytes);
    ASSERT_TRUE(nav_.build()) << d.what;
    EXPECT_FALSE(nav_.loaded_baked()) << d.what;
    EXPECT_TRUE(nav_.mesh_data() == fresh) << d.what;
  }

  // Other inputs (the wall moved) have another key: no baked file, a build.
  write(file);
  wall_->transform().position.x += 1.0f;
  ASSERT_TRUE(nav_.build());
  EXPECT_FALSE(nav_.loaded_baked());
  EXPECT_NE(nav_.mesh_key(), key);

  assets::set_root(old_root);
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace engine
