// PLAYER_Script: the first-person player on a stage: aim, fire, reload and
// weapon change from touches, pads and the built-in player; hit points,
// damage, camera shake and the rig's clips.
//
// Index: Pure rules; Set-up; Lookups; Each frame; Damage, shake, rig clips.
#include "combat/player_script.h"

#include "combat/stage_helpers.h"
#include "core/desktop_settings.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "combat/gameplay_ui_script.h"
#include "combat/player_autoplay.h"
#include "combat/support_strikes.h"
#include "combat/weapon_effects.h"
#include "core/link_script.h"
#include "core/service.h"
#include "core/sound_manager.h"
#include "data/data_tables.h"
#include "data/game_const.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/render_components.h"
#include "engine/resources.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "save/user_save_data_script.h"
#include "zombies/zombie_projectiles.h"

namespace combat {

namespace {

// Turns touches, mouse, pad and keys into a view direction and shots, and keeps the player's hit
// points in step with the save record. Each update moves the aim first, then casts the targeting
// ray, then steps the Shooting_State machine, so a shot follows the view of its own frame.
// Aim_Pitch and Aim_Yaw are shared by drag, pad and the built-in player, all held by
// Aim_Angle_Clamp. Player_Ani_State gates aiming and firing: both work only in ANI_IDLE.
// late_update lays the knock-back or fall over the rotation that update wrote.
constexpr int kScenario = static_cast<int>(core::GAME_MODE::SCENARIO);
constexpr int kBonus = static_cast<int>(core::GAME_MODE::BONUS);
constexpr int kDefense = static_cast<int>(core::GAME_MODE::DEFENSE);

using stage::World_Record;

// Silent when the core world does not exist, so combat code can call it without checking first.
void Sound(std::string_view name) {
  if (core::has_world()) core::SoundManager::i().Sound_SE_Play(name);
}

void Vibrate(float seconds) {
  if (core::Link_Script::exists()) core::Link_Script::i().Vibration_Start(seconds);
}

using stage::Wrap_360;

// The zombie on the root of a struck object.
zombies::ZOMBIE_Calls* Zombie_On_Root(engine::GameObject* object) {
  // Rays strike parts such as a head or an arm, while the zombie's script sits on the topmost
  // object, so the search climbs to the root first. The result is null for scenery.
  if (!object) return nullptr;
  engine::GameObject* root = object;
  while (root->parent()) root = root->parent();
  return zombies::Zombie_On(*root);
}

// The same climb for any component type. A null object gives null, so callers can test the result
// directly.
template <typename T>
T* On_Root(engine::GameObject* object) {
  engine::GameObject* root = object;
  while (root && root->parent()) root = root->parent();
  return root ? root->get_component<T>() : nullptr;
}

}  // namespace

// --- Pure rules -----------------------------------------------------------------------------

float Aim_Angle_Clamp(float value, float previous, int limit) {
  // Allowed angles lie on both sides of 0, from 0 up to low and from high up to 360. A limit of
  // -30 gives low 75 and high 285: 20 stays 20, 100 becomes 75 and 200 becomes 285. A smaller
  // limit therefore widens the view.
  value = Wrap_360(value);
  const float low = 45.0f - static_cast<float>(limit);
  const float high = 315.0f + static_cast<float>(limit);
  // An aim resting on a limit stays there until the value comes back inside on that same side.
  // Without this, a value that had gone past 180 would jump to the opposite limit: from 285, a
  // value of 170 would give 75. Passing -1 as previous, as the built-in player does, turns the
  // hold off.
  if (previous == high && value < high) return high;
  if (previous == low && low < value) return low;
  if (value >= low && value <= 180.0f) return low;
  if (value > 180.0f && value <= high) return high;
  return value;
}

// The angle comes from the finger's whole distance to the anchor, not from steps added up, so lost
// or merged move events leave no error. With S 0.2 and H 1000 a pixel is worth 0.1 degrees, and
// 300 pixels to the right turn the view 30 degrees.
glm::vec2 Aim_From_Drag(const Aim_Drag_Anchor& anchor, glm::vec2 touch, float S, float H, glm::ivec2 limits,
                        glm::vec2& previous) {
  const float k = S * H * 5e-4f;
  // Window y runs down, so a finger moving up lowers y and turns the view up.
  // The sum is held inside a half turn either side of straight ahead before
  // the limits see it: one long stroke (or a flick across a tall screen) would
  // otherwise wrap past 360 and land on the far side of the opposite limit.
  auto turned = [](float from, float by) {
    // Angles above 180 become negative before the sum, so 350 counts as -10. Adding 30 then gives
    // 20, with no wrap to handle.
    float signed_from = from > 180.0f ? from - 360.0f : from;
    return std::clamp(signed_from + by, -179.0f, 179.0f);
  };
  float pitch = turned(anchor.pitch, (touch.y - anchor.touch.y) * k);
  float yaw = turned(anchor.yaw, -(anchor.touch.x - touch.x) * k);
  pitch = Aim_Angle_Clamp(pitch, previous.x, limits.x);
  yaw = Aim_Angle_Clamp(yaw, previous.y, limits.y);
  previous = {pitch, yaw};
  return {pitch, yaw};
}

// The doubling for a head and the critical factor multiply together, and the fraction is cut only
// at the end: power 10.5 on the head with a critical factor of 1.5 gives 31.5, so 31. The roll is
// passed in, which leaves this a pure function of its arguments.
zombies::ZOMBIE_HIT_DATA Zombie_Hit_Build(const Hit_Weapon_Numbers& weapon, bool head_shot, float critical_roll,
                                          bool bonus_mode) {
  float damage = weapon.Atk_Power;
  float view = weapon.Atk_View;
  if (head_shot) {
    damage *= 2.0f;
    view *= 2.0f;
  }
  bool critical = weapon.Critical_Percent >= critical_roll;
  if (critical) {
    damage *= weapon.Critical_Damage;
    view *= weapon.Critical_Damage;
  }
  // Bonus mode replaces the damage with a fixed amount for head or body, whatever the weapon and
  // the critical did. Damage_View and the critical flag still come from the weapon's numbers.
  if (bonus_mode) {
    damage = static_cast<float>(head_shot ? data::GameConst::Bonus_Mode_Player_Head_Atk
                                          : data::GameConst::Bonus_Mode_Player_Normal_Atk);
  }
  zombies::ZOMBIE_HIT_DATA hit;
  hit.Damage_Value = static_cast<int>(std::trunc(damage));
  hit.Damage_View = static_cast<int>(std::trunc(view));
  hit.Head_Shot_Check = head_shot;
  hit.Critical_Check = critical;
  hit.Weapon_Type = weapon.Weapon_Type;
  return hit;
}

float Critical_Roll() {
  // [0, 100): compared with Critical_Percent >= r, a 100 % weapon is always critical.
  return engine::random().value() * 100.0f;
}

// The constant goes through a double count of seconds, so a fractional refill time survives until
// it is cut to whole ticks.
save::Ticks Scenario_HP_Refill_Step() {
  return std::chrono::duration_cast<save::Ticks>(std::chrono::duration<double>(data::GameConst::Player_HP_Refill_Time));
}
save::Ticks Defense_HP_Refill_Step() {
  return std::chrono::duration_cast<save::Ticks>(std::chrono::seconds(data::GameConst::Defense_Player_HP_Refill_Time));
}

// Works directly on the record's own fields through the references. A negative damage counts as 0.
// When the hit points were already below full and a refill time is set, that time is kept, so
// being hit again does not push the next refill back.
int Stage_HP_Damage_Apply(int& hp, std::optional<save::DateTime>& recover_time, save::Ticks refill_step, int damage,
                          save::DateTime now) {
  constexpr int kMax = save::SAVE_GAME_DATA::kHpMax;
  const bool was_full = hp >= kMax;
  hp = std::max(0, hp - std::max(0, damage));
  // From full the refill clock was standing still: it starts now, else the
  // hub would credit the whole idle time back at its next tick.
  if (hp < kMax && (was_full || !recover_time)) recover_time = now + refill_step;
  // A death holds its 0 at least one refill step.
  if (hp == 0 && recover_time && *recover_time <= now) recover_time = now + refill_step;
  return hp;
}

// H of the drag rule: the hub's render height, else the window's.
float Render_Height() {
  if (core::Link_Script::exists() && core::Link_Script::i().Screen_Resolution_Height > 0) {
    return static_cast<float>(core::Link_Script::i().Screen_Resolution_Height);
  }
  return static_cast<float>(Screen_Size().y);
}

glm::ivec2 Screen_Size() {
  glm::ivec2 s = engine::input().screen_size();
  // Before a window size is known this falls back to 1280 by 720, so that the divisions by width
  // and height that use it stay finite.
  if (s.x <= 0 || s.y <= 0) return {1280, 720};
  return s;
}

Screen_Ray Camera_Screen_Ray(const engine::Camera& camera, glm::vec2 point, glm::ivec2 screen) {
  const auto& o = camera.object();
  float w = static_cast<float>(std::max(1, screen.x)), h = static_cast<float>(std::max(1, screen.y));
  // Maps pixels to -1..1 with y turned upwards. On a 1280 by 720 screen the point (640, 360) gives
  // (0, 0), straight ahead, and (1280, 0) gives (1, 1), the top right corner.
  float ndc_x = 2.0f * point.x / w - 1.0f;
  float ndc_y = 1.0f - 2.0f * point.y / h;
  // The field of view is vertical: t scales y as it is and x by the aspect ratio. The clamp keeps
  // the tangent finite and above zero.
  float t = std::tan(glm::radians(std::clamp(camera.fov, 1.0f, 179.0f)) * 0.5f);
  // Camera space: +Z forward, +Y up, +X right.
  glm::vec3 local(ndc_x * t * (w / h), ndc_y * t, 1.0f);
  Screen_Ray ray;
  ray.origin = o.world_position();
  ray.direction = glm::normalize(o.world_rotation() * local);
  return ray;
}

// --- Set-up ---------------------------------------------------------------------------------

void PLAYER_Script::awake() {
  // Each reference is searched for by name only when it is still unset, so one that was assigned
  // beforehand wins.
  if (!Player_Char_OJ) Player_Char_OJ = object().find_descendant("Player_Char_OJ");
  if (!Player_Camera) {
    if (auto* cam = object().find_descendant("Main_Camera")) Player_Camera = cam->get_component<engine::Camera>();
  }
  if (!Weapon_Object_OJ) Weapon_Object_OJ = object().find_descendant("Weapon_Object_OJ");
  if (Weapon_List_OJ.empty() && Weapon_Object_OJ) {
    // Child order matters: Weapon_Script_Init matches list positions to table rows.
    for (engine::GameObject* child : Weapon_Object_OJ->children()) Weapon_List_OJ.emplace_back(child);
  }
  if (Player_Char_OJ) {
    // The aim angles start from the rig's placed rotation, so the first drag continues from that
    // view. eulerAngles gives signed degrees, which Wrap_360 moves into 0..360: -10 becomes 350.
    glm::vec3 e = glm::degrees(glm::eulerAngles(Player_Char_OJ->transform().rotation));
    Aim_Pitch = Wrap_360(e.x);
    Aim_Yaw = Wrap_360(e.y);
  }
  Player_Char_OJ_Rotation = Player_Char_OJ ? Player_Char_OJ->transform().rotation : glm::quat(1, 0, 0, 0);
  // The camera's field of view for the mode; the test mode keeps the rig's.
  if (auto* cam = Player_Camera.get(); cam && core::Link_Script::exists()) {
    switch (core::Link_Script::i().Game_Mode) {
      case core::GAME_MODE::SCENARIO: cam->fov = data::GameConst::Scenario_FieldOfView; break;
      case core::GAME_MODE::BONUS: cam->fov = data::GameConst::Bonus_FieldOfView; break;
      case core::GAME_MODE::DEFENSE: cam->fov = data::GameConst::Defense_FieldOfView; break;
      default: break;
    }
  }
}

void PLAYER_Script::start() {
  // Player_Init may already have been called by then. Running it again would put back the hit
  // points, the weapon slot and the cool times.
  if (!initialised_) Player_Init();
}

void PLAYER_Script::Player_Init() {
  initialised_ = true;
  // Variable_Init comes last because it sets Operation_Check, and update does no aiming or firing
  // until that is true. By then the weapons, the turn limits and the speed are in place.
  Weapon_Script_Init();
  Player_Angle_Init();
  Variable_Init();
}

int PLAYER_Script::Mode() const {
  // Without a Link_Script the player behaves as in Scenario mode.
  return core::Link_Script::exists() ? static_cast<int>(core::Link_Script::i().Game_Mode) : kScenario;
}

void PLAYER_Script::Weapon_Script_Init() {
  const auto& tables = data::DataTables::instance().Data_CSVTable();
  save::SAVE_GAME_DATA* record = World_Record();
  const int scenario_rows = 15;
  // The first 15 list entries take their index from Weapon_Attribute, the rest from
  // DefenseWeapon_Attribute starting again at row 0. Entry 17, for example, uses Defense row 2.
  // Every entry that has a weapon is left inactive here, and the chosen one is shown after the
  // loop.
  for (size_t i = 0; i < Weapon_List_OJ.size(); ++i) {
    engine::GameObject* entry = Weapon_List_OJ[i].get();
    if (!entry) continue;
    auto* weapon = entry->get_component<WEAPON_Script>();
    if (!weapon) continue;
    bool scenario = static_cast<int>(i) < scenario_rows;
    int index = 0;
    if (scenario && i < tables.Weapon_Attribute.size()) index = tables.Weapon_Attribute[i].Index;
    // For a Scenario entry this unsigned subtraction wraps to a huge number, so the next line must
    // test scenario before it uses d.
    size_t d = i - scenario_rows;
    if (!scenario && d < tables.DefenseWeapon_Attribute.size()) index = tables.DefenseWeapon_Attribute[d].Index;
    // Index 0 means the entry found no table row. When two entries share an index the first keeps
    // it and the later one is hidden without being initialised.
    if (index == 0 || Weapon_Script.count(index)) {
      entry->set_active(false);
      continue;
    }
    WEAPON_INIT_DATA init;
    init.Weapon_Index = index;
    int level = record ? save::USER_SAVE_DATA_Script::i().Weapon_Level(index) : 1;
    // A weapon with no level in the record still gets level 1, so its numbers can be built.
    init.Level = level > 0 ? level : 1;
    init.Scenario_Weapon_Check = scenario;
    weapon->Game_Mode_Defense = Mode() == kDefense;
    weapon->Weapon_Init(init);
    Weapon_Script[index] = weapon;
    entry->set_active(false);
  }
  // The weapon in use.
  Use_Weapon_Slot_Kind = WEAPON_SLOT_KIND::SLOT_1;
  int mode = Mode();
  // Bonus mode uses one fixed weapon, Defense has a single slot of its own, and the other modes
  // begin with the first of the two saved slots.
  if (mode == kBonus) Use_Weapon_Index = 5000;
  else if (mode == kDefense) Use_Weapon_Index = record ? record->User_Defense_Slot : 0;
  else Use_Weapon_Index = record ? record->User_Weapon_Slot[0] : 0;
  // When the saved slot names no weapon on this rig, the first entry of the map is taken instead.
  // With an empty map the index stays as it is and Use_Weapon_Script returns null, which its
  // callers check for.
  if (!Weapon_Script.count(Use_Weapon_Index) && !Weapon_Script.empty()) {
    engine::log::warn("무기 슬롯 {} 없음; 첫 무기 사용", Use_Weapon_Index);
    Use_Weapon_Index = Weapon_Script.begin()->first;
  }
  if (WEAPON_Script* w = Use_Weapon_Script()) {
    w->Weapon_View(true);
    w->Ready_Ani_Start();
  }
  Shooting_State = SHOOTING_STATE::IDLE;
  Shot_Button_Check = false;
}

void PLAYER_Script::Player_Angle_Init() {
  Char_Rotation_Speed_Init();
  Touch_Init();
  // Through Aim_Angle_Clamp these become degrees either side of straight ahead. Bonus allows 35 in
  // pitch and 40 in yaw, Defense 75 and 70, the other modes 75 and 55.
  switch (Mode()) {
    case kBonus: Limit_Angle_X = 10; Limit_Angle_Y = 5; break;
    case kDefense: Limit_Angle_X = -30; Limit_Angle_Y = -25; break;
    default: Limit_Angle_X = -30; Limit_Angle_Y = -10; break;
  }
}

void PLAYER_Script::Char_Rotation_Speed_Init() {
  save::SAVE_GAME_DATA* record = World_Record();
  float s = record ? record->Player_Rotation_Speed : 0.0f;
  // A missing or zero speed would freeze the view, so it becomes 0.01. The mode factor is applied
  // to the record's value each time, so calling this again does not compound it: a saved 0.2 is
  // 0.1 in Bonus and 0.25 in Defense.
  Player_Rotation_Speed = s > 0.0f ? s : 0.01f;
  if (Mode() == kBonus) Player_Rotation_Speed *= 0.5f;
  if (Mode() == kDefense) Player_Rotation_Speed *= 1.25f;
}

void PLAYER_Script::Shot_Button_Release() {
  // The early return means the barrels are told to stop once per press, however many paths report
  // the release.
  if (!Shot_Button_Check) return;
  Shot_Button_Check = false;
  if (WEAPON_Script* w = Use_Weapon_Script()) w->Barrels_Order(MINIGUN_BARRELS_STATE::ROTATE_END);
}

void PLAYER_Script::Shot_Button_Follow(const engine::Input& in) {
  if (!Shot_Button_Check) return;
  GAMEPLAY_STATE state = Stage_State();
  // A pause or a lost focus can swallow the finger's lift, so the hold ends here rather than
  // firing on when play resumes.
  if (state == GAMEPLAY_STATE::GAME_PAUSE_INIT || state == GAMEPLAY_STATE::GAME_PAUSE || in.focus_lost_this_frame()) {
    Shot_Button_Release();
    return;
  }
  // The button's own press is the truth: a cancelled touch or a finger lifted
  // off the button ends the press without the button's release call.
  if (!shot_button_looked_) {
    // The button is looked up a single time, on the first frame it is held, and the reference is
    // kept. If none was found, the hold ends through a pause, a lost focus or a direct release.
    shot_button_looked_ = true;
    if (GAMEPLAY_UI_Script* ui = GamePlay_UI()) shot_button_ = ui->object().find_descendant("Shot_Button");
  }
  if (engine::GameObject* o = shot_button_.get()) {
    auto* b = o->get_component<engine::ui::Button>();
    if (b && !b->pressed()) Shot_Button_Release();
  }
}

void PLAYER_Script::Touch_Init() {
  // Goes through the release call, not a plain flag write, so the minigun's barrels also get their
  // stop order.
  Shot_Button_Release();
  Touch_Check = false;
  Touch_fingerId = -1;
  Char_Rotation_Check = false;
  mouse_fire_ = false;
  Drag_Anchor = {};
}

void PLAYER_Script::Variable_Init() {
  save::SAVE_GAME_DATA* record = World_Record();
  int mode = Mode();
  if (mode == kBonus) {
    // Bonus hit points belong to the car and last for this stage only. They are never read from or
    // written to the save record.
    Player_HP_Max = Player_HP_Now = data::GameConst::Bonus_Mode_Car_HP;
  } else {
    int hp = record ? (mode == kDefense ? record->Defense_HP : record->User_HP) : save::SAVE_GAME_DATA::kHpMax;
    // The maximum is whatever the player walked in with, not the record's full value. Entering
    // with 3 makes the maximum 3, and HP_Follow_Record raises it to 4 if a refill arrives during
    // the stage.
    Player_HP_Max = Player_HP_Begin = Player_HP_Now = hp;
  }
  Broken_Arrow_Cool_Time_NOW = Recover_Cool_Time_NOW = 0.0f;
  Player_Ani_State = PLAYER_ANI_STATE::ANI_IDLE;
  Knock_Back_Time = 0.0f;
  if (mode != kBonus) {
    if (auto* ui = GamePlay_UI()) ui->Player_HP_UI_Init(Player_HP_Now);
  }
  First_Zombie_Shot_Check = false;
  Operation_Check = true;
}

// --- Lookups --------------------------------------------------------------------------------

GAMEPLAY_Calls* PLAYER_Script::GamePlay() const {
  // Looked up by name once; again only when that object is gone.
  if (!gameplay_object_) gameplay_object_ = world().find(kGamePlayObjectName);
  engine::GameObject* o = gameplay_object_.get();
  if (!o) return nullptr;
  // GAMEPLAY_Calls is an interface, so the component is found by casting each one rather than by
  // its concrete type.
  for (const auto& c : o->components()) {
    if (auto* g = dynamic_cast<GAMEPLAY_Calls*>(c.get())) return g;
  }
  return nullptr;
}

GAMEPLAY_UI_Script* PLAYER_Script::GamePlay_UI() const {
  if (!hud_object_) hud_object_ = world().find(kGamePlayUIObjectName);
  engine::GameObject* o = hud_object_.get();
  return o ? o->get_component<GAMEPLAY_UI_Script>() : nullptr;
}

GAMEPLAY_STATE PLAYER_Script::Stage_State() const {
  GAMEPLAY_Calls* g = GamePlay();
  // With no stage controller in the world the stage counts as being played, so aiming and firing
  // still work.
  return g ? g->GamePlay_State_Return() : GAMEPLAY_STATE::GAME_PLAY;
}

WEAPON_Script* PLAYER_Script::Use_Weapon_Script() const {
  auto it = Weapon_Script.find(Use_Weapon_Index);
  return it == Weapon_Script.end() ? nullptr : it->second.get();
}

glm::vec3 PLAYER_Script::Shot_Start_Pos() const {
  // Falls back from the muzzle to the camera, then to the player's own object, so a position
  // always comes out.
  if (WEAPON_Script* w = Use_Weapon_Script()) return w->Muzzle_Position();
  return Player_Camera ? Player_Camera->object().world_position() : object().world_position();
}

float PLAYER_Script::Use_Weapon_Atk() const { auto* w = Use_Weapon_Script(); return w ? w->Atk_Power : 0.0f; }
float PLAYER_Script::View_Weapon_Atk() const { auto* w = Use_Weapon_Script(); return w ? w->Atk_View : 0.0f; }
float PLAYER_Script::Use_Weapon_Critical() const { auto* w = Use_Weapon_Script(); return w ? w->Critical_Percent : 0.0f; }
float PLAYER_Script::Use_Weapon_Critical_Damage() const {
  auto* w = Use_Weapon_Script();
  // Critical damage is a factor, so with no weapon it is 1, which changes nothing, where the other
  // lookups give 0.
  return w ? w->Critical_Damage : 1.0f;
}

// --- Each frame -----------------------------------------------------------------------------

void PLAYER_Script::update() {
  const engine::Input& in = engine::input();
  // Before the pause check: a pause or a lost focus lets go of the fire button.
  Shot_Button_Follow(in);
  // The built-in player is attached the first time autoplay is on, even while paused, and is not
  // removed when autoplay goes off; its feed then only lets go of its fingers.
  if ((Autoplay || Autoplay_All) && !object().get_component<PLAYER_Autoplay>()) object().add_component<PLAYER_Autoplay>();
  float dt = world().time().delta_time();
  // A paused stage has a zero time step, so nothing below runs: aim, shots, cool times and the
  // flame burst all stand still.
  if (!Operation_Check || dt <= 0.0f) return;
  HP_Follow_Record();
  Drag_Operation(in);
  Pad_Aim_Operation(in, dt);
  // Drag and pad only change the stored rotation. It must reach the rig before the target ray and
  // the shots, and it also clears the lean that last frame's late_update put on top.
  if (Player_Char_OJ) Player_Char_OJ->transform().rotation = Player_Char_OJ_Rotation;
  Desktop_Keys_Operation(in);
  Zombie_Target_Operation();
  Shot_Operation(dt);
  Camera_Shake_Operation(dt);
  Broken_Arrow_Cool_Time_NOW = std::max(0.0f, Broken_Arrow_Cool_Time_NOW - dt);
  Recover_Cool_Time_NOW = std::max(0.0f, Recover_Cool_Time_NOW - dt);
  if (PLAYER_Ride* ride = Ride()) ride->Ride_Move(object(), dt);
  // Set back to exactly 0 when it runs out, so the end hook is called once for each burst.
  if (Flame_Thrower_Use_Time > 0.0f) {
    Flame_Thrower_Use_Time -= dt;
    if (Flame_Thrower_Use_Time <= 0.0f) {
      Flame_Thrower_Use_Time = 0.0f;
      if (Defense_Flame_Burst_End) Defense_Flame_Burst_End(*this);
    }
  }
  Flame_Thrower_Cool_Time_Now = std::max(0.0f, Flame_Thrower_Cool_Time_Now - dt);
}

void PLAYER_Script::Flame_Thrower_Start() {
  // Defense mode only, and not during the cool time. Without a start hook there is nothing to
  // fire.
  if (Mode() != kDefense || Flame_Thrower_Cool_Time_Now > 0.0f || !Defense_Flame_Burst_Start) return;
  float cool_time = 0.0f;
  // The hook decides whether the burst can start and fills in its cool time. When it refuses, no
  // time is set and no sound plays.
  if (!Defense_Flame_Burst_Start(*this, cool_time)) return;
  // The cool time starts with the burst, not after it: 20 seconds of cool time with a 5 second
  // burst leaves 15 seconds to wait once the flames stop.
  Flame_Thrower_Cool_Time_Now = Flame_Thrower_Cool_Time_Max = cool_time;
  Flame_Thrower_Use_Time = data::GameConst::flamethrower_duration_sec;
  core::SoundManager::i().Sound_SE_Play("Sound_Flame_1");
}

void PLAYER_Script::late_update() {
  float dt = world().time().delta_time();
  if (dt > 0.0f) Player_Ani_Operation(dt);
  // Runs after the rig's clip has been posed, and also while paused, since it does not depend on
  // dt.
  if (PLAYER_Ride* ride = Ride()) ride->Ride_Look(object());
}

void PLAYER_Script::Ride_Set(engine::Component* seat) {
  // A seat that is null or is no PLAYER_Ride clears both fields, so the interface pointer and the
  // reference to its component always belong together.
  ride_ = dynamic_cast<PLAYER_Ride*>(seat);
  ride_seat_ = engine::Ref<engine::Component>(ride_ ? seat : nullptr);
}

void PLAYER_Script::HP_Follow_Record() {
  int mode = Mode();
  if (mode == kBonus) return;
  save::SAVE_GAME_DATA* record = World_Record();
  if (!record) return;
  int hp = mode == kDefense ? record->Defense_HP : record->User_HP;
  // This polls every frame, because refills and purchases can change the record from outside.
  // Leaving when nothing changed avoids rebuilding the hearts each frame.
  if (hp == Player_HP_Now) return;
  Player_HP_Now = hp;
  Player_HP_Max = std::max(Player_HP_Max, hp);
  if (auto* ui = GamePlay_UI()) ui->Player_HP_UI_Init(Player_HP_Now);
}

void PLAYER_Script::Drag_Operation(const engine::Input& in) {
  GAMEPLAY_STATE state = Stage_State();
  // Aiming is already allowed while the stage is getting ready; firing has its own checks.
  if (state != GAMEPLAY_STATE::GAME_READY && state != GAMEPLAY_STATE::GAME_PLAY) return;
  if (Player_Ani_State != PLAYER_ANI_STATE::ANI_IDLE) return;
  glm::ivec2 screen = Screen_Size();
  for (const engine::Touch& t : in.touches()) {
    // The end of a drag is handled before new touches are considered, so a finger landing later in
    // the same list can take over the aim in the same frame.
    if (Touch_Check && t.id == Touch_fingerId &&
        (t.phase == engine::TouchPhase::ended || t.phase == engine::TouchPhase::cancelled)) {
      Touch_Init();
      continue;
    }
    if (!Touch_Check && t.phase == engine::TouchPhase::began) {
      // Fingers aim from the left half; the mouse aims from anywhere that is not a button.
      bool on_button = false;
      if (engine::GameObject* hit = engine::ui::system().hit_test(world(), t.position)) {
        // The hit test may return a label or an image inside a button, so the parents are searched
        // too.
        for (engine::GameObject* o = hit; o; o = o->parent()) {
          if (o->get_component<engine::ui::Button>()) { on_button = true; break; }
        }
      }
      // Id 0 is the mouse. On a 1280 wide screen a finger landing at x 500 starts to aim and one
      // at 700 does not, while the mouse may start at 700 as well.
      bool starts = t.id == 0 ? !on_button : (t.position.x <= screen.x * 0.5f && !on_button);
      if (starts) {
        Touch_Check = true;
        Touch_fingerId = t.id;
        // A mouse press that starts an aim also fires for as long as it is held; a finger's does
        // not.
        mouse_fire_ = t.id == 0;
      }
      continue;
    }
    if (Touch_Check && t.id == Touch_fingerId &&
        (t.phase == engine::TouchPhase::moved || t.phase == engine::TouchPhase::stationary)) {
      // A finger that has landed but not yet moved is ignored, so the anchor is taken at its first
      // move.
      if (t.phase == engine::TouchPhase::moved || Char_Rotation_Check) Player_Rotation_Operation(t.position, t.id == 0);
    }
  }
}

void PLAYER_Script::Player_Rotation_Operation(glm::vec2 touch, bool mouse) {
  const core::Desktop_Settings& desk = core::Desktop_Settings::Current();
  // The first move only sets the anchor: the offset is zero, so the view does not jump to the
  // finger. Clearing the two previous values drops any hold on a limit left from an earlier drag.
  if (!Char_Rotation_Check) {
    Char_Rotation_Check = true;
    Drag_Anchor.touch = touch;
    Drag_Anchor.pitch = Aim_Pitch;
    Drag_Anchor.yaw = Aim_Yaw;
    Char_Angle_MAX_X = Char_Angle_MAX_Y = 0.0f;
  }
  glm::vec2 previous{Char_Angle_MAX_X, Char_Angle_MAX_Y};
  if (desk.Invert_Y) touch.y = 2.0f * Drag_Anchor.touch.y - touch.y;  // mirrored about where the drag began
  // The sensitivity setting scales the mouse alone; fingers use the plain speed.
  const float speed = mouse ? Player_Rotation_Speed * core::Desktop_Settings::Speed_Factor(desk.Mouse_Sensitivity)
                            : Player_Rotation_Speed;
  glm::vec2 a = Aim_From_Drag(Drag_Anchor, touch, speed, Render_Height(), {Limit_Angle_X, Limit_Angle_Y},
                              previous);
  Char_Angle_MAX_X = previous.x;
  Char_Angle_MAX_Y = previous.y;
  Aim_Pitch = a.x;
  Aim_Yaw = a.y;
  // Yaw is applied outside pitch, so turning stays about the parent's upright axis and the horizon
  // does not tilt.
  Player_Char_OJ_Rotation = glm::angleAxis(glm::radians(Aim_Yaw), glm::vec3(0, 1, 0)) *
                            glm::angleAxis(glm::radians(Aim_Pitch), glm::vec3(1, 0, 0));
}

// Has to match the factor k in Aim_From_Drag. The built-in player divides its angle error by this
// to find how many pixels to drag, so a mismatch would make it overshoot or fall short.
float PLAYER_Script::Drag_Degrees_Per_Pixel() const { return Player_Rotation_Speed * Render_Height() * 5e-4f; }

void PLAYER_Script::Pad_Aim_Operation(const engine::Input& in, float dt) {
  if (!in.pad_connected() || Player_Ani_State != PLAYER_ANI_STATE::ANI_IDLE) return;
  GAMEPLAY_STATE state = Stage_State();
  if (state != GAMEPLAY_STATE::GAME_READY && state != GAMEPLAY_STATE::GAME_PLAY) return;
  float x = in.pad_axis(engine::PadAxis::right_x), y = in.pad_axis(engine::PadAxis::right_y);
  // The dead zone tests both axes together: with x at 0.5 and y at 0.1 the small y still counts,
  // so a slanted push is not straightened.
  if (std::abs(x) < 0.15f && std::abs(y) < 0.15f) return;
  const core::Desktop_Settings& desk = core::Desktop_Settings::Current();
  const float turn = kPad_Turn_Speed * core::Desktop_Settings::Speed_Factor(desk.Pad_Sensitivity);
  if (desk.Invert_Y) y = -y;
  // Unlike a drag, the stick sets a turning speed, so the angle grows by a step scaled with dt.
  // Pitch grows downwards, hence the minus for a stick pushed up.
  float pitch = Aim_Angle_Clamp(Aim_Pitch - y * turn * dt, pad_previous_pitch_, Limit_Angle_X);
  float yaw = Aim_Angle_Clamp(Aim_Yaw + x * turn * dt, pad_previous_yaw_, Limit_Angle_Y);
  pad_previous_pitch_ = pitch;
  pad_previous_yaw_ = yaw;
  Aim_Pitch = pitch;
  Aim_Yaw = yaw;
  Char_Rotation_Check = false;  // a finger drag takes a fresh anchor afterwards
  Player_Char_OJ_Rotation = glm::angleAxis(glm::radians(Aim_Yaw), glm::vec3(0, 1, 0)) *
                            glm::angleAxis(glm::radians(Aim_Pitch), glm::vec3(1, 0, 0));
}

void PLAYER_Script::Desktop_Keys_Operation(const engine::Input& in) {
  if (in.key_pressed(engine::Key::r) || in.pad_pressed(engine::PadButton::x)) Reload_Start();
  int wanted = -1;
  if (in.key_pressed(engine::Key::num1)) wanted = 0;
  if (in.key_pressed(engine::Key::num2)) wanted = 1;
  // Weapon_Change_Start only toggles between the two slots, so the key for the slot already in
  // hand must be filtered out here.
  if (wanted >= 0 && wanted != static_cast<int>(Use_Weapon_Slot_Kind)) Weapon_Change_Start();
  // The wheel in either direction toggles as well. If a number key came in the same frame, this
  // second call is ignored, since a change is already under way.
  if (in.wheel().y != 0.0f || in.pad_pressed(engine::PadButton::y)) Weapon_Change_Start();
}

bool PLAYER_Script::Fire_Held(const engine::Input& in) const {
  if (Shot_Button_Check) return true;
  if (in.key_held(engine::Key::space)) return true;
  if (in.pad_connected() && in.pad_axis(engine::PadAxis::trigger_right) > kPad_Fire_Threshold) return true;
  // The mouse's touch is read again here, so firing stops on the very frame it ends.
  if (mouse_fire_ && Touch_Check) {
    const engine::Touch* t = in.touch(0);
    return t && t->phase != engine::TouchPhase::ended && t->phase != engine::TouchPhase::cancelled;
  }
  return false;
}

std::optional<engine::RaycastHit> PLAYER_Script::Cast_Shot_Ray(glm::vec2 screen_point) const {
  engine::PhysicsWorld* physics = engine::PhysicsWorld::of(world());
  if (!physics || !Player_Camera) return std::nullopt;
  Screen_Ray ray = Camera_Screen_Ray(*Player_Camera, screen_point, Screen_Size());
  // The layer value from Link_Script is used as the ray's mask unchanged; without one every layer
  // can be hit.
  uint32_t mask = core::Link_Script::exists() ? static_cast<uint32_t>(core::Link_Script::i().Player_Except_Layer)
                                              : engine::kAllLayers;
  return physics->raycast(ray.origin, ray.direction, 1e4f, mask);
}

void PLAYER_Script::Zombie_Target_Operation() {
  GAMEPLAY_UI_Script* ui = GamePlay_UI();
  glm::vec2 centre = ui ? ui->Spot_Pos() : glm::vec2(Screen_Size()) * 0.5f;
  // The built-in player reads this hit to decide whether the aim is red, so it is refreshed each
  // frame whether or not anyone fires.
  Targeting_RaycastHit = Cast_Shot_Ray(centre);
  bool on_zombie = false;
  if (Targeting_RaycastHit) {
    // A body with no hit points left can still stop the ray, but it neither turns the aim red nor
    // shows a bar.
    if (zombies::ZOMBIE_Calls* z = Zombie_On_Root(Targeting_RaycastHit->object); z && z->Zombie_HP_NOW_Return() > 0) {
      on_zombie = true;
      z->HP_Bar_View_Set();
    }
  }
  if (ui && ui->Operation_Check) ui->Color_Change(on_zombie);
}

void PLAYER_Script::Bullet_Buy_View(int price) {
  if (auto* ui = GamePlay_UI()) ui->Bullet_Buy_View(price);
  // Callers pass 0 when a reload cannot be paid for; the dry click goes with that notice.
  if (price == 0) Sound("Sound_Empty_Click");
}

void PLAYER_Script::Shot_Operation(float dt) {
  if (Player_Ani_State != PLAYER_ANI_STATE::ANI_IDLE) return;
  WEAPON_Script* weapon = Use_Weapon_Script();
  if (!weapon) return;
  GAMEPLAY_UI_Script* ui = GamePlay_UI();
  const bool fire = Fire_Held(engine::input());
  const bool bonus = Mode() == kBonus;
  // One step of the machine per frame. A press seen in IDLE only moves to SHOOTING, so the shot
  // itself leaves on a later frame.
  switch (Shooting_State) {
    case SHOOTING_STATE::IDLE:
      if (fire) Shooting_State = SHOOTING_STATE::SHOOTING;
      // Checked after the trigger so that it overrides it: an empty magazine reloads by itself,
      // even with nothing pressed. When the coins are short, the notice comes only while the
      // player tries to fire.
      if (weapon->Magazine_NOW <= 0 && !bonus) {
        if (weapon->Magazine_Price_Check()) {
          Shooting_State = SHOOTING_STATE::RELOAD_START;
        } else if (fire) {
          Bullet_Buy_View(0);
          Coin_Shortage(*weapon, false);
          Shooting_State = SHOOTING_STATE::IDLE;
        }
      }
      break;
    case SHOOTING_STATE::SHOOTING:
      // This sets the rate of fire. Each shot starts the weapon's clip, and until that is over
      // neither the next shot nor a released trigger is looked at.
      if (!weapon->Is_Idle_Ani()) break;
      if (!fire) {
        Shooting_State = SHOOTING_STATE::IDLE;
        weapon->Barrels_Order(MINIGUN_BARRELS_STATE::ROTATE_END);
      } else if (weapon->Magazine_NOW <= 0 && !bonus) {
        if (weapon->Magazine_Price_Check()) {
          Shooting_State = SHOOTING_STATE::RELOAD_START;
        } else {
          Bullet_Buy_View(0);
          Coin_Shortage(*weapon, false);
          Shooting_State = SHOOTING_STATE::IDLE;
        }
      } else {
        Fire_One_Shot(*weapon);
      }
      break;
    case SHOOTING_STATE::SLOT_CHANGE_START:
      if (ui) ui->Aim_UI_View(false);
      weapon->Hide_Ani_Start();
      Shooting_State = SHOOTING_STATE::SLOT_CHANGE;
      break;
    case SHOOTING_STATE::SLOT_CHANGE:
      // The swap waits for the hide clip, so the old weapon has left the view before the new one
      // appears.
      if (weapon->Hide_Is_Ani()) break;
      Weapon_Change_Init();
      break;
    case SHOOTING_STATE::RELOAD_START:
      Sound_Timer = 0.0f;
      Sound("Sound_Reload_Voice");
      Sound("Sound_Reload");
      if (ui) {
        ui->Aim_UI_View(false);
        ui->Reload_Gauge_UI_View(true);
      }
      weapon->Reload_Ani_Start();
      Shooting_State = SHOOTING_STATE::RELOAD;
      break;
    case SHOOTING_STATE::RELOAD:
      Sound_Timer += dt;
      if (Sound_Timer >= kReload_Sound_Repeat) {
        Sound_Timer = 0.0f;
        Sound("Sound_Reload");
      }
      if (ui) ui->Reload_Gauge_UI_View(true);
      // The weapon's own clip decides how long a reload takes: it is complete once its action
      // state is back at IDLE.
      if (weapon->Weapon_Action_State == WEAPON_ACTION_STATE::IDLE) {
        save::SAVE_GAME_DATA* record = World_Record();
        if (ui) {
          ui->Aim_UI_View(true);
          ui->Reload_Gauge_UI_View(false);
          // The HUD is given the balance before Magazine_Price_Use takes the price, so it holds
          // the old value. Defense pays in its own coin.
          if (record) {
            if (Mode() == kDefense) ui->Defense_Previous_Coin = record->User_DCoin;
            else ui->Previous_Coin = record->User_Coin;
          }
        }
        // Paid when the reload completes, never when it starts.
        weapon->Magazine_Price_Use();
        Bullet_Buy_View(weapon->Bullet_Price);
        Shooting_State = SHOOTING_STATE::IDLE;
      }
      break;
  }
}

void PLAYER_Script::Fire_One_Shot(WEAPON_Script& weapon) {
  GAMEPLAY_UI_Script* ui = GamePlay_UI();
  const int mode = Mode();
  const bool shotgun = weapon.Weapon_Type == data::WEAPON_TYPE::SHOTGUN;
  // Each shotgun ray takes its own point, deals the weapon's full power and rolls its own
  // critical, yet the whole blast costs one round.
  const int rays = shotgun ? data::GameConst::ShotGun_Bullet_Count : 1;
  glm::vec2 centre = ui ? ui->Spot_Pos() : glm::vec2(Screen_Size()) * 0.5f;
  Weapon_Effects* effects = object().get_component<Weapon_Effects>();
  for (int i = 0; i < rays; ++i) {
    glm::vec2 point = ui ? ui->Aim_Radius_Pos() : centre;
    Shot_Hit_Check_Operation(point);
    if (effects && mode != kBonus && Player_Camera) {
      glm::vec3 end;
      if (Shot_RaycastHit) {
        end = Shot_RaycastHit->point;
      } else {
        Screen_Ray ray = Camera_Screen_Ray(*Player_Camera, point, Screen_Size());
        // A ray that hits nothing still gets a tracer, drawn to a point 60 units out.
        end = ray.origin + ray.direction * 60.0f;
      }
      effects->Tracer(weapon.Muzzle_Position(), end, weapon.Shot_Start_Transform.get());
    }
  }
  weapon.Fire_Ani_Start();
  if (effects) {
    effects->Muzzle_Flash(weapon);
    effects->Shell_Drop(weapon);
  }
  Sound(Weapon_Shot_Sound(weapon.Weapon_Type, static_cast<bool>(weapon.MiniGun_Barrels)));
  if (weapon.Weapon_Type == data::WEAPON_TYPE::SHOTGUN) Sound("Sound_Shotgun_Pump");  // racks the next shell
  if (mode == kBonus) {
    // The stage controller counts Bonus shots; no round is taken.
    if (GAMEPLAY_Calls* g = GamePlay()) g->Bonus_Shot_Count(false);
  } else {
    weapon.Bullet_Minus(1);
    weapon.Barrels_Order(MINIGUN_BARRELS_STATE::ROTATE_START);
  }
  // Called after the rays are cast, so it can only affect the shots that follow.
  if (ui) ui->Aim_Plus();
  // Scenario shakes the camera for rifle, heavy machine gun and shotgun only. Bonus shakes for
  // every shot, and Defense just vibrates.
  if (mode == kScenario) {
    switch (weapon.Weapon_Type) {
      case data::WEAPON_TYPE::RIFLE:
      case data::WEAPON_TYPE::HMG: Camera_Shake_Start(0.1f, 0.2f); Vibrate(0.05f); break;
      case data::WEAPON_TYPE::SHOTGUN: Camera_Shake_Start(0.1f, 2.0f); Vibrate(0.05f); break;
      default: break;
    }
  } else if (mode == kBonus) {
    Camera_Shake_Start(0.1f, 0.1f);
    Vibrate(0.01f);
  } else if (mode == kDefense) {
    Vibrate(0.01f);
  }
}

void PLAYER_Script::Shot_Hit_Check_Operation(glm::vec2 screen_point) {
  Shot_RaycastHit = Cast_Shot_Ray(screen_point);
  if (!Shot_RaycastHit) return;
  Hit_Check_Operation(*Shot_RaycastHit, screen_point);
}

void PLAYER_Script::Effect_At(const char* path, const glm::vec3& point, const glm::vec3& normal) const {
  engine::TemplateHandle t = engine::Resources::instance().load_template(path);
  if (!t) return;
  engine::GameObject* o = engine::Resources::instance().instantiate(world(), t);
  if (!o) return;
  o->transform().position = point;
  // A zero normal cannot be normalised, so up is used instead. The effect is then turned so that
  // its own up axis points out of the surface.
  glm::vec3 n = glm::length(normal) > 0.0f ? glm::normalize(normal) : glm::vec3(0, 1, 0);
  o->transform().rotation = glm::quat(glm::vec3(0, 1, 0), n);
}

void PLAYER_Script::Hit_Check_Operation(const engine::RaycastHit& hit, glm::vec2 screen_point) {
  // The struck collider's tag comes before the object's, because the tag decides what kind of
  // thing was hit.
  const std::string& tag = hit.collider ? hit.collider->tag() : (hit.object ? hit.object->tag() : std::string());
  const int mode = Mode();
  if (tag == "Map_OJ") {
    Sound("Sound_Bullet_Impact_Wall");
    // Only Scenario and Bonus leave a bullet hole; the other modes just play the impact.
    if (mode == kScenario) Effect_At("6_Effect_Prefab/BulletHole", hit.point, hit.normal);
    else if (mode == kBonus) Effect_At("6_Effect_Prefab/MachineGunBulletHole", hit.point, hit.normal);
    return;
  }
  if (tag == "Zombie_Throw_OJ" || tag == "Zombie_Direct_OJ") {
    // Thrown things take the plain attack power, with no head or critical factor. Destroy_OK is
    // read after the damage, so the burst shows on the shot that breaks them.
    float atk = Use_Weapon_Atk();
    bool destroyed = false;
    if (auto* thrown = On_Root<zombies::ZOMBIE_THROW_OJ_Script>(hit.object)) {
      thrown->Damage_Init(atk);
      destroyed = thrown->Destroy_OK;
    } else if (auto* direct = On_Root<zombies::ZOMBIE_DIRECT_OJ_Script>(hit.object)) {
      direct->Damage_Init(atk);
      destroyed = direct->Destroy_OK;
    }
    if (destroyed) Effect_At("6_Effect_Prefab/ZOMBIE_THROW_HIT_EFFECT", hit.point, hit.normal);
    return;
  }
  if (tag == kBarrelTag) {
    Barrel_Explosion(hit.collider, hit.point);
    return;
  }
  Zombie_Hit_Operation(hit, screen_point);
}

void PLAYER_Script::Zombie_Hit_Operation(const engine::RaycastHit& hit, glm::vec2 screen_point) {
  zombies::ZOMBIE_Calls* zombie = Zombie_On_Root(hit.object);
  // A zombie without hit points takes no further hits, so it adds neither a Bonus hit nor blood.
  if (!zombie || zombie->Zombie_HP_NOW_Return() <= 0) return;
  WEAPON_Script* weapon = Use_Weapon_Script();
  if (!weapon) return;
  const std::string& tag = hit.collider ? hit.collider->tag() : hit.object->tag();
  Hit_Weapon_Numbers numbers{weapon->Atk_Power, weapon->Atk_View, weapon->Critical_Percent, weapon->Critical_Damage,
                             weapon->Weapon_Type};
  const bool bonus = Mode() == kBonus;
  // The head is recognised by the tag of the collider that was struck, not by the zombie's root.
  zombies::ZOMBIE_HIT_DATA data = Zombie_Hit_Build(numbers, tag == zombies::kHeadTag, Critical_Roll(), bonus);
  if (bonus) {
    // Reports the hit; Fire_One_Shot reports the shot itself with false, after all its rays are
    // done.
    if (GAMEPLAY_Calls* g = GamePlay()) g->Bonus_Shot_Count(true);
  }
  data.Shot_Start_Pos = weapon->Muzzle_Position();
  data.Shot_Hit_Pos = hit.point;
  data.Tag_Name = tag;
  data.Hit_Player_Script = this;
  zombie->Zombie_Damage_Operation(data);
  Sound("Sound_Bullet_Impact_Body");
  save::SAVE_GAME_DATA* record = World_Record();
  if (record && record->Blood_Type != save::BLOOD_TYPE::OFF && !bonus) {
    Effect_At("6_Effect_Prefab/HIT_BLOOD_ZOMBIE_EFFECT", hit.point, hit.normal);
  }
  (void)screen_point;
  First_Disturbance();
}

void PLAYER_Script::First_Disturbance() {
  // Passed once per stage: the first hit on a living zombie tells the controller to change the
  // wandering ones. Variable_Init arms it again.
  if (First_Zombie_Shot_Check) return;
  First_Zombie_Shot_Check = true;
  if (GAMEPLAY_Calls* g = GamePlay()) g->Zombie_Wander_State_Change();
}

void PLAYER_Script::Weapon_Change_Start() {
  if (Stage_State() != GAMEPLAY_STATE::GAME_PLAY || Player_Ani_State != PLAYER_ANI_STATE::ANI_IDLE) return;
  // A change already running is not reversed by a second press.
  if (Shooting_State == SHOOTING_STATE::SLOT_CHANGE_START || Shooting_State == SHOOTING_STATE::SLOT_CHANGE) return;
  Change_Weapon_Slot_Kind =
      Use_Weapon_Slot_Kind == WEAPON_SLOT_KIND::SLOT_1 ? WEAPON_SLOT_KIND::SLOT_2 : WEAPON_SLOT_KIND::SLOT_1;
  if (Shooting_State == SHOOTING_STATE::RELOAD) {
    // The reload is abandoned unpaid.
    if (auto* ui = GamePlay_UI()) {
      ui->Aim_UI_View(true);
      ui->Reload_Gauge_UI_View(false);
    }
    // Goes straight to waiting, without ordering the hide clip that SLOT_CHANGE_START would play.
    Shooting_State = SHOOTING_STATE::SLOT_CHANGE;
  } else {
    Shooting_State = SHOOTING_STATE::SLOT_CHANGE_START;
  }
}

void PLAYER_Script::Weapon_Change_Init() {
  GAMEPLAY_UI_Script* ui = GamePlay_UI();
  WEAPON_Script* old_weapon = Use_Weapon_Script();
  save::SAVE_GAME_DATA* record = World_Record();
  int next = record ? record->User_Weapon_Slot[static_cast<size_t>(Change_Weapon_Slot_Kind)] : 0;
  // The count comes first because indexing the map with an unknown key would insert an empty
  // entry. Without a record next is 0, which no weapon is stored under, so the empty slot path is
  // taken.
  if (!Weapon_Script.count(next) || !Weapon_Script[next]) {
    // An empty slot: keep the weapon in hand.
    engine::log::info("slot {} holds no weapon", static_cast<int>(Change_Weapon_Slot_Kind));
    if (old_weapon) old_weapon->View_Ani_Start();
    if (ui) ui->Aim_UI_View(true);
    Shooting_State = SHOOTING_STATE::IDLE;
    return;
  }
  if (old_weapon) {
    // The old weapon is put back to idle and hidden before the new one is shown. If both slots
    // hold the same weapon, the other order would leave it invisible.
    old_weapon->Weapon_Action_State = WEAPON_ACTION_STATE::IDLE;
    old_weapon->Barrels_Order(MINIGUN_BARRELS_STATE::ROTATE_END);
    old_weapon->Weapon_View(false);
  }
  Use_Weapon_Slot_Kind = Change_Weapon_Slot_Kind;
  Use_Weapon_Index = next;
  WEAPON_Script* weapon = Use_Weapon_Script();
  weapon->Weapon_View(true);
  if (ui) {
    AIM_INIT_DATA aim{weapon->Aim_Normal_Size, weapon->Aim_Max_Size, weapon->Aim_Minus_Value, weapon->Aim_Plus_Value,
                      Mode()};
    ui->Aim_Type_Init(weapon->Weapon_Type, aim);
    ui->Aim_UI_View(true);
  }
  // An empty weapon comes up already reloading and is paid for when that ends, like any other
  // reload. If it cannot be paid for, the weapon stays idle and the shortage is raised on the next
  // trigger pull.
  if (weapon->Magazine_NOW <= 0 && weapon->Magazine_Price_Check()) {
    weapon->View_Ani_Start();
    weapon->Reload_Direct_Ani_Start();
    if (ui) {
      ui->Aim_UI_View(false);
      ui->Reload_Gauge_UI_View(true);
    }
    Shooting_State = SHOOTING_STATE::RELOAD;
  } else {
    weapon->Weapon_Action_State = WEAPON_ACTION_STATE::IDLE;
    weapon->View_Ani_Start();
    Shooting_State = SHOOTING_STATE::IDLE;
  }
}

void PLAYER_Script::Reload_Start() {
  if (Stage_State() != GAMEPLAY_STATE::GAME_PLAY) return;
  WEAPON_Script* weapon = Use_Weapon_Script();
  if (!weapon || weapon->Magazine_NOW >= weapon->Magazine_MAX) return;
  if (!weapon->Magazine_Price_Check()) {
    Bullet_Buy_View(0);
    Coin_Shortage(*weapon, true);
    return;
  }
  // A reload begins only from IDLE, so asking during a burst, a change or another reload does
  // nothing.
  if (Shooting_State == SHOOTING_STATE::IDLE) Shooting_State = SHOOTING_STATE::RELOAD_START;
}

void PLAYER_Script::Coin_Shortage(const WEAPON_Script& weapon, bool asked) {
  if (GAMEPLAY_Calls* g = GamePlay()) g->Coin_Shortage_Event(weapon.Bullet_Price, asked);
}

// --- Damage, shake, rig clips ------------------------------------------------------------

void PLAYER_Script::Player_Damage_Operation(int damage, data::ZOMBIE_TYPE zombie_type) {
  // Hits that land while the stage is paused or already over are dropped.
  if (Stage_State() != GAMEPLAY_STATE::GAME_PLAY) return;
  if (Player_HP_Now <= 0) {
    // Nothing left to lose (a stage entered without hit points): the first
    // hit ends it instead of leaving a stage that cannot be lost.
    Player_HP_Now = 0;
    if (GAMEPLAY_Calls* g = GamePlay()) g->GameOver_Init();
    return;
  }
  const int mode = Mode();
  GAMEPLAY_UI_Script* ui = GamePlay_UI();
  if (mode == kBonus) {
    // In Bonus each hit costs exactly 1, whatever damage was passed, and the record is not
    // touched.
    Player_HP_Now -= 1;
    if (Player_HP_Now <= 0) {
      Player_HP_Now = 0;
      if (GAMEPLAY_Calls* g = GamePlay()) g->GameOver_Init();
    }
    return;
  }
  // Each mode has its own charging zombie type that knocks the player back; the same type in the
  // other mode only does damage.
  if ((mode == kScenario && zombie_type == data::ZOMBIE_TYPE::RUSH) ||
      (mode == kDefense && zombie_type == data::ZOMBIE_TYPE::RushNew)) {
    Knock_Back_Start();
  }
  Vibrate(0.01f);
  if (ui) ui->Damage_Effect_View(zombie_type);
  Camera_Shake_Start(0.2f, 1.0f);
  Sound("Sound_Pain");
  // The record owns the hit points: the damage is taken off its value, so a
  // refill the hub made meanwhile is kept.
  if (save::SAVE_GAME_DATA* record = World_Record()) {
    save::DateTime now = save::Now();
    if (mode == kDefense) {
      // The record's fields are passed by reference, so this one call updates the save, its refill
      // time and the player's copy. HP_Follow_Record then finds them equal and does nothing.
      Player_HP_Now = Stage_HP_Damage_Apply(record->Defense_HP, record->Defense_HP_Recover_Time,
                                            Defense_HP_Refill_Step(), damage, now);
    } else {
      Player_HP_Now = Stage_HP_Damage_Apply(record->User_HP, record->HP_Recover_Time, Scenario_HP_Refill_Step(), damage,
                                            now);
    }
  } else {
    // Without a record the player's own count is the only one, so it is lowered directly.
    Player_HP_Now = std::max(0, Player_HP_Now - std::max(0, damage));
  }
  if (Player_HP_Now <= 0) {
    Player_HP_Now = 0;
    if (GAMEPLAY_Calls* g = GamePlay()) g->GameOver_Init();
  }
  if (ui) ui->Player_HP_UI_Init(Player_HP_Now);
}

void PLAYER_Script::Camera_Shake_Start(float time, float size) {
  // A new shake replaces the one that is running, even a stronger one; they do not add up.
  Shake_Time = std::max(0.0f, time);
  Shake_Size = std::max(0.0f, size);
}

void PLAYER_Script::Camera_Shake_Operation(float dt) {
  if (Shake_Time <= 0.0f || !Player_Camera) return;
  auto& tr = Player_Camera->object().transform();
  Shake_Time = std::max(0.0f, Shake_Time - dt);
  if (Shake_Time <= 0.0f) {
    // On the last frame the camera returns to its standard rotation, so no tilt is left behind.
    tr.rotation = glm::quat(glm::radians(Camera_Standard_Rotation));
    Shake_Size = 0.0f;
    return;
  }
  // Each frame draws a new offset in degrees around the standard rotation rather than the current
  // one, so the camera cannot drift.
  float a = engine::random().range(-Shake_Size, Shake_Size);
  float b = engine::random().range(-Shake_Size, Shake_Size);
  tr.rotation = glm::quat(glm::radians(Camera_Standard_Rotation + glm::vec3(a, b, 0.0f)));
  // The size falls by only 1 degree per second, so time ends a shake, not fading: 1.0 for 0.2
  // seconds is still about 0.8 when it stops.
  Shake_Size = std::max(0.0f, Shake_Size - dt);
}

void PLAYER_Script::Player_Char_OJ_Center_Move() {
  float dt = world().time().delta_time();
  // Covers a share of the remaining turn on each call, about 3 percent at 60 frames a second, so
  // it slows as it nears straight ahead and must be called every frame.
  float t = std::clamp(2.0f * dt, 0.0f, 1.0f);
  Player_Char_OJ_Rotation = glm::slerp(Player_Char_OJ_Rotation, glm::quat(1, 0, 0, 0), t);
  if (Player_Char_OJ) Player_Char_OJ->transform().rotation = Player_Char_OJ_Rotation;
  glm::vec3 e = glm::degrees(glm::eulerAngles(Player_Char_OJ_Rotation));
  // The aim angles follow the eased view; otherwise the next drag would start from the old
  // direction and snap back.
  Aim_Pitch = Wrap_360(e.x);
  Aim_Yaw = Wrap_360(e.y);
}

void PLAYER_Script::Player_Ani_Operation(float dt) {
  // The rig's clips are a short push of the camera rig: a knock-back leans it
  // back and returns, the fall tips it over and stays.
  engine::GameObject* rig = Player_Char_OJ.get();
  switch (Player_Ani_State) {
    case PLAYER_ANI_STATE::ANI_MOVE_START: Player_Ani_State = PLAYER_ANI_STATE::ANI_MOVE; break;
    case PLAYER_ANI_STATE::ANI_DIE_START:
      Knock_Back_Time = 0.0f;
      Player_Ani_State = PLAYER_ANI_STATE::ANI_DIE;
      break;
    case PLAYER_ANI_STATE::ANI_DIE:
      // In the fall Knock_Back_Time counts up from 0 to 1 second. Halfway the rig is 0.6 lower and
      // rolled 20 degrees; at the end it is 1.2 lower and rolled 40.
      if (rig && Knock_Back_Time < 1.0f) {
        Knock_Back_Time = std::min(1.0f, Knock_Back_Time + dt);
        rig->transform().position.y = -1.2f * Knock_Back_Time;
        rig->transform().rotation = Player_Char_OJ_Rotation * glm::angleAxis(glm::radians(-40.0f * Knock_Back_Time),
                                                                             glm::vec3(0, 0, 1));
      }
      break;
    case PLAYER_ANI_STATE::ANI_KNOCK_BACK_START:
      // Drag_Operation skips touches while a clip plays, so it would miss a finger lifted during
      // the push and go on waiting for it. Dropping the drag now means aiming resumes with a new
      // touch.
      Touch_Init();
      Knock_Back_Time = kKnock_Back_Length;
      Player_Ani_State = PLAYER_ANI_STATE::ANI_KNOCK_BACK;
      break;
    case PLAYER_ANI_STATE::ANI_KNOCK_BACK: {
      Knock_Back_Time = std::max(0.0f, Knock_Back_Time - dt);
      // The time left becomes a phase from 0 to 1, and its sine rises and falls once. At half time
      // the rig is 0.6 back and tipped 12 degrees up; at both ends it is at rest.
      float phase = 1.0f - Knock_Back_Time / kKnock_Back_Length;
      float lean = std::sin(phase * 3.14159265f);
      if (rig) {
        rig->transform().position.z = -0.6f * lean;
        rig->transform().rotation =
            Player_Char_OJ_Rotation * glm::angleAxis(glm::radians(-12.0f * lean), glm::vec3(1, 0, 0));
      }
      if (Knock_Back_Time <= 0.0f) Player_Ani_State = PLAYER_ANI_STATE::ANI_STOP;
      break;
    }
    case PLAYER_ANI_STATE::ANI_STOP:
      if (rig) {
        // Sets the exact rest pose, then returns to ANI_IDLE, which lets aiming, firing and weapon
        // changes work again.
        rig->transform().position.z = 0.0f;
        rig->transform().rotation = Player_Char_OJ_Rotation;
      }
      Player_Ani_State = PLAYER_ANI_STATE::ANI_IDLE;
      break;
    default: break;
  }
}


}  // namespace combat
