// Articulated low-poly figures: humanoid (and four-legged) hierarchies of
// named bones built from boxes, spheres and cylinders (MeshRenderer) so they
// read clearly on a phone screen, and the building blocks the game uses for
// its own models (combat/gun_figure.h builds the guns from them).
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
// Templates name a figure with a "Figure" component:
//   {"type": "Figure", "kind": "brute", "skin": "#7a8a6a", "scale": 1.1}
// It builds its hierarchy at awake, before any animator looks for bones.
#pragma once

#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json.h"
#include "engine/objects.h"
#include "engine/render_components.h"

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
  float arm_reach = 0.0f;        // [Units: degrees] arms raised forward at rest (a reaching pose)
  float right_arm_scale = 1.0f;  // [Limit: 0.5..3] a mutated right arm
  bool wings = false;            // membranes on the arms (the flying boss, the bat)
  float wing_size = 1.0f;        // [Limit: 0.5..3] span of those membranes
  bool ears = false;             // tall pointed ears (the bat)
  bool apron = false;            // the butcher's apron
  // A soldier's kit: a helmet, a plate carrier with pouches over the chest,
  // and a rifle held in the right hand, level at rest, on its own "Rifle"
  // bone below Hand_R (its muzzle end is the "Rifle_Muzzle" object).
  bool helmet = false;
  bool vest = false;
  bool rifle = false;
  glm::vec3 kit{0.30f, 0.34f, 0.22f};  // the colour of helmet and vest
  // Swollen sacs at the throat and boils on the shoulders and cheeks, in
  // their own sickly colour (the spitter's bile).
  bool throat_sacs = false;
  glm::vec3 sacs{0.74f, 0.86f, 0.24f};
  // On all fours (the same bones, facing +Z, plus "Tail" on the Hips and
  // "Jaw" on the Head; see build_four_legged in figure.cpp). Then leg_length is the
  // height of the hind hip joint, torso_length the back from hip joint to
  // shoulder joint, shoulder_width and hip_width the spread of the front and
  // hind legs; skin is the fur, shirt the darker back and ears, trousers the
  // raw flesh of wounds, shoes the paws.
  bool four_legged = false;
  bool ribs = false;             // ribs showing through the chest
  bool open_mouth = false;       // the mouth wide open
  glm::vec3 skin{0.55f, 0.64f, 0.48f};
  glm::vec3 shirt{0.30f, 0.38f, 0.52f};
  glm::vec3 trousers{0.33f, 0.27f, 0.20f};
  glm::vec3 shoes{0.16f, 0.14f, 0.13f};
  glm::vec3 eyes{1.0f, 0.25f, 0.15f};  // drawn unlit, so they glow in the dark
};

// Figure kinds are data: the game hands over its presets once at start-up,
//   {"fallback": "walker", "kinds": [{"kind": "walker", "arm_reach": 55}, ...]}
// each a set of FigureParams fields over the defaults above. False (and the
// presets kept) when the list is missing; a kind without a name is skipped.
bool set_figure_presets(const Json& presets);
// The kinds of the presets, in their order.
const std::vector<std::string>& figure_kinds();
// The preset of a kind; the fallback kind (and a log line) for an unknown name.
FigureParams figure_preset(std::string_view kind);
// The preset of fields["kind"] (the fallback kind without one) with any other
// fields (the FigureParams names, colours as [r, g, b] or "#rrggbb") laid over it.
FigureParams figure_params_from_json(const Json& fields);
// Every humanoid bone name, parents before children.
const std::vector<std::string>& figure_bone_names();
// The bone's parent bone name ("" for Hips).
std::string_view figure_bone_parent(std::string_view bone);
// Whether build_figure makes a bone of that name (the humanoid bones, the
// four-legged figure's Tail and Jaw, the soldier's Rifle).
bool is_figure_bone_name(std::string_view name);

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

// Building blocks for other articulated models (the game's guns and
// vehicles): a bone is an empty child object; a shape is a leaf child of a
// bone holding one MeshRenderer, named "<Bone>_Mesh", "<Bone>_Mesh2", ...
GameObject& figure_bone(GameObject& parent, const std::string& name, glm::vec3 position,
                        glm::quat rotation = {1, 0, 0, 0});
MeshRenderer& figure_shape(GameObject& bone, MeshKind kind, glm::vec3 center, glm::vec3 size, glm::vec3 color,
                           glm::quat rotation = {1, 0, 0, 0}, bool emissive = false);
// A rotation from Euler angles [Units: degrees].
glm::quat figure_euler(float x, float y, float z);

}  // namespace engine
