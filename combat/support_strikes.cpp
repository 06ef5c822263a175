/*
 * Runs the support tools and area hazards of a stage, from the button press to the damage, effects
 * and sounds. A button handler checks state, cool-down and stock, spends and saves the item, then
 * passes the work to the player object. An air strike there becomes one delayed routine for each
 * living zombie, while a separate chain of explosion objects gives the picture and noise without
 * dealing damage. Trigger zones keep a flag on each zombie as its colliders come and go; a barrel
 * blast reads that flag at once, a strike hit when it falls due. The controller, the player and
 * the routines share the live-zombie map, keyed by make id.
 */
#include "combat/support_strikes.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

#include "combat/gameplay_script.h"
#include "combat/gameplay_ui_script.h"
#include "combat/player_script.h"
#include "core/link_script.h"
#include "core/service.h"
#include "core/sound_manager.h"
#include "data/game_const.h"
#include "engine/fields.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/routines.h"
#include "engine/world.h"
#include "save/user_save_data_script.h"
#include "zombies/zombie_types.h"

namespace combat {

namespace {

void Sound(std::string_view name) {
  if (core::has_world()) core::SoundManager::i().Sound_SE_Play(name);
}

// Names from a JSON list of strings; other entries keep their place empty.
std::vector<std::string> Name_List(const engine::Json& f, const char* key) {
  std::vector<std::string> names;
  auto it = f.find(key);
  if (it == f.end() || !it->is_array()) return names;
  // An entry that is not a string becomes an empty name rather than being dropped, so the
  // positions of later names, and with them the firing order, do not shift.
  for (const auto& n : *it) names.push_back(n.is_string() ? n.get<std::string>() : std::string());
  return names;
}

// Each name looked up below `root` first, then in the whole scene.
void Resolve_Names(engine::GameObject& root, const std::vector<std::string>& names,
                   std::vector<engine::Ref<engine::GameObject>>& out) {
  // With no names the output is left untouched, so references set directly on the component
  // survive.
  if (names.empty()) return;
  out.clear();
  for (const std::string& n : names) {
    engine::GameObject* o = n.empty() ? nullptr : root.find_descendant(n);
    if (!o && !n.empty()) o = root.world().find(n);
    if (!o && !n.empty()) engine::log::warn("'{}' names '{}', which the scene does not hold", root.name(), n);
    // A name that was not found still adds an empty reference, so the result has one slot per name
    // and users must test each slot before using it.
    out.emplace_back(o);
  }
}

// The zombie whose object or parent chain holds the collider.
zombies::ZOMBIE_Calls* Zombie_Of(engine::Collider& c) {
  // The search starts at the collider's own object and climbs, so a collider on a limb leads to
  // the zombie on an ancestor. The nearest one wins.
  for (engine::GameObject* o = &c.object(); o; o = o->parent()) {
    if (zombies::ZOMBIE_Calls* z = zombies::Zombie_On(*o)) return z;
  }
  return nullptr;
}

bool Zombie_Layer_Collider(const engine::Collider& c) {
  // The layer comes from the link object when there is one and is otherwise looked up by name, so
  // zones work without that object.
  const int layer = core::Link_Script::exists() ? core::Link_Script::i().Zombie_Layer
                                                : core::layers::NameToLayer(zombies::kZombieLayerName);
  return c.layer() == layer;
}

// One scheduled strike hit. The zombie is found again by its make id when the
// hit falls due, and must still be the same zombie, alive: one that died or
// left the live map meanwhile is skipped.
engine::Routine Strike_Hit_Routine(engine::Ref<engine::Component> stage, int make_id,
                                   engine::Ref<engine::Component> zombie, float delay, bool zone_needed,
                                   PLAYER_Calls* player) {
  co_await engine::wait_seconds(delay);
  auto* g = static_cast<GAMEPLAY_Script*>(stage.get());
  // The stage or the zombie may have been destroyed during the wait, so both references are tested
  // before the map is touched.
  if (!g || !zombie) co_return;
  auto it = g->Zombie_Script.find(make_id);
  // The id alone is not enough: the entry must still hold the component seen at scheduling time,
  // or the hit would land on another zombie filed under the same id.
  if (it == g->Zombie_Script.end() || it->second.component.get() != zombie.get()) co_return;
  zombies::ZOMBIE_Calls* z = it->second.live();
  if (!z || z->Zombie_HP_NOW_Return() <= 0) co_return;
  // The zone is tested now and not when the button was pressed: a zombie that walked out during
  // the delay escapes, and one that walked in is hit.
  if (zone_needed && !z->Grenade_Area_Return()) co_return;
  const glm::vec3 pos = it->second.object ? it->second.object->world_position() : glm::vec3(0.0f);
  z->Zombie_Damage_Operation(Area_Hit_Build(pos, Strike_Hit_Damage(), player));
}

engine::Routine Recover_Effect_Routine(engine::Ref<engine::GameObject> effect) {
  // The glow's burst is thrown again each second while the kit works.
  for (int k = 0; k < static_cast<int>(kRecover_Effect_Time); ++k) {
    if (engine::GameObject* o = effect.get()) {
      // Switching off first matters, because an object that is already active would not be enabled
      // afresh and its burst would not replay.
      o->set_active(false);
      o->set_active(true);
    }
    co_await engine::wait_seconds(1.0);
  }
  // With a time of 5 s the loop makes five one-second rounds, so the glow is hidden about 5 s
  // after it began.
  if (engine::GameObject* o = effect.get()) o->set_active(false);
}

}  // namespace

// --- Pure rules ----------------------------------------------------------------------------

float Strike_Hit_Delay(int order, int map_entries) {
  if (map_entries <= 0 || order <= 0) return 0.0f;
  return static_cast<float>(order) / static_cast<float>(map_entries);
}

zombies::ZOMBIE_HIT_DATA Area_Hit_Build(const glm::vec3& pos, int damage, PLAYER_Calls* player) {
  zombies::ZOMBIE_HIT_DATA hit;
  hit.Damage_Value = damage;
  hit.Damage_View = damage;
  hit.Shot_Start_Pos = pos;
  hit.Shot_Hit_Pos = pos + glm::vec3(0.0f, 1.0f, 0.0f);
  hit.Head_Shot_Check = false;
  hit.Critical_Check = false;
  // Barrel blasts carry this type too, so Weapon_Type alone does not tell a barrel hit from an air
  // strike hit.
  hit.Weapon_Type = data::WEAPON_TYPE::BROKEN_ARROW;
  hit.Hit_Player_Script = player;
  return hit;
}

int Strike_Hit_Damage() { return engine::random().range(500, 1000); }

// Negative points count as 0 before the kit is added: -3 gives 2, 5 gives 7, and 7 gives 8 because
// of the cap.
int Recover_HP_After(int hp_now) { return std::min(kPlayer_HP_Max, std::max(0, hp_now) + kRecover_HP_Step); }

// --- The controller's buttons ------------------------------------------------------------

void GAMEPLAY_Script::Broken_Arrow_Button_Event() {
  // All refusals come before the first change, so a press outside play, during the cool-down or
  // without a needed grenade costs nothing.
  if (GamePlay_State_Now != GAMEPLAY_STATE::GAME_PLAY) return;
  auto* player = dynamic_cast<PLAYER_Script*>(Player_Script);
  if (!player || player->Broken_Arrow_Cool_Time_NOW > 0.0f) return;
  auto& store = save::USER_SAVE_DATA_Script::i();
  if (Mode->Broken_Arrow_Spends_Grenade()) {
    if (store.Save_Game_Data.User_Grenade <= 0) return;
    store.Save_Game_Data.User_Grenade = save::Add_Clamped(store.Save_Game_Data.User_Grenade, -1);
    store.Save_Data();  // a spent item is saved at once, like every payment
  }
  // The cool-down starts whether or not a zombie is alive to be hit; a strike on an empty field is
  // still a strike used.
  player->Broken_Arrow_Cool_Time_NOW = player->Broken_Arrow_Cool_Time_Set = Mode->Broken_Arrow_Cool_Time();
  const int scheduled = player->Broken_Arrow_Damage_Init();
  player->Camera_Shake_Start(kStrike_Shake_Time, kStrike_Shake_Size);
  core::Link_Script::i().Vibration_Start(kStrike_Vibration);
  // The explosion chain is optional: without its object the hits scheduled above still land.
  if (engine::GameObject* o = Broken_Arrow_OJ.get()) {
    if (auto* chain = o->get_component<BROKEN_ARROW_Script>()) chain->Explosion_Start();
  }
  engine::log::info("air strike: {} zombies under it, {} grenades left", scheduled,
                    store.Save_Game_Data.User_Grenade);
}

void GAMEPLAY_Script::Recover_Button_Event() {
  if (GamePlay_State_Now != GAMEPLAY_STATE::GAME_PLAY) return;
  auto& store = save::USER_SAVE_DATA_Script::i();
  save::SAVE_GAME_DATA& record = store.Save_Game_Data;
  // Only the stage's own hit points refill: in Bonus the points are the car's.
  int* hp_record = Mode->Recover_HP_Record(record);
  // A mode without a record of its own stops here, before a kit is taken.
  if (!hp_record) return;
  auto* player = dynamic_cast<PLAYER_Script*>(Player_Script);
  if (!player || player->Recover_Cool_Time_NOW > 0.0f) return;
  // Full health refuses the kit, so none is wasted at 8 points; at 7 it is accepted and gives one
  // point.
  if (record.User_Recovery <= 0 || player->Player_HP_Now >= kPlayer_HP_Max) return;
  record.User_Recovery = save::Add_Clamped(record.User_Recovery, -1);
  const int hp = Recover_HP_After(player->Player_HP_Now);
  *hp_record = hp;
  // One save covers both the spent kit and the new hit points, so the stored record never has one
  // without the other.
  store.Save_Data();
  player->Recover_Cool_Time_NOW = player->Recover_Cool_Time_Set = Mode->Recover_Cool_Time();
  player->Recover_Effect_Start(hp);
  Sound(kHealKitSound);
  engine::log::info("recover kit: {} hit points, {} kits left", hp, record.User_Recovery);
}

void GAMEPLAY_Script::Barrel_Set_Init() {
  engine::GameObject* o = world().find(kBarrelSetObjectName);
  auto* set = o ? o->get_component<BARREL_SET_Script>() : nullptr;
  if (!set) return;
  // Hiding comes first and happens on every call, so at most one listed barrel is showing when the
  // draw below succeeds, and none when it fails.
  set->Barrel_Init();
  const int r = engine::random().range(0, 100);
  // The draw runs from 0 to 99, so a setting of 99 or more always arms a barrel and a negative one
  // never does.
  if (Gas_Probablity >= r) set->Barrel_Set();
}

// --- The player's side ---------------------------------------------------------------------

int PLAYER_Script::Broken_Arrow_Damage_Init() {
  First_Disturbance();
  auto* stage = dynamic_cast<GAMEPLAY_Script*>(GamePlay());
  if (!stage) return 0;
  const bool zone_needed = stage->Mode->Broken_Arrow_Zone_Needed();
  // This counts every map entry, dead ones included, while the order below counts living zombies.
  // With 10 entries and 3 alive the hits fall at 0, 0.1 and 0.2 s; the last is always due before a
  // full second.
  const int entries = static_cast<int>(stage->Zombie_Script.size());
  engine::Ref<engine::Component> stage_ref(stage);
  int order = 0;
  for (auto& [id, z] : stage->Zombie_Script) {
    zombies::ZOMBIE_Calls* calls = z.live();
    if (!calls || calls->Zombie_HP_NOW_Return() <= 0) continue;
    const float delay = Strike_Hit_Delay(order++, entries);
    // The routine gets the id and a component reference instead of the interface pointer, because
    // the zombie may be gone when the delay ends.
    world().routines().start(object(), Strike_Hit_Routine(stage_ref, id, z.component, delay, zone_needed, this));
  }
  return order;
}

void PLAYER_Script::Barrel_Explosion(engine::Collider* barrel, const glm::vec3& position) {
  engine::GameObject* body = barrel ? &barrel->object() : nullptr;
  // A barrel explodes once: every later pellet of the same shot finds it gone.
  if (!body || !body->active_in_hierarchy()) return;
  // Switching the barrel off before any damage is what makes the check above reject a second hit.
  body->set_active(false);
  if (engine::GameObject* parent = body->parent()) {
    // The blast zone is looked for among the barrel's siblings, the direct children of its parent;
    // a zone nested deeper would stay on.
    for (engine::GameObject* c : parent->children()) {
      if (c->get_component<Barrel_Area_Script>()) c->set_active(false);
    }
  }
  Effect_At(kGasExplosionPath, position, glm::vec3(0.0f, 1.0f, 0.0f));
  Sound(kExplosionSound);
  Camera_Shake_Start(0.5f, 1.0f);
  int caught = 0;
  if (auto* stage = dynamic_cast<GAMEPLAY_Script*>(GamePlay())) {
    // Damage may end a zombie's life, never its entry: the map stays as it is while we walk it.
    for (auto& [id, z] : stage->Zombie_Script) {
      zombies::ZOMBIE_Calls* calls = z.live();
      if (!calls || calls->Zombie_HP_NOW_Return() <= 0 || !calls->Barrel_Area_Return()) continue;
      // A zombie whose object reference is empty takes the hit at the blast point instead.
      const glm::vec3 pos = z.object ? z.object->world_position() : position;
      calls->Zombie_Damage_Operation(Area_Hit_Build(pos, kBarrel_Damage, this));
      ++caught;
    }
  }
  engine::log::info("barrel blast: {} zombies caught", caught);
  First_Disturbance();
}

void PLAYER_Script::Recover_Effect_Start(int hp) {
  Player_HP_Now = hp;
  // The maximum is only ever raised here, so it cannot end up below the points just given.
  Player_HP_Max = std::max(Player_HP_Max, hp);
  if (auto* ui = GamePlay_UI()) {
    ui->Player_HP_UI_Init(hp);
    ui->Usage_React();
  }
  if (!Particle_Effect) Particle_Effect = object().find_descendant("Particle_Effect");
  if (Particle_Effect) {
    // The earlier routine must be stopped first. Left running, one started 3 s before would hide
    // the glow 2 s into the new one.
    recover_routine_.cancel();
    recover_routine_ = world().routines().start(object(), Recover_Effect_Routine(Particle_Effect));
  }
}

// --- BROKEN_ARROW_Script ----------------------------------------------------------------------

void BROKEN_ARROW_Script::load_fields(const engine::Json& f) {
  Effect_OJ_Names = Name_List(f, "Effect_OJ");
  // The floor keeps a gap between explosions; at 0 the loop in update would fire the whole chain
  // in one frame.
  Explosion_Speed = std::max(0.01f, engine::fields::number(f, "Explosion_Speed", Explosion_Speed));
}

void BROKEN_ARROW_Script::Resolve() {
  // Both start and Explosion_Start come through here, so a strike called before start still finds
  // its objects, and the lookup runs once.
  if (resolved_) return;
  resolved_ = true;
  Resolve_Names(object(), Effect_OJ_Names, Effect_OJ);
}

void BROKEN_ARROW_Script::start() {
  Resolve();
  for (auto& e : Effect_OJ) {
    if (e) e->set_active(false);
  }
}

void BROKEN_ARROW_Script::Explosion_Start() {
  Resolve();
  // Resetting the clock and count lets a new strike cut into a running chain, which then begins
  // again from the first object.
  Explosion_Time = 0.0f;
  Explosion_Count = 0;
  Operation_Check = true;
}

void BROKEN_ARROW_Script::update() {
  if (!Operation_Check) return;
  const float dt = world().time().delta_time();
  // The first explosion goes off in the frame of the call; the rest follow
  // every Explosion_Speed seconds, the remainder carried over.
  if (Explosion_Count > 0) Explosion_Time += dt;
  // A long frame fires several explosions. At a spacing of 0.1 s, a 0.25 s frame after the first
  // explosion fires two more and keeps 0.05 s for the next frame.
  while (Operation_Check && (Explosion_Count == 0 || Explosion_Time >= Explosion_Speed)) {
    if (Explosion_Count > 0) Explosion_Time -= Explosion_Speed;
    // The end is noticed one interval after the last explosion. An empty list ends in the first
    // frame, without a sound.
    if (Explosion_Count >= static_cast<int>(Effect_OJ.size())) {
      Operation_Check = false;
      break;
    }
    // An empty slot shows nothing but still takes its turn and plays the sound, so the rhythm
    // holds.
    if (engine::GameObject* e = Effect_OJ[static_cast<size_t>(Explosion_Count)].get()) {
      e->set_active(false);  // one still playing from the last strike starts again
      e->set_active(true);
    }
    Sound(kExplosionSound);
    ++Explosion_Count;
  }
}

// --- Zones ---------------------------------------------------------------------------------------

void Area_Zone::on_trigger_enter(engine::Collider& other) {
  if (!Zombie_Layer_Collider(other)) return;
  zombies::ZOMBIE_Calls* z = Zombie_Of(other);
  if (!z) return;
  for (Inside& e : inside_) {
    // The reference is tested along with the pointer because a destroyed zombie's address may be
    // reused by a new one, which must get an entry and a flag of its own.
    if (e.calls == z && e.zombie) {
      ++e.colliders;
      return;
    }
  }
  // The entry needs a component reference, which can tell that its zombie is gone; the interface
  // pointer cannot.
  auto* as_component = dynamic_cast<engine::Component*>(z);
  if (!as_component) return;
  // Entries of zombies that are gone are reused.
  auto slot = std::find_if(inside_.begin(), inside_.end(), [](const Inside& e) { return !e.zombie; });
  if (slot == inside_.end()) slot = inside_.insert(inside_.end(), Inside{});
  slot->zombie = as_component;
  slot->calls = z;
  slot->colliders = 1;
  Flag_Set(*z, true);
}

void Area_Zone::on_trigger_exit(engine::Collider& other) {
  if (!Zombie_Layer_Collider(other)) return;
  zombies::ZOMBIE_Calls* z = Zombie_Of(other);
  if (!z) return;
  for (Inside& e : inside_) {
    if (e.calls != z || !e.zombie) continue;
    // The flag falls when the last collider leaves: with a body and an arm inside, the arm leaving
    // takes the count from 2 to 1 and the zombie still counts as inside.
    if (--e.colliders <= 0) {
      e.zombie = nullptr;
      e.calls = nullptr;
      Flag_Set(*z, false);
    }
    return;
  }
}

int Area_Zone::Zombies_Inside() const {
  // Entries whose zombie was destroyed inside the zone are not counted, even though no exit was
  // reported for them.
  return static_cast<int>(std::count_if(inside_.begin(), inside_.end(), [](const Inside& e) { return e.zombie; }));
}

// --- Barrels ------------------------------------------------------------------------------------

void BARREL_SET_Script::load_fields(const engine::Json& f) { Barrel_Names = Name_List(f, "Barrels"); }

void BARREL_SET_Script::awake() {
  // Barrels already set directly take precedence over the names.
  if (Barrels.empty()) Resolve_Names(object(), Barrel_Names, Barrels);
}

void BARREL_SET_Script::Barrel_Init() {
  for (auto& b : Barrels) {
    if (b) b->set_active(false);
  }
}

void BARREL_SET_Script::Barrel_Set() {
  if (Barrels.empty()) return;
  // The upper bound is exclusive, so the index is always valid; the empty list is turned away
  // first because it has no index to draw.
  const int k = engine::random().range(0, static_cast<int>(Barrels.size()));
  if (engine::GameObject* b = Barrels[static_cast<size_t>(k)].get()) {
    b->set_active(true);
    engine::log::info("barrel '{}' armed", b->name());
  }
}

engine::GameObject* BARREL_SET_Script::Armed_Barrel() const {
  for (const auto& b : Barrels) {
    // This looks at the barrel's own switch, so a barrel under a hidden parent still counts as
    // armed.
    if (b && b->active_self()) return b.get();
  }
  return nullptr;
}

// --- Shaking scenery -------------------------------------------------------------------------------

void OJ_SHAKE_Script::load_fields(const engine::Json& f) {
  // The lower limit also protects update, which divides by this time.
  Shake_Time = std::max(0.05f, engine::fields::number(f, "Shake_Time", Shake_Time));
  Shake_Angle = engine::fields::number(f, "Shake_Angle", Shake_Angle);
  if (auto it = f.find("Target"); it != f.end() && it->is_string()) Target_Name = it->get<std::string>();
}

void OJ_SHAKE_Script::awake() {
  if (!Animation_Component) {
    engine::GameObject* t = Target_Name.empty() ? &object() : object().find_descendant(Target_Name);
    if (!t && !Target_Name.empty()) t = world().find(Target_Name);
    // A target name found nowhere falls back to this object, so the reference is set before the
    // rotation is read below.
    Animation_Component = t ? t : &object();
  }
  // The rest pose is read once. Every wobble is built on it and ends on it, so a rotation given to
  // the target later is overwritten by the next wobble.
  rest_ = Animation_Component->transform().rotation;
}

void OJ_SHAKE_Script::on_trigger_enter(engine::Collider& other) {
  // Zombies entering during a wobble are ignored, so a crowd does not keep restarting the swing.
  if (playing_ || !Zombie_Layer_Collider(other)) return;
  playing_ = true;
  age_ = 0.0f;
  ++plays_;
}

void OJ_SHAKE_Script::update() {
  if (!playing_) return;
  engine::GameObject* t = Animation_Component.get();
  if (!t) {
    playing_ = false;
    return;
  }
  age_ += world().time().delta_time();
  if (age_ >= Shake_Time) {
    // The exact rest pose is put back, so no small error builds up over many wobbles.
    t->transform().rotation = rest_;
    playing_ = false;
    return;
  }
  // Three swings, dying out.
  const float k = age_ / Shake_Time;
  // The sine makes three full cycles while the factor before it falls to 0. With an angle of 4
  // degrees the first peak, at k = 1/12, is about 3.7 degrees, and the opposite one, at k = 1/4,
  // is -3.
  const float angle = Shake_Angle * (1.0f - k) * std::sin(k * 6.0f * 3.14159265f);
  // Multiplying on the right turns the target about its own Z axis, whatever its rest pose.
  t->transform().rotation = rest_ * glm::angleAxis(glm::radians(angle), glm::vec3(0.0f, 0.0f, 1.0f));
}

// --- Effect_Hide ----------------------------------------------------------------------------------

void Effect_Hide::load_fields(const engine::Json& f) {
  // Life is a divisor in update, so it is kept above zero.
  Life = std::max(0.05f, engine::fields::number(f, "Life", Life));
  Grow_From = std::clamp(engine::fields::number(f, "Grow_From", Grow_From), 0.0f, 1.0f);
}

void Effect_Hide::awake() {
  fireball_ = object().find_descendant("Fireball");
  // The full scale must be read before on_enable shrinks the fireball; read again on later plays,
  // it could make each one smaller than the last.
  if (fireball_) fireball_scale_ = fireball_->transform().scale;
}

void Effect_Hide::on_enable() {
  // Each showing starts the life again, which is why the chain and the recover glow switch objects
  // off and on to replay them.
  age_ = 0.0f;
  if (fireball_) fireball_->transform().scale = fireball_scale_ * Grow_From;
}

void Effect_Hide::update() {
  age_ += world().time().delta_time();
  if (age_ >= Life) {
    object().set_active(false);
    return;
  }
  if (fireball_) {
    // Growth is done after 40% of the life. With a life of 0.9 s and a start of 0.3, full size
    // comes at 0.36 s, and at 0.18 s the scale is 0.3 + 0.7 * 0.5 = 0.65.
    const float k = std::min(1.0f, age_ / (Life * 0.4f));
    fireball_->transform().scale = fireball_scale_ * (Grow_From + (1.0f - Grow_From) * k);
  }
}

// --- Registration ---------------------------------------------------------------------------------

void register_strike_components() {
  // Area_Zone is not registered because it is abstract; its two concrete zones are.
  auto& r = engine::ComponentRegistry::instance();
  r.add<BROKEN_ARROW_Script>("BROKEN_ARROW_Script");
  r.add<Grenade_Area_Script>("Grenade_Area_Script");
  r.add<Barrel_Area_Script>("Barrel_Area_Script");
  r.add<BARREL_SET_Script>("BARREL_SET_Script");
  r.add<OJ_SHAKE_Script>("OJ_SHAKE_Script");
  r.add<Effect_Hide>("Effect_Hide");
}

}  // namespace combat
