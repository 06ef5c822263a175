/*
 * Builds jointed figures out of simple shapes, from parameters read from JSON. Presets are stored
 * by kind in one shared table; a figure's own fields are laid over its preset, and the result goes
 * to build_figure, which creates a tree of bone objects under a root and hangs leaf shapes on
 * them. Presets must be set before the figures that name them are read, as a lookup takes the
 * table as it stands. Figure::awake runs the build once for its object and fits the animator to
 * the figure's size.
 */
#include "engine/figure.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/animation.h"
#include "engine/log.h"
#include "engine/render_components.h"
#include "engine/world.h"

namespace engine {

namespace {

// Factors below 1 darken and above 1 lighten; the clamp keeps a bright channel in range, so 0.9 at
// 1.25 gives 1, not 1.125.
glm::vec3 shade(glm::vec3 c, float f) { return glm::clamp(c * f, glm::vec3(0.0f), glm::vec3(1.0f)); }

// Pairs of bone and parent, each parent listed before its children and the root with an empty one.
// The builders do not read this table but spell the names themselves, so a renamed bone must
// change in both places. Being static, it keeps references and views into it valid.
const std::vector<std::pair<std::string, std::string>>& bone_tree() {
  static const std::vector<std::pair<std::string, std::string>> tree = {
      {"Hips", ""},
      {"Spine", "Hips"},
      {"Chest", "Spine"},
      {"Neck", "Chest"},
      {"Head", "Neck"},
      {"Shoulder_L", "Chest"},
      {"UpperArm_L", "Shoulder_L"},
      {"LowerArm_L", "UpperArm_L"},
      {"Hand_L", "LowerArm_L"},
      {"Shoulder_R", "Chest"},
      {"UpperArm_R", "Shoulder_R"},
      {"LowerArm_R", "UpperArm_R"},
      {"Hand_R", "LowerArm_R"},
      {"UpperLeg_L", "Hips"},
      {"LowerLeg_L", "UpperLeg_L"},
      {"Foot_L", "LowerLeg_L"},
      {"UpperLeg_R", "Hips"},
      {"LowerLeg_R", "UpperLeg_R"},
      {"Foot_R", "LowerLeg_R"},
  };
  return tree;
}

}  // namespace

// Degrees, turned about X first, then Y, then Z. A positive x tips an upright bone towards +Z,
// forward, and swings a hanging limb back; so the arms reach forward with negative angles.
glm::quat figure_euler(float x, float y, float z) { return glm::quat(glm::radians(glm::vec3(x, y, z))); }

// Position and rotation are local to the parent, so a bone sits at its parent's joint plus this
// offset and follows each turn above it.
GameObject& figure_bone(GameObject& parent, const std::string& name, glm::vec3 position, glm::quat rotation) {
  GameObject& b = parent.world().create(name, &parent);
  b.transform().position = position;
  b.transform().rotation = rotation;
  return b;
}

// One shape on a bone: a leaf child, so scaling it never scales the bones below.
MeshRenderer& figure_shape(GameObject& bone, MeshKind kind, glm::vec3 center, glm::vec3 size, glm::vec3 color,
                           glm::quat rotation, bool emissive) {
  // Shapes are numbered by the renderers already on the bone: Head_Mesh, Head_Mesh2, Head_Mesh3.
  // Child bones carry no renderer and are not counted. The order of the calls in the builders
  // therefore decides the names, and a shape inserted early renames the later ones.
  int n = 0;
  for (GameObject* c : bone.children()) {
    if (c->get_component<MeshRenderer>()) ++n;
  }
  std::string name = bone.name() + "_Mesh";
  if (n > 0) name += std::to_string(n + 1);
  GameObject& s = bone.world().create(name, &bone);
  s.transform().position = center;
  s.transform().rotation = rotation;
  s.transform().scale = size;
  auto& mr = s.add_component<MeshRenderer>();
  mr.kind = kind;
  mr.color = glm::vec4(color, 1.0f);
  mr.emissive = emissive;
  return mr;
}

bool is_figure_bone_name(std::string_view name) {
  // These three exist only on some figures and are not in bone_tree, so figure_bone_names leaves
  // them out and figure_bone_parent gives them an empty parent.
  if (name == "Tail" || name == "Jaw" || name == "Rifle") return true;
  for (const auto& [bone, parent] : bone_tree()) {
    if (bone == name) return true;
  }
  return false;
}

// Copied from bone_tree on the first call, in the same order, so a parent comes before its
// children.
const std::vector<std::string>& figure_bone_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto& [bone, parent] : bone_tree()) out.push_back(bone);
    return out;
  }();
  return names;
}

// Empty both for the root and for a name not in the tree; a caller that must tell them apart needs
// is_figure_bone_name.
std::string_view figure_bone_parent(std::string_view bone) {
  for (const auto& [b, parent] : bone_tree()) {
    if (b == bone) return parent;
  }
  return {};
}

namespace {

// Unlike fields::number this one also clamps: a leg_length of 9 becomes 2. The fallback is
// returned as given, without clamping.
float number(const Json& j, const char* key, float fallback, float lo, float hi) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_number()) {
    log::error("figure field '{}' is not a number", key);
    return fallback;
  }
  float v = it->get<float>();
  if (!std::isfinite(v)) return fallback;
  return std::clamp(v, lo, hi);
}

