// Navigation on Recast, Detour and DetourCrowd. Index:
//   1. helpers
//   2. Impl: the mesh, its query and the crowd
//   3. building the mesh from the world
//   4. Navigation: queries and the crowd step
//   5. components
#include "engine/fields.h"
#include "engine/navigation.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <glm/gtc/quaternion.hpp>

#include "engine/log.h"
#include "engine/physics.h"
#include "engine/render_components.h"
#include "engine/resources.h"
#include "engine/world.h"

namespace engine {

// 1. helpers ----------------------------------------------------------------------
namespace {

// The one polygon flag in use. build_mesh_data sets it on walkable polygons, and the filters of
// the query and the crowd ask for it.
constexpr unsigned short kWalkFlag = 1;
// A route through more polygons is cut off here, and find_path reports it as partial because its
// last polygon is not the goal's.
constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 256;
constexpr float kArriveDistance = 0.05f;  // [Units: m] "there" when no stopping distance is set
// A square scene may be 4096 cells on a side; with cells of 0.25 m that is 1024 m.
constexpr long kMaxGridCells = 4096L * 4096L;  // guards memory against a runaway scene
// How finely each agent searches for a velocity that steers clear of its
// neighbours: 5 directions on 2 rings, refined twice (22 velocities tried a
// step). The crowd's own default tries 75, three times the work for a change
// no player sees in a horde, and it was the largest cost of a 40-zombie step.
constexpr unsigned char kAvoidanceDivisions = 5;
constexpr unsigned char kAvoidanceRings = 2;
constexpr unsigned char kAvoidanceDepth = 2;




bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Maps a World's address to its Navigation. Components find theirs here through Navigation::of,
// and the constructor keeps one entry per World.
std::vector<std::pair<const World*, Navigation*>>& registry() {
  static std::vector<std::pair<const World*, Navigation*>> r;
  return r;
}

// Triangles in world space, with whether each may be walked on.
struct Geometry {
  // Flat arrays in the layout Recast reads: three floats per vertex, three indices per triangle
  // and one flag per triangle.
  std::vector<float> verts;
  std::vector<int> tris;
  std::vector<bool> walkable;

  void add(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, bool walk) {
    // Vertices are not shared between triangles, so the third triangle starts at base 6 and uses
    // 6, 7 and 8.
    int base = static_cast<int>(verts.size() / 3);
    for (const glm::vec3& p : {a, b, c}) {
      verts.push_back(p.x);
      verts.push_back(p.y);
      verts.push_back(p.z);
    }
    tris.push_back(base);
    tris.push_back(base + 1);
    tris.push_back(base + 2);
    walkable.push_back(walk);
  }

  // A box of `size` around `center` in `m`'s space, faces wound outwards.
  void add_box(const glm::mat4& m, const glm::vec3& center, const glm::vec3& size, bool walk) {
    glm::vec3 h = size * 0.5f;
    // For each face: its normal n and tangents u, v with cross(u, v) = n.
    const glm::vec3 axes[6][3] = {
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    // Each face gives two triangles, 12 for the box. The outward winding matters because Recast
    // takes a triangle's normal from it, and only faces that point up within the slope limit
    // become walkable.
    for (const auto& f : axes) {
      glm::vec3 c = center + f[0] * h, u = f[1] * h, v = f[2] * h;
      auto w = [&](glm::vec3 p) { return glm::vec3(m * glm::vec4(p, 1.0f)); };
      glm::vec3 p0 = w(c - u - v), p1 = w(c + u - v), p2 = w(c + u + v), p3 = w(c - u + v);
      add(p0, p1, p2, walk);
      add(p0, p2, p3, walk);
    }
  }
};

// Adds the object's own active components: box and mesh colliders and the triangles of its
// renderers. Other collider shapes add nothing. An object with both a collider and a renderer adds
// both.
void collect(const GameObject& o, bool walk, Geometry& g) {
  glm::mat4 m = o.world_matrix();
  for (const auto& comp : o.components()) {
    if (!comp->active_and_enabled()) continue;
    if (auto* c = dynamic_cast<const Collider*>(comp.get())) {
      if (c->shape == Collider::Shape::box) {
        g.add_box(m, c->center, c->size, walk);
      } else if (c->shape == Collider::Shape::mesh) {
        // Three points make a triangle; the bound leaves out an incomplete one at the end.
        for (size_t i = 0; i + 2 < c->triangles.size(); i += 3) {
          auto w = [&](glm::vec3 p) { return glm::vec3(m * glm::vec4(p, 1.0f)); };
          g.add(w(c->triangles[i]), w(c->triangles[i + 1]), w(c->triangles[i + 2]), walk);
        }
      }
    } else if (auto* r = dynamic_cast<const MeshRenderer*>(comp.get())) {
      const MeshHandle& mesh = r->mesh();
      if (!mesh) continue;
      const auto& v = mesh->vertices;
      for (size_t i = 0; i + 2 < v.size(); i += 3) {
        auto w = [&](glm::vec3 p) { return glm::vec3(m * glm::vec4(p, 1.0f)); };
        g.add(w(v[i].position), w(v[i + 1].position), w(v[i + 2].position), walk);
      }
    }
  }
}

void collect_tree(const GameObject& o, bool walk, bool children, Geometry& g) {
  // An inactive or destroyed object cuts off its whole subtree, not just itself. Children that are
  // visited take the walk flag of the surface above.
  if (!o.active_in_hierarchy() || o.destroyed()) return;
  collect(o, walk, g);
  if (!children) return;
  for (const GameObject* child : o.children()) collect_tree(*child, walk, true, g);
}

}  // namespace

// 2. Impl ---------------------------------------------------------------------------
struct Navigation::Impl {
  // Owned here and freed by reset(). The query and the crowd both point into the mesh, so neither
  // may outlive it.
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
  dtQueryFilter filter;
  int polygons = 0;
  uint64_t key = 0;    // of the inputs the mesh was made from
  bool baked = false;  // loaded from a baked file rather than built

