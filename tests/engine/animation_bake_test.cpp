// The baked animation controllers: every shipped controller has a current
// bake, and a controller read from its bake is the one its JSON makes, to the
// bit; a bake that is stale or damaged is passed over for the JSON.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace animation_bake_test {

namespace fs = std::filesystem;

// Reads in binary so that no byte is translated. A file that cannot be opened gives an empty
// string, which makes a missing bake compare unequal to a real one.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Replaces the whole file, so a shorter bake leaves no tail of the one before. The stream closes
// on return, which puts the bytes on disk before the next load.
void Write(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Comparing bits is stricter than comparing floats: 0.0 and -0.0 differ here though == calls them
// equal, and a NaN matches itself if its bits are the same.
uint32_t Bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}

std::vector<uint32_t> Bits(const std::vector<float>& v) {
  std::vector<uint32_t> out;
  for (float f : v) out.push_back(Bits(f));
  return out;
}

// Every field of both controllers, numbers by their bits; states point at
// the clip of the same place in the clip list.
void ExpectSame(const engine::AnimatorController& a, const engine::AnimatorController& b) {
  EXPECT_EQ(a.path, b.path);
  EXPECT_EQ(a.default_state, b.default_state) << a.path;
  // The counts are asserted before any indexing, so a shorter list ends the comparison instead of
  // being read past its end. ASSERT leaves only this function; the calling test goes on.
  ASSERT_EQ(a.clips.size(), b.clips.size()) << a.path;
  for (size_t c = 0; c < a.clips.size(); ++c) {
    const engine::AnimationClip& x = *a.clips[c];
    const engine::AnimationClip& y = *b.clips[c];
    SCOPED_TRACE(a.path + " clip " + x.name);
    EXPECT_EQ(x.name, y.name);
    EXPECT_EQ(Bits(x.length), Bits(y.length));
    EXPECT_EQ(x.loop, y.loop);
    ASSERT_EQ(x.tracks.size(), y.tracks.size());
    for (size_t t = 0; t < x.tracks.size(); ++t) {
      const engine::BoneTrack& p = x.tracks[t];
      const engine::BoneTrack& q = y.tracks[t];
      EXPECT_EQ(p.bone, q.bone);
      EXPECT_EQ(Bits(p.rotation_times), Bits(q.rotation_times)) << p.bone;
      EXPECT_EQ(Bits(p.position_times), Bits(q.position_times)) << p.bone;
      ASSERT_EQ(p.rotations.size(), q.rotations.size()) << p.bone;
      for (size_t k = 0; k < p.rotations.size(); ++k) {
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Bits(p.rotations[k][i]), Bits(q.rotations[k][i])) << p.bone << " " << k;
      }
      ASSERT_EQ(p.positions.size(), q.positions.size()) << p.bone;
      for (size_t k = 0; k < p.positions.size(); ++k) {
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Bits(p.positions[k][i]), Bits(q.positions[k][i])) << p.bone << " " << k;
      }
      // The spans between rotation keys are compared as well as the keys, so a bake that stores or
      // rebuilds them with a different rounding fails here.
      ASSERT_EQ(p.rotation_spans.size(), q.rotation_spans.size()) << p.bone;
      for (size_t k = 0; k < p.rotation_spans.size(); ++k) {
        const auto& s = p.rotation_spans[k];
        const auto& u = q.rotation_spans[k];
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Bits(s.to[i]), Bits(u.to[i]));
        EXPECT_EQ(Bits(s.angle), Bits(u.angle));
        EXPECT_EQ(Bits(s.sin_angle), Bits(u.sin_angle));
        EXPECT_EQ(s.linear, u.linear);
      }
    }
    ASSERT_EQ(x.events.size(), y.events.size());
    for (size_t e = 0; e < x.events.size(); ++e) {
      EXPECT_EQ(Bits(x.events[e].time), Bits(y.events[e].time));
      EXPECT_EQ(x.events[e].name, y.events[e].name);
      EXPECT_EQ(x.events[e].value, y.events[e].value);
    }
  }
  ASSERT_EQ(a.states.size(), b.states.size()) << a.path;
  // The two controllers own separate clip objects, so their handles cannot be compared with each
  // other. The position in the own clip list can, and -1 means the clip is not in it.
  auto place = [](const engine::AnimatorController& c, const engine::ClipHandle& clip) {
    for (size_t i = 0; i < c.clips.size(); ++i) {
      if (c.clips[i] == clip) return static_cast<int>(i);
    }
    return -1;
  };
  for (size_t s = 0; s < a.states.size(); ++s) {
    const engine::AnimatorState& x = a.states[s];
    const engine::AnimatorState& y = b.states[s];
    EXPECT_EQ(x.name, y.name) << a.path;
    // Without this check two states whose clips are both missing from their lists would agree at
    // -1 and pass.
    EXPECT_NE(place(a, x.clip), -1) << a.path << " " << x.name << " plays a clip of its own controller";
    EXPECT_EQ(place(a, x.clip), place(b, y.clip)) << a.path << " " << x.name;
    EXPECT_EQ(Bits(x.speed), Bits(y.speed)) << a.path << " " << x.name;
    EXPECT_EQ(x.speed_parameter, y.speed_parameter) << a.path << " " << x.name;
  }
}

