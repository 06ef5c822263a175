// Bakes the walkable meshes of the play maps into the asset folder, so a stage
// loads its mesh instead of building it with Recast at every start.
//
//   build/release/navmesh_bake [OUTPUT_FOLDER] [SCENE...]
//
// OUTPUT_FOLDER defaults to the asset folder's "Navigation"; the scenes to
// every "Map_*" scene. Each map is loaded as a stage loads it and its mesh
// built; the file is named by the key of the mesh's inputs (see
// engine/navigation.h). Baked files that no map uses any more are removed.
// Run it after changing a map's geometry or the mesh build, and commit the
// folder with the change; the navigation tests fail until then.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "game/game_components.h"
#include "engine/log.h"
#include "engine/navigation.h"
#include "engine/resources.h"
#include "engine/scenes.h"
#include "engine/time.h"
#include "engine/world.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  engine::log::set_quiet(true);
  fs::path out = argc > 1 ? fs::path(argv[1]) : fs::path(engine::assets::root()) / "Navigation";
  std::vector<std::string> scenes;
  for (int i = 2; i < argc; ++i) scenes.emplace_back(argv[i]);
  if (scenes.empty()) {
    for (const auto& entry : fs::directory_iterator(fs::path(engine::assets::root()) / "scenes")) {
      std::string name = entry.path().stem().string();
      if (name.rfind("Map_", 0) == 0 && entry.path().extension() == ".json") scenes.push_back(name);
    }
    std::sort(scenes.begin(), scenes.end());
  }
  game::register_game_components();

  fs::create_directories(out);
  std::set<std::string> written;
  int failures = 0;
  for (const std::string& scene : scenes) {
    engine::ManualClock clock;
    engine::World world(&clock);
    engine::SceneManager manager(world);
    engine::Navigation navigation(world);
    if (!manager.load(scene) || !navigation.build_fresh()) {
      std::fprintf(stderr, "%s: no walkable mesh\n", scene.c_str());
      ++failures;
      continue;
    }
    std::string name = engine::baked_navmesh_name(navigation.mesh_key());
    std::string file = navigation.baked_file();
    std::ofstream(out / name, std::ios::binary | std::ios::trunc).write(file.data(), static_cast<std::streamsize>(file.size()));
    written.insert(name);
    std::printf("%s: %d polygons, %zu bytes -> %s\n", scene.c_str(), navigation.polygon_count(), file.size(),
                name.c_str());
  }
  if (argc <= 2) {
    for (const auto& entry : fs::directory_iterator(out)) {
      std::string name = entry.path().filename().string();
      if (entry.path().extension() == engine::kBakedNavMeshExtension && !written.count(name)) {
        fs::remove(entry.path());
        std::printf("removed %s\n", name.c_str());
      }
    }
  }
  return failures == 0 ? 0 : 1;
}