  Impl() {
    filter.setIncludeFlags(kWalkFlag);
    filter.setExcludeFlags(0);
  }
  ~Impl() { reset(); }
  // Frees the users of the mesh before the mesh. key and baked keep their values, so their readers
  // check has_navmesh() first.
  void reset() {
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
    crowd = nullptr;
    query = nullptr;
    mesh = nullptr;
    polygons = 0;
  }

  // Finds the closest walkable polygon within `extents` of p. Returns 0, with `out` untouched,
  // when there is no mesh, p is not finite or nothing lies in range. Detour reports success even
  // when it finds nothing, hence the extra test of ref.
  dtPolyRef nearest(const glm::vec3& p, const glm::vec3& extents, glm::vec3& out) const {
    if (!query || !finite(p)) return 0;
    dtPolyRef ref = 0;
    float pt[3];
    if (dtStatusFailed(query->findNearestPoly(&p.x, &extents.x, &filter, &ref, pt)) || !ref) return 0;
    out = {pt[0], pt[1], pt[2]};
    return ref;
  }
};

// 3. building -------------------------------------------------------------------------
namespace {

// One obstacle as the mesh sees it.
struct ObstacleInput {
  // A copy of the component's values, so that the hash and the build work from the same input.
  NavObstacle::Shape shape;
  glm::mat4 world;
  glm::vec3 center, size;
  float radius, height;
};

// Everything a mesh is made from; equal inputs make equal meshes.
struct MeshInput {
  Geometry geometry;
  std::vector<ObstacleInput> obstacles;
};

constexpr char kBakedMagic[4] = {'H', 'N', 'A', 'V'};
constexpr uint32_t kBakedFormat = 1;  // raise when the build below changes what it makes
// Magic, format, key, size and hash of the Detour data that follows;
// little-endian. The hash keeps a damaged file from reaching Detour.
constexpr size_t kBakedHeaderSize = 4 + 4 + 8 + 4 + 8;

struct Fnv {
  // The start value and the multiplier are part of the baked format: changing either gives every
  // key a new value, and existing files no longer match.
  uint64_t h = 1469598103934665603ull;
  void bytes(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
  // Hashes the raw bytes of v, so types with padding must be passed field by field, as input_key
  // does with obstacles.
  template <typename T>
  void value(const T& v) {
    bytes(&v, sizeof v);
  }
};

uint64_t data_hash(const char* data, size_t n) {
  Fnv f;
  f.bytes(data, n);
  return f.h;
}

// Hashes what shapes the mesh data. Limits such as max_agents and query_extents stay out, since
// they only affect the crowd and the lookups. A setting newly used by build_mesh_data has to be
// added here, or a baked mesh made with the old value would still match.
uint64_t input_key(const NavSettings& st, const MeshInput& in) {
  Fnv f;
  f.value(kBakedFormat);
  for (float v : {st.cell_size, st.cell_height, st.agent_height, st.agent_radius, st.max_climb, st.max_slope})
    f.value(v);
  const Geometry& g = in.geometry;
  // The counts go in ahead of the data, so values cannot shift from one array to the next and give
  // the same byte stream.
  f.value(g.verts.size());
  f.bytes(g.verts.data(), g.verts.size() * sizeof(float));
  f.value(g.tris.size());
  f.bytes(g.tris.data(), g.tris.size() * sizeof(int));
  // std::vector<bool> packs its bits and has no array to hash, so each flag goes in as a byte.
  for (bool w : g.walkable) f.value(static_cast<unsigned char>(w));
  f.value(in.obstacles.size());
  for (const ObstacleInput& o : in.obstacles) {
    f.value(static_cast<unsigned char>(o.shape));
    f.value(o.world);
    f.value(o.center);
    f.value(o.size);
    f.value(o.radius);
    f.value(o.height);
  }
  return f.h;
}

// Recast: the Detour mesh data for `in` (allocated with dtAlloc, the caller
// owns it), or nullptr with a log line.
unsigned char* build_mesh_data(const NavSettings& st, const MeshInput& in, int& data_size) {
  const Geometry& g = in.geometry;
  rcContext ctx(false);
  rcConfig cfg{};
  // Recast counts in cells, so metres are converted below. The floors of 0.01 prevent a division
  // by zero.
  cfg.cs = std::max(0.01f, st.cell_size);
  cfg.ch = std::max(0.01f, st.cell_height);
  cfg.walkableSlopeAngle = std::clamp(st.max_slope, 0.0f, 89.0f);
  // Rounding favours clearance: height and radius go up, climb goes down. With cells of 0.25 m, a
  // height of 1.8 becomes 8 cells, a climb of 0.6 becomes 2 and a radius of 0.4 becomes 2. Recast
  // needs a walkable height of at least 3.
  cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(st.agent_height / cfg.ch)));
  cfg.walkableClimb = std::max(0, static_cast<int>(std::floor(st.max_climb / cfg.ch)));
  cfg.walkableRadius = std::max(0, static_cast<int>(std::ceil(st.agent_radius / cfg.cs)));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Counted in cells: isolated regions under 64 cells are dropped, and regions under 400 are
  // merged into a neighbour where possible. With cells of 0.25 m that is 4 and 25 square metres.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  // Detour accepts no more than 6 vertices per polygon.
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cfg.cs * 6.0f;
  cfg.detailSampleMaxError = cfg.ch;
  int nverts = static_cast<int>(g.verts.size() / 3);
  int ntris = static_cast<int>(g.tris.size() / 3);
  rcCalcBounds(g.verts.data(), nverts, cfg.bmin, cfg.bmax);
  // The grid size comes from these bounds, so one infinite coordinate must stop the build here.
  for (int i = 0; i < 3; ++i) {
    if (!std::isfinite(cfg.bmin[i]) || !std::isfinite(cfg.bmax[i])) {
      log::error("navigation: geometry is not finite");
      return nullptr;
    }
  }
  cfg.bmax[1] += st.agent_height;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  if (cfg.width <= 0 || cfg.height <= 0 || static_cast<long>(cfg.width) * cfg.height > kMaxGridCells) {
    log::error("navigation: a {} x {} cell grid is out of range; raise cell_size", cfg.width, cfg.height);
    return nullptr;
  }

