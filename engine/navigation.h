// Navigation: a walkable mesh built from the scene's geometry, path queries,
// and agents that walk it together while keeping out of each other's way.
// Recast builds the mesh, Detour answers queries, DetourCrowd moves the
// agents; none of their types show here.
//
// Setup: the app makes one Navigation per World (`Navigation navigation(world)`)
// and calls `navigation.step()` once per fixed step, right after
// `world.fixed_update()` and before `physics.step()`. Components find it
// with Navigation::of(world()). Call register_navigation_components() once at
// start for "NavAgent", "NavObstacle" and "NavSurface" in templates.
//
// What the mesh is built from: every active NavSurface and the objects below
// it. Their box and mesh Colliders and their MeshRenderers (any shape) are
// turned into world-space triangles; the walkable parts (slope up to
// NavSettings::max_slope, room for the agent height) become the mesh. Walls
// and props belong under a NavSurface too: they block where they stand, and
// `walkable: false` keeps their tops off the mesh. Each active NavObstacle
// (a box or an upright cylinder) cuts its footprint out of the mesh.
// The mesh is rebuilt at the next step whenever a NavSurface or NavObstacle
// is enabled or disabled (so a scene that loads gets its mesh at its first
// step), or on build(). A rebuild puts every agent back where its object is.
//
// Baked meshes: the maps are static, so their meshes are made ahead of time
// by tools/navmesh_bake (run it after changing a map or the build below) and
// kept under the asset folder "Navigation", one file per set of inputs, named
// by a key of every triangle, obstacle and setting the build reads. A build
// whose inputs have a baked file loads it instead of running Recast; anything
// else (a changed map, a test's ground) is built as before.
//
// The position rule: while a NavAgent is enabled and on the mesh, the crowd
// owns its object's position. After each step the object's world position is
// the agent's (navmesh height plus base_offset) and it faces where it walks
// (update_rotation). Writing the transform directly is undone at the next
// step; call warp() to move an agent. Disabling the agent (or its object)
// gives the position back to the transform; enabling it again places the
// agent where the object is then, as a warp does.
#pragma once

#include <glm/glm.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/objects.h"

namespace engine {

class Navigation;

// Adds NavAgent, NavObstacle and NavSurface to the ComponentRegistry. Safe to
// call more than once.
void register_navigation_components();

// Marks an object tree as navigation geometry, see the file comment.
class NavSurface : public Component {
 public:
  bool walkable = true;          // false: blocks, but its tops are not walked on
  bool include_children = true;  // the objects below count too

  // JSON: "walkable", "include_children".
  void load_fields(const Json& fields) override;
  void on_enable() override;
  void on_disable() override;
};

// Area agents never walk: cut out of the mesh at build time.
class NavObstacle : public Component {
 public:
  enum class Shape : uint8_t { box, cylinder };
  Shape shape = Shape::box;
  glm::vec3 center{0.0f};  // [Units: m] local
  glm::vec3 size{1.0f};    // [Units: m] box, scaled by the object
  float radius = 0.5f;     // [Units: m] cylinder
  float height = 2.0f;     // [Units: m] cylinder, centred on `center`

  // JSON: "shape" ("box" | "cylinder"), "center", "size", "radius", "height".
  void load_fields(const Json& fields) override;
  void on_enable() override;
  void on_disable() override;
};

class NavAgent : public Component {
 public:
  float speed = 3.5f;              // [Units: m/s] [Limit: >= 0]
  float acceleration = 8.0f;       // [Units: m/s^2] [Limit: >= 0]
  float radius = 0.5f;             // [Units: m] [Limit: > 0, <= NavSettings::max_agent_radius]
  float height = 2.0f;             // [Units: m]
  float stopping_distance = 0.0f;  // [Units: m] arrives this close to the destination
  float base_offset = 0.0f;        // [Units: m] object height above the mesh
  bool update_rotation = true;     // face the walking direction

  ~NavAgent() override;

  // False (and the agent keeps what it was doing) when there is no mesh or
  // no walkable point near `target`.
  bool set_destination(const glm::vec3& target);
  // Drops the destination; the agent slows to a stop.
  void reset_path();
  // Stopped agents keep their destination and stand still until resumed.
  void set_stopped(bool stopped);
  bool is_stopped() const { return stopped_; }
  // Puts the agent (and its object) at the nearest walkable point. False when
  // nothing walkable is near.
  bool warp(const glm::vec3& position);

