// The player's guns: every gun has every bone its clips animate, points
// along +Z, and leaves out the sleeves and gloves when asked.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "combat/gun_figure.h"
#include "engine/animation.h"
#include "engine/render_components.h"
#include "engine/world.h"

namespace {

using engine::GameObject;

// Every bone any clip of the controller names.
std::set<std::string> bones_named_by(const engine::AnimatorController& c) {
  // A set, because many clips and tracks can name the same bone and each needs just one check.
  std::set<std::string> out;
  for (const auto& clip : c.clips) {
    for (const auto& track : clip->tracks) out.insert(track.bone);
  }
  return out;
}

// Builds each gun twice, with and without arms, and holds it against all four controllers rather
// than its own alone, which makes sixteen pairs. A bone missing from one gun thus fails whichever
// clips name it.
TEST(GunFigure, ShippedGunClipsNameOnlyBonesEveryGunHas) {
  for (auto kind : {combat::GunKind::rifle, combat::GunKind::shotgun, combat::GunKind::hmg, combat::GunKind::machine_gun}) {
    // The world is given the clock's address, so the clock is declared first and outlives it.
    engine::ManualClock clock;
    engine::World world(&clock);
    GameObject& root = world.create("Weapon");
    combat::build_gun(root, kind);
    for (const std::string& bone : combat::gun_bone_names()) {
      EXPECT_NE(root.find_descendant(bone), nullptr) << combat::gun_kind_name(kind) << " lacks " << bone;
    }
    EXPECT_GT(root.find_descendant("Muzzle")->world_position().z, 0.4f) << "the barrel points along +Z";
    std::vector<engine::MeshRenderer*> barrels;
    root.find_descendant("Barrels")->get_components_in_children(barrels);
    // Both sides must agree: the machine gun has meshes below "Barrels", while the others keep
    // that bone with nothing drawn under it.
    EXPECT_EQ(barrels.empty(), kind != combat::GunKind::machine_gun) << "only the minigun has a spinning group";
    GameObject& bare = world.create("Preview");
    combat::build_gun(bare, kind, false);
    // The bones stay even without arms because clips may still animate them; only the meshes below
    // them are left out.
    for (const char* part : {"Arm_L", "Hand_L", "Arm_R", "Hand_R"}) {
      std::vector<engine::MeshRenderer*> shapes;
      bare.find_descendant(part)->get_components_in_children(shapes);
      EXPECT_TRUE(shapes.empty()) << "a gun without arms keeps the bone " << part << " but no shape";
    }
    for (const char* path : {"Animation/Gun_Rifle", "Animation/Gun_Shotgun", "Animation/Gun_HMG", "Animation/Gun_Machine_Gun"}) {
      auto c = engine::load_animator_controller(path);
      // Stops the test here, as the controller is dereferenced on the next line.
      ASSERT_TRUE(c) << path;
      for (const std::string& bone : bones_named_by(*c)) {
        EXPECT_NE(root.find_descendant(bone), nullptr) << path << " animates the missing bone " << bone;
        EXPECT_NE(bone, "Barrels") << "the weapon code spins the barrels, clips keep off them";
      }
    }
  }
}

}  // namespace
