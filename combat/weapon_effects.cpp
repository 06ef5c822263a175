#include "combat/weapon_effects.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

#include "combat/weapon_script.h"
#include "core/service.h"
#include "core/sound_manager.h"
#include "engine/render_components.h"
#include "engine/world.h"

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

void Weapon_Effects::awake() {
  engine::World& w = world();
  for (auto& t : tracers_) {
    engine::GameObject& o = Glow_Box(w, "Shot_Tracer", {1.0f, 0.86f, 0.45f, 0.9f}, {0.025f, 0.025f, kTracer_Length});
    o.set_parent(&object());
    t.object = &o;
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
  for (const auto& t : tracers_) n += (t.object && t.object->active_self()) ? 1 : 0;
  return n;
}

// The pooled objects are children of the rig, so they are placed in the rig's space.
void Weapon_Effects::Tracer(const glm::vec3& from, const glm::vec3& to) {
  Tracer_Slot& t = tracers_[static_cast<size_t>(next_tracer_)];
  next_tracer_ = (next_tracer_ + 1) % kTracers;
  if (!t.object) return;
  glm::vec3 d = to - from;
  float length = glm::length(d);
  if (length < 0.01f) return;
  t.from = from;
  t.dir = d / length;
  t.length = length;
  t.travelled = 0.0f;
  t.object->set_active(true);
  t.object->set_world_position(from + t.dir * (kTracer_Length * 0.5f));
  t.object->set_world_rotation(glm::quatLookAt(-t.dir, glm::vec3(0, 1, 0)));
}

void Weapon_Effects::Muzzle_Flash(WEAPON_Script& weapon) {
  if (!flash_) return;
  flash_->set_active(true);
  flash_->set_world_position(weapon.Muzzle_Position());
  flash_->set_world_rotation(weapon.object().world_rotation());
  flash_frames_ = kFlash_Frames;
}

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
    shells_since_sound_ = 0;
    core::SoundManager::i().Sound_SE_Play("Sound_Shell_Drop");
  }
}

void Weapon_Effects::update() {
  float dt = world().time().delta_time();
  if (dt <= 0.0f) return;
  for (auto& t : tracers_) {
    if (!t.object || !t.object->active_self()) continue;
    t.travelled += kTracer_Speed * dt;
    if (t.travelled >= t.length) {
      t.object->set_active(false);
      continue;
    }
    float centre = std::min(t.travelled + kTracer_Length * 0.5f, t.length);
    t.object->set_world_position(t.from + t.dir * centre);
  }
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

}  // namespace combat