  std::vector<unsigned char> areas(static_cast<size_t>(ntris), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.verts.data(), nverts, g.tris.data(), ntris, areas.data());
  // Marking by slope knows nothing of surfaces, so triangles from non-walkable ones are cleared
  // afterwards. They are still rasterised and so still block the way.
  for (int i = 0; i < ntris; ++i) {
    if (!g.walkable[static_cast<size_t>(i)]) areas[static_cast<size_t>(i)] = RC_NULL_AREA;
  }

  // Each stage's output, freed on every way out.
  struct Stages {
    // The destructor frees whatever was allocated on each return below; the rcFree calls accept
    // null.
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* chf = rcAllocCompactHeightfield();
    rcContourSet* cset = rcAllocContourSet();
    rcPolyMesh* pmesh = rcAllocPolyMesh();
    rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
    ~Stages() {
      rcFreeHeightField(solid);
      rcFreeCompactHeightfield(chf);
      rcFreeContourSet(cset);
      rcFreePolyMesh(pmesh);
      rcFreePolyMeshDetail(dmesh);
    }
  } s;
  auto fail = [](const char* stage) -> unsigned char* {
    log::error("navigation: {} failed", stage);
    return nullptr;
  };
  if (!s.solid || !s.chf || !s.cset || !s.pmesh || !s.dmesh) return fail("allocation");
  if (!rcCreateHeightfield(&ctx, *s.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return fail("heightfield");
  if (!rcRasterizeTriangles(&ctx, g.verts.data(), nverts, g.tris.data(), areas.data(), ntris, *s.solid,
                            cfg.walkableClimb))
    return fail("rasterising");
  // The order matters. The first filter makes a low step walkable when the floor beneath it is and
  // the rise is within the climb; the next two remove ledges and places without headroom. Run
  // last, the first could bring back spans they removed.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *s.solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *s.solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *s.solid);
  if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *s.solid, *s.chf))
    return fail("compact heightfield");
  // Pulls the walkable area back from walls and edges by the agent radius, so a path followed by
  // an agent's centre keeps its body clear. Obstacles are cut out after this, so they have to be
  // grown by the radius themselves.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *s.chf)) return fail("erosion");

  // Obstacles: their footprint, grown by the agent radius, is not walkable.
  for (const ObstacleInput& o : in.obstacles) {
    const glm::mat4& w = o.world;
    glm::vec3 c = glm::vec3(w * glm::vec4(o.center, 1.0f));
    if (o.shape == NavObstacle::Shape::cylinder) {
      // The lengths of the matrix columns are the scale on each axis. The larger horizontal one
      // widens the circle: radius 0.5 at scale 2 with an agent radius of 0.4 blocks 1.4 m.
      // Rotation is ignored and the cylinder stands upright.
      glm::vec3 scale(glm::length(glm::vec3(w[0])), glm::length(glm::vec3(w[1])), glm::length(glm::vec3(w[2])));
      float r = o.radius * std::max(scale.x, scale.z) + st.agent_radius;
      float h = o.height * scale.y;
      // Recast wants the bottom of the cylinder, while the obstacle's centre is its middle.
      float base[3] = {c.x, c.y - h * 0.5f, c.z};
      rcMarkCylinderArea(&ctx, base, r, h, RC_NULL_AREA, *s.chf);
    } else {
      glm::vec3 h = o.size * 0.5f;
      float ymin = 1e30f, ymax = -1e30f;
      glm::vec3 corners[8];
      for (int i = 0; i < 8; ++i) {
        // The bits of i choose the side on x, y and z: i = 5 is +x, -y, +z. Corners 0, 1, 5 and 4
        // therefore go round the bottom face.
        glm::vec3 local = o.center + glm::vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
        corners[i] = glm::vec3(w * glm::vec4(local, 1.0f));
        ymin = std::min(ymin, corners[i].y);
        ymax = std::max(ymax, corners[i].y);
      }
      // The footprint: the bottom face's corners in winding order, grown.
      glm::vec3 foot[4] = {corners[0], corners[1], corners[5], corners[4]};
      float poly[4 * 3], grown[12 * 3];
      for (int i = 0; i < 4; ++i) {
        poly[i * 3] = foot[i].x;
        poly[i * 3 + 1] = ymin;
        poly[i * 3 + 2] = foot[i].z;
      }
      // Growing can bevel sharp corners and add vertices, hence room for 12. When it yields no
      // polygon, the plain footprint is marked so the obstacle still blocks.
      int n = rcOffsetPoly(poly, 4, st.agent_radius, grown, 12);
      // The range reaches max_climb below the box, so one resting slightly above the floor still
      // cuts it: a box from 0.25 to 1.25 with a climb of 0.5 marks floors from -0.25 to 1.25.
      if (n >= 3) rcMarkConvexPolyArea(&ctx, grown, n, ymin - st.max_climb, ymax, RC_NULL_AREA, *s.chf);
      else rcMarkConvexPolyArea(&ctx, poly, 4, ymin - st.max_climb, ymax, RC_NULL_AREA, *s.chf);
    }
  }