glm::vec3 colour(const Json& j, const char* key, glm::vec3 fallback) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  // The alpha of 1 only fills the four-part fallback; the result drops alpha again.
  return glm::vec3(color_from_json(*it, glm::vec4(fallback, 1.0f)));
}

// The fields of `j` laid over `p`.
FigureParams overlay_fields(FigureParams p, const Json& j) {
  // Anything but an object leaves the parameters as they came.
  if (!j.is_object()) return p;
  // The limits keep sizes read from JSON above zero, so no shape collapses or turns inside out;
  // hunch and arm_reach are angles in degrees and may be negative. Each field falls back to the
  // value already in p, which is what lets a figure override part of its preset.
  p.scale = number(j, "scale", p.scale, 0.2f, 5.0f);
  p.leg_length = number(j, "leg_length", p.leg_length, 0.2f, 2.0f);
  p.torso_length = number(j, "torso_length", p.torso_length, 0.2f, 2.0f);
  p.shoulder_width = number(j, "shoulder_width", p.shoulder_width, 0.1f, 2.0f);
  p.hip_width = number(j, "hip_width", p.hip_width, 0.05f, 1.5f);
  p.girth = number(j, "girth", p.girth, 0.5f, 2.5f);
  p.arm_length = number(j, "arm_length", p.arm_length, 0.2f, 2.0f);
  p.arm_thickness = number(j, "arm_thickness", p.arm_thickness, 0.02f, 0.6f);
  p.leg_thickness = number(j, "leg_thickness", p.leg_thickness, 0.02f, 0.6f);
  p.head_size = number(j, "head_size", p.head_size, 0.05f, 1.0f);
  p.hunch = number(j, "hunch", p.hunch, -30.0f, 80.0f);
  p.arm_reach = number(j, "arm_reach", p.arm_reach, -30.0f, 120.0f);
  p.right_arm_scale = number(j, "right_arm_scale", p.right_arm_scale, 0.5f, 3.0f);
  p.wing_size = number(j, "wing_size", p.wing_size, 0.5f, 3.0f);
  if (j.contains("wings") && j["wings"].is_boolean()) p.wings = j["wings"].get<bool>();
  if (j.contains("apron") && j["apron"].is_boolean()) p.apron = j["apron"].get<bool>();
  // Each key is paired with the address of its flag in the local p, so another flag needs just one
  // more pair. A value that is not true or false leaves the flag as it was.
  for (auto [key, flag] : {std::pair{"four_legged", &p.four_legged}, {"ribs", &p.ribs}, {"open_mouth", &p.open_mouth},
                           {"ears", &p.ears}, {"helmet", &p.helmet}, {"vest", &p.vest}, {"rifle", &p.rifle},
                           {"throat_sacs", &p.throat_sacs}})
    if (j.contains(key) && j[key].is_boolean()) *flag = j[key].get<bool>();
  p.kit = colour(j, "kit", p.kit);
  p.sacs = colour(j, "sacs", p.sacs);
  p.skin = colour(j, "skin", p.skin);
  p.shirt = colour(j, "shirt", p.shirt);
  p.trousers = colour(j, "trousers", p.trousers);
  p.shoes = colour(j, "shoes", p.shoes);
  p.eyes = colour(j, "eyes", p.eyes);
  return p;
}

// kinds and params run in parallel: entry i of one belongs to entry i of the other, so both must
// be added to together.
struct Presets {
  std::vector<std::string> kinds;  // in the order given
  std::vector<FigureParams> params;
  std::string fallback;
};

Presets& presets() {
  static Presets p;
  return p;
}

// The first match wins when a kind is listed twice. The pointer leads into the shared table and is
// good only until set_figure_presets replaces it.
const FigureParams* find_preset(std::string_view kind) {
  const Presets& p = presets();
  for (size_t i = 0; i < p.kinds.size(); ++i)
    if (p.kinds[i] == kind) return &p.params[i];
  return nullptr;
}

}  // namespace

// The new table is built aside and moved in at the end, so a failed call leaves the old presets in
// force. A bad entry is skipped alone, and an empty list still succeeds, leaving no kinds.
bool set_figure_presets(const Json& j) {
  Presets next;
  const Json* kinds = j.is_object() && j.contains("kinds") ? &j["kinds"] : nullptr;
  if (!kinds || !kinds->is_array()) {
    log::error("figure presets have no \"kinds\" list");
    return false;
  }
  for (const Json& k : *kinds) {
    if (!k.is_object() || !k.contains("kind") || !k["kind"].is_string()) {
      log::error("a figure preset has no kind name; skipped");
      continue;
    }
    // Each preset starts from the default parameters, not from the entry before it, so the order
    // of the list does not change any figure.
    FigureParams p = overlay_fields(FigureParams{}, k);
    p.kind = k["kind"].get<std::string>();
    next.kinds.push_back(p.kind);
    next.params.push_back(std::move(p));
  }
  // The name is not checked against the list here; figure_preset copes with a fallback that is not
  // found.
  if (j.contains("fallback") && j["fallback"].is_string()) next.fallback = j["fallback"].get<std::string>();
  presets() = std::move(next);
  return true;
}

const std::vector<std::string>& figure_kinds() { return presets().kinds; }