// An asset folder of its own for a test; the real one comes back after.
class AssetFolder {
 public:
  // The old root is saved before Use() replaces it. The folder name takes in the running test's
  // name, so this object can only be made while a test runs.
  AssetFolder() : old_root_(engine::assets::root()) {
    dir_ = fs::temp_directory_path() / ("holdout_anim_bake_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // An earlier run that broke off may have left files here, and a stray bake would change which
    // source is loaded.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "Animation");
    Use();
  }
  // Root and caches go back together: a controller cached from the temporary folder would
  // otherwise answer for the same path in a later test.
  ~AssetFolder() {
    engine::assets::set_root(old_root_);
    engine::Resources::instance().clear_cache();
    engine::clear_animation_cache();
    fs::remove_all(dir_);
  }
  // Call this after every change to the files. Both caches are emptied so that the next load goes
  // to the disk and does not return the controller made from the earlier contents.
  void Use() {
    engine::assets::set_root(dir_.string());
    engine::Resources::instance().clear_cache();
    engine::clear_animation_cache();
  }
  const fs::path& dir() const { return dir_; }
  const std::string& old_root() const { return old_root_; }

 private:
  std::string old_root_;
  fs::path dir_;
};

std::vector<std::string> ShippedControllers() {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(fs::path(engine::assets::root()) / "Animation")) {
    // The loader takes paths relative to the root and without extension, so Base.json becomes
    // "Animation/Base".
    if (e.path().extension() == ".json") out.push_back("Animation/" + e.path().stem().string());
  }
  // A directory is listed in no fixed order; sorting makes runs and their failures comparable.
  std::sort(out.begin(), out.end());
  return out;
}

TEST(ShippedAnimation, EveryControllerHasACurrentBakeThatReadsAsItsJson) {
  std::vector<std::string> controllers = ShippedControllers();
  // With an empty or wrong asset folder the loops below would check nothing and pass, so a least
  // number of controllers is required.
  ASSERT_GE(controllers.size(), 10u);
  for (const auto& path : controllers) {
    // Bakes afresh in memory from the present JSON. The file on disk must equal it byte for byte,
    // so a change to the JSON or to the bake format shows up as a stale bake.
    auto bytes = engine::bake_animator_controller(path);
    ASSERT_TRUE(bytes) << path;
    // Comparing inside EXPECT_TRUE keeps two binary files out of the failure message.
    EXPECT_TRUE(*bytes == Read(engine::assets::file(path, engine::kBakedControllerExtension)))
        << path << ": the bake is missing or stale; run build/release/anim_bake";
  }
  // Read from the bakes...
  engine::Resources::instance().clear_cache();
  // Baking may have left controllers in the caches, and one of those would hide whether the bake
  // file itself can be read.
  engine::clear_animation_cache();
  std::vector<engine::ControllerHandle> baked;
  // The log's count covers the whole run, so only its growth from here tells of an error while
  // loading.
  int errors = engine::log::error_count();
  for (const auto& path : controllers) {
    // The handles are kept because AssetFolder empties the caches below, while these controllers
    // are still needed for the comparison at the end.
    baked.push_back(engine::load_animator_controller(path));
    ASSERT_TRUE(baked.back()) << path;
    EXPECT_TRUE(baked.back()->baked) << path;
  }
  EXPECT_EQ(engine::log::error_count(), errors);
  // ...and from the JSON alone.
  AssetFolder folder;
  // Only the JSON is copied, so no bake can be picked up. All files are copied before the first
  // load because a derived controller names another one as its base.
  for (const auto& path : controllers) {
    fs::copy_file(fs::path(folder.old_root()) / (path + ".json"), folder.dir() / (path + ".json"));
  }
  for (size_t i = 0; i < controllers.size(); ++i) {
    auto json = engine::load_animator_controller(controllers[i]);
    ASSERT_TRUE(json) << controllers[i];
    EXPECT_FALSE(json->baked) << controllers[i];
    ExpectSame(*baked[i], *json);
  }
}

// A base and a derived controller that overrides a clip, a state and the first state.
constexpr const char* kBase = R"({"default_state": "WALK",
  "clips": {"walk": {"length": 1.2, "tracks": {"Leg": {"rotation": [[0, 10, 0, 0], [0.6, -10, 0, 0], [1.2, 10, 0, 0]],
                                                       "position": [[0, 0, 0.1, 0], [1.2, 0, 0, 0]]}},
                     "events": [{"time": 0.9, "name": "Step", "value": "R"}, {"time": 0.3, "name": "Step", "value": "L"}]},
            "hit": {"length": 0.4, "loop": false, "tracks": {"Arm": {"rotation": [[0, 0, 0, 0], [0.4, 0, 0, 170]]}}}},
  "states": {"WALK": {"clip": "walk"}, "HIT": {"clip": "hit", "speed": 1.5, "speed_parameter": ""}}})";