  bool has_destination() const { return has_destination_; }
  glm::vec3 destination() const { return destination_; }
  bool path_pending() const;
  bool has_path() const;
  // Arrived: had a destination and got within stopping_distance of it.
  bool arrived() const { return arrived_; }
  // [Units: m] along the path; 0 without a destination.
  float remaining_distance() const;
  glm::vec3 velocity() const;
  // Registered with a crowd that has it on the mesh.
  bool on_navmesh() const { return crowd_index_ >= 0; }

  // JSON: "speed", "acceleration", "radius", "height", "stopping_distance",
  // "base_offset", "update_rotation".
  void load_fields(const Json& fields) override;
  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

 private:
  friend class Navigation;
  Navigation* nav_ = nullptr;
  int crowd_index_ = -1;
  bool has_destination_ = false;
  bool stopped_ = false;
  bool arrived_ = false;
  glm::vec3 destination_{0.0f};
  // What the crowd was last told, to notice field changes.
  float sent_speed_ = -1.0f, sent_acceleration_ = -1.0f, sent_radius_ = -1.0f, sent_height_ = -1.0f;
};

struct NavSettings {
  float cell_size = 0.2f;          // [Units: m] horizontal voxel [Limit: > 0]
  float cell_height = 0.1f;        // [Units: m] vertical voxel [Limit: > 0]
  float agent_height = 1.8f;       // [Units: m] room an agent needs
  float agent_radius = 0.4f;       // [Units: m] the mesh keeps this far from walls
  float max_climb = 0.4f;          // [Units: m] step height
  float max_slope = 45.0f;         // [Units: degrees]
  int max_agents = 256;            // [Limit: >= 1]
  float max_agent_radius = 2.0f;   // [Units: m]
  glm::vec3 query_extents{2.0f, 4.0f, 2.0f};  // [Units: m] half size of the box nearest-point searches look in
  std::string baked_folder = "Navigation";     // resource folder of baked meshes; empty: always build
};

// A baked mesh file: the resource folder's file for the inputs with this key.
inline constexpr const char* kBakedNavMeshExtension = ".navmesh";
std::string baked_navmesh_name(uint64_t key);

enum class PathStatus : uint8_t { none, partial, complete };

class Navigation {
 public:
  explicit Navigation(World& world, NavSettings settings = {});
  ~Navigation();
  Navigation(const Navigation&) = delete;
  Navigation& operator=(const Navigation&) = delete;

  static Navigation* of(const World& world);

  // Builds the mesh now from the world's NavSurfaces and NavObstacles. False
  // (and no mesh, agents idle) when there is nothing walkable.
  bool build();
  // The same, always with Recast, never from a baked file.
  bool build_fresh();
  bool has_navmesh() const;
  int polygon_count() const;
  // The mesh came from a baked file.
  bool loaded_baked() const;
  // The key of the inputs the mesh was made from (0 without a mesh).
  uint64_t mesh_key() const;
  // The Detour mesh data (empty without a mesh), and the whole baked file
  // that would load it.
  std::string mesh_data() const;
  std::string baked_file() const;

  // One fixed step: rebuilds if surfaces changed, moves the crowd by the
  // world's scaled step and writes agent positions to their objects.
  void step();
  void step(float dt);  // [Units: s]

  std::optional<glm::vec3> nearest_point(const glm::vec3& position) const;
  // The corners of the path from the walkable point nearest `from` to the
  // one nearest `to` into `corners` (cleared first; start and end included).
  // partial: `to` cannot be reached and the path ends as close as it can.
  PathStatus find_path(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners) const;

  const NavSettings& settings() const { return settings_; }

  // Internal: used by the components.
  void add(NavAgent& agent);
  void remove(NavAgent& agent);
  void mark_dirty() { dirty_ = true; }
  void place(NavAgent& agent, const glm::vec3& at);
  void request(NavAgent& agent);
  struct Impl;
  Impl& impl() const { return *impl_; }

 private:
  void send_params(NavAgent& agent);
  bool build_from(bool allow_baked);

  World& world_;
  NavSettings settings_;
  std::unique_ptr<Impl> impl_;
  std::vector<NavAgent*> agents_;
  bool dirty_ = false;
};

}  // namespace engine