  // rcBuildRegions grows its regions from this distance field, so it has to come first.
  if (!rcBuildDistanceField(&ctx, *s.chf)) return fail("distance field");
  if (!rcBuildRegions(&ctx, *s.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("regions");
  if (!rcBuildContours(&ctx, *s.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *s.cset)) return fail("contours");
  if (!rcBuildPolyMesh(&ctx, *s.cset, cfg.maxVertsPerPoly, *s.pmesh)) return fail("polygon mesh");
  if (!rcBuildPolyMeshDetail(&ctx, *s.pmesh, *s.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *s.dmesh))
    return fail("detail mesh");
  // A warning rather than an error: each stage worked, but the scene offers no ground to walk on.
  if (s.pmesh->npolys == 0) {
    log::warn("navigation: nothing walkable in the surfaces");
    return nullptr;
  }
  // Recast leaves the flags for the caller to set. A polygon without kWalkFlag would be rejected
  // by the query and crowd filters.
  for (int i = 0; i < s.pmesh->npolys; ++i) {
    s.pmesh->flags[i] = s.pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
  }

  dtNavMeshCreateParams params{};
  params.verts = s.pmesh->verts;
  params.vertCount = s.pmesh->nverts;
  params.polys = s.pmesh->polys;
  params.polyAreas = s.pmesh->areas;
  params.polyFlags = s.pmesh->flags;
  params.polyCount = s.pmesh->npolys;
  params.nvp = s.pmesh->nvp;
  params.detailMeshes = s.dmesh->meshes;
  params.detailVerts = s.dmesh->verts;
  params.detailVertsCount = s.dmesh->nverts;
  params.detailTris = s.dmesh->tris;
  params.detailTriCount = s.dmesh->ntris;
  // These three are in metres, unlike the cell counts of the same names in cfg.
  params.walkableHeight = st.agent_height;
  params.walkableRadius = st.agent_radius;
  params.walkableClimb = st.max_climb;
  rcVcopy(params.bmin, s.pmesh->bmin);
  rcVcopy(params.bmax, s.pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  data_size = 0;
  if (!dtCreateNavMeshData(&params, &data, &data_size)) return fail("navmesh data");
  return data;
}

// Writes the low byte first whatever the machine's own order: 0x01020304 becomes 04 03 02 01.
void put_u32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xffu));
}
void put_u64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xffu));
}
uint64_t get_le(const std::string& in, size_t at, int bytes) {
  uint64_t v = 0;
  // The cast to unsigned char comes first because a signed byte of 0x80 or more would fill the
  // higher bits with ones. The caller checks that the bytes exist.
  for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
  return v;
}

std::string key_text(uint64_t key) {
  // 16 hex digits and the terminator; a key of 255 becomes 00000000000000ff.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(key));
  return text;
}

}  // namespace

// Has to agree with the path build_from puts together, which uses the same key text and extension.
std::string baked_navmesh_name(uint64_t key) { return key_text(key) + kBakedNavMeshExtension; }

bool Navigation::build() { return build_from(true); }
bool Navigation::build_fresh() { return build_from(false); }