// HIT is not restated here although its clip is replaced, so the state inherited from the base has
// to play the new 0.8 s clip. SCREAM is new and names that same clip, which lets the test compare
// the two.
constexpr const char* kDerived = R"({"base": "Animation/Base", "default_state": "HIT",
  "clips": {"hit": {"length": 0.8, "loop": false, "tracks": {"Arm": {"rotation": [[0, 5, 5, 5], [0.8, 0, 179.9, 0]]}}}},
  "states": {"WALK": {"clip": "walk", "speed": 0.5}, "SCREAM": {"clip": "hit"}}})";

TEST(AnimationBake, AStaleOrDamagedBakeIsPassedOverForTheJson) {
  AssetFolder folder;
  const fs::path anim = folder.dir() / "Animation";
  Write(anim / "Base.json", kBase);
  Write(anim / "Derived.json", kDerived);
  // The controllers as the JSON makes them, before any bake exists.
  auto json_base = engine::load_animator_controller("Animation/Base");
  auto json_derived = engine::load_animator_controller("Animation/Derived");
  ASSERT_TRUE(json_base && json_derived);
  ASSERT_FALSE(json_derived->baked);
  // Equal handles mean one shared clip object, not two clips with equal contents.
  ASSERT_EQ(json_derived->find("SCREAM")->clip, json_derived->find("HIT")->clip) << "the override reaches the base's state";
  // Baking reads the JSON in the folder, so both files have to be written first. The two strings
  // stay unchanged, and each case spoils its own copy.
  const std::string base_bake = *engine::bake_animator_controller("Animation/Base");
  const std::string derived_bake = *engine::bake_animator_controller("Animation/Derived");

  struct Case {
    const char* name;
    std::function<std::string(std::string)> spoil;  // of the derived bake
    // Whether the loader is expected to take the bake; if not, it has to fall back to the JSON.
    bool used;
  };
  // The first case is the control: it shows that an untouched bake is used, so the refusals after
  // it come from the damage. The second is a well formed bake of another controller, wrong only in
  // its source. XOR with 0x10 flips one bit, so the byte differs whatever it held, and the length
  // stays the same. The last is just four bytes long, a test of reading past the end.
  const std::vector<Case> cases = {
      {"current", [](std::string b) { return b; }, true},
      {"made from other JSON text", [](std::string) { return *engine::bake_animator_controller("Animation/Base"); }, false},
      {"cut short", [](std::string b) { return b.substr(0, b.size() - 5); }, false},
      {"header only", [](std::string b) { return b.substr(0, 28); }, false},
      {"a payload byte changed", [](std::string b) { b[b.size() / 2] ^= 0x10; return b; }, false},
      {"another format", [](std::string b) { b[4] = 99; return b; }, false},
      {"not a bake", [](std::string) { return std::string("HANI"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The base gets its good bake in every round, so only the derived one can be the reason for a
    // refusal.
    Write(anim / "Base.anim", base_bake);
    Write(anim / "Derived.anim", c.spoil(derived_bake));
    folder.Use();
    int errors = engine::log::error_count();
    auto derived = engine::load_animator_controller("Animation/Derived");
    ASSERT_TRUE(derived);
    EXPECT_EQ(derived->baked, c.used);
    // Passing over a bake is a normal event and must not be logged as an error.
    EXPECT_EQ(engine::log::error_count(), errors);
    // Whether the bake was used or not, the controller must come out the same; only the baked flag
    // tells the two ways apart.
    ExpectSame(*derived, *json_derived);
    EXPECT_EQ(derived->find("SCREAM")->clip, derived->find("HIT")->clip);
    // The base is loaded after the derived controller, which shows that the derived one's
    // overrides have not leaked into it.
    ExpectSame(*engine::load_animator_controller("Animation/Base"), *json_base);
  }
  // The JSON edited after baking: its bake is stale and the new text wins.
  std::string edited = kDerived;
  // The first "0.5" in the text is the speed of WALK; an earlier match would edit some other
  // number and break the last check.
  edited.replace(edited.find("0.5"), 3, "0.25");
  Write(anim / "Derived.json", edited);
  // The last case left four bytes in this file. The good bake is put back so that it can be
  // refused only for being older than the text.
  Write(anim / "Derived.anim", derived_bake);
  folder.Use();
  auto derived = engine::load_animator_controller("Animation/Derived");
  EXPECT_FALSE(derived->baked);
  // The value 0.25 stands only in the edited JSON, so it proves which source was read.
  EXPECT_FLOAT_EQ(derived->find("WALK")->speed, 0.25f);
}

}  // namespace animation_bake_test
