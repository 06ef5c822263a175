/*
 * Builds a first-person gun as a tree of named bones with boxes and cylinders hung on them, and
 * wraps the result in a component. The component takes its kind, arms and tint from JSON and
 * builds once at awake, so fields changed later leave the model as it is. Each kind gets the same
 * bones and differs only in shapes, tuned offsets and colours, which lets clips address a bone by
 * name whatever the gun. The tint is painted last and relies on the order in which the body's
 * shapes were added.
 */
#include "combat/gun_figure.h"

#include <cmath>

#include "engine/figure.h"
#include "engine/log.h"
#include "engine/render_components.h"
#include "engine/resources.h"

namespace combat {

// A new kind needs a case here as well as an entry in the list of gun_kind_from_name. Without the
// case it would report itself as "rifle" through the last return, and a search by its own name
// would fail.
std::string_view gun_kind_name(GunKind kind) {
  switch (kind) {
    case GunKind::rifle: return "rifle";
    case GunKind::shotgun: return "shotgun";
    case GunKind::hmg: return "hmg";
    case GunKind::machine_gun: return "machine_gun";
  }
  return "rifle";
}

// Inverts gun_kind_name by comparing against the name of each kind in turn, so the spellings live
// in one place. The match is exact: "Shotgun" or an empty string finds nothing.
bool gun_kind_from_name(std::string_view name, GunKind& out) {
  for (GunKind k : {GunKind::rifle, GunKind::shotgun, GunKind::hmg, GunKind::machine_gun}) {
    if (gun_kind_name(k) == name) {
      out = k;
      return true;
    }
  }
  return false;
}

// The list is made on the first call and shared from then on, so the reference stays good. It is
// kept by hand: a bone added or renamed in build_gun has to be changed here too.
const std::vector<std::string>& gun_bone_names() {
  static const std::vector<std::string> names = {"Gun",  "Body",    "Barrel", "Magazine", "Stock",  "Sight", "Pump",
                                                 "Barrels", "Muzzle", "Arm_L", "Hand_L",  "Arm_R", "Hand_R"};
  return names;
}

// Makes the part bones first, hangs the kind's shapes on them, then adds the muzzle and the arms,
// whose places depend on the kind. Parts a kind doesn't use, such as the pump on a rifle, remain
// as bones without shapes. The returned object is the "Gun" bone, not the root passed in.
engine::GameObject& build_gun(engine::GameObject& root, GunKind kind, bool arms) {
  const glm::vec3 steel{0.2f, 0.21f, 0.23f};
  const glm::vec3 dark{0.1f, 0.1f, 0.11f};
  const glm::vec3 light_steel{0.45f, 0.47f, 0.5f};
  const glm::vec3 wood{0.5f, 0.3f, 0.15f};
  const glm::vec3 olive{0.33f, 0.36f, 0.22f};
  const glm::vec3 sleeve{0.26f, 0.3f, 0.22f};
  const glm::vec3 glove{0.15f, 0.13f, 0.11f};
  const glm::quat along_z = engine::figure_euler(90, 0, 0);  // a cylinder's Y axis turned onto +Z

  engine::GameObject& gun = engine::figure_bone(root, "Gun", {0, 0, 0});
  engine::GameObject& body = engine::figure_bone(gun, "Body", {0, 0, 0});
  engine::GameObject& barrel = engine::figure_bone(gun, "Barrel", {0, 0.03f, 0.2f});
  engine::GameObject& magazine = engine::figure_bone(gun, "Magazine", {0, -0.05f, 0.08f});
  engine::GameObject& stock = engine::figure_bone(gun, "Stock", {0, 0, -0.12f});
  engine::GameObject& sight = engine::figure_bone(gun, "Sight", {0, 0.07f, 0.04f});
  engine::GameObject& pump = engine::figure_bone(gun, "Pump", {0, -0.01f, 0.3f});
  engine::GameObject& barrels = engine::figure_bone(gun, "Barrels", {0, 0.0f, 0.16f});
  // Distance from the gun bone to the barrel's end, set by hand in each case. For the rifle:
  // barrel bone 0.2, plus cylinder centre 0.25, plus half its length 0.15, gives 0.6. Lengthening
  // a barrel shape doesn't move this, so both must change together.
  float muzzle_z = 0.6f;

  switch (kind) {
    case GunKind::rifle: {
      engine::figure_shape(body, engine::MeshKind::box, {0, 0.02f, 0.05f}, {0.07f, 0.09f, 0.34f}, steel);
      engine::figure_shape(body, engine::MeshKind::box, {0, 0.02f, 0.3f}, {0.075f, 0.07f, 0.2f}, olive);  // hand guard
      engine::figure_shape(body, engine::MeshKind::box, {0, -0.06f, -0.02f}, {0.045f, 0.1f, 0.05f}, dark, engine::figure_euler(-15, 0, 0));  // grip
      engine::figure_shape(barrel, engine::MeshKind::cylinder, {0, 0, 0.25f}, {0.025f, 0.3f, 0.025f}, dark, along_z);
      engine::figure_shape(magazine, engine::MeshKind::box, {0, -0.06f, 0}, {0.045f, 0.14f, 0.07f}, dark, engine::figure_euler(12, 0, 0));
      engine::figure_shape(stock, engine::MeshKind::box, {0, 0.0f, -0.08f}, {0.055f, 0.09f, 0.2f}, olive);
      engine::figure_shape(sight, engine::MeshKind::box, {0, 0.0f, 0}, {0.035f, 0.04f, 0.1f}, dark);
      muzzle_z = 0.6f;
      break;
    }
    case GunKind::shotgun: {
      engine::figure_shape(body, engine::MeshKind::box, {0, 0.02f, 0.02f}, {0.07f, 0.085f, 0.26f}, steel);
      engine::figure_shape(body, engine::MeshKind::box, {0, -0.06f, -0.04f}, {0.045f, 0.1f, 0.05f}, wood, engine::figure_euler(-15, 0, 0));
      engine::figure_shape(barrel, engine::MeshKind::cylinder, {0, 0.0f, 0.22f}, {0.045f, 0.5f, 0.045f}, dark, along_z);
      // Hangs on the barrel bone, so a clip that moves "Magazine" carries the loose shell below
      // and leaves the tube in place.
      engine::figure_shape(barrel, engine::MeshKind::cylinder, {0, -0.045f, 0.16f}, {0.035f, 0.38f, 0.035f}, steel, along_z);  // tube magazine
      engine::figure_shape(pump, engine::MeshKind::box, {0, -0.025f, 0}, {0.075f, 0.06f, 0.16f}, wood);
      engine::figure_shape(stock, engine::MeshKind::box, {0, -0.02f, -0.12f}, {0.06f, 0.1f, 0.26f}, wood, engine::figure_euler(6, 0, 0));
      engine::figure_shape(sight, engine::MeshKind::box, {0, -0.02f, 0.4f}, {0.015f, 0.02f, 0.02f}, light_steel);
      engine::figure_shape(magazine, engine::MeshKind::box, {0, 0.02f, -0.02f}, {0.05f, 0.03f, 0.06f}, {0.7f, 0.1f, 0.08f});  // a red shell
      muzzle_z = 0.68f;
      break;
    }
    case GunKind::hmg: {
      engine::figure_shape(body, engine::MeshKind::box, {0, 0.03f, 0.05f}, {0.11f, 0.13f, 0.4f}, olive);
      engine::figure_shape(body, engine::MeshKind::box, {0, -0.07f, -0.04f}, {0.05f, 0.11f, 0.06f}, dark, engine::figure_euler(-12, 0, 0));
      engine::figure_shape(body, engine::MeshKind::box, {0, 0.12f, 0.05f}, {0.03f, 0.05f, 0.18f}, dark);  // carry handle
      engine::figure_shape(barrel, engine::MeshKind::cylinder, {0, 0, 0.22f}, {0.075f, 0.38f, 0.075f}, light_steel, along_z);  // cooling shroud
      engine::figure_shape(barrel, engine::MeshKind::cylinder, {0, 0, 0.5f}, {0.032f, 0.3f, 0.032f}, dark, along_z);
      engine::figure_shape(magazine, engine::MeshKind::box, {-0.09f, -0.05f, 0}, {0.1f, 0.12f, 0.12f}, {0.32f, 0.34f, 0.2f});  // ammo box
      engine::figure_shape(magazine, engine::MeshKind::box, {-0.04f, 0.0f, 0}, {0.04f, 0.02f, 0.06f}, {0.72f, 0.58f, 0.2f});  // belt
      engine::figure_shape(stock, engine::MeshKind::box, {0, 0.0f, -0.06f}, {0.08f, 0.11f, 0.18f}, dark);
      engine::figure_shape(sight, engine::MeshKind::box, {0, 0.03f, 0}, {0.03f, 0.05f, 0.06f}, dark);
      muzzle_z = 0.88f;
      break;
    }
    case GunKind::machine_gun: {
      // The minigun: a motor housing, a carry grip on top, six barrels that spin.
      engine::figure_shape(body, engine::MeshKind::box, {0, 0.0f, 0.02f}, {0.16f, 0.16f, 0.26f}, steel);
      engine::figure_shape(body, engine::MeshKind::box, {0, 0.12f, 0.02f}, {0.04f, 0.06f, 0.18f}, dark);
      engine::figure_shape(body, engine::MeshKind::box, {0, -0.1f, -0.06f}, {0.05f, 0.11f, 0.06f}, dark, engine::figure_euler(-12, 0, 0));
      // Six barrels 60 degrees apart on a circle of radius 0.045 about the bone's own Z axis, so
      // turning the bone spins them in place: i = 1 lands at about (0.023, 0.039). The single
      // light barrel breaks the symmetry, without which a turn of 60 degrees would look like no
      // turn at all.
      for (int i = 0; i < 6; ++i) {
        float a = glm::radians(60.0f * static_cast<float>(i));
        engine::figure_shape(barrels, engine::MeshKind::cylinder, {0.045f * std::cos(a), 0.045f * std::sin(a), 0.2f}, {0.026f, 0.42f, 0.026f},
              i == 0 ? light_steel : dark, along_z);
      }
      engine::figure_shape(barrels, engine::MeshKind::cylinder, {0, 0, 0.08f}, {0.13f, 0.03f, 0.13f}, light_steel, along_z);  // clamp rings
      engine::figure_shape(barrels, engine::MeshKind::cylinder, {0, 0, 0.36f}, {0.12f, 0.025f, 0.12f}, light_steel, along_z);
      engine::figure_shape(magazine, engine::MeshKind::box, {0.12f, -0.04f, -0.05f}, {0.08f, 0.14f, 0.16f}, olive);
      engine::figure_shape(stock, engine::MeshKind::box, {0, 0, -0.02f}, {0.12f, 0.12f, 0.05f}, dark);
      engine::figure_shape(sight, engine::MeshKind::box, {0, 0.05f, 0}, {0.02f, 0.03f, 0.04f}, dark);
      muzzle_z = 0.6f;
      break;
    }
  }
  engine::figure_bone(gun, "Muzzle", {0, 0.03f, muzzle_z});

  // The player's arms come in from below the camera: right hand on the grip,
  // left hand under the barrel.
  engine::GameObject& arm_r = engine::figure_bone(gun, "Arm_R", {0.04f, -0.08f, -0.02f}, engine::figure_euler(-20, -10, 0));
  // The hands are children of the gun, not of the arms, so a clip that moves an arm has to move
  // its hand as well.
  engine::GameObject& hand_r = engine::figure_bone(gun, "Hand_R", {0.0f, -0.05f, -0.02f});
  // The minigun's barrels start at z 0.15 (0.16 + 0.2 - 0.21). A hand 0.1 deep centred at 0.1 ends
  // just there, on the housing and clear of the spinning group. On the others 0.3 reaches the hand
  // guard or the pump.
  const float fore = kind == GunKind::machine_gun ? 0.1f : 0.3f;
  engine::GameObject& arm_l = engine::figure_bone(gun, "Arm_L", {-0.06f, -0.06f, fore}, engine::figure_euler(-25, 30, 0));
  engine::GameObject& hand_l = engine::figure_bone(gun, "Hand_L", {-0.02f, -0.04f, fore});
  if (arms) {
    engine::figure_shape(arm_r, engine::MeshKind::box, {0.02f, -0.06f, -0.2f}, {0.085f, 0.09f, 0.42f}, sleeve);
    engine::figure_shape(hand_r, engine::MeshKind::box, {0, 0, 0}, {0.07f, 0.075f, 0.09f}, glove);
    engine::figure_shape(arm_l, engine::MeshKind::box, {-0.02f, -0.04f, -0.22f}, {0.085f, 0.09f, 0.46f}, sleeve);
    engine::figure_shape(hand_l, engine::MeshKind::box, {0, 0, 0}, {0.08f, 0.07f, 0.1f}, glove);
  }
  return gun;
}

// A field that is missing, or a kind or arms value of the wrong type, keeps what the member
// already holds. The tint stays unset unless its key is present, and its alpha is dropped.
void GunFigure::load_fields(const engine::Json& j) {
  if (j.contains("kind") && j["kind"].is_string()) {
    std::string name = j["kind"].get<std::string>();
    if (!gun_kind_from_name(name, kind)) engine::log::error("gun kind '{}' is unknown; building a rifle", name);
  }
  if (j.contains("arms") && j["arms"].is_boolean()) arms = j["arms"].get<bool>();
  if (j.contains("tint")) tint = glm::vec3(engine::color_from_json(j["tint"], glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)));
}

void GunFigure::awake() {
  // A second awake would otherwise hang another whole gun under the same object.
  if (built_) return;
  built_ = true;
  build_gun(object(), kind, arms);
  if (!tint) return;
  // The receiver (the body's first shape) and the stock take the weapon's own finish; barrels,
  // grips and sights stay dark steel.
  for (const char* bone : {"Body", "Stock"}) {
    engine::GameObject* b = object().find_descendant(bone);
    if (!b) continue;
    for (engine::GameObject* part : b->children()) {
      if (auto* mr = part->get_component<engine::MeshRenderer>()) {
        mr->color = glm::vec4(*tint, 1.0f);
        // Only "Body" starts with 'B': there the loop stops after the first renderer, the
        // receiver, while the stock has all its shapes painted. A shape added ahead of the
        // receiver in build_gun would take the tint instead.
        if (bone[0] == 'B') break;
      }
    }
  }
}

void register_gun_figure_component() { engine::ComponentRegistry::instance().add<GunFigure>("GunFigure"); }

}  // namespace combat