// Drops the old mesh, gathers the scene, then loads a baked mesh with the same key or runs Recast.
// On failure there is no mesh at all, rather than the old one, and the agents stay registered but
// out of any crowd.
bool Navigation::build_from(bool allow_baked) {
  // Cleared before the work, so a failed build is not repeated every step; it waits for the next
  // mark_dirty or a direct call.
  dirty_ = false;
  Impl& m = *impl_;
  // Agents leave the old crowd; they join the new one below.
  for (NavAgent* a : agents_) a->crowd_index_ = -1;
  m.reset();
  m.key = 0;
  m.baked = false;

  MeshInput in;
  std::vector<NavSurface*> surfaces;
  world_.find_components(surfaces);
  for (NavSurface* s : surfaces) collect_tree(s->object(), s->walkable, s->include_children, in.geometry);
  if (in.geometry.tris.empty()) {
    // A world without surfaces gets no warning, since it may not need a mesh.
    if (!surfaces.empty()) log::warn("navigation: the surfaces hold no box, mesh or renderer geometry");
    return false;
  }
  std::vector<NavObstacle*> obstacles;
  world_.find_components(obstacles);
  for (NavObstacle* o : obstacles) {
    in.obstacles.push_back({o->shape, o->object().world_matrix(), o->center, o->size, o->radius, o->height});
  }

  const NavSettings& st = settings_;
  // Computed even when baked files are ignored, because mesh_key and baked_file report it.
  uint64_t key = input_key(st, in);
  // Detour takes the data (dtAlloc'd) and frees it with the mesh.
  auto install = [&m](unsigned char* data, int data_size) {
    m.mesh = dtAllocNavMesh();
    if (m.mesh && dtStatusSucceed(m.mesh->init(data, data_size, DT_TILE_FREE_DATA))) return true;
    // init takes over the data only when it succeeds, so after a failure it is freed here.
    dtFree(data);
    m.reset();
    return false;
  };
  if (allow_baked && !st.baked_folder.empty()) {
    std::string path = st.baked_folder + "/" + key_text(key);
    if (auto file = assets::read_text(path, kBakedNavMeshExtension)) {
      const std::string& f = *file;
      // The size test comes first because the others read the 28 header bytes: magic at 0, format
      // at 4, key at 8, size at 16, hash at 20. A file of 1028 bytes must therefore state a size
      // of 1000.
      bool ok = f.size() > kBakedHeaderSize && std::memcmp(f.data(), kBakedMagic, 4) == 0 &&
                get_le(f, 4, 4) == kBakedFormat && get_le(f, 8, 8) == key &&
                get_le(f, 16, 4) == f.size() - kBakedHeaderSize &&
                get_le(f, 20, 8) == data_hash(f.data() + kBakedHeaderSize, f.size() - kBakedHeaderSize);
      int data_size = static_cast<int>(f.size() - kBakedHeaderSize);
      // Detour later releases the block with dtFree, so it needs a dtAlloc copy and not the
      // string's own memory.
      auto* data = ok ? static_cast<unsigned char*>(dtAlloc(static_cast<size_t>(data_size), DT_ALLOC_PERM)) : nullptr;
      if (data) {
        std::memcpy(data, f.data() + kBakedHeaderSize, static_cast<size_t>(data_size));
        m.baked = install(data, data_size);
      }
      if (m.baked) log::info("navigation: the mesh comes from '{}'", path);
      else log::warn("navigation: the baked mesh '{}' is damaged; building it", path);
    }
  }
  // Reached without a mesh when baked files are off, none matches, or the one found could not be
  // used.
  if (!m.mesh) {
    int data_size = 0;
    unsigned char* data = build_mesh_data(st, in, data_size);
    if (!data) return false;
    if (!install(data, data_size)) {
      log::error("navigation: navmesh failed");
      return false;
    }
  }
  m.key = key;
  m.query = dtAllocNavMeshQuery();
  m.crowd = dtAllocCrowd();
  // 2048 is the query's pool of search nodes. A search that uses them all ends with the best
  // partial route found so far.
  if (!m.query || dtStatusFailed(m.query->init(m.mesh, 2048)) || !m.crowd ||
      !m.crowd->init(std::max(1, st.max_agents), std::max(0.1f, st.max_agent_radius), m.mesh)) {
    m.reset();
    log::error("navigation: query and crowd failed");
    return false;
  }
  // Slot 0 is the filter send_params chooses with queryFilterType. It asks for the same flag as
  // find_path, so the crowd and the queries agree on where one can walk.
  m.crowd->getEditableFilter(0)->setIncludeFlags(kWalkFlag);
  // The getter returns a read-only pointer, so the parameters are copied, changed and written back
  // to slot 0, the obstacleAvoidanceType every agent gets.
  dtObstacleAvoidanceParams avoidance = *m.crowd->getObstacleAvoidanceParams(0);
  avoidance.adaptiveDivs = kAvoidanceDivisions;
  avoidance.adaptiveRings = kAvoidanceRings;
  avoidance.adaptiveDepth = kAvoidanceDepth;
  m.crowd->setObstacleAvoidanceParams(0, &avoidance);
  // Reached through a const pointer because dtNavMesh keeps its non-const getTile private. The
  // mesh is a single tile, so tile 0 holds all its polygons.
  const dtNavMesh* cm = m.mesh;
  const dtMeshTile* tile = cm->getTile(0);
  m.polygons = tile && tile->header ? tile->header->polyCount : 0;

  // Each agent joins the new crowd, is moved onto the new mesh and asks again for a destination it
  // has not reached.
  for (NavAgent* a : agents_) place(*a, a->object().world_position());
  return true;
}

// 4. Navigation -------------------------------------------------------------------------

Navigation::Navigation(World& world, NavSettings settings)
    : world_(world), settings_(settings), impl_(std::make_unique<Impl>()) {
  auto& r = registry();
  bool replaced = false;
  for (auto& [w, n] : r) {
    if (w == &world) {
      log::warn("a second Navigation for the same World replaces the first");
      n = this;
      replaced = true;
    }
  }
  if (!replaced) r.emplace_back(&world, this);
  std::vector<NavAgent*> agents;
  world.find_components(agents);
  // Picks up agents enabled before this Navigation existed; later ones arrive through on_enable.
  // There is no mesh yet, so add() only records them.
  for (NavAgent* a : agents) add(*a);
  dirty_ = true;  // the first step builds from whatever is there
}

Navigation::~Navigation() {
  // Clears the back pointers, since the components may outlive this object and call it from their
  // own callbacks.
  for (NavAgent* a : agents_) {
    a->nav_ = nullptr;
    a->crowd_index_ = -1;
  }
  auto& r = registry();
  // Erases by value, not by World, so an entry that a second Navigation has taken over stays.
  r.erase(std::remove_if(r.begin(), r.end(), [this](auto& e) { return e.second == this; }), r.end());
}

Navigation* Navigation::of(const World& world) {
  for (auto& [w, n] : registry()) {
    if (w == &world) return n;
  }
  return nullptr;
}

