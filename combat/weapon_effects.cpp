/*
 * Shows gunfire and hits with objects that are made up front and then reused or destroyed whole.
 * The gun's effects sit in fixed pools filled by awake(); each shot takes the next slot in turn,
 * and the effects' update() methods move and hide what is showing. Camera_Look_Set stands apart
 * and writes one post-processing profile to the cameras. Hit effects are set up from JSON:
 * load_fields has to run before awake(), which fixes the particle count, then on_enable() throws
 * the burst and update() ages it. Effect_Fade ends an effect by destroying its object.
 */
#include "combat/weapon_effects.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>
#include <glm/gtc/constants.hpp>

#include "combat/weapon_script.h"
#include "core/service.h"
#include "core/sound_manager.h"
#include "engine/fields.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/render_components.h"
#include "engine/world.h"
#include "save/user_save_data_script.h"

namespace combat {

namespace {
engine::GameObject& Glow_Box(engine::World& world, const char* name, glm::vec4 color, glm::vec3 scale,
                             engine::MeshKind kind = engine::MeshKind::box) {
  engine::GameObject& o = world.create(name);
  auto& mesh = o.add_component<engine::MeshRenderer>();
  mesh.kind = kind;
  mesh.color = color;
  mesh.emissive = true;
  o.transform().scale = scale;
  o.set_active(false);
  return o;
}
}  // namespace

// Creates what a shot needs and parents it to this object, so Tracer(), Shell_Drop() and
// Muzzle_Flash() only move and show it. Until this has run the slots are null and those calls draw
// nothing.
void Weapon_Effects::awake() {
  engine::World& w = world();
  for (auto& t : tracers_) {
    const float width = SHOT_LASER_EFFECT_Script::kWidth;
    engine::GameObject& o = Glow_Box(w, "Shot_Tracer", {1.0f, 0.86f, 0.45f, 0.9f}, {width, width, 1.0f});
    o.set_parent(&object());
    auto& laser = o.add_component<SHOT_LASER_EFFECT_Script>();
    laser.Speed = kTracer_Speed;
    t = engine::Ref<engine::Component>(&laser);
  }
  for (auto& s : shells_) {
    engine::GameObject& o = w.create("Shell");
    auto& mesh = o.add_component<engine::MeshRenderer>();
    mesh.kind = engine::MeshKind::cylinder;
    mesh.color = {0.85f, 0.66f, 0.25f, 1.0f};
    o.transform().scale = {0.008f, 0.022f, 0.008f};
    o.set_active(false);
    o.set_parent(&object());
    s.object = &o;
  }
  engine::GameObject& flash = Glow_Box(w, "Muzzle_Flash", {1.0f, 0.8f, 0.3f, 0.95f}, {0.12f, 0.12f, 0.2f},
                                       engine::MeshKind::sphere);
  flash.set_parent(&object());
  flash_ = &flash;
}

int Weapon_Effects::Tracers_Flying() const {
  int n = 0;
  for (const auto& t : tracers_) n += (t && t->object().active_self()) ? 1 : 0;
  return n;
}

// The pooled objects are children of the rig, so they are placed in the rig's space.
void Weapon_Effects::Tracer(const glm::vec3& from, const glm::vec3& to, engine::GameObject* muzzle) {
  // The pool is a ring of 12: the thirteenth ray takes slot 0 again, whether or not its tracer has
  // arrived.
  engine::Ref<engine::Component>& t = tracers_[static_cast<size_t>(next_tracer_)];
  next_tracer_ = (next_tracer_ + 1) % kTracers;
  if (auto* laser = static_cast<SHOT_LASER_EFFECT_Script*>(t.get())) laser->Laser_Shot_Init(from, to, muzzle);
}

// --- SHOT_LASER_EFFECT_Script ------------------------------------------------------------------

void SHOT_LASER_EFFECT_Script::Laser_Shot_Init(const glm::vec3& from, const glm::vec3& to, engine::GameObject* muzzle) {
  Start_Transform = muzzle;
  LineRenderer_Pos = {from, to};
  // Under a centimetre there is no line to draw. The slot is switched off because it may still be
  // showing the shot it was last used for.
  if (Length() < 0.01f) {
    Operation_Check = false;
    object().set_active(false);
    return;
  }
  First_Setting_Check = true;
  Operation_Check = true;
  object().set_active(true);
  Draw();
}

void SHOT_LASER_EFFECT_Script::update() {
  if (!Operation_Check) return;
  const float dt = world().time().delta_time();
  if (First_Setting_Check) {
    // The gun may have moved since the shot: the line starts at the muzzle as it is now.
    First_Setting_Check = false;
    // When the reference yields no muzzle, the line keeps the `from` it was given. This first
    // update only re-anchors the line; it starts to shrink on the next one.
    if (engine::GameObject* m = Start_Transform.get()) LineRenderer_Pos[0] = m->world_position();
  } else {
    // The near end moves Speed * dt along the line: at 100 m/s a 0.016 s frame gives 1.6 m, or
    // 0.16 of a 10 m line. A step that reaches the end copies the end point exactly, which the
    // equality test below relies on.
    const glm::vec3 d = LineRenderer_Pos[1] - LineRenderer_Pos[0];
    const float left = glm::length(d);
    const float step = Speed * dt;
    LineRenderer_Pos[0] = step >= left ? LineRenderer_Pos[1] : LineRenderer_Pos[0] + d * (step / left);
  }
  if (LineRenderer_Pos[0] == LineRenderer_Pos[1]) {
    Operation_Check = false;
    object().set_active(false);
    return;
  }
  Draw();
}

// The glowing box spans the two points.
void SHOT_LASER_EFFECT_Script::Draw() {
  const glm::vec3 d = LineRenderer_Pos[1] - LineRenderer_Pos[0];
  const float length = glm::length(d);
  if (length < 1e-4f) return;
  object().set_world_position(LineRenderer_Pos[0] + d * 0.5f);
  // quatLookAt turns local -Z to the direction it is given, so the negated direction lays +Z, the
  // axis stretched by `length`, along the line.
  object().set_world_rotation(glm::quatLookAt(-d / length, glm::vec3(0, 1, 0)));
  object().transform().scale = {kWidth, kWidth, length};
}

// One flash object serves every shot. Firing again while it glows moves it and restarts the count
// at 3 instead of adding to it; update() counts it down.
void Weapon_Effects::Muzzle_Flash(WEAPON_Script& weapon) {
  if (!flash_) return;
  flash_->set_active(true);
  flash_->set_world_position(weapon.Muzzle_Position());
  flash_->set_world_rotation(weapon.object().world_rotation());
  flash_frames_ = kFlash_Frames;
}

// At one shell every 0.05 s the ring of 10 comes round after 0.5 s, before a shell's 0.8 s life is
// over, so one still in the air is taken back and thrown anew.
void Weapon_Effects::Shell_Drop(WEAPON_Script& weapon) {
  Shell_Slot& s = shells_[static_cast<size_t>(next_shell_)];
  next_shell_ = (next_shell_ + 1) % kShells;
  if (!s.object) return;
  const engine::GameObject& gun = weapon.object();
  s.object->set_active(true);
  // Out of the ejection port ahead of the grip, away to the right and forward, clear of the lens.
  s.object->set_world_position(gun.world_position() + gun.world_rotation() * glm::vec3(0.05f, 0.05f, 0.3f));
  s.velocity = gun.world_rotation() * glm::vec3(1.4f, 0.9f, 0.5f);
  s.life = kShell_Life;
  // A tinkle now and then, not one per round of a minigun.
  if (++shells_since_sound_ >= 4 && core::has_world()) {
    // Reset only when the sound plays, so every fourth shell is heard. Without a core world the
    // count keeps growing, and the first shell after one exists sounds.
    shells_since_sound_ = 0;
    core::SoundManager::i().Sound_SE_Play("Sound_Shell_Drop");
  }
}

void Weapon_Effects::update() {
  float dt = world().time().delta_time();
  // A stopped clock also holds the flash, whose frames are counted only while time runs.
  if (dt <= 0.0f) return;
  for (auto& s : shells_) {
    if (!s.object || !s.object->active_self()) continue;
    s.life -= dt;
    if (s.life <= 0.0f) {
      s.object->set_active(false);
      continue;
    }
    s.velocity.y -= 9.81f * dt;
    s.object->set_world_position(s.object->world_position() + s.velocity * dt);
    s.object->transform().rotation = s.object->transform().rotation * glm::angleAxis(dt * 20.0f, glm::vec3(1, 0, 0));
  }
  if (flash_frames_ > 0 && --flash_frames_ == 0 && flash_) flash_->set_active(false);
}

// --- Camera looks --------------------------------------------------------------------------------

namespace {
// A missing file is silent and a malformed one is logged; both give `built_in`. Exceptions are
// turned off in the parse call, so bad text comes back as a discarded value that has to be tested
// for.
engine::PostProfile Profile_Load(const char* path, const engine::PostProfile& built_in) {
  std::optional<std::string> text = engine::Resources::instance().load_text(path);
  if (!text) return built_in;
  engine::Json j = engine::Json::parse(*text, nullptr, false);
  if (j.is_discarded()) {
    engine::log::error("camera look '{}' is not JSON; the built-in look is used", path);
    return built_in;
  }
  return engine::PostProfile::from_json(j, built_in);
}
}  // namespace

void Camera_Look_Set(engine::World& world, CAMERA_LOOK look) {
  // Read once; the files do not change while the game runs.
  static const engine::PostProfile night =
      Profile_Load("6_Effect_Prefab/PostprocessingProfile_Nightvision", engine::PostProfile::night_vision());
  static const engine::PostProfile grey =
      Profile_Load("6_Effect_Prefab/PostprocessingProfile_Black_White", engine::PostProfile::black_white());
  // OFF leaves this default profile in place, and writing it to the cameras is what clears an
  // earlier look.
  engine::PostProfile profile;
  if (look == CAMERA_LOOK::NIGHT_VISION) profile = night;
  else if (look == CAMERA_LOOK::BLACK_WHITE) profile = grey;
  std::vector<engine::Camera*> cameras;
  // Only cameras present at this call get the profile; one created later needs another call.
  world.find_components<engine::Camera>(cameras, true);
  for (engine::Camera* c : cameras) c->post = profile;
}

// --- Hit effects --------------------------------------------------------------------------------

void Effect_Burst::load_fields(const engine::Json& f) {
  // The upper limit is the size of particles_, which awake() and on_enable() index up to Count. A
  // file asking for 40 gets 16.
  Count = std::clamp(static_cast<int>(engine::fields::number(f, "Count", float(Count))), 0, kMax_Particles);
  if (auto it = f.find("Mesh"); it != f.end() && it->is_string()) Mesh = it->get<std::string>();
  if (auto it = f.find("Color"); it != f.end()) Color = engine::color_from_json(*it, Color);
  Emissive = engine::fields::boolean(f, "Emissive", Emissive);
  Size = std::max(0.001f, engine::fields::number(f, "Size", Size));
  Speed = std::max(0.0f, engine::fields::number(f, "Speed", Speed));
  Spread = std::clamp(engine::fields::number(f, "Spread", Spread), 0.0f, 180.0f);
  Gravity = engine::fields::number(f, "Gravity", Gravity);
  Life = std::max(0.05f, engine::fields::number(f, "Life", Life));
}

void Effect_Burst::awake() {
  // Particles are built once from the fields as they stand. Later changes to Mesh or Emissive do
  // not reach them, while Color, Size, Speed and Spread are read again at each burst.
  if (made_) return;
  made_ = true;
  const engine::MeshKind kind = Mesh == "box" ? engine::MeshKind::box : engine::MeshKind::sphere;
  for (int i = 0; i < Count; ++i) {
    engine::GameObject& o = world().create("Particle");
    auto& mesh = o.add_component<engine::MeshRenderer>();
    mesh.kind = kind;
    mesh.color = Color;
    mesh.emissive = Emissive;
    o.set_parent(&object());
    particles_[static_cast<size_t>(i)].object = &o;
  }
}

// Each enable throws a fresh burst, so a pooled effect can be shown again.
void Effect_Burst::on_enable() {
  age_ = 0.0f;
  aimed_ = false;  // whoever made the effect turns it after this
  auto& rng = engine::random();
  const float cone = glm::radians(Spread);
  for (int i = 0; i < Count; ++i) {
    Particle& p = particles_[static_cast<size_t>(i)];
    if (!p.object) continue;
    const float tilt = rng.range(0.0f, cone), turn = rng.range(0.0f, glm::two_pi<float>());
    const glm::vec3 dir(std::sin(tilt) * std::cos(turn), std::cos(tilt), std::sin(tilt) * std::sin(turn));
    p.velocity = dir * (Speed * rng.range(0.5f, 1.0f));
    p.object->set_active(true);
    p.object->transform().position = dir * (Size * 0.5f);
    p.object->transform().scale = glm::vec3(Size * rng.range(0.7f, 1.3f));
    // The previous burst faded the alpha, so the full colour is put back.
    if (auto* mesh = p.object->get_component<engine::MeshRenderer>()) mesh->color = Color;
  }
}

int Effect_Burst::Particles_Showing() const {
  int n = 0;
  for (const Particle& p : particles_) n += (p.object && p.object->active_self()) ? 1 : 0;
  return n;
}

void Effect_Burst::update() {
  const float dt = world().time().delta_time();
  if (dt <= 0.0f || age_ >= Life) return;
  if (!aimed_) {
    aimed_ = true;
    // Particles move in the effect's own space, so world down is converted into it. This is done
    // once, at the first running frame; turning the effect after that turns its gravity too.
    down_ = glm::inverse(object().world_rotation()) * glm::vec3(0.0f, -1.0f, 0.0f);
  }
  age_ += dt;
  const float left = std::max(0.0f, 1.0f - age_ / Life);
  const float scale = object().transform().scale.x;
  // Local movement is multiplied by the object's scale, so gravity is divided by it: at scale 2,
  // 9.8 becomes 4.9 here and still looks like 9.8 in the world. The floor avoids dividing by zero.
  const glm::vec3 fall = down_ * (Gravity * dt / std::max(scale, 1e-3f));
  for (Particle& p : particles_) {
    if (!p.object || !p.object->active_self()) continue;
    if (left <= 0.0f) {
      p.object->set_active(false);
      continue;
    }
    p.velocity += fall;
    engine::Transform& t = p.object->transform();
    t.position += p.velocity * dt;
    // The exponents add up to about 1 over Life, so the final size does not depend on the frame
    // rate.
    t.scale *= std::pow(0.35f, dt / Life);  // shrinks to about a third over its life
    // Full alpha for the first half of the life, then a straight fall: with a quarter left it is
    // at half.
    if (auto* mesh = p.object->get_component<engine::MeshRenderer>()) mesh->color.a = Color.a * std::min(1.0f, 2.0f * left);
  }
}

void Effect_Fade::load_fields(const engine::Json& f) {
  Life = std::max(0.01f, engine::fields::number(f, "Life", Life));
  // Limited by the Life just read, so the fade cannot be due to start before age 0.
  Fade = std::clamp(engine::fields::number(f, "Fade", Fade), 0.0f, Life);
}

void Effect_Fade::start() {
  age_ = 0.0f;
  mesh_count_ = 0;
  std::vector<engine::MeshRenderer*> found;  // once, at the effect's first frame
  object().get_components_in_children(found, true);
  for (engine::MeshRenderer* m : found) {
    // Meshes past the 24th are not faded and stay as they are until the object is destroyed.
    if (mesh_count_ >= kMax_Meshes) break;
    // A burst's particles fade themselves.
    if (m->object().name() == "Particle") continue;
    meshes_[static_cast<size_t>(mesh_count_)] = m;
    // Each frame scales this starting alpha, not the last faded one, so the fade stays linear.
    alpha_[static_cast<size_t>(mesh_count_)] = m->color.a;
    ++mesh_count_;
  }
}

void Effect_Fade::update() {
  const float dt = world().time().delta_time();
  if (dt <= 0.0f) return;
  age_ += dt;
  if (age_ >= Life) {
    object().destroy();
    return;
  }
  const float fade_from = Life - Fade;
  // With Fade 0 the object vanishes at full strength and the division below is not reached. With
  // Life 4 and Fade 1, an age of 3.25 gives k = 0.75.
  if (age_ < fade_from || Fade <= 0.0f) return;
  const float k = std::clamp(1.0f - (age_ - fade_from) / Fade, 0.0f, 1.0f);
  for (int i = 0; i < mesh_count_; ++i) {
    if (engine::MeshRenderer* m = meshes_[static_cast<size_t>(i)].get()) {
      // Just under 1 so the mesh joins the blended ones as soon as it fades.
      m->color.a = std::min(alpha_[static_cast<size_t>(i)] * k, 0.998f);
    }
  }
}

void BLOOD_OPTION_Script::awake() {
  // Only direct children are looked at. A missing variant is logged here and skipped when the
  // colour is chosen.
  for (engine::GameObject* c : object().children()) {
    if (c->name() == "GreenBlood") GreenBlood = c;
    else if (c->name() == "RedBlood") RedBlood = c;
  }
  if (!GreenBlood || !RedBlood) engine::log::warn("blood effect '{}' lacks GreenBlood or RedBlood", object().name());
}

// A choice made before the first frame wins over the save. Without a core world the save is not
// read and red is shown.
void BLOOD_OPTION_Script::start() {
  if (chosen_) return;
  bool green = false;
  if (core::has_world()) green = save::USER_SAVE_DATA_Script::i().Save_Game_Data.Blood_Type == save::BLOOD_TYPE::GREEN;
  if (green) Effect_Initialize_Green();
  else Effect_Initialize_Red();
}

// Setting chosen_ keeps start() from overriding this call. Only start() looks at the flag, so the
// colour can still be switched later.
void BLOOD_OPTION_Script::Effect_Initialize_Green() {
  chosen_ = true;
  if (GreenBlood) GreenBlood->set_active(true);
  if (RedBlood) RedBlood->set_active(false);
}

void BLOOD_OPTION_Script::Effect_Initialize_Red() {
  chosen_ = true;
  if (RedBlood) RedBlood->set_active(true);
  if (GreenBlood) GreenBlood->set_active(false);
}

}  // namespace combat