// Tries the kind, then the fallback, then the defaults. A figure built from the fallback carries
// the fallback's kind, while the defaults take the name that was asked for. The result is a copy,
// so later preset changes do not reach it.
FigureParams figure_preset(std::string_view kind) {
  if (const FigureParams* p = find_preset(kind)) return *p;
  const std::string& fallback = presets().fallback;
  log::error("figure kind '{}' is unknown; building {}", kind, fallback.empty() ? "the default figure" : fallback);
  if (const FigureParams* p = find_preset(fallback)) return *p;
  FigureParams p;
  p.kind = std::string(kind);
  return p;
}

FigureParams figure_params_from_json(const Json& j) {
  // Without a kind of its own a figure is the fallback kind.
  std::string kind = presets().fallback;
  if (j.contains("kind") && j["kind"].is_string()) kind = j["kind"].get<std::string>();
  // With no kind and no fallback set, the lookup is skipped, and with it the log line for an
  // unknown kind.
  FigureParams p = kind.empty() ? FigureParams{} : figure_preset(kind);
  // The figure's own fields come last and win: a preset with girth 1.5 under {"girth": 2} gives 2.
  // The overlay does not touch kind, so that stays as the preset gave it.
  return overlay_fields(std::move(p), j);
}

namespace {

// A four-legged figure: the same bone names as a man (so every clip and every part that
// rides on a bone finds its bone), laid out on four legs. The back runs along
// +Z from the Hips (the rump, over the hind legs) through the Spine to the
// Chest (over the front legs); Shoulder/UpperArm/LowerArm/Hand are the front
// legs, UpperLeg/LowerLeg/Foot the hind legs; the Neck rises from the front of
// the chest to the Head, which carries a "Jaw" that opens to bite. A "Tail"
// hangs from the Hips. The head is the highest bone and the farthest forward.
GameObject& build_four_legged(GameObject& root, const FigureParams& in) {
  // Scale multiplies every length, while girth widens only the trunk and the neck. Both at 1 make
  // the trunk 0.26 thick; girth 1.5 makes it 0.39 with legs and head unchanged.
  const float s = in.scale;
  const float g = in.girth;
  const float hip_y = in.leg_length * s;
  const float body = in.torso_length * s;
  const float head = in.head_size * s;
  const float leg_t = in.leg_thickness * s;
  const float arm_t = in.arm_thickness * s;
  const float thick = 0.26f * s * g;
  const glm::vec3 fur = in.skin;
  const glm::vec3 fur_dark = shade(in.skin, 0.78f);
  const glm::vec3 back = in.shirt;
  const glm::vec3 flesh = in.trousers;
  const glm::vec3 bone_white{0.86f, 0.82f, 0.7f};

  // Rump and tail.
  GameObject& hips = figure_bone(root, "Hips", {0.0f, hip_y, -body * 0.5f});
  figure_shape(hips, MeshKind::box, {0, 0.03f * s, 0.02f * s}, {thick, thick, 0.26f * s}, fur);
  GameObject& tail = figure_bone(hips, "Tail", {0, 0.1f * s, -0.1f * s}, figure_euler(35.0f, 0, 0));
  figure_shape(tail, MeshKind::box, {0, 0, -0.15f * s}, {0.055f * s, 0.055f * s, 0.3f * s}, fur_dark);
  // The first tail box ends at -0.3 s and this one runs from -0.28 s to -0.38 s, so the two
  // overlap and show no gap.
  figure_shape(tail, MeshKind::box, {0, 0, -0.33f * s}, {0.035f * s, 0.035f * s, 0.1f * s}, back);

  // The lean waist, its back darker, a raw wound in the flank.
  GameObject& spine = figure_bone(hips, "Spine", {0, 0.04f * s, 0});
  // The box runs from -0.03 to 0.59 of the body length, past the chest joint at 0.55, which keeps
  // the join closed when the chest bone turns.
  figure_shape(spine, MeshKind::box, {0, 0.0f, body * 0.28f}, {thick * 0.88f, thick * 0.85f, body * 0.62f}, fur);
  figure_shape(spine, MeshKind::box, {0, thick * 0.44f, body * 0.28f}, {thick * 0.4f, 0.03f * s, body * 0.66f}, back);
  figure_shape(spine, MeshKind::box, {thick * 0.45f, -0.01f * s, body * 0.3f}, {0.02f * s, thick * 0.45f, body * 0.25f}, flesh);

  // The deep chest with ribs showing through the torn side.
  GameObject& chest = figure_bone(spine, "Chest", {0, 0.02f * s, body * 0.55f});
  figure_shape(chest, MeshKind::box, {0, -0.02f * s, body * 0.2f}, {thick * 1.12f, thick * 1.25f, body * 0.52f}, fur);
  figure_shape(chest, MeshKind::box, {0, thick * 0.62f, body * 0.2f}, {thick * 0.5f, 0.03f * s, body * 0.5f}, back);
  figure_shape(chest, MeshKind::box, {-thick * 0.57f, -0.02f * s, body * 0.14f}, {0.02f * s, thick * 0.7f, body * 0.26f}, flesh);
  // The ribs stand at 0.05, 0.15 and 0.25 of the body length. They lie a little farther out than
  // the flesh plate just added, by about 0.005 at scale and girth 1, or the plate would cover
  // them.
  for (int i = 0; i < 3; ++i) {
    figure_shape(chest, MeshKind::box, {-thick * 0.58f, -0.02f * s, body * (0.05f + 0.1f * i)},
          {0.025f * s, thick * 0.75f, 0.025f * s}, bone_white);
  }

  // Neck and head: a long skull, a snout ahead of it, pointed ears, a jaw.
  const float neck_len = 0.22f * s;
  // The neck's shapes lie along its own +Z, so the pitch of -50 degrees raises them from the front
  // of the chest.
  GameObject& neck = figure_bone(chest, "Neck", {0, 0.1f * s, body * 0.42f}, figure_euler(-50.0f, 0, 0));
  figure_shape(neck, MeshKind::box, {0, 0, neck_len * 0.5f}, {0.14f * s * g, 0.15f * s * g, neck_len * 1.15f}, fur);
  figure_shape(neck, MeshKind::box, {0, 0.075f * s * g, neck_len * 0.45f}, {0.06f * s, 0.04f * s, neck_len}, back);

  // Turning 45 degrees back against the neck's -50 leaves the head 5 degrees above level. A change
  // to the neck's angle needs its match here, or the muzzle points at the sky or the ground.
  GameObject& head_bone = figure_bone(neck, "Head", {0, 0, neck_len}, figure_euler(45.0f, 0, 0));
  figure_shape(head_bone, MeshKind::box, {0, 0.02f * s, head * 0.05f}, {head, head * 0.85f, head * 0.95f}, fur);
  // A dark muzzle stands out from the fur even seen head-on.
  figure_shape(head_bone, MeshKind::box, {0, -head * 0.08f, head * 0.8f}, {head * 0.52f, head * 0.42f, head * 0.8f},
        shade(fur, 0.62f));
  // The muzzle ends at 1.2 head lengths (0.8 plus half of 0.8), so this dark tip at 1.21 sits on
  // its end.
  figure_shape(head_bone, MeshKind::box, {0, head * 0.06f, head * 1.21f}, {head * 0.32f, head * 0.22f, 0.03f * s},
        {0.06f, 0.05f, 0.05f});
  for (float side : {-1.0f, 1.0f}) {
    figure_shape(head_bone, MeshKind::box, {side * head * 0.27f, head * 0.2f, head * 0.5f}, {head * 0.2f, head * 0.12f, 0.03f * s},
          in.eyes, {1, 0, 0, 0}, true);
    // Tall pointed ears: the dog's outline from any side.
    figure_shape(head_bone, MeshKind::box, {side * head * 0.3f, head * 0.62f, -head * 0.12f}, {head * 0.24f, head * 0.6f, head * 0.08f},
          back, figure_euler(-12.0f, 0, -side * 16.0f));
    // A narrower box with the same tilt, starting inside the top of the ear, brings it to a point.
    // The sign of side mirrors the lean, so both ears tip outwards.
    figure_shape(head_bone, MeshKind::box, {side * head * 0.33f, head * 0.95f, -head * 0.12f}, {head * 0.1f, head * 0.2f, head * 0.07f},
          back, figure_euler(-12.0f, 0, -side * 16.0f));
  }
  // The pivot lies under the back of the muzzle and the jaw's shapes all reach forward from it, so
  // a positive pitch drops the front and opens the mouth.
  GameObject& jaw = figure_bone(head_bone, "Jaw", {0, -head * 0.28f, head * 0.32f});
  figure_shape(jaw, MeshKind::box, {0, -head * 0.04f, head * 0.4f}, {head * 0.44f, head * 0.12f, head * 0.72f}, fur_dark);
  figure_shape(jaw, MeshKind::box, {0, head * 0.04f, head * 0.4f}, {head * 0.36f, 0.02f * s, head * 0.62f}, {0.4f, 0.04f, 0.05f});
  figure_shape(jaw, MeshKind::box, {0, head * 0.07f, head * 0.72f}, {head * 0.4f, head * 0.06f, 0.02f * s}, bone_white);

  // Front legs under the chest: shoulder, upper leg back a little, the
  // lower leg straight down to the paw.
  const float shoulder_y = hip_y;  // the chest sits 0.06 s above the hips, the shoulders 0.06 s below it
  const float upper_arm = 0.48f * hip_y;
  const float lower_arm = 0.44f * hip_y;
  const float arm_tilt = 12.0f;
  // The height left between the wrist and the ground, used as the height of the paw. With hip_y 1
  // the upper leg drops 0.48 * cos 12 = 0.47 and the lower 0.44, leaving about 0.09. The floor
  // keeps the paw visible on very short legs.
  const float hand_y = std::max(0.03f * s, shoulder_y - upper_arm * std::cos(glm::radians(arm_tilt)) - lower_arm);
  for (int side = 0; side < 2; ++side) {
    const bool right = side == 1;
    const std::string sfx = right ? "_R" : "_L";
    const float x = right ? 1.0f : -1.0f;
    GameObject& shoulder = figure_bone(chest, "Shoulder" + sfx, {x * in.shoulder_width * s * 0.5f, -0.06f * s, body * 0.38f});
    figure_shape(shoulder, MeshKind::sphere, {0, 0, 0}, glm::vec3(arm_t * 1.9f), fur);
    GameObject& upper = figure_bone(shoulder, "UpperArm" + sfx, {0, 0, 0}, figure_euler(arm_tilt, 0, 0));
    figure_shape(upper, MeshKind::box, {0, -upper_arm * 0.5f, 0}, {arm_t * 1.3f, upper_arm, arm_t * 1.5f}, fur);
    // Undoes the tilt of the upper leg so the lower one stands upright; hand_y counts its full
    // length for that reason.
    GameObject& lower = figure_bone(upper, "LowerArm" + sfx, {0, -upper_arm, 0}, figure_euler(-arm_tilt, 0, 0));
    figure_shape(lower, MeshKind::box, {0, -lower_arm * 0.5f, 0}, {arm_t, lower_arm, arm_t}, fur_dark);
    GameObject& hand = figure_bone(lower, "Hand" + sfx, {0, -lower_arm, 0});
    figure_shape(hand, MeshKind::box, {0, -hand_y * 0.5f, 0.03f * s}, {arm_t * 1.35f, hand_y, 0.12f * s}, in.shoes);
  }

  // Hind legs: the thigh forward and down, the shank back to the hock, the paw.
  const float thigh = 0.5f * hip_y;
  const float shank = 0.5f * hip_y;
  const float leg_tilt = 28.0f;
  // The same sum for the hind paw. With hip_y and s at 1, both halves lean 28 degrees and drop
  // 0.883 together, the joint lies 0.02 below the hips, and about 0.097 is left.
  const float foot_y =
      std::max(0.03f * s, hip_y - 0.02f * s - (thigh + shank) * std::cos(glm::radians(leg_tilt)));
  for (int side = 0; side < 2; ++side) {
    const bool right = side == 1;
    const std::string sfx = right ? "_R" : "_L";
    const float x = right ? 1.0f : -1.0f;
    // The angles add up down the leg: thigh -28, shank -28 + 56 = 28, paw 28 - 28 = 0. Thigh and
    // shank are equally long, so the forward and backward offsets cancel and the flat paw lands
    // under the hip joint.
    GameObject& up = figure_bone(hips, "UpperLeg" + sfx, {x * in.hip_width * s * 0.5f, -0.02f * s, 0}, figure_euler(-leg_tilt, 0, 0));
    figure_shape(up, MeshKind::box, {0, -thigh * 0.5f, 0}, {leg_t * 1.5f, thigh, leg_t * 2.0f}, fur);
    GameObject& low = figure_bone(up, "LowerLeg" + sfx, {0, -thigh, 0}, figure_euler(2.0f * leg_tilt, 0, 0));
    figure_shape(low, MeshKind::box, {0, -shank * 0.5f, 0}, {leg_t, shank, leg_t}, fur_dark);
    GameObject& foot = figure_bone(low, "Foot" + sfx, {0, -shank, 0}, figure_euler(-leg_tilt, 0, 0));
    figure_shape(foot, MeshKind::box, {0, -foot_y * 0.5f, 0.03f * s}, {leg_t * 1.4f, foot_y, 0.12f * s}, in.shoes);
  }
  return hips;
}

}  // namespace

