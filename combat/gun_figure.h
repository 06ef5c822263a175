// The player's first-person guns as articulated low-poly models, built from
// the engine's figure building blocks: the recoil pivot, body, barrel,
// magazine and the player's sleeves and gloves, each a named bone so the
// gun clips ("Animation/Gun_Rifle", ...) can move them.
//
// Player templates name a gun with a "GunFigure" component:
//   {"type": "GunFigure", "kind": "shotgun"}
// It builds its hierarchy at awake, before any animator looks for bones.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json.h"
#include "engine/objects.h"

namespace combat {

enum class GunKind : uint8_t { rifle, shotgun, hmg, machine_gun };
std::string_view gun_kind_name(GunKind kind);
// false for an unknown name (out keeps its value).
bool gun_kind_from_name(std::string_view name, GunKind& out);

// Bones of every gun: "Gun" (the recoil pivot, at the grip), under it "Body",
// "Barrel", "Magazine", "Stock", "Sight", "Pump", "Barrels" (the minigun's
// spinning group, turning about its local Z; empty on other guns), "Muzzle"
// (an empty at the barrel's end: tracers and shots start here), "Arm_L",
// "Hand_L", "Arm_R", "Hand_R" (the player's sleeves and gloves).
const std::vector<std::string>& gun_bone_names();
// The gun points along +Z from its root; the camera rig places the root
// in front of, right of and below the eye: about (0.2, -0.22, 0.55) from the
// camera, turned 4 degrees inwards (yaw -4), reads well at a 60 degree view.
// Without `arms` the sleeve and glove shapes are left out (their bones stay,
// so the same clips play).
engine::GameObject& build_gun(engine::GameObject& root, GunKind kind, bool arms = true);

class GunFigure : public engine::Component {
 public:
  GunKind kind = GunKind::rifle;
  bool arms = true;  // false: the gun alone (shop preview, pick-ups)
  std::optional<glm::vec3> tint;  // the body's and stock's finish; none: the kind's own colours
  // JSON: "kind" ("rifle" | "shotgun" | "hmg" | "machine_gun"), "arms", "tint" ([r, g, b]).
  void load_fields(const engine::Json& fields) override;
  void awake() override;

 private:
  bool built_ = false;
};

// Adds "GunFigure" to the component registry.
void register_gun_figure_component();

}  // namespace combat
