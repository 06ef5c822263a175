// Articulated low-poly figures: zombies as a humanoid hierarchy of named
// bones, and the player's first-person guns, built from boxes, spheres and
// cylinders (MeshRenderer) so they read clearly on a phone screen.
//
// Humanoid bones (every kind has all of them, parent first):
//   Hips
//     Spine / Chest / Neck / Head
//     Chest / Shoulder_L / UpperArm_L / LowerArm_L / Hand_L   (and _R)
//     Hips / UpperLeg_L / LowerLeg_L / Foot_L                  (and _R)
// The figure stands on its object's origin facing +Z; +X is its right, so
// the _L side lies at -X. Limbs hang along -Y from their joint at rest.
// Each bone's shape sits on a child "<Bone>_Mesh", so the animator can turn
// bones without touching shapes and shapes may be scaled freely.
//
// Zombie templates name a figure with a "Figure" component:
//   {"type": "Figure", "kind": "brute", "skin": "#7a8a6a", "scale": 1.1}
// and first-person guns with "GunFigure": {"type": "GunFigure", "kind": "shotgun"}.
// Both build their hierarchy at awake, before any animator looks for bones.
#pragma once

#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json.h"
#include "engine/objects.h"

namespace engine {

struct FigureParams {
  std::string kind = "walker";
  float scale = 1.0f;            // [Limit: 0.2..5] whole figure
  float leg_length = 0.88f;      // [Units: m] hip joint to ankle
  float torso_length = 0.62f;    // [Units: m] hip joint to neck
  float shoulder_width = 0.46f;  // [Units: m] between the shoulder joints
  float hip_width = 0.24f;       // [Units: m] between the hip joints
  float girth = 1.0f;            // [Limit: 0.5..2.5] depth and width of belly and chest
  float arm_length = 0.64f;      // [Units: m] shoulder to wrist
  float arm_thickness = 0.11f;   // [Units: m]
  float leg_thickness = 0.14f;   // [Units: m]
  float head_size = 0.25f;       // [Units: m] edge of the head box
  float hunch = 8.0f;            // [Units: degrees] forward bend of spine and neck at rest
  float arm_reach = 0.0f;        // [Units: degrees] arms raised forward at rest (the zombie reach)
  float right_arm_scale = 1.0f;  // [Limit: 0.5..3] a mutated right arm
  bool wings = false;            // membranes on the arms (the flying boss)
  bool apron = false;            // the butcher's apron
  glm::vec3 skin{0.55f, 0.64f, 0.48f};
  glm::vec3 shirt{0.30f, 0.38f, 0.52f};
  glm::vec3 trousers{0.33f, 0.27f, 0.20f};
  glm::vec3 shoes{0.16f, 0.14f, 0.13f};
  glm::vec3 eyes{1.0f, 0.25f, 0.15f};  // drawn unlit, so they glow in the dark
};

// Zombie kinds with a look of their own: "walker", "runner", "crawler",
// "screamer", "bloater", "brute", "giant" (first boss), "mutant" (flying boss),
// "hound" (the dog: the same bones on all fours, facing +Z, plus "Tail" on
// the Hips and "Jaw" on the Head; see build_hound in figure.cpp).
const std::vector<std::string>& figure_kinds();
// The preset of a kind; the walker (and a log line) for an unknown name.
FigureParams figure_preset(std::string_view kind);
// The preset of fields["kind"] with any other fields (the FigureParams names,
// colours as [r, g, b] or "#rrggbb") laid over it.
FigureParams figure_params_from_json(const Json& fields);
// Every humanoid bone name, parents before children.
const std::vector<std::string>& figure_bone_names();
// The bone's parent bone name ("" for Hips).
std::string_view figure_bone_parent(std::string_view bone);

// Builds the bones and shapes under `root` (which keeps its own transform).
// Returns the Hips bone.
GameObject& build_figure(GameObject& root, const FigureParams& params);

class Figure : public Component {
 public:
  FigureParams params;
  void load_fields(const Json& fields) override { params = figure_params_from_json(fields); }
  void awake() override;
  bool built() const { return built_; }

 private:
  bool built_ = false;
};

// First-person guns -----------------------------------------------------------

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
GameObject& build_gun(GameObject& root, GunKind kind, bool arms = true);

class GunFigure : public Component {
 public:
  GunKind kind = GunKind::rifle;
  bool arms = true;  // false: the gun alone (shop preview, pick-ups)
  std::optional<glm::vec3> tint;  // the body's and stock's finish; none: the kind's own colours
  // JSON: "kind" ("rifle" | "shotgun" | "hmg" | "machine_gun"), "arms", "tint" ([r, g, b]).
  void load_fields(const Json& fields) override;
  void awake() override;

 private:
  bool built_ = false;
};

}  // namespace engine
