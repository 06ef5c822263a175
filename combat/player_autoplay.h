// The built-in player (--autoplay, the script's "autoplay on"). It plays a
// stage the way a person holding the phone does, through the same input a
// finger and the keys fill: a finger on the left half drags the view onto a
// zombie's head, a second finger holds the HUD's fire button (Space when there
// is no HUD), the reload and weapon-change buttons are tapped (R, 1 and 2 when
// there is no HUD). It sees what a player sees: where zombies are, the red aim
// when the centre is on one, the ammunition counter, the weapon in hand.
//
// Human limits: a new target is noticed only after a reaction time; the
// finger moves at a bounded speed and eases in; the aim wanders around the
// head and settles the longer it stays on one target. Every choice draws on
// the game's one random source, so a seed replays a run exactly.
#pragma once

#include <glm/glm.hpp>

#include <string>

#include "engine/input.h"
#include "engine/objects.h"

namespace combat {

class PLAYER_Script;

class PLAYER_Autoplay final : public engine::Component, public engine::InputSource {
 public:
  // Touch ids of its fingers, apart from the window's and the script's.
  static constexpr int kAim_Finger = 21;
  static constexpr int kFire_Finger = 22;
  static constexpr int kTap_Finger = 23;

  // Tuning, each a person's rough number.
  static constexpr float kReaction_Min = 0.2f, kReaction_Max = 0.4f;  // [Units: s] to notice a new target
  static constexpr float kFinger_Speed = 1.6f;       // [Units: screen heights/s] fastest drag
  static constexpr float kFinger_Ease = 9.0f;        // [Units: 1/s] share of the way covered per second
  static constexpr float kSpread_Start = 2.5f;       // [Units: degrees] aim wander on a fresh target
  static constexpr float kSpread_Settled = 0.12f;    // [Units: degrees] once settled
  static constexpr float kSpread_Settle_Time = 0.6f; // [Units: s] wander shrinks by e in this time
  static constexpr float kRetarget_Every = 0.3f;     // [Units: s] looks around for a nearer threat
  static constexpr float kSwitch_Target_Gain = 0.7f; // a new target must be this much nearer
  static constexpr float kFire_Linger = 0.12f;       // [Units: s] keeps holding after the aim leaves red
  static constexpr float kBlocked_Give_Up = 1.2f;    // [Units: s] settled on a target the aim never reaches
  static constexpr float kReload_Share = 0.34f;      // reloads early below this share of the magazine
  static constexpr float kSafe_Distance = 9.0f;      // [Units: m] no early reload with a zombie this close
  static constexpr int kCrowd = 6;                   // living zombies within kCrowd_Distance make a crowd
  static constexpr float kCrowd_Distance = 18.0f;    // [Units: m]
  static constexpr float kSwitch_Hold = 8.0f;        // [Units: s] keeps a weapon choice at least this long
  static constexpr int kStrike_Crowd = 5;            // living zombies inside the strike zone call it in
  static constexpr float kSupport_Wait = 6.0f;       // [Units: s] between taps on the support buttons
  // A screamer calls a fresh group with every scream, so it counts as this
  // share of its distance: a player silences it before the walkers it calls.
  static constexpr float kScreamer_Weight = 0.3f;
  static constexpr float kBoarder_Weight = 0.25f;    // a zombie on the Defense car counts as this share of its distance
  static constexpr float kFlame_Reach = 9.0f;        // [Units: m] chasers this near the eye ...
  static constexpr int kFlame_Crowd = 2;             // ... this many of them call the car's flames
  static constexpr float kEdge_Distance = 4.0f;      // [Units: m] a zombie this close ...
  static constexpr float kEdge_Reach = 12.0f;        // [Units: degrees] ... this far past the limit is aimed at from the edge
  // A boss further than this is too small for the head: a person aims at the
  // middle of its body, follows its flight a little ahead (the finger trails
  // a moving target by about 1 / kFinger_Ease) and fights it with a gun whose
  // shots carry rather than the shotgun.
  static constexpr float kFar_Distance = 25.0f;      // [Units: m]
  static constexpr float kLead_Smooth = 0.25f;       // [Units: s] the target's drift is averaged over this

  ~PLAYER_Autoplay() override;
  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

  // Once a frame, before the interface and the game read the frame's input.
  void feed(engine::Input& input) override;

  // What it is doing, for tests and screenshots.
  engine::GameObject* Target() const { return target_.get(); }
  bool Firing() const { return fire_down_; }
  bool Dragging() const { return aim_down_; }

 private:
  struct Aim_Goal {
    float pitch = 0.0f, yaw = 0.0f;  // [Units: degrees] in the aim body's 0..360 convention
    float distance = 0.0f;           // [Units: m]
    bool reachable = false;
    bool far = false;                // aimed at the body's middle, beyond kFar_Distance
  };
  PLAYER_Script* Player() const;
  void Let_Go(engine::Input& input);
  void Choose_Target(const PLAYER_Script& player, float dt);
  Aim_Goal Goal_For(const PLAYER_Script& player, engine::GameObject& target) const;
  // [Units: degrees] how far ahead of a far target the finger aims.
  glm::vec2 Lead_For(engine::GameObject& target, const Aim_Goal& g, float dt);
  void Drag_Towards(engine::Input& input, const PLAYER_Script& player, glm::vec2 error_degrees, float dt);
  void Fire(engine::Input& input, bool on);
  void Reload_And_Switch(engine::Input& input, PLAYER_Script& player, float dt);
  // The coin-shortage popup over the paused stage: it takes the ad, as a
  // player short of coins does. False when no such popup is up.
  bool Answer_Coin_Shortage(engine::Input& input, float real_dt);
  bool Tap(engine::Input& input, const char* button_name, engine::Key fallback);
  glm::vec2 Button_Centre(const char* name) const;  // (-1, -1): no such active button

  engine::Ref<engine::GameObject> target_;
  engine::Ref<engine::GameObject> lead_target_;  // the far target whose drift is measured
  glm::vec2 last_goal_{0.0f};                    // [Units: degrees] its aim angles last frame
  glm::vec2 goal_drift_{0.0f};                   // [Units: degrees/s] how fast they move
  engine::Ref<engine::GameObject> blocked_;  // the target the aim could not reach; skipped a while
  float blocked_time_ = 0.0f;                // [Units: s] left of skipping it
  float reaction_ = 0.0f;                    // [Units: s] left before the finger moves onto the target
  float on_target_time_ = 0.0f;              // [Units: s] since the reaction ended
  float unreached_time_ = 0.0f;              // [Units: s] settled without the aim turning red
  float retarget_clock_ = 0.0f;
  glm::vec2 wander_{0.0f};                   // [Units: degrees] the aim's offset now
  glm::vec2 wander_goal_{0.0f};
  float wander_clock_ = 0.0f;
  bool aim_down_ = false;
  glm::vec2 finger_{0.0f};                   // [Units: px] the aiming finger now
  bool fire_down_ = false;
  bool fire_on_key_ = false;                 // holding Space rather than the button
  glm::vec2 fire_at_{0.0f};
  float fire_linger_ = 0.0f;
  float tap_wait_ = 0.0f;                    // [Units: s] between taps on the HUD
  float switch_hold_ = 0.0f;
  float support_wait_ = 0.0f;
  int wanted_slot_ = 0;
  bool shortage_ad_pressed_ = false;  // the popup's ad button was tapped once
  double last_time_ = -1.0;
};

}  // namespace combat
