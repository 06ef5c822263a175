#include "combat/player_autoplay.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>

#include "combat/player_script.h"
#include "combat/stage_helpers.h"
#include "core/service.h"
#include "data/data_tables.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "save/user_save_data_script.h"
#include "zombies/zombie_types.h"

namespace combat {

namespace {

float Wrap_180(float v) {
  v = std::fmod(v, 360.0f);
  if (v > 180.0f) v -= 360.0f;
  if (v < -180.0f) v += 360.0f;
  return v;
}

using stage::Wrap_360;

zombies::ZOMBIE_Calls* Living_Zombie(engine::GameObject* root) {
  if (!root || !root->active_self() || root->destroyed()) return nullptr;
  zombies::ZOMBIE_Calls* z = zombies::Zombie_On(*root);
  return z && z->Zombie_HP_NOW_Return() > 0 ? z : nullptr;
}

// How near a zombie counts when choosing what to shoot.
float Threat_Distance(const zombies::ZOMBIE_Calls& z, float distance) {
  if (z.Zombie_Type_Return() == data::ZOMBIE_TYPE::SCREAMER) return distance * PLAYER_Autoplay::kScreamer_Weight;
  // On the Defense car the boarders go first: they are the ones hitting the player.
  using S = zombies::ZOMBIE_ACTION_STATE;
  const S s = z.Zombie_Action_State_Return();
  if (s == S::DEFENSE_ATK_MOVE || s == S::DEFENSE_ATK || s == S::DEFENSE_CLIMB_START || s == S::DEFENSE_FALL_END)
    return distance * PLAYER_Autoplay::kBoarder_Weight;
  return distance;
}

bool Is_Boss(const zombies::ZOMBIE_Calls& z) {
  auto t = z.Zombie_Type_Return();
  return t == data::ZOMBIE_TYPE::BOSS_1 || t == data::ZOMBIE_TYPE::BOSS_2;
}

// The parts a person aims at: the first active collider under the root (depth
// first) tagged as an arm, and the first tagged as the head. One walk finds
// both; it ends at the first arm, which is aimed at before any head.
struct Aim_Parts {
  engine::GameObject* arm = nullptr;
  engine::GameObject* head = nullptr;
};

void Find_Aim_Parts(engine::GameObject& o, Aim_Parts& parts) {
  for (engine::GameObject* child : o.children()) {
    if (!child->active_self()) continue;
    // Views, so each compare looks at the length first: this walks every part of every zombie each frame.
    const std::string_view tag = child->tag();
    const bool arm = tag == std::string_view("R_Arm_OJ") || tag == std::string_view("L_Arm_OJ");
    const bool head = !parts.head && tag == std::string_view("Head_OJ");
    if ((arm || head) && child->get_component<engine::Collider>()) {
      if (arm) {
        parts.arm = child;
        return;
      }
      parts.head = child;
      // Below the head there may still be an arm (it does not stop the walk).
    }
    Find_Aim_Parts(*child, parts);
    if (parts.arm) return;
  }
}
glm::vec3 Part_Centre(engine::GameObject& part) {
  auto* col = part.get_component<engine::Collider>();
  return part.world_position() + part.world_rotation() * (col ? col->center : glm::vec3(0.0f));
}

// Where a person aims: a boss's glowing arm while it winds up a strike (hits
// there stagger it), else the head, else about chest height.
glm::vec3 Aim_Point(engine::GameObject& root) {
  Aim_Parts parts;
  Find_Aim_Parts(root, parts);
  if (parts.arm) return Part_Centre(*parts.arm);
  if (parts.head) return Part_Centre(*parts.head);
  return root.world_position() + glm::vec3(0.0f, 1.3f, 0.0f);
}

// A zombie's biggest hit shape (its body), whose middle is where a person
// aims at a boss too far away for the head.
void Find_Body(engine::GameObject& o, engine::GameObject*& best, float& best_size) {
  for (engine::GameObject* child : o.children()) {
    if (!child->active_self()) continue;
    if (auto* col = child->get_component<engine::Collider>(); col && !col->is_trigger) {
      float size = 0.0f;  // [Units: m^2] half width times half height
      switch (col->shape) {
        case engine::Collider::Shape::sphere: size = col->radius * col->radius; break;
        case engine::Collider::Shape::capsule: size = col->radius * col->height * 0.5f; break;
        case engine::Collider::Shape::box: size = 0.25f * std::min(col->size.x, col->size.z) * col->size.y; break;
        case engine::Collider::Shape::mesh: break;
      }
      if (size > best_size) {
        best_size = size;
        best = child;
      }
    }
    Find_Body(*child, best, best_size);
  }
}

// False when the zombie has no body shape.
bool Body_Centre(engine::GameObject& root, glm::vec3& centre) {
  float size = 0.0f;
  engine::GameObject* body = nullptr;
  Find_Body(root, body, size);
  if (!body) return false;
  centre = Part_Centre(*body);
  return true;
}

}  // namespace

PLAYER_Autoplay::~PLAYER_Autoplay() = default;

void PLAYER_Autoplay::on_enable() { engine::input().add_source(this); }

void PLAYER_Autoplay::on_disable() {
  Let_Go(engine::input());
  engine::input().remove_source(this);
}

void PLAYER_Autoplay::on_destroy() { engine::input().remove_source(this); }

PLAYER_Script* PLAYER_Autoplay::Player() const { return object().get_component<PLAYER_Script>(); }

glm::vec2 PLAYER_Autoplay::Button_Centre(const char* name) const {
  engine::ui::Button* b = engine::ui::system().find_button(world(), name);
  if (!b) return {-1.0f, -1.0f};
  auto* rt = b->object().get_component<engine::ui::RectTransform>();
  if (!rt || rt->screen_rect().size.x <= 0.0f) return {-1.0f, -1.0f};
  return rt->screen_rect().center();
}

void PLAYER_Autoplay::Let_Go(engine::Input& input) {
  if (aim_down_) input.inject_touch(kAim_Finger, engine::TouchPhase::ended, finger_.x, finger_.y);
  aim_down_ = false;
  Fire(input, false);
  target_ = nullptr;
  reaction_ = 0.0f;
}

void PLAYER_Autoplay::Fire(engine::Input& input, bool on) {
  if (on == fire_down_) return;
  if (on) {
    glm::vec2 at = Button_Centre("Shot_Button");
    fire_on_key_ = at.x < 0.0f;
    if (fire_on_key_) {
      input.inject_key(engine::Key::space, true);
    } else {
      fire_at_ = at;
      input.inject_touch(kFire_Finger, engine::TouchPhase::began, at.x, at.y);
    }
  } else if (fire_on_key_) {
    input.inject_key(engine::Key::space, false);
  } else {
    input.inject_touch(kFire_Finger, engine::TouchPhase::ended, fire_at_.x, fire_at_.y);
  }
  fire_down_ = on;
}

bool PLAYER_Autoplay::Tap(engine::Input& input, const char* button_name, engine::Key fallback) {
  if (tap_wait_ > 0.0f) return false;
  glm::vec2 at = Button_Centre(button_name);
  if (at.x < 0.0f && fallback == engine::Key::count) return false;  // no key does this
  tap_wait_ = 0.8f + engine::random().range(0.0f, 0.4f);
  if (at.x < 0.0f) {
    input.inject_key(fallback, true);
    input.inject_key(fallback, false);
  } else {
    input.inject_touch(kTap_Finger, engine::TouchPhase::began, at.x, at.y);
    input.inject_touch(kTap_Finger, engine::TouchPhase::ended, at.x, at.y);
  }
  return true;
}

PLAYER_Autoplay::Aim_Goal PLAYER_Autoplay::Goal_For(const PLAYER_Script& player, engine::GameObject& target) const {
  Aim_Goal g;
  engine::GameObject* body = player.Player_Char_OJ.get();
  if (!body) return g;
  glm::vec3 to = Aim_Point(target) - body->world_position();
  g.distance = glm::length(to);
  if (g.distance < 0.01f) return g;
  // A boss too far for the head: the middle of its body, the biggest thing
  // to hit (a boss counts hits, so a head is worth only two).
  zombies::ZOMBIE_Calls* z = Living_Zombie(&target);
  if (g.distance > kFar_Distance && z && Is_Boss(*z)) {
    if (glm::vec3 centre; Body_Centre(target, centre)) {
      to = centre - body->world_position();
      g.distance = glm::length(to);
      g.far = true;
      if (g.distance < 0.01f) return g;
    }
  }
  glm::quat parent = body->parent() ? body->parent()->world_rotation() : glm::quat(1, 0, 0, 0);
  glm::vec3 dir = glm::normalize(glm::inverse(parent) * to);
  g.pitch = Wrap_360(glm::degrees(-std::asin(std::clamp(dir.y, -1.0f, 1.0f))));
  g.yaw = Wrap_360(glm::degrees(std::atan2(dir.x, dir.z)));
  // Inside the turn limits the clamp leaves an angle as it is.
  const float pitch = Aim_Angle_Clamp(g.pitch, -1.0f, player.Limit_Angle_X);
  const float yaw = Aim_Angle_Clamp(g.yaw, -1.0f, player.Limit_Angle_Y);
  const float off = std::max(std::abs(Wrap_180(pitch - g.pitch)), std::abs(Wrap_180(yaw - g.yaw)));
  // A zombie biting from just past the turn limit still pokes its body into
  // reach: a player turns as far as the view goes and shoots what shows.
  g.reachable = off < 1e-3f || (g.distance < kEdge_Distance && off < kEdge_Reach);
  g.pitch = pitch;
  g.yaw = yaw;
  return g;
}

void PLAYER_Autoplay::Choose_Target(const PLAYER_Script& player, float dt) {
  retarget_clock_ -= dt;
  zombies::ZOMBIE_Calls* current = Living_Zombie(target_.get());
  if (current && retarget_clock_ > 0.0f) return;
  retarget_clock_ = kRetarget_Every;
  float current_distance = 1e30f;
  if (current) {
    Aim_Goal g = Goal_For(player, *target_);
    if (g.reachable) current_distance = Threat_Distance(*current, g.distance);
    else current = nullptr;
  }
  engine::GameObject* best = nullptr;
  float best_distance = 1e30f;
  for (engine::GameObject* root : world().roots()) {
    zombies::ZOMBIE_Calls* z = Living_Zombie(root);
    if (!z || root == target_.get()) continue;
    if (root == blocked_.get() && blocked_time_ > 0.0f) continue;
    Aim_Goal g = Goal_For(player, *root);
    if (!g.reachable) continue;
    if (float d = Threat_Distance(*z, g.distance); d < best_distance) {
      best_distance = d;
      best = root;
    }
  }
  // Stay on the zombie in hand unless another is clearly nearer.
  if (best && (!current || best_distance < current_distance * kSwitch_Target_Gain)) {
    target_ = best;
    reaction_ = engine::random().range(kReaction_Min, kReaction_Max);
    on_target_time_ = 0.0f;
    unreached_time_ = 0.0f;
    float a = engine::random().range(0.0f, 6.2831853f);
    wander_goal_ = wander_ = glm::vec2(std::cos(a), std::sin(a)) * kSpread_Start;
    wander_clock_ = 0.0f;
  } else if (!current) {
    target_ = nullptr;
  }
}

void PLAYER_Autoplay::Drag_Towards(engine::Input& input, const PLAYER_Script& player, glm::vec2 error, float dt) {
  const glm::ivec2 screen = Screen_Size();
  const float w = static_cast<float>(screen.x), h = static_cast<float>(screen.y);
  const float k = std::max(1e-4f, player.Drag_Degrees_Per_Pixel());
  // Pitch grows with the finger moving down, yaw with it moving right.
  glm::vec2 want(error.y / k, error.x / k);
  if (!aim_down_) {
    if (glm::length(want) < 1.0f) return;
    // A thumb lands around the lower middle of the left half.
    finger_ = {w * engine::random().range(0.16f, 0.3f), h * engine::random().range(0.45f, 0.65f)};
    input.inject_touch(kAim_Finger, engine::TouchPhase::began, finger_.x, finger_.y);
    aim_down_ = true;
    return;
  }
  glm::vec2 step = want * std::min(1.0f, kFinger_Ease * dt);
  const float fastest = kFinger_Speed * h * dt;
  if (float len = glm::length(step); len > fastest) step *= fastest / len;
  if (glm::length(step) < 0.25f) return;  // close enough: the finger rests
  glm::vec2 next = finger_ + step;
  const float edge = 6.0f;
  if (next.x < edge || next.y < edge || next.x > w - edge || next.y > h - edge) {
    // Out of room: lift the thumb; it lands again next frame for a fresh stroke.
    input.inject_touch(kAim_Finger, engine::TouchPhase::ended, finger_.x, finger_.y);
    aim_down_ = false;
    return;
  }
  finger_ = next;
  input.inject_touch(kAim_Finger, engine::TouchPhase::moved, finger_.x, finger_.y);
}

void PLAYER_Autoplay::Reload_And_Switch(engine::Input& input, PLAYER_Script& player, float dt) {
  tap_wait_ = std::max(0.0f, tap_wait_ - dt);
  switch_hold_ = std::max(0.0f, switch_hold_ - dt);
  WEAPON_Script* weapon = player.Use_Weapon_Script();
  if (!weapon || player.Player_Char_OJ.get() == nullptr) return;
  const bool ready = player.Shooting_State == SHOOTING_STATE::IDLE || player.Shooting_State == SHOOTING_STATE::SHOOTING;
  if (!ready) return;
  // What is around: the nearest living zombie, how many are close, a boss.
  const glm::vec3 eye = player.Player_Char_OJ->world_position();
  float nearest = 1e30f;
  int close = 0, in_reach = 0;
  bool boss = false, boss_far = false;
  int in_flames = 0;
  for (engine::GameObject* root : world().roots()) {
    zombies::ZOMBIE_Calls* z = Living_Zombie(root);
    if (!z) continue;
    float d = glm::length(root->world_position() - eye);
    nearest = std::min(nearest, d);
    if (d < kCrowd_Distance) ++close;
    if (d < kFlame_Reach) ++in_flames;
    if (z->Grenade_Area_Return()) ++in_reach;
    if (Is_Boss(*z)) {
      boss = true;
      boss_far = d > kFar_Distance;
    }
  }
  // Top up between fights rather than run dry in one.
  if (!fire_down_ && weapon->Magazine_NOW < weapon->Magazine_MAX &&
      static_cast<float>(weapon->Magazine_NOW) < kReload_Share * static_cast<float>(weapon->Magazine_MAX) &&
      nearest > kSafe_Distance) {
    Tap(input, "Reload_Button", engine::Key::r);
    return;
  }
  if (!core::has_world()) return;
  const save::SAVE_GAME_DATA& record = save::USER_SAVE_DATA_Script::i().Save_Game_Data;
  // The car's flames when chasers close in on the tail.
  if (in_flames >= kFlame_Crowd && player.Flame_Thrower_Cool_Time_Now <= 0.0f && player.Flame_Thrower_Use_Time <= 0.0f &&
      record.Car_Weapon_Slot[1] + record.Car_Weapon_Slot[2] > 0) {
    if (Button_Centre("Flame_Thrower_Button").x >= 0.0f) {
      if (Tap(input, "Flame_Thrower_Button", engine::Key::count)) return;
    } else {
      player.Flame_Thrower_Start();
    }
  }
  // The support buttons: the air strike against a boss or a crowd, the
  // recover kit when half the hearts are gone.
  support_wait_ = std::max(0.0f, support_wait_ - dt);
  if (support_wait_ <= 0.0f && (boss || close >= kCrowd || in_reach >= kStrike_Crowd) && record.User_Grenade > 0 &&
      player.Broken_Arrow_Cool_Time_NOW <= 0.0f && Tap(input, "Broken_Arrow_Button", engine::Key::count)) {
    support_wait_ = kSupport_Wait;
    return;
  }
  if (support_wait_ <= 0.0f && player.Player_HP_Now * 2 <= player.Player_HP_Max && player.Player_HP_Now > 0 &&
      record.User_Recovery > 0 && player.Recover_Cool_Time_NOW <= 0.0f &&
      Tap(input, "Recovery_Button", engine::Key::count)) {
    support_wait_ = kSupport_Wait;
    return;
  }
  // The second weapon against a boss or a crowd, the first otherwise; but a
  // boss far away is fought with a gun whose shots carry, not the shotgun.
  const auto& slots = record.User_Weapon_Slot;
  if (slots[1] <= 0 || slots[1] == slots[0]) return;
  int wanted = (boss || close >= kCrowd) ? 1 : 0;
  if (boss_far && close < kCrowd) {
    auto shotgun = [](int weapon) {
      const data::cWeapon_Attribute* a = data::DataTables::instance().Data_CSVTable().Find_Weapon_Attribute(weapon);
      return a && a->Weapon_Type == data::WEAPON_TYPE::SHOTGUN;
    };
    wanted = shotgun(slots[0]) && !shotgun(slots[1]) ? 1 : 0;
  }
  if (switch_hold_ > 0.0f || wanted == static_cast<int>(player.Use_Weapon_Slot_Kind)) return;
  if (Tap(input, "Weapon_Change_Button", wanted == 0 ? engine::Key::num1 : engine::Key::num2)) {
    switch_hold_ = kSwitch_Hold + engine::random().range(0.0f, 4.0f);
  }
}

void PLAYER_Autoplay::feed(engine::Input& input) {
  if (object().destroyed() || !active_and_enabled()) return;
  PLAYER_Script* player = Player();
  const double now = world().time().unscaled_time();
  float dt = last_time_ < 0.0 ? static_cast<float>(engine::Time::kFixedStep) : static_cast<float>(now - last_time_);
  last_time_ = now;
  dt = std::clamp(dt, 0.0f, 0.1f);
  const bool on = PLAYER_Script::Autoplay_All || (player && player->Autoplay);
  if (player && on && player->Stage_State() == GAMEPLAY_STATE::GAME_PAUSE && Answer_Coin_Shortage(input, dt)) {
    Let_Go(input);
    return;
  }
  if (!player || !on || !player->Operation() || player->Stage_State() != GAMEPLAY_STATE::GAME_PLAY ||
      world().time().time_scale() <= 0.0f || player->Player_Ani_State != PLAYER_ANI_STATE::ANI_IDLE) {
    Let_Go(input);
    return;
  }
  dt *= world().time().time_scale();
  blocked_time_ = std::max(0.0f, blocked_time_ - dt);

  Choose_Target(*player, dt);
  engine::GameObject* target = target_.get();
  // The aim is red: its centre is on a living zombie.
  bool red = false;
  if (player->Targeting_RaycastHit) {
    engine::GameObject* hit = player->Targeting_RaycastHit->object;
    while (hit && hit->parent()) hit = hit->parent();
    red = Living_Zombie(hit) != nullptr;
  }
  if (!target) {
    if (aim_down_) {
      input.inject_touch(kAim_Finger, engine::TouchPhase::ended, finger_.x, finger_.y);
      aim_down_ = false;
    }
    fire_linger_ = red ? kFire_Linger : fire_linger_ - dt;
    Fire(input, red || fire_linger_ > 0.0f);
    Reload_And_Switch(input, *player, dt);
    return;
  }

  if (reaction_ > 0.0f) {
    reaction_ -= dt;
  } else {
    on_target_time_ += dt;
    // The wander drifts to a fresh offset now and then, shrinking as the aim settles.
    wander_clock_ -= dt;
    float spread = kSpread_Settled + (kSpread_Start - kSpread_Settled) * std::exp(-on_target_time_ / kSpread_Settle_Time);
    if (wander_clock_ <= 0.0f) {
      wander_clock_ = engine::random().range(0.12f, 0.25f);
      float a = engine::random().range(0.0f, 6.2831853f);
      float r = spread * std::sqrt(engine::random().value());
      wander_goal_ = glm::vec2(std::cos(a), std::sin(a)) * r;
    }
    wander_ += (wander_goal_ - wander_) * std::min(1.0f, 8.0f * dt);
    Aim_Goal g = Goal_For(*player, *target);
    const glm::vec2 lead = Lead_For(*target, g, dt);
    glm::vec2 error(Wrap_180(g.pitch + wander_.x + lead.x - player->Aim_Pitch),
                    Wrap_180(g.yaw + wander_.y + lead.y - player->Aim_Yaw));
    Drag_Towards(input, *player, error, dt);
    // Settled on it, yet the aim never turns red: something is in the way.
    if (glm::length(error) < 1.0f && !red) unreached_time_ += dt;
    else if (red) unreached_time_ = 0.0f;
    if (unreached_time_ > kBlocked_Give_Up) {
      blocked_ = target_;
      blocked_time_ = 2.5f;
      target_ = nullptr;
      retarget_clock_ = 0.0f;
    }
  }
  fire_linger_ = red ? kFire_Linger : fire_linger_ - dt;
  Fire(input, red || fire_linger_ > 0.0f);
  Reload_And_Switch(input, *player, dt);
}

bool PLAYER_Autoplay::Answer_Coin_Shortage(engine::Input& input, float real_dt) {
  // The popup's own buttons: the stage is paused under it, so the waits run on real time.
  if (Button_Centre("CancelButton").x < 0.0f) {
    shortage_ad_pressed_ = false;
    return false;
  }
  tap_wait_ = std::max(0.0f, tap_wait_ - real_dt);
  if (Tap(input, "Close_Button", engine::Key::count)) return true;  // the ad, watched to its end
  if (Tap(input, "OK_Button", engine::Key::count)) return true;     // what the ad paid
  if (!shortage_ad_pressed_ && Tap(input, "Btn_Ads", engine::Key::count)) {
    shortage_ad_pressed_ = true;
    return true;
  }
  // No ad to watch (none left today): back to the stage with the other gun.
  if (!shortage_ad_pressed_ && Button_Centre("Btn_Ads").x < 0.0f) Tap(input, "CancelButton", engine::Key::count);
  return true;
}

glm::vec2 PLAYER_Autoplay::Lead_For(engine::GameObject& target, const Aim_Goal& g, float dt) {
  const glm::vec2 goal(g.pitch, g.yaw);
  if (&target != lead_target_.get() || !g.far || dt <= 1e-5f) {
    lead_target_ = &target;
    last_goal_ = goal;
    goal_drift_ = glm::vec2(0.0f);
    return glm::vec2(0.0f);
  }
  const glm::vec2 drift(Wrap_180(goal.x - last_goal_.x) / dt, Wrap_180(goal.y - last_goal_.y) / dt);
  last_goal_ = goal;
  goal_drift_ += (drift - goal_drift_) * std::min(1.0f, dt / kLead_Smooth);
  return goal_drift_ / kFinger_Ease;
}

}  // namespace combat