// The crowd is created last and a failed setup resets everything, so a crowd implies a mesh and a
// query.
bool Navigation::has_navmesh() const { return impl_->crowd != nullptr; }
int Navigation::polygon_count() const { return impl_->polygons; }
bool Navigation::loaded_baked() const { return has_navmesh() && impl_->baked; }
uint64_t Navigation::mesh_key() const { return has_navmesh() ? impl_->key : 0; }

std::string Navigation::mesh_data() const {
  if (!has_navmesh()) return {};
  const dtNavMesh* mesh = impl_->mesh;
  const dtMeshTile* tile = mesh->getTile(0);
  if (!tile || !tile->data) return {};
  return std::string(reinterpret_cast<const char*>(tile->data), static_cast<size_t>(tile->dataSize));
}

// Writes the header in the order and at the offsets build_from checks; change both together and
// raise kBakedFormat. Returns an empty string when there is no mesh.
std::string Navigation::baked_file() const {
  std::string data = mesh_data();
  if (data.empty()) return {};
  std::string out(kBakedMagic, 4);
  put_u32(out, kBakedFormat);
  put_u64(out, impl_->key);
  put_u32(out, static_cast<uint32_t>(data.size()));
  put_u64(out, data_hash(data.data(), data.size()));
  out += data;
  return out;
}

std::optional<glm::vec3> Navigation::nearest_point(const glm::vec3& position) const {
  glm::vec3 out;
  if (!impl_->nearest(position, settings_.query_extents, out)) return std::nullopt;
  return out;
}

// Snaps both ends to the mesh, finds the chain of polygons between them, then pulls it tight into
// corner points. The start is included, so a walk across open floor gives two points. `corners` is
// empty when the result is none.
PathStatus Navigation::find_path(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners) const {
  corners.clear();
  Impl& m = *impl_;
  glm::vec3 start, end;
  dtPolyRef start_ref = m.nearest(from, settings_.query_extents, start);
  dtPolyRef end_ref = m.nearest(to, settings_.query_extents, end);
  if (!start_ref || !end_ref) return PathStatus::none;
  dtPolyRef polys[kMaxPathPolys];
  int npolys = 0;
  dtStatus status = m.query->findPath(start_ref, end_ref, &start.x, &end.x, &m.filter, polys, &npolys, kMaxPathPolys);
  if (dtStatusFailed(status) || npolys == 0) return PathStatus::none;
  // A partial path ends at the polygon nearest the goal: aim at its closest point.
  glm::vec3 goal = end;
  if (polys[npolys - 1] != end_ref) {
    bool over = false;
    m.query->closestPointOnPoly(polys[npolys - 1], &end.x, &goal.x, &over);
  }
  float straight[kMaxCorners * 3];
  unsigned char flags[kMaxCorners];
  dtPolyRef refs[kMaxCorners];
  int ncorners = 0;
  if (dtStatusFailed(m.query->findStraightPath(&start.x, &goal.x, polys, npolys, straight, flags, refs, &ncorners,
                                                kMaxCorners)))
    return PathStatus::none;
  corners.reserve(static_cast<size_t>(ncorners));
  for (int i = 0; i < ncorners; ++i) corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
  // Partial covers both a chain that stops before the goal's polygon and a search Detour itself
  // marks as incomplete.
  bool partial = polys[npolys - 1] != end_ref || dtStatusDetail(status, DT_PARTIAL_RESULT);
  return partial ? PathStatus::partial : PathStatus::complete;
}

void Navigation::add(NavAgent& agent) {
  if (agent.nav_ == this) return;
  agent.nav_ = this;
  agent.crowd_index_ = -1;
  agents_.push_back(&agent);
  // Without a mesh the agent is only listed, and build_from places it later.
  if (has_navmesh()) place(agent, agent.object().world_position());
}

void Navigation::remove(NavAgent& agent) {
  // Disabling, destroying and the destructor all call this; after the first call nav_ is null and
  // the components do not call again.
  if (agent.nav_ != this) return;
  if (agent.crowd_index_ >= 0 && impl_->crowd) impl_->crowd->removeAgent(agent.crowd_index_);
  agent.crowd_index_ = -1;
  agent.nav_ = nullptr;
  agents_.erase(std::remove(agents_.begin(), agents_.end(), &agent), agents_.end());
}

// Adds the agent to the crowd when it has no slot, otherwise updates its parameters in place.
void Navigation::send_params(NavAgent& a) {
  dtCrowdAgentParams p{};
  // The crowd was set up for agents up to max_agent_radius, so larger ones are cut to that.
  p.radius = std::clamp(a.radius, 0.01f, settings_.max_agent_radius);
  p.height = std::max(0.1f, a.height);
  p.maxAcceleration = std::max(0.0f, a.acceleration);
  p.maxSpeed = std::max(0.0f, a.speed);
  // Both ranges grow with the agent: a radius of 0.4 looks 4.8 m around for neighbours and 12 m
  // along the path for shortcuts.
  p.collisionQueryRange = p.radius * 12.0f;
  p.pathOptimizationRange = p.radius * 30.0f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  p.obstacleAvoidanceType = 0;
  p.separationWeight = 2.0f;
  p.queryFilterType = 0;
  p.userData = &a;
  if (a.crowd_index_ >= 0) {
    impl_->crowd->updateAgentParameters(a.crowd_index_, &p);
  } else {
    glm::vec3 at = a.object().world_position() - glm::vec3(0.0f, a.base_offset, 0.0f);
    glm::vec3 on_mesh;
    if (!impl_->nearest(at, settings_.query_extents, on_mesh)) return;
    a.crowd_index_ = impl_->crowd->addAgent(&on_mesh.x, &p);
    if (a.crowd_index_ < 0) log::warn("navigation: the crowd is full; '{}' stands still", a.object().name());
  }
  // Stores the raw field values, not the clamped ones, because step() compares against the raw
  // fields. Clamped values would differ every time for an oversized agent and be sent again each
  // step.
  a.sent_speed_ = a.speed;
  a.sent_acceleration_ = a.acceleration;
  a.sent_radius_ = a.radius;
  a.sent_height_ = a.height;
}