// Returns the Hips bone, from which the whole skeleton hangs. Both body plans use the same bone
// names, so callers need not know which one was built.
GameObject& build_figure(GameObject& root, const FigureParams& in) {
  if (in.four_legged) return build_four_legged(root, in);
  const float s = in.scale;
  const float g = in.girth;
  // The shares 0.5, 0.42 and 0.08 add up to 1, so hip_y equals leg_length times scale. Changing
  // one share alone changes the figure's height.
  const float upper_leg = in.leg_length * 0.5f * s;
  const float lower_leg = in.leg_length * 0.42f * s;
  const float ankle = in.leg_length * 0.08f * s;
  const float leg_t = in.leg_thickness * s;
  const float hip_y = upper_leg + lower_leg + ankle;
  // Waist and chest split the torso 0.42 to 0.58, again adding up to its full length.
  const float waist = in.torso_length * 0.42f * s;
  const float chest_h = in.torso_length * 0.58f * s;
  const float shoulder_w = in.shoulder_width * s;
  const float hip_w = in.hip_width * s;
  const float head = in.head_size * s;
  const float depth = 0.22f * s * g;
  const glm::vec3 skin_dark = shade(in.skin, 0.8f);

  // Pelvis and legs.
  GameObject& hips = figure_bone(root, "Hips", {0.0f, hip_y, 0.0f});
  figure_shape(hips, MeshKind::box, {0, 0.02f * s, 0}, {hip_w + leg_t * 1.4f, 0.16f * s, depth * 0.95f}, in.trousers);

  // The hunch is spread along the back: half here, 0.35 at the chest, 0.4 at the neck, and -0.6 at
  // the head to lift the face. A hunch of 40 leans the spine 20 degrees, the chest 34, the neck 50
  // and the head 26.
  GameObject& spine = figure_bone(hips, "Spine", {0, 0.08f * s, 0}, figure_euler(in.hunch * 0.5f, 0, 0));
  // The belly swells with girth; fat kinds get a rounder one in front.
  figure_shape(spine, MeshKind::box, {0, waist * 0.5f, 0.01f * s}, {(hip_w + 0.16f * s) * std::max(1.0f, g * 0.9f), waist, depth},
        in.shirt);
  const glm::vec3 apron_colour{0.86f, 0.84f, 0.78f};
  // Above girth 1.3 a sphere bulges out in front of the waist box; with an apron it takes the
  // apron's colour, because it would otherwise push through the cloth as a patch of shirt.
  if (g > 1.3f) {
    figure_shape(spine, MeshKind::sphere, {0, waist * 0.45f, depth * 0.35f},
          {(hip_w + 0.18f * s) * g * 0.75f, waist * 1.25f, depth * 0.95f},
          in.apron ? apron_colour : shade(in.shirt, 0.95f));
  }

  GameObject& chest = figure_bone(spine, "Chest", {0, waist, 0}, figure_euler(in.hunch * 0.35f, 0, 0));
  figure_shape(chest, MeshKind::box, {0, chest_h * 0.5f, 0}, {shoulder_w + 0.04f * s, chest_h, depth * 1.05f}, in.shirt);
  if (in.apron) {
    const glm::vec3 apron = apron_colour;
    figure_shape(chest, MeshKind::box, {0, chest_h * 0.3f, depth * 0.55f}, {shoulder_w * 0.7f, chest_h * 0.7f, 0.02f * s}, apron);
    // The lower panel hangs on the spine and runs from -0.6 to 1.0 of the waist, so it covers the
    // lap and meets the chest panel while each half bends with its own bone.
    figure_shape(spine, MeshKind::box, {0, waist * 0.2f, depth * 0.55f}, {shoulder_w * 0.72f, waist * 1.6f, 0.02f * s}, apron);
    // Blood on the apron.
    const float belly_front = g > 1.3f ? depth * 0.8f : depth * 0.57f;
    // The stain needs the depth chosen just above: at 0.57 it lies on the flat cloth, but a belly
    // sphere reaches about 0.82 of the depth and would swallow it.
    figure_shape(spine, MeshKind::box, {0.05f * s, waist * 0.3f, belly_front}, {shoulder_w * 0.3f, waist * 0.5f, 0.03f * s},
          {0.55f, 0.06f, 0.05f});
  }
  if (in.ribs) {
    // Ribs showing through the skin.
    for (int i = 0; i < 3; ++i) {
      figure_shape(chest, MeshKind::box, {0, chest_h * (0.3f + 0.18f * i), depth * 0.52f}, {shoulder_w * 0.8f, 0.03f * s, 0.03f * s},
            {0.86f, 0.8f, 0.7f});
    }
  }

  if (in.vest) {
    // A plate carrier over the shirt, three pouches across its front.
    figure_shape(chest, MeshKind::box, {0, chest_h * 0.45f, 0}, {shoulder_w * 0.9f, chest_h * 0.82f, depth * 1.3f}, in.kit);
    for (int i = -1; i <= 1; ++i) {
      // The vest's front is at 0.65 of the depth, so pouches centred at 0.68 stand out from it.
      // They are 0.2 shoulder widths wide at a spacing of 0.25, leaving a gap of 0.05 between
      // them.
      figure_shape(chest, MeshKind::box, {i * shoulder_w * 0.25f, chest_h * 0.22f, depth * 0.68f},
                   {shoulder_w * 0.2f, chest_h * 0.26f, 0.07f * s}, shade(in.kit, 0.75f));
    }
  }

  GameObject& neck = figure_bone(chest, "Neck", {0, chest_h, 0.02f * s}, figure_euler(in.hunch * 0.4f, 0, 0));
  figure_shape(neck, MeshKind::cylinder, {0, 0.05f * s, 0}, {head * 0.45f, 0.1f * s, head * 0.45f}, skin_dark);
  if (in.throat_sacs) {
    // A swollen goitre of bile hanging under the jaw over the collar, two
    // more at the sides of the neck, boils on the shoulders; their tips glow.
    figure_shape(neck, MeshKind::sphere, {0, -0.02f * s, head * 0.48f}, {head * 1.05f, head * 0.85f, head * 0.8f}, in.sacs);
    figure_shape(chest, MeshKind::sphere, {0, chest_h * 0.78f, depth * 0.55f}, {shoulder_w * 0.55f, chest_h * 0.32f, depth * 0.5f},
                 shade(in.sacs, 0.85f));
    for (float side : {-1.0f, 1.0f}) {
      figure_shape(neck, MeshKind::sphere, {side * head * 0.42f, 0.04f * s, head * 0.18f}, glm::vec3(head * 0.62f),
                   shade(in.sacs, 0.92f));
      figure_shape(chest, MeshKind::sphere, {side * shoulder_w * 0.36f, chest_h * 0.98f, depth * 0.15f},
                   glm::vec3(head * 0.58f), shade(in.sacs, 0.8f));
      // A factor of 1.25 lightens the colour for the glowing tips, while the sacs behind them use
      // 1 or less. The {1, 0, 0, 0} is no turn at all, w first, written only to reach the emissive
      // argument.
      figure_shape(neck, MeshKind::sphere, {side * head * 0.2f, 0.0f, head * 0.86f}, glm::vec3(head * 0.18f),
                   shade(in.sacs, 1.25f), {1, 0, 0, 0}, true);
    }
    figure_shape(chest, MeshKind::sphere, {0, chest_h * 0.72f, depth * 0.82f}, glm::vec3(head * 0.2f), shade(in.sacs, 1.25f),
                 {1, 0, 0, 0}, true);
  }

  GameObject& head_bone = figure_bone(neck, "Head", {0, 0.09f * s, 0}, figure_euler(-in.hunch * 0.6f, 0, 0));
  // The box is centred half a head above the joint, so the skull turns about its base. Its front
  // lies at head * 0.5 + 0.02 s, the plane on which the mouth and eyes are set.
  figure_shape(head_bone, MeshKind::box, {0, head * 0.5f, 0.02f * s}, {head * 0.9f, head, head}, in.skin);
  // Jaw hanging open, eyes that glow, a dark mouth.
  figure_shape(head_bone, MeshKind::box, {0, head * 0.02f, head * 0.12f}, {head * 0.72f, head * 0.22f, head * 0.75f}, skin_dark);
  figure_shape(head_bone, MeshKind::box, {0, head * 0.16f, head * 0.5f + 0.02f * s}, {head * 0.44f, head * 0.12f, 0.02f * s},
        {0.12f, 0.03f, 0.03f});
  for (float side : {-1.0f, 1.0f}) {
    // Centred on the front plane and 0.03 s thick, each eye stands out by half of that, clear of
    // the skull.
    figure_shape(head_bone, MeshKind::box, {side * head * 0.2f, head * 0.58f, head * 0.5f + 0.02f * s},
          {head * 0.18f, head * 0.12f, 0.03f * s}, in.eyes, {1, 0, 0, 0}, true);
  }
  if (in.open_mouth) {
    // The screaming mouth, wide open.
    figure_shape(head_bone, MeshKind::box, {0, head * 0.22f, head * 0.5f + 0.025f * s}, {head * 0.36f, head * 0.26f, 0.02f * s},
          {0.25f, 0.02f, 0.04f});
  }
  if (in.helmet) {
    // A round-topped helmet with a brim, low over the eyes, and its strap.
    figure_shape(head_bone, MeshKind::sphere, {0, head * 0.86f, 0.0f}, {head * 1.12f, head * 0.62f, head * 1.16f}, in.kit);
    figure_shape(head_bone, MeshKind::box, {0, head * 0.76f, 0.01f * s}, {head * 1.2f, head * 0.07f, head * 1.24f},
                 shade(in.kit, 0.8f));
    for (float side : {-1.0f, 1.0f}) {
      figure_shape(head_bone, MeshKind::box, {side * head * 0.46f, head * 0.38f, 0.02f * s}, {0.015f * s, head * 0.7f, 0.02f * s},
                   {0.12f, 0.1f, 0.08f});
    }
  }
  if (in.ears) {
    // Tall pointed ears, pink inside: the bat's outline.
    for (float side : {-1.0f, 1.0f}) {
      const glm::quat tilt = figure_euler(-8.0f, 0, -side * 18.0f);
      figure_shape(head_bone, MeshKind::box, {side * head * 0.36f, head * 1.12f, -head * 0.05f},
                   {head * 0.3f, head * 0.85f, head * 0.07f}, skin_dark, tilt);
      // The pink panel's front ends 0.02 head lengths ahead of the ear's, so it shows from the
      // front but not from behind. It shares the ear's tilt to stay within the outline.
      figure_shape(head_bone, MeshKind::box, {side * head * 0.37f, head * 1.08f, -head * 0.01f},
                   {head * 0.16f, head * 0.6f, head * 0.03f}, {0.62f, 0.32f, 0.36f}, tilt);
    }
  }

  // Arms: "_L" at -X. They hang from the shoulder joint; the rest pose may
  // already reach forward, outstretched.
  const float upper_arm = in.arm_length * 0.5f * s;
  const float lower_arm = in.arm_length * 0.42f * s;
  for (int side = 0; side < 2; ++side) {
    const bool right = side == 1;
    const std::string sfx = right ? "_R" : "_L";
    const float x = right ? 1.0f : -1.0f;
    // Only the right arm is scaled, in thickness and in length. Each joint below must be offset by
    // the same k, or the forearm and hand would come away from the longer limb.
    const float k = right ? in.right_arm_scale : 1.0f;
    const float arm_t = in.arm_thickness * s * k;
    GameObject& shoulder = figure_bone(chest, "Shoulder" + sfx, {x * shoulder_w * 0.5f, chest_h * 0.88f, 0},
                                     figure_euler(-in.arm_reach * 0.3f, 0, x * 4.0f));
    figure_shape(shoulder, MeshKind::sphere, {x * 0.02f * s, 0, 0}, glm::vec3(arm_t * 1.5f), in.shirt);
    // The shoulder takes 0.3 of the reach and this bone 0.7, so a reach of 90 gives 27 and 63
    // degrees. The turns about Z, 4 and 6 degrees times x, splay both arms away from the body.
    GameObject& upper = figure_bone(shoulder, "UpperArm" + sfx, {x * 0.03f * s, -0.02f * s, 0},
                                  figure_euler(-in.arm_reach * 0.7f, 0, x * 6.0f));
    figure_shape(upper, MeshKind::box, {0, -upper_arm * k * 0.5f, 0}, {arm_t * 1.15f, upper_arm * k, arm_t * 1.15f}, in.shirt);
    // The elbow bends 10 degrees forward whatever the reach; the rifle's pitch counts on this
    // number.
    GameObject& lower = figure_bone(upper, "LowerArm" + sfx, {0, -upper_arm * k, 0}, figure_euler(-10.0f, 0, 0));
    figure_shape(lower, MeshKind::box, {0, -lower_arm * k * 0.5f, 0}, {arm_t, lower_arm * k, arm_t}, in.skin);
    GameObject& hand = figure_bone(lower, "Hand" + sfx, {0, -lower_arm * k, 0});
    figure_shape(hand, MeshKind::box, {0, -0.05f * s * k, 0.01f * s}, {arm_t * 1.1f, 0.1f * s * k, arm_t * 0.9f}, skin_dark);
    // A right arm scaled to 1.2 or less counts as ordinary and gets no claws.
    if (right && k > 1.2f) {
      // Claws of the mutated hand.
      for (int c = -1; c <= 1; ++c) {
        figure_shape(hand, MeshKind::box, {c * arm_t * 0.35f, -0.14f * s * k, 0.03f * s}, {0.025f * s, 0.09f * s * k, 0.025f * s},
              {0.92f, 0.88f, 0.75f});
      }
    }
    if (in.wings) {
      // A membrane from the upper arm out and down, dark and thin.
      glm::vec3 membrane{0.3f, 0.12f, 0.18f};
      const float w = in.wing_size;
      // The membranes are shapes on the arm bones, one for each half of the arm, so the wing folds
      // and beats with the arm's own animation. x mirrors the offset and the tilt for the other
      // side.
      figure_shape(upper, MeshKind::box, {x * upper_arm * 0.9f * w, -upper_arm * 0.55f, -0.05f * s},
            {upper_arm * 1.7f * w, upper_arm * 1.2f * w, 0.02f * s}, membrane, figure_euler(0, 0, x * 20.0f));
      figure_shape(lower, MeshKind::box, {x * lower_arm * 0.8f * w, -lower_arm * 0.7f * w, -0.05f * s},
            {lower_arm * 1.4f * w, lower_arm * 1.1f * w, 0.02f * s}, shade(membrane, 1.2f), figure_euler(0, 0, x * 35.0f));
    }
    if (right && in.rifle) {
      // The rifle sits in the hand level at rest: its bone turns back
      // whatever pitch the chest's hunch and the arm's reach gave the hand.
      const float hand_pitch = in.hunch * 0.85f - in.arm_reach - 10.0f;
      // Sums the turns from spine to elbow: with hunch 20 and reach 80 the hand pitches 17 - 80 -
      // 10 = -73, and the bone turns back by 73. Any change to the hunch shares, the reach shares
      // or the elbow angle has to be repeated in that sum.
      GameObject& rifle = figure_bone(hand, "Rifle", {0, -0.05f * s * k, 0.02f * s}, figure_euler(-hand_pitch, 0, 0));
      const glm::vec3 metal{0.16f, 0.16f, 0.18f};
      const float gun = 1.3f * s;  // a rifle reads at phone size a little larger than life
      figure_shape(rifle, MeshKind::box, {0, 0.03f * gun, 0.1f * gun}, {0.055f * gun, 0.09f * gun, 0.42f * gun}, metal);
      figure_shape(rifle, MeshKind::box, {0, 0.04f * gun, 0.48f * gun}, {0.028f * gun, 0.028f * gun, 0.36f * gun}, metal);
      figure_shape(rifle, MeshKind::box, {0, -0.06f * gun, 0.16f * gun}, {0.04f * gun, 0.14f * gun, 0.06f * gun}, metal,
                   figure_euler(15.0f, 0, 0));
      figure_shape(rifle, MeshKind::box, {0, 0.0f, -0.2f * gun}, {0.05f * gun, 0.1f * gun, 0.22f * gun}, {0.3f, 0.22f, 0.14f});
      figure_shape(rifle, MeshKind::box, {0, 0.1f * gun, 0.08f * gun}, {0.03f * gun, 0.04f * gun, 0.1f * gun}, metal);
      // A bone without a shape that marks a point: the barrel ends at 0.66 gun lengths, and this
      // lies 0.02 beyond it at the barrel's height.
      figure_bone(rifle, "Rifle_Muzzle", {0, 0.04f * gun, 0.68f * gun});
    }
  }

  // Legs.
  for (int side = 0; side < 2; ++side) {
    const bool right = side == 1;
    const std::string sfx = right ? "_R" : "_L";
    const float x = right ? 1.0f : -1.0f;
    GameObject& up = figure_bone(hips, "UpperLeg" + sfx, {x * hip_w * 0.5f, -0.03f * s, 0});
    figure_shape(up, MeshKind::box, {0, -upper_leg * 0.5f, 0}, {leg_t * 1.15f, upper_leg, leg_t * 1.2f}, in.trousers);
    GameObject& low = figure_bone(up, "LowerLeg" + sfx, {0, -upper_leg, 0});
    figure_shape(low, MeshKind::box, {0, -lower_leg * 0.5f, 0}, {leg_t, lower_leg, leg_t}, shade(in.trousers, 0.9f));
    GameObject& foot = figure_bone(low, "Foot" + sfx, {0, -lower_leg, 0});
    // The box reaches 0.07 s behind the ankle and 0.17 s ahead of it, which gives the foot its toe
    // and shows which way the figure faces.
    figure_shape(foot, MeshKind::box, {0, -ankle * 0.5f, 0.05f * s}, {leg_t * 1.05f, ankle, 0.24f * s}, in.shoes);
  }
  return hips;
}

void Figure::awake() {
  // Without this guard a second call would add another skeleton with the same bone names under the
  // object.
  if (built_) return;
  built_ = true;
  build_figure(object(), params);
  // Clip positions are authored for a man-sized figure; bigger kinds move
  // their hips further when they fall.
  if (auto* animator = object().get_component<Animator>()) {
    // Leg length 0.88 at scale 1 gives 1, so clips play as authored; the same figure at scale 2
    // moves its hips twice as far. A figure without an Animator is still built and simply keeps
    // its rest pose.
    animator->set_motion_scale(params.scale * params.leg_length / 0.88f);
  }
}

}  // namespace engine
