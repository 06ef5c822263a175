/*
 * Draws the combat HUD and turns its buttons into calls on the player and the stage controller.
 * awake binds the widgets by object name, UI_Init hides the panels, fills in the stage's values
 * and sets Operation_Check, and from then on update polls weapon, cool-downs, coins and boss each
 * frame. Banners, the coin count-down and the black fade run as routines whose handles are
 * cancelled or tested before a new start. Widgets are optional: code that draws one first tests
 * that it was found. Player and controller are looked up at each use, not cached.
 */
#include "combat/gameplay_ui_script.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "combat/player_script.h"
#include "combat/stage_helpers.h"
#include "core/link_script.h"
#include "core/localize.h"
#include "core/service.h"
#include "core/sound_manager.h"
#include "data/game_const.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/world.h"
#include "save/user_save_data_script.h"

namespace combat {

namespace {
// A heart holds two hit points, so the row covers 8; with 9 or more all four hearts are drawn
// whole.
constexpr int kHearts = 4;
// Text keys of the HUD's own counters and banners.
constexpr int kText_Chapter_Stage = 36, kText_Wave_Banner = 2610, kText_Wave_Counter = 2611, kText_Stage_Counter = 2612;
std::string Comma(int v) { return core::Link_Script::String_Format(core::STRING_FORMAT::INTEGER_COMMA, v); }
using stage::World_Record;
// Falls back to 0 when there is no Link_Script, as UI_Init falls back to stage 1.
int Mode() { return core::Link_Script::exists() ? static_cast<int>(core::Link_Script::i().Game_Mode) : 0; }
}  // namespace

// Two hit points make a heart. The first number counts hearts at least half full, the second those
// completely full: 5 gives 3 and 2, so the third heart is the half one. Negative hit points count
// as 0 and give an empty row.
Heart_Values Hearts_For(int hp) {
  hp = std::max(0, hp);
  return {hp / 2 + hp % 2, hp / 2};
}

// Splits a running stage number, counted from 1, into chapters of seven: stage 7 gives 1 and 7,
// stage 8 gives 2 and 1, stage 15 gives 3 and 1. A stage of 0 would give 1 and 0, which is why
// UI_Init raises it to at least 1.
std::string Ready_Stage_Text_For(int stage_index) {
  int c = (stage_index - 1) / 7 + 1;
  int s = stage_index - (c - 1) * 7;
  return core::Localize::Format("TEXT", kText_Chapter_Stage, c, s);
}

// Searches the descendants for fixed names, so renaming an object in the panel unbinds it. The
// obj, text, image and slider helpers keep a reference that is already set; a name that is not
// found leaves the reference empty.
void GAMEPLAY_UI_Script::awake() {
  engine::GameObject& o = object();
  auto obj = [&](engine::Ref<engine::GameObject>& ref, const char* name) {
    if (!ref) ref = o.find_descendant(name);
  };
  auto text = [&](engine::Ref<engine::ui::Text>& ref, const char* name) {
    if (ref) return;
    if (auto* g = o.find_descendant(name)) ref = g->get_component<engine::ui::Text>();
  };
  auto image = [&](engine::Ref<engine::ui::Image>& ref, const char* name) {
    if (ref) return;
    if (auto* g = o.find_descendant(name)) ref = g->get_component<engine::ui::Image>();
  };
  auto slider = [&](engine::Ref<engine::ui::Slider>& ref, const char* name) {
    if (ref) return;
    if (auto* g = o.find_descendant(name)) ref = g->get_component<engine::ui::Slider>();
  };
  obj(PLAYER_UI_OJ, "PLAYER_UI_OJ");
  obj(WEAPON_UI_OJ, "WEAPON_UI_OJ");
  obj(GOODS_UI_OJ, "GOODS_UI_OJ");
  obj(Minus_Coin_UI_OJ, "Minus_Coin_UI_OJ");
  obj(Reload_Gauge_UI_OJ, "Reload_Gauge_UI_OJ");
  obj(Zombie_Count_OJ, "Zombie_Count_OJ");
  obj(Head_Shot_UI_OJ, "Head_Shot_UI_OJ");
  obj(Ready_UI_OJ, "Ready_UI_OJ");
  obj(Clear_UI_OJ, "Clear_UI_OJ");
  obj(Wave_UI_OJ, "Wave_UI_OJ");
  obj(Screamer_UI_OJ, "Screamer_UI_OJ");
  obj(Shoot_Hint_OJ, "Shoot_Hint_OJ");
  obj(Boss_HP_UI_OJ, "Boss_HP_UI_OJ");
  obj(Boss_Atk_UI_OJ, "Boss_Atk_UI_OJ");
  obj(Night_Vision_UI_OJ, "Night_Vision_UI_OJ");
  obj(Player_Damage_Effect_Img_OJ, "Player_Damage_Effect_Img_OJ");
  obj(Black_OJ, "Black_OJ");
  Scream_Overlay_Make();
  obj(Weapon_Change_Button_OJ, "Weapon_Change_Button");
  obj(Reload_Button_OJ, "Reload_Button");
  obj(Broken_Arrow_Button_OJ, "Broken_Arrow_Button");
  obj(Recovery_Button_OJ, "Recovery_Button");
  slider(HP_Half_Slider, "HP_Half_Slider");
  slider(HP_Full_Slider, "HP_Full_Slider");
  text(Player_Coin_Text, "Player_Coin_Text");
  text(Minus_Coin_Value_Text, "Minus_Coin_Value_Text");
  text(Weapon_Bullet_Text, "Weapon_Bullet_Text");
  text(Zombie_Count_Text, "Zombie_Count_Text");
  text(Stage_Count_Text, "Stage_Count_Text");
  text(Wave_Text, "Wave_Text");
  text(Wave_Count_Text, "Wave_Count_Text");
  text(Ready_Stage_Text, "Ready_Stage_Text");
  text(Head_Shot_Text, "Head_Shot_Text");
  text(Boss_Hp_Value_Text, "Boss_Hp_Value_Text");
  text(Broken_Arrow_Count, "Broken_Arrow_Count");
  text(Recovery_Count, "Recovery_Count");
  image(Reload_Gauge_Img, "Reload_Gauge_Img");
  image(Boss_HP_Gauge_Img, "Boss_HP_Gauge_Img");
  image(Broken_Arrow_Gauge_Img, "Broken_Arrow_Gauge_Img");
  image(Recover_Gauge_Img, "Recover_Gauge_Img");
  // Unlike the helpers above, this replaces a reference that is already set whenever the named
  // object exists.
  auto aim = [&](engine::Ref<AIM_UI_Script>& ref, const char* name) {
    if (auto* g = o.find_descendant(name)) ref = g->get_component<AIM_UI_Script>();
  };
  aim(AR_Type_Script, "AR_Type");
  aim(SG_Type_Script, "SG_Type");
  aim(MG_Type_Script, "MG_Type");
  aim(HMG_Type_Script, "HMG_Type");
  // The rifle aim stands in until Aim_Type_Init chooses one for the weapon and mode.
  Aim_UI_Script = AR_Type_Script;
}

PLAYER_Script* GAMEPLAY_UI_Script::Player() const {
  engine::GameObject* p = world().find(kPlayerObjectName);
  return p ? p->get_component<PLAYER_Script>() : nullptr;
}

// Takes the first component that implements the interface, so the HUD does not depend on the
// controller's concrete class. The result may be nullptr, and callers test for it.
GAMEPLAY_Calls* GAMEPLAY_UI_Script::GamePlay() const {
  engine::GameObject* o = world().find(kGamePlayObjectName);
  if (!o) return nullptr;
  for (const auto& c : o->components()) {
    if (auto* g = dynamic_cast<GAMEPLAY_Calls*>(c.get())) return g;
  }
  return nullptr;
}

void GAMEPLAY_UI_Script::Show(const engine::Ref<engine::GameObject>& o, bool on) const {
  if (o) o->set_active(on);
}

// --- Set-up ------------------------------------------------------------------------------

void GAMEPLAY_UI_Script::UI_Init(GAMEPLAY_Script* gameplay) {
  // The stage opens from black: the cover fades out under the ready banner.
  Black_OJ_View(true);
  // Hiding must come before the mode switch below, because PLAYER_UI_OJ, WEAPON_UI_OJ, GOODS_UI_OJ
  // and Zombie_Count_OJ are in both lists and the later call wins. Shoot_Hint_OJ is in neither,
  // since update sets it.
  for (auto* g : {&PLAYER_UI_OJ, &WEAPON_UI_OJ, &GOODS_UI_OJ, &Minus_Coin_UI_OJ, &Reload_Gauge_UI_OJ,
                  &Zombie_Count_OJ, &Head_Shot_UI_OJ, &Ready_UI_OJ, &Clear_UI_OJ, &Wave_UI_OJ, &Screamer_UI_OJ,
                  &Boss_HP_UI_OJ, &Boss_Atk_UI_OJ, &Night_Vision_UI_OJ, &Player_Damage_Effect_Img_OJ}) {
    Show(*g, false);
  }
  save::SAVE_GAME_DATA* record = World_Record();
  int stage = core::Link_Script::exists() ? core::Link_Script::i().Now_Stage_Index : 1;
  // The Bonus ride has a HUD group of its own (the car, the time); hearts,
  // ammunition, coins, items and counters stay hidden, only the fire button shows.
  const bool bonus = Mode() == static_cast<int>(core::GAME_MODE::BONUS);
  // The four buttons are not hidden above, so this loop alone decides them, in both directions.
  for (auto* g : {&PLAYER_UI_OJ, &WEAPON_UI_OJ, &GOODS_UI_OJ, &Weapon_Change_Button_OJ, &Reload_Button_OJ,
                  &Broken_Arrow_Button_OJ, &Recovery_Button_OJ, &Zombie_Count_OJ}) {
    Show(*g, !bonus);
  }
  if (Ready_Stage_Text) Ready_Stage_Text->set_text(Ready_Stage_Text_For(std::max(1, stage)));
  if (Player_Coin_Text) Player_Coin_Text->set_text(Comma(record ? record->User_Coin : 0));
  // Marks the coin text as not yet drawn, so that update writes it again from the save.
  Coin_Shown = kCoin_Not_Shown;
  if (Stage_Count_Text) Stage_Count_Text->set_text(core::Localize::Format("TEXT", kText_Stage_Counter, stage));
  if (Wave_Count_Text) Wave_Count_Text->set_text(core::Localize::Format("TEXT", kText_Wave_Counter, 1));
  if (PLAYER_Script* p = Player()) {
    // The HUD may be set up before the rig's first frame: the weapon in use decides the aim.
    if (!p->Initialised()) p->Player_Init();
    // Weapon and hit points are read only after the Player_Init call above, which may be what
    // fills them in.
    if (WEAPON_Script* w = p->Use_Weapon_Script()) {
      Aim_Type_Init(w->Weapon_Type, {w->Aim_Normal_Size, w->Aim_Max_Size, w->Aim_Minus_Value, w->Aim_Plus_Value, Mode()});
    }
    Player_HP_UI_Init(p->Player_HP_Now);
  }
  // Has to follow Aim_Type_Init, because it acts on the aim chosen there; placed earlier it would
  // reach the previous one.
  Aim_UI_View(false);  // until the ready count-down ends
  Usage_React();
  // Opens the polling part of update and lets the back key pause; before this, neither touches the
  // HUD.
  Operation_Check = true;
  (void)gameplay;
}

// --- Each frame ---------------------------------------------------------------------------

std::string GAMEPLAY_UI_Script::Bullet_Text_For(int now, int max) const {
  return std::to_string(now) + "/" + std::to_string(max);
}

namespace {
// The share of a cool-down still to run, 0..1, whatever mode set its length.
float Cool_Share(float left, float length) { return length > 0.0f ? std::clamp(left / length, 0.0f, 1.0f) : 0.0f; }
}  // namespace

// The scream overlay and the shoot hint are handled on every frame, while the rest waits for
// Operation_Check. Ammunition, gauges and coins are read from their owners here, so those need not
// report a change.
void GAMEPLAY_UI_Script::update() {
  const engine::Input& in = engine::input();
  Scream_Overlay_Operation(world().time().delta_time());
  if (Operation_Check) {
    if (PLAYER_Script* p = Player()) {
      if (WEAPON_Script* w = p->Use_Weapon_Script(); w && Weapon_Bullet_Text) {
        Weapon_Bullet_Text->set_text(Bullet_Text_For(w->Magazine_NOW, w->Magazine_MAX));
      }
      if (Broken_Arrow_Gauge_Img) {
        // The gauge begins full and drains: 3 s left of a 12 s cool-down gives 0.25, and a length
        // of 0 gives an empty gauge instead of a division by zero.
        Broken_Arrow_Gauge_Img->fill_amount = Cool_Share(p->Broken_Arrow_Cool_Time_NOW, p->Broken_Arrow_Cool_Time_Set);
      }
      if (Recover_Gauge_Img) Recover_Gauge_Img->fill_amount = Cool_Share(p->Recover_Cool_Time_NOW, p->Recover_Cool_Time_Set);
      if (Reload_Gauge_Img && Reload_Gauge_UI_OJ && Reload_Gauge_UI_OJ->active_self()) {
        if (WEAPON_Script* w = p->Use_Weapon_Script()) Reload_Gauge_Img->fill_amount = w->Relaod_Remain_Time();
      }
    }
    // While a payment banner runs, its routine owns the coin text, and writing here would make the
    // number jump. Otherwise the text is rebuilt only when the saved coins differ from those last
    // drawn.
    if (save::SAVE_GAME_DATA* record = World_Record();
        record && Player_Coin_Text && !payment_routine_.running() && record->User_Coin != Coin_Shown) {
      Player_Coin_Text->set_text(Comma(record->User_Coin));
      Coin_Shown = record->User_Coin;
    }
    Zombie_Count();
    Boss_HP_Bar_Update();
  }
  // The back key and leaving the app act as the pause button. A key press that
  // just closed the pause panel this frame must not pause again.
  GAMEPLAY_Calls* g = GamePlay();
  // Without a controller the HUD counts as playing; the pause call then does nothing, because
  // Button_Up_Event tests the controller again.
  bool playing = !g || g->GamePlay_State_Return() == GAMEPLAY_STATE::GAME_PLAY;
  if (Operation_Check && playing && playing_last_frame_ &&
      (in.key_pressed(engine::Key::escape) || in.pad_pressed(engine::PadButton::start) || in.focus_lost_this_frame())) {
    Button_Up_Event("Option_Button");
  }
  // Stored after the test above: on the frame play resumes, that test still sees false from the
  // frame before, so the key press that closed the panel is passed over, and a press on the next
  // frame pauses.
  playing_last_frame_ = playing;
  // Until the first hit the waves wait: say so, or a new player stands and waits too.
  const bool hint = Operation_Check && playing && g && g->Waves_Wait_For_First_Hit();
  // Compared first so that set_active is called only on a change.
  if (Shoot_Hint_OJ && Shoot_Hint_OJ->active_self() != hint) Shoot_Hint_OJ->set_active(hint);
}

// --- Buttons ------------------------------------------------------------------------------

void GAMEPLAY_UI_Script::on_button_down(engine::ui::Button& button) { Button_Down_Event(button.object().name()); }
// The button's object name selects the action, so names in the panel must match the strings below;
// an unknown name does nothing.
void GAMEPLAY_UI_Script::on_button_up(engine::ui::Button& button) { Button_Up_Event(button.object().name()); }

// Only the fire button reacts to the press. It raises a flag that stays up until the release
// clears it; the other buttons act on release.
void GAMEPLAY_UI_Script::Button_Down_Event(const std::string& name) {
  if (name == "Shot_Button") {
    if (PLAYER_Script* p = Player()) p->Shot_Button_Check = true;
  }
}

// update also calls this with "Option_Button", so the back key and losing focus take the same path
// as the pause button.
void GAMEPLAY_UI_Script::Button_Up_Event(const std::string& name) {
  PLAYER_Script* p = Player();
  GAMEPLAY_Calls* g = GamePlay();
  if (name == "Shot_Button") {
    if (p) p->Shot_Button_Check = false;
  } else if (name == "Option_Button") {
    if (g) g->Option_Button_Event();
  } else if (name == "Weapon_Change_Button") {
    if (p) p->Weapon_Change_Start();
  } else if (name == "Reload_Button") {
    if (p) p->Reload_Start();
  } else if (name == "Flame_Thrower_Button") {
    if (p) p->Flame_Thrower_Start();
  } else if (name == "Broken_Arrow_Button") {
    if (g) g->Broken_Arrow_Button_Event();
    // The grenade and kit counts are not polled by update, so they are redrawn as soon as the
    // event returns.
    Usage_React();
  } else if (name == "Recovery_Button") {
    if (g) g->Recover_Button_Event();
    Usage_React();
  }
}

// --- Pieces --------------------------------------------------------------------------------

void GAMEPLAY_UI_Script::Player_HP_UI_Init(int hp) {
  // With 5 hit points the sliders get 3 and 2, hearts 1 and 2 are drawn whole, heart 3 half and
  // heart 4 empty.
  Heart_Values h = Hearts_For(hp);
  if (HP_Half_Slider) HP_Half_Slider->set_value(static_cast<float>(h.half));
  if (HP_Full_Slider) HP_Full_Slider->set_value(static_cast<float>(h.full));
  // Four heart images draw the same: whole, half (left half shown) or empty.
  if (PLAYER_UI_OJ) {
    for (int i = 0; i < kHearts; ++i) {
      std::string name = "Heart_" + std::to_string(i + 1);
      engine::GameObject* heart = PLAYER_UI_OJ->find_descendant(name);
      engine::GameObject* fill = heart ? heart->find_child("Fill") : nullptr;
      auto* img = fill ? fill->get_component<engine::ui::Image>() : nullptr;
      // A heart without its "Fill" child or image is passed over, and the others are still drawn.
      if (!img) continue;
      img->fill_method = engine::ui::FillMethod::horizontal;
      img->fill_amount = i < h.full ? 1.0f : (i < h.half ? 0.5f : 0.0f);
    }
  }
  last_hp_drawn_ = hp;
}

// Keeps a copy of both numbers, because update redraws the counter each frame without asking the
// controller.
void GAMEPLAY_UI_Script::Zombie_Count_Set(int now, int max) {
  Zombie_Count_Now = now;
  Zombie_Count_Max = max;
  Zombie_Count();
}

// Does nothing while the bar is hidden. With no controller or no live boss both numbers become 0,
// which empties the bar and writes 0.
void GAMEPLAY_UI_Script::Boss_HP_Bar_Update() {
  if (!Boss_HP_UI_OJ || !Boss_HP_UI_OJ->active_self()) return;
  int now = 0, max = 0;
  GAMEPLAY_Calls* g = GamePlay();
  if (!g || !g->Boss_HP_Return(now, max)) now = max = 0;
  // Boss hit points run to six figures: the ratio is taken in floating point.
  const float fill = max > 0 ? std::clamp(static_cast<float>(now) / static_cast<float>(max), 0.0f, 1.0f) : 0.0f;
  if (Boss_HP_Gauge_Img) Boss_HP_Gauge_Img->fill_amount = fill;
  if (Boss_Hp_Value_Text && now != Boss_HP_Shown) {
    Boss_HP_Shown = now;
    Boss_Hp_Value_Text->set_text(Comma(now));
  }
}

void GAMEPLAY_UI_Script::Zombie_Count() {
  if (Zombie_Count_Text) {
    Zombie_Count_Text->set_text(std::to_string(Zombie_Count_Now) + " / " + std::to_string(Zombie_Count_Max));
  }
}

// Switches all four aims off, then turns on one. The mode outranks the weapon: Bonus takes
// HMG_Type_Script and Defense MG_Type_Script whatever is held. In other modes an HMG weapon also
// gets MG_Type_Script, so HMG_Type_Script appears in Bonus alone. A weapon type not listed keeps
// the aim chosen before.
void GAMEPLAY_UI_Script::Aim_Type_Init(data::WEAPON_TYPE type, const AIM_INIT_DATA& aim) {
  for (auto* a : {AR_Type_Script.get(), SG_Type_Script.get(), MG_Type_Script.get(), HMG_Type_Script.get()}) {
    if (a) a->object().set_active(false);
  }
  int mode = aim.Game_Mode;
  if (mode == static_cast<int>(core::GAME_MODE::BONUS)) {
    Aim_UI_Script = HMG_Type_Script;
  } else if (mode == static_cast<int>(core::GAME_MODE::DEFENSE)) {
    Aim_UI_Script = MG_Type_Script;
  } else if (type == data::WEAPON_TYPE::RIFLE) {
    Aim_UI_Script = AR_Type_Script;
  } else if (type == data::WEAPON_TYPE::SHOTGUN) {
    Aim_UI_Script = SG_Type_Script;
  } else if (type == data::WEAPON_TYPE::HMG) {
    Aim_UI_Script = MG_Type_Script;
  } else if (type == data::WEAPON_TYPE::MACHINE_GUN) {
    // The minigun shares the heavy machine gun's wide aim.
    Aim_UI_Script = MG_Type_Script;
  }
  if (AIM_UI_Script* a = Aim_UI_Script.get()) {
    a->object().set_active(true);
    a->Aim_Init(aim);
  }
}

void GAMEPLAY_UI_Script::Aim_UI_View(bool on) {
  if (AIM_UI_Script* a = Aim_UI_Script.get()) a->Aim_View_Check(on);
}
void GAMEPLAY_UI_Script::Aim_Plus() {
  if (AIM_UI_Script* a = Aim_UI_Script.get()) a->Aim_Plus();
}
// With no aim bound the middle of the screen is returned, for example (960, 540) on a 1920 by 1080
// screen, so callers need no test of their own.
glm::vec2 GAMEPLAY_UI_Script::Aim_Radius_Pos() const {
  if (AIM_UI_Script* a = Aim_UI_Script.get()) return a->Aim_Radius_Pos();
  return glm::vec2(Screen_Size()) * 0.5f;
}
glm::vec2 GAMEPLAY_UI_Script::Spot_Pos() const {
  if (AIM_UI_Script* a = Aim_UI_Script.get()) return a->Spot_Pos();
  return glm::vec2(Screen_Size()) * 0.5f;
}
void GAMEPLAY_UI_Script::Color_Change(bool on_zombie) {
  if (AIM_UI_Script* a = Aim_UI_Script.get()) a->Color_Change(on_zombie);
}

// update refreshes the fill only while the gauge is shown, so it is set here on opening; otherwise
// the level left by the last reload could show for a frame.
void GAMEPLAY_UI_Script::Reload_Gauge_UI_View(bool on) {
  Show(Reload_Gauge_UI_OJ, on);
  if (!on || !Reload_Gauge_Img) return;
  if (PLAYER_Script* p = Player()) {
    if (WEAPON_Script* w = p->Use_Weapon_Script()) Reload_Gauge_Img->fill_amount = w->Relaod_Remain_Time();
  }
}

// Shows an object for a time, then hides it. A run that was cancelled never reached its hide, so
// the object may still be on; switching it off first gives each run a fresh activation. The
// reference is taken by value because the routine outlives the call that made it.
engine::Routine GAMEPLAY_UI_Script::Banner(engine::Ref<engine::GameObject> banner, float seconds) {
  if (banner) {
    banner->set_active(false);
    banner->set_active(true);
  }
  co_await engine::wait_seconds(seconds);
  if (banner) banner->set_active(false);
}

// A price above 0 shows as "-150" and counts the coin text down; 0 or less shows "Empty Coin",
// leaves the coin text alone and only waits out the banner's time.
engine::Routine GAMEPLAY_UI_Script::Payment_Banner(int price) {
  Show(Minus_Coin_UI_OJ, true);
  if (Minus_Coin_Value_Text) Minus_Coin_Value_Text->set_text(price > 0 ? "-" + std::to_string(price) : "Empty Coin");
  // The coin text counts down from the coins before the payment over the banner's time.
  const int from = Previous_Coin;
  float t = 0.0f;
  while (t < kPayment_Banner_Time) {
    co_await engine::next_frame();
    t += world().time().delta_time();
    if (price > 0 && Player_Coin_Text) {
      save::SAVE_GAME_DATA* record = World_Record();
      // Read again on each frame, so coins gained or spent during the banner move the target.
      int to = record ? record->User_Coin : from;
      // Going from 1000 to 850, half the time gives k = 0.5 and shows 925. The cap at 1 keeps a
      // long last frame from running past the target.
      float k = std::min(1.0f, t / kPayment_Banner_Time);
      Player_Coin_Text->set_text(Comma(static_cast<int>(from + (to - from) * k)));
      // Leaves the text marked as not drawn, so once the routine has ended update replaces the
      // interpolated number with the saved one.
      Coin_Shown = kCoin_Not_Shown;
    }
  }
  Show(Minus_Coin_UI_OJ, false);
}

void GAMEPLAY_UI_Script::Bullet_Buy_View(int price) {
  // Two payments close together show only the first banner.
  if (payment_routine_.running()) return;
  payment_routine_ = world().routines().start(object(), Payment_Banner(price));
}

void GAMEPLAY_UI_Script::Head_Shot_View(int combo_count) {
  // Each new head shot restarts the banner's full time with the new count, instead of sharing what
  // is left of the old one.
  head_shot_routine_.cancel();
  if (core::has_world()) core::SoundManager::i().Sound_SE_Play("Sound_Head_Shot");
  if (Head_Shot_Text) Head_Shot_Text->set_text(Comma(combo_count));
  head_shot_routine_ = world().routines().start(object(), Banner(Head_Shot_UI_OJ, kHead_Shot_Banner_Time));
}

// The zombie type is not used: every kind gives the same flash.
void GAMEPLAY_UI_Script::Damage_Effect_View(data::ZOMBIE_TYPE) {
  flash_routine_.cancel();
  flash_routine_ = world().routines().start(object(), Banner(Player_Damage_Effect_Img_OJ, kDamage_Flash_Time));
}

// The wave is 0-based, so 0 is shown as 1. The counter text keeps the number after the banner has
// gone.
void GAMEPLAY_UI_Script::Wave_Banner_Start(int wave_now_value) {
  if (Wave_Text) Wave_Text->set_text(core::Localize::Format("TEXT", kText_Wave_Banner, wave_now_value + 1));
  if (Wave_Count_Text) Wave_Count_Text->set_text(core::Localize::Format("TEXT", kText_Wave_Counter, wave_now_value + 1));
  wave_routine_.cancel();
  wave_routine_ = world().routines().start(object(), Banner(Wave_UI_OJ, kWave_Banner_Time));
}

void GAMEPLAY_UI_Script::Scramer_Warning_Start() {
  // Without the cancel an older run would hide the newer banner: with warnings at 0 s and 2 s, the
  // first would hide it at 3 s although the second should last until 5 s.
  screamer_routine_.cancel();
  screamer_routine_ = world().routines().start(object(), Banner(Screamer_UI_OJ, 3.0f));
}

// --- Scream overlay --------------------------------------------------------------------------------
// Made once with the HUD (a panel template may bring its own "Scream_Overlay_OJ"
// and "Scream_Ring_OJ"); behind every other HUD element so the buttons stay readable.

void GAMEPLAY_UI_Script::Scream_Overlay_Make() {
  engine::GameObject& panel = object();
  auto make = [&](engine::Ref<engine::GameObject>& ref, const char* name, glm::vec4 color) {
    // An object bound earlier or brought by the template is kept as it is; the size, sprite,
    // colour and order below apply only to one made here.
    if (!ref) ref = panel.find_descendant(name);
    if (ref) return;
    engine::GameObject& o = world().create(name);
    o.set_parent(&panel);
    o.add_component<engine::ui::RectTransform>().stretch();
    auto& img = o.add_component<engine::ui::Image>();
    img.sprite = "8_UI_Img_Prefab/UI/Vignette";
    img.color = color;
    // The image is stretched over the whole panel, so as a raycast target it would catch pointer
    // hits everywhere that nothing lies in front of it.
    img.raycast_target = false;
    o.set_as_first_sibling();
    o.set_active(false);
    ref = &o;
  };
  // Each object made goes to first sibling, so the overlay, made second, ends up behind the ring.
  // Both start with alpha 0 and get their real alpha from Scream_Overlay_Operation.
  make(Scream_Ring_OJ, "Scream_Ring_OJ", {0.85f, 0.75f, 1.0f, 0.0f});
  make(Scream_Overlay_OJ, "Scream_Overlay_OJ", {0.55f, 0.2f, 0.75f, 0.0f});
}

// A scream during a running one starts it over at full length.
void GAMEPLAY_UI_Script::Scream_Overlay_View() {
  scream_time_ = kScream_Overlay_Time;
  Show(Scream_Overlay_OJ, true);
  Show(Scream_Ring_OJ, true);
  // A step of 0 uses up no time but sets alpha and ring size at once, so the values left from the
  // last scream are not shown until the next update.
  Scream_Overlay_Operation(0.0f);
}

// scream_time_ is the time left, and 0 means idle. The call that brings it to 0 hides both objects
// and returns, so nothing is drawn past the end.
void GAMEPLAY_UI_Script::Scream_Overlay_Operation(float dt) {
  if (scream_time_ <= 0.0f) return;
  scream_time_ = std::max(0.0f, scream_time_ - dt);
  if (scream_time_ <= 0.0f) {
    Show(Scream_Overlay_OJ, false);
    Show(Scream_Ring_OJ, false);
    return;
  }
  const float t = 1.0f - scream_time_ / kScream_Overlay_Time;  // 0 .. 1 through the scream
  // Throbs kScream_Pulses times, dying away.
  const float throb = 0.5f + 0.5f * std::cos(glm::two_pi<float>() * float(kScream_Pulses) * t);
  if (Scream_Overlay_OJ) {
    // At t = 0 the throb is 1 and alpha is 0.75. Halfway through, the factor 1 - t allows at most
    // 0.375, and it nears 0 at the end.
    if (auto* img = Scream_Overlay_OJ->get_component<engine::ui::Image>()) img->color.a = (0.25f + 0.5f * throb) * (1.0f - t);
  }
  // The ring spreads from the middle past the screen's edges once per pulse.
  if (Scream_Ring_OJ) {
    // The fraction of the current pulse, running from 0 towards 1 and starting over with each
    // pulse.
    const float wave = std::fmod(t * float(kScream_Pulses), 1.0f);
    if (auto* rect = Scream_Ring_OJ->get_component<engine::ui::RectTransform>()) {
      // Stretched rectangle grown or shrunk around the middle by a share of the screen.
      const float grow = (wave - 0.5f) * 1.2f;
      // At wave 0 grow is -0.6 and the anchors are 0.3 and 0.7, the middle 40% of the panel. At
      // 0.5 they are 0 and 1, an exact fit, and near 1 they approach -0.3 and 1.3, past the edges.
      rect->anchor_min = glm::vec2(-grow * 0.5f);
      rect->anchor_max = glm::vec2(1.0f + grow * 0.5f);
    }
    // Alpha falls to nothing as the ring reaches its widest, which hides the jump back to the
    // small size. The factor 1 - t makes each pulse start fainter than the one before.
    if (auto* img = Scream_Ring_OJ->get_component<engine::ui::Image>()) img->color.a = 0.6f * (1.0f - wave) * (1.0f - t);
  }
}

void GAMEPLAY_UI_Script::Boss_Atk_UI_View() {
  boss_atk_routine_.cancel();
  boss_atk_routine_ = world().routines().start(object(), Banner(Boss_Atk_UI_OJ, 3.0f));
}

// The boss bar and the zombie counter replace each other, so one call switches both.
void GAMEPLAY_UI_Script::Boss_HP_Bar_View(bool on) {
  Show(Boss_HP_UI_OJ, on);
  Show(Zombie_Count_OJ, !on);
  // Matches no ordinary hit-point count, so the text is rewritten even when the number equals the
  // one last shown.
  Boss_HP_Shown = -1;
  // Comes after Show, because the update returns early while the bar is hidden.
  Boss_HP_Bar_Update();
}

void GAMEPLAY_UI_Script::Ready_UI_View(bool on) { Show(Ready_UI_OJ, on); }
void GAMEPLAY_UI_Script::Black_OJ_View(bool on) {
  // Cancelled for both on and off: a fade left running would go on changing the cover and hide it
  // after a later call had shown it again.
  black_routine_.cancel();
  Show(Black_OJ, on);
  if (on && Black_OJ) black_routine_ = world().routines().start(object(), Black_Fade());
}

// Lowers the cover's alpha evenly, so half the fade time gives 0.5. Without an Image there is
// nothing to fade, and the cover stays until Black_OJ_View(false).
engine::Routine GAMEPLAY_UI_Script::Black_Fade() {
  auto* image = Black_OJ ? Black_OJ->get_component<engine::ui::Image>() : nullptr;
  if (!image) co_return;
  float t = 0.0f;
  while (t < kBlack_Fade_Time) {
    image->color.a = 1.0f - t / kBlack_Fade_Time;
    co_await engine::next_frame();
    t += world().time().delta_time();
  }
  image->color.a = 0.0f;
  Show(Black_OJ, false);
  // Made opaque again only after hiding, so the cover is solid the next time it is shown and does
  // not flash now.
  image->color.a = 1.0f;
}
void GAMEPLAY_UI_Script::Clear_UI_View(bool on) { Show(Clear_UI_OJ, on); }

void GAMEPLAY_UI_Script::Night_Vision_Set(bool on) {
  // Set before the redraw below, which reads it to choose the button tint.
  Night_Vision_Set_Check = on;
  Show(Night_Vision_UI_OJ, on);
  Night_Vision_UI_Set();
}

void GAMEPLAY_UI_Script::Night_Vision_UI_Set() { Usage_React(); }

// Redraws the grenade and kit counts and tints their buttons. Without a save record both counts
// are taken as 0.
void GAMEPLAY_UI_Script::Usage_React() {
  save::SAVE_GAME_DATA* record = World_Record();
  int grenades = record ? record->User_Grenade : 0;
  int kits = record ? record->User_Recovery : 0;
  if (Broken_Arrow_Count) Broken_Arrow_Count->set_text(Comma(grenades));
  if (Recovery_Count) Recovery_Count->set_text(Comma(kits));
  const glm::vec4 empty{221 / 255.0f, 50 / 255.0f, 33 / 255.0f, 1.0f};
  const glm::vec4 night{153 / 255.0f, 1.0f, 193 / 255.0f, 1.0f};
  auto colour = [&](const engine::Ref<engine::GameObject>& button, int count) {
    if (!button) return;
    auto* img = button->get_component<engine::ui::Image>();
    if (!img) return;
    // An empty count outranks night vision: 0 kits is red in either case, while 2 kits is pale
    // green with night vision on and untinted white with it off.
    img->color = count == 0 ? empty : (Night_Vision_Set_Check ? night : glm::vec4(1.0f));
  };
  colour(Broken_Arrow_Button_OJ, grenades);
  colour(Recovery_Button_OJ, kits);
}

}  // namespace combat