// Moves the agent to the mesh point nearest `at` by leaving the crowd and joining it again. An
// agent too far from the mesh loses its slot and keeps its position.
void Navigation::place(NavAgent& a, const glm::vec3& at) {
  if (!impl_->crowd) return;
  glm::vec3 on_mesh;
  if (!impl_->nearest(at - glm::vec3(0.0f, a.base_offset, 0.0f), settings_.query_extents, on_mesh)) {
    if (a.crowd_index_ >= 0) impl_->crowd->removeAgent(a.crowd_index_);
    a.crowd_index_ = -1;
    log::warn("navigation: '{}' is not near the mesh", a.object().name());
    return;
  }
  if (a.crowd_index_ >= 0) impl_->crowd->removeAgent(a.crowd_index_);
  a.crowd_index_ = -1;
  // Has to come before send_params, which reads the object's position to choose where the agent
  // joins.
  a.object().set_world_position(on_mesh + glm::vec3(0.0f, a.base_offset, 0.0f));
  send_params(a);
  // The new slot has no target, so an unfinished destination is requested again.
  if (a.has_destination_ && !a.arrived_ && !a.stopped_) request(a);
}

void Navigation::request(NavAgent& a) {
  if (a.crowd_index_ < 0 || !impl_->crowd) return;
  glm::vec3 target;
  // The polygon is looked up on every request instead of being stored, since a reference from an
  // earlier mesh would mean nothing after a rebuild.
  dtPolyRef ref = impl_->nearest(a.destination_, settings_.query_extents, target);
  if (ref) impl_->crowd->requestMoveTarget(a.crowd_index_, ref, &target.x);
}

void Navigation::step() { step(world_.time().delta_time()); }

// Rebuilds if needed, sends changed parameters, advances the crowd, then copies positions back to
// the objects. The crowd owns an agent's position, so moving its object directly is undone here;
// use warp instead.
void Navigation::step(float dt) {
  if (dirty_) build();
  Impl& m = *impl_;
  if (!m.crowd) return;
  for (NavAgent* a : agents_) {
    if (a->crowd_index_ < 0) continue;
    if (a->speed != a->sent_speed_ || a->acceleration != a->sent_acceleration_ || a->radius != a->sent_radius_ ||
        a->height != a->sent_height_)
      send_params(*a);
  }
  if (dt > 0.0f && std::isfinite(dt)) m.crowd->update(dt, nullptr);
  for (NavAgent* a : agents_) {
    if (a->crowd_index_ < 0) continue;
    const dtCrowdAgent* ag = m.crowd->getAgent(a->crowd_index_);
    if (!ag || !ag->active) continue;
    glm::vec3 pos(ag->npos[0], ag->npos[1], ag->npos[2]);
    GameObject& o = a->object();
    o.set_world_position(pos + glm::vec3(0.0f, a->base_offset, 0.0f));
    glm::vec2 flat(ag->vel[0], ag->vel[2]);
    // 0.01 is a squared speed, so below 0.1 m/s the agent keeps its facing instead of twitching.
    // Walking along +X gives atan2(1, 0), a yaw of 90 degrees.
    if (a->update_rotation && glm::dot(flat, flat) > 0.01f) {
      // +Z is forward: yaw from the walking direction.
      o.set_world_rotation(glm::angleAxis(std::atan2(flat.x, flat.y), glm::vec3(0, 1, 0)));
    }
    // Waits for a valid path, because until then remaining_distance is only a straight line.
    // arrived_ then stays set until set_destination or reset_path.
    if (a->has_destination_ && !a->arrived_ && !a->stopped_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
        a->remaining_distance() <= std::max(a->stopping_distance, kArriveDistance)) {
      a->arrived_ = true;
      m.crowd->resetMoveTarget(a->crowd_index_);
    }
  }
}

// 5. components ---------------------------------------------------------------------------

void NavSurface::load_fields(const Json& j) {
  walkable = fields::boolean(j, "walkable", walkable);
  include_children = fields::boolean(j, "include_children", include_children);
}
void NavSurface::on_enable() {
  // Only marks the mesh, so many surfaces enabled together cost one rebuild at the next step.
  if (Navigation* n = Navigation::of(world())) n->mark_dirty();
}
void NavSurface::on_disable() {
  if (Navigation* n = Navigation::of(world())) n->mark_dirty();
}

void NavObstacle::load_fields(const Json& j) {
  // An unknown shape is logged and the current one kept.
  if (auto it = j.find("shape"); it != j.end()) {
    std::string s = it->is_string() ? it->get<std::string>() : "";
    if (s == "box") shape = Shape::box;
    else if (s == "cylinder") shape = Shape::cylinder;
    else log::error("nav obstacle shape {} on '{}' is not box or cylinder", it->dump(), object().name());
  }
  center = fields::vec3(j, "center", center);
  // Positive sizes keep corners 0, 1, 5 and 4 on the bottom face when the footprint is built.
  size = glm::abs(fields::vec3(j, "size", size));
  radius = std::max(0.0f, fields::number(j, "radius", radius));
  height = std::max(0.0f, fields::number(j, "height", height));
}
void NavObstacle::on_enable() {
  if (Navigation* n = Navigation::of(world())) n->mark_dirty();
}
void NavObstacle::on_disable() {
  if (Navigation* n = Navigation::of(world())) n->mark_dirty();
}

