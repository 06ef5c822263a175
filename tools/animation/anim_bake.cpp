// Bakes the animation controllers (assets/Animation/*.json) into their read
// form beside them ("Zombie.anim"), so the first zombie of a kind in a stage
// copies its clips instead of parsing a third of a megabyte of JSON.
//
//   build/release/anim_bake [CONTROLLER...]     e.g. Animation/Zombie
//
// Without arguments every controller under the asset folder's "Animation".
// Bakes whose JSON is gone are removed. Run it after changing a controller
// file (tools/animation/make_clips.py writes them) or how one is read, and
// commit the bakes with the change; the animation tests fail until then.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  engine::log::set_quiet(true);
  fs::path folder = fs::path(engine::assets::root()) / "Animation";
  std::vector<std::string> controllers;
  for (int i = 1; i < argc; ++i) controllers.emplace_back(argv[i]);
  if (controllers.empty()) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      const fs::path& p = entry.path();
      if (p.extension() == ".json") controllers.push_back("Animation/" + p.stem().string());
      if (p.extension() == engine::kBakedControllerExtension) {
        fs::path json = p;
        json.replace_extension(".json");
        if (!fs::exists(json)) fs::remove(p);
      }
    }
    std::sort(controllers.begin(), controllers.end());
  }
  int failed = 0;
  for (const auto& c : controllers) {
    auto bytes = engine::bake_animator_controller(c);
    if (!bytes) {
      std::fprintf(stderr, "%s: no controller JSON there\n", c.c_str());
      ++failed;
      continue;
    }
    std::string out = engine::assets::file(c, engine::kBakedControllerExtension);
    std::ofstream f(out, std::ios::binary | std::ios::trunc);
    f.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    if (!f) {
      std::fprintf(stderr, "%s: cannot write\n", out.c_str());
      ++failed;
      continue;
    }
    std::printf("%s (%zu bytes)\n", out.c_str(), bytes->size());
  }
  return failed ? 1 : 0;
}