NavAgent::~NavAgent() {
  // Navigation keeps raw pointers to its agents, so a destroyed one must leave its list.
  if (nav_) nav_->remove(*this);
}

void NavAgent::load_fields(const Json& j) {
  speed = std::max(0.0f, fields::number(j, "speed", speed));
  acceleration = std::max(0.0f, fields::number(j, "acceleration", acceleration));
  radius = std::max(0.01f, fields::number(j, "radius", radius));
  height = std::max(0.1f, fields::number(j, "height", height));
  stopping_distance = std::max(0.0f, fields::number(j, "stopping_distance", stopping_distance));
  base_offset = fields::number(j, "base_offset", base_offset);
  update_rotation = fields::boolean(j, "update_rotation", update_rotation);
}

void NavAgent::on_enable() {
  if (Navigation* n = Navigation::of(world())) n->add(*this);
}
void NavAgent::on_disable() {
  if (nav_) nav_->remove(*this);
}
void NavAgent::on_destroy() {
  if (nav_) nav_->remove(*this);
}

// Stores the mesh point nearest the target. False leaves the current destination as it was; true
// means only that the target is near the mesh, not that it can be reached. While stopped, the
// request waits for set_stopped(false).
bool NavAgent::set_destination(const glm::vec3& target) {
  if (!nav_ || !nav_->has_navmesh()) return false;
  auto p = nav_->nearest_point(target);
  if (!p) return false;
  destination_ = *p;
  has_destination_ = true;
  arrived_ = false;
  if (!stopped_) nav_->request(*this);
  return true;
}

void NavAgent::reset_path() {
  has_destination_ = false;
  arrived_ = false;
  // A slot number of 0 or more implies a live crowd, because build_from clears the numbers before
  // freeing it.
  if (nav_ && crowd_index_ >= 0) nav_->impl().crowd->resetMoveTarget(crowd_index_);
}

// Takes the target from the crowd but keeps destination_, so resuming asks for the same place
// again.
void NavAgent::set_stopped(bool stopped) {
  if (stopped_ == stopped) return;
  stopped_ = stopped;
  if (!nav_ || crowd_index_ < 0) return;
  if (stopped) nav_->impl().crowd->resetMoveTarget(crowd_index_);
  else if (has_destination_ && !arrived_) nav_->request(*this);
}

bool NavAgent::warp(const glm::vec3& position) {
  if (!nav_ || !nav_->has_navmesh() || !finite(position)) return false;
  // Checked in advance because place() would take the agent out of the crowd; a refused warp
  // leaves it where it was.
  if (!nav_->nearest_point(position - glm::vec3(0.0f, base_offset, 0.0f))) return false;
  nav_->place(*this, position);
  return crowd_index_ >= 0;
}

bool NavAgent::path_pending() const {
  // Covers the states between asking for a target and having a corridor to it. An agent outside
  // the crowd has nothing pending.
  if (!nav_ || crowd_index_ < 0) return false;
  const dtCrowdAgent* ag = nav_->impl().crowd->getAgent(crowd_index_);
  return ag && (ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH);
}

bool NavAgent::has_path() const {
  if (!nav_ || crowd_index_ < 0) return false;
  const dtCrowdAgent* ag = nav_->impl().crowd->getAgent(crowd_index_);
  return ag && ag->targetState == DT_CROWDAGENT_TARGET_VALID;
}

// Adds up the corners ahead: from the origin through (3, 0, 0) to (3, 0, 4) is 3 + 4 = 7. Without
// a valid path it is the straight distance. 0 also means no destination or no crowd slot, so it
// does not prove arrival.
float NavAgent::remaining_distance() const {
  if (!has_destination_) return 0.0f;
  if (!nav_ || crowd_index_ < 0) return 0.0f;
  const dtCrowdAgent* ag = nav_->impl().crowd->getAgent(crowd_index_);
  if (!ag) return 0.0f;
  glm::vec3 at(ag->npos[0], ag->npos[1], ag->npos[2]);
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->ncorners == 0) return glm::distance(at, destination_);
  float total = 0.0f;
  for (int i = 0; i < ag->ncorners; ++i) {
    glm::vec3 c(ag->cornerVerts[i * 3], ag->cornerVerts[i * 3 + 1], ag->cornerVerts[i * 3 + 2]);
    total += glm::distance(at, c);
    at = c;
  }
  // The corridor shows only the next few corners; the rest is counted straight.
  if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) total += glm::distance(at, destination_);
  return total;
}

glm::vec3 NavAgent::velocity() const {
  if (!nav_ || crowd_index_ < 0) return glm::vec3(0.0f);
  const dtCrowdAgent* ag = nav_->impl().crowd->getAgent(crowd_index_);
  return ag ? glm::vec3(ag->vel[0], ag->vel[1], ag->vel[2]) : glm::vec3(0.0f);
}

void register_navigation_components() {
  auto& registry = ComponentRegistry::instance();
  registry.add<NavAgent>("NavAgent");
  registry.add<NavObstacle>("NavObstacle");
  registry.add<NavSurface>("NavSurface");
}

}  // namespace engine
