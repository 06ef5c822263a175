// The clear and game-over screens of a Scenario stage, and the controller's
// openers for them.
//
// Index: rules; the controller's openers; GAMERESULT_UI_Script (set-up, the
// state step, the tripling, buttons); GAMEOVER_UI_Script; registration.
#include "combat/result_ui_script.h"

#include <cmath>

#include "combat/gameplay_script.h"
#include "combat/stage_helpers.h"
#include "core/object_sibling_script.h"
#include "core/sound_manager.h"
#include "data/game_const.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "save/user_save_data_script.h"

namespace combat {

namespace {

using save::USER_SAVE_DATA_Script;
using services::AD_KIND;
using services::AD_MAX_Script;
using services::AD_RECEIVE_RESULT;

using stage::Record;

std::string Coins_Text(int value) {
  return core::Link_Script::String_Format(core::STRING_FORMAT::INTEGER_COMMA, value);
}

// Shows an interstitial if one is loaded; the screen leaves at once, the ad
// plays over the way to the lobby.
void Interstitial_Show() {
  AD_MAX_Script& ads = AD_MAX_Script::i();
  // With nothing loaded the function returns before the spinner starts, so leaving the screen is
  // not held up.
  if (!ads.AD_IsLoad_Check(AD_KIND::INTERSTITIAL)) return;
  core::Link_Script::i().Loading_Rotate(true);
  ads.AD_Show(AD_KIND::INTERSTITIAL, [](AD_RECEIVE_RESULT result) {
    core::Link_Script& hub = core::Link_Script::i();
    // An ERROR passes both tests: it opens the error panel, then also restarts the music and takes
    // the spinner down. The callback captures nothing from the screen, so it can run after the
    // panel is gone.
    if (result == AD_RECEIVE_RESULT::ERROR) hub.Network_Error_Panel(false);
    if (result != AD_RECEIVE_RESULT::REWORD) {
      core::SoundManager::i().AD_BG_Sound_Play(0, GAMERESULT_UI_Script::kAd_Music);
      hub.Loading_Rotate(false);
    }
  });
}

// A threshold as the player reads it: "10", or "12.5" when it is not whole.
core::FormatArg Percent_Arg(float percent) {
  // 10.0 rounds to 10, the difference is 0, and it is passed as an integer. 12.5 rounds to 13, the
  // difference is 0.5, and it is passed as text with a decimal. The small tolerance lets a float
  // that is a hair off a whole number still read as whole.
  const long whole = std::lround(percent);
  if (std::fabs(percent - static_cast<float>(whole)) < 1e-4f) return core::FormatArg(static_cast<int>(whole));
  return core::FormatArg(core::Link_Script::String_Format(core::STRING_FORMAT::FLOAT_1, percent));
}

engine::GameObject* Find(engine::GameObject& root, const std::string& name) {
  return core::Panel_Child(root, name);
}

}  // namespace

// --- rules ------------------------------------------------------------------------------------

std::pair<int, int> Result_Chapter_Stage(int n) { return data::Scenario_Chapter_Stage(n); }

// Each look is a text key followed by red, green and blue in 0..255. EASY has no case of its own
// and takes the default, whose key 680 Difficulty_Header tests for.
Difficulty_Look Result_Difficulty_Look(data::STAGE_DIFFICULTY difficulty) {
  switch (difficulty) {
    case data::STAGE_DIFFICULTY::NORMAL: return {681, 56, 166, 251};
    case data::STAGE_DIFFICULTY::HARD: return {682, 168, 72, 168};
    case data::STAGE_DIFFICULTY::HELL: return {683, 255, 43, 48};
    default: return {680, 207, 207, 207};
  }
}

// An owner of the ad package is never due. For others the stage `ad_stage` must be cleared on
// EASY, so a new player sees no interstitial before that point.
bool Result_Interstitial_Due(int ad_stage) {
  return !Record().AD_Package && USER_SAVE_DATA_Script::i().Stage_Clear_State_Return(
                                     ad_stage, data::STAGE_DIFFICULTY::EASY) == save::STAGE_CLEAR_STATE::CLEAR;
}

void Result_Interstitial_Show() { Interstitial_Show(); }

// --- the controller's openers -------------------------------------------------------------------

bool GAMEPLAY_Script::Scenario_Result_UI_Panel() {
  // False means the panel could not be loaded. A panel without its script still returns true, and
  // the run is marked settled here because no count-up will reach the end of EXP_UI, where that
  // normally happens.
  engine::GameObject* panel = core::Link_Script::i().Prefab_Load(kScenarioResultPanelPath);
  if (!panel) return false;
  Result_Panel_Stage_Aside();
  panel->set_as_last_sibling();
  auto* screen = panel->get_component<GAMERESULT_UI_Script>();
  if (!screen) {
    engine::log::error("{} has no GAMERESULT_UI_Script", kScenarioResultPanelPath);
    Stage_Run_Settled = true;
    return true;
  }
  // The screen's callback holds a Ref instead of a bare pointer, so an exit that arrives after the
  // controller is destroyed finds null and does nothing.
  engine::Ref<engine::Component> self(this);
  screen->UI_Init(this, [self](int exit_value) {
    if (auto* g = static_cast<GAMEPLAY_Script*>(self.get())) g->Scenario_Result_UI_Delegate(exit_value);
  });
  return true;
}

bool GAMEPLAY_Script::GameOver_UI_Panel() {
  engine::GameObject* panel = core::Link_Script::i().Prefab_Load(kGameOverPanelPath);
  if (!panel) return false;
  Result_Panel_Stage_Aside();
  panel->set_as_last_sibling();
  auto* screen = panel->get_component<GAMEOVER_UI_Script>();
  if (!screen) {
    engine::log::error("{} has no GAMEOVER_UI_Script", kGameOverPanelPath);
    return false;
  }
  engine::Ref<engine::Component> self(this);
  // A run whose clock ran out says so on its game-over screen.
  const bool time_left = !Mode || Mode->Time_Left();
  screen->UI_Init(
      [self](int exit_value) {
        if (auto* g = static_cast<GAMEPLAY_Script*>(self.get())) g->GameOver_UI_Panel_Delegate(exit_value);
      },
      time_left);
  return true;
}

// --- GAMERESULT_UI_Script: set-up ---------------------------------------------------------------

void GAMERESULT_UI_Script::load_fields(const engine::Json& f) {
  // A missing or non-numeric value keeps the default, and a negative one becomes 0.
  if (f.contains("Count_Up_Time") && f["Count_Up_Time"].is_number()) {
    Count_Up_Time = std::max(0.0f, f["Count_Up_Time"].get<float>());
  }
}

// Parts are looked up by name, and one that is absent leaves an empty Ref, which Show, Count_Up
// and Exits_Layout skip. The star parts end in 0 to 2, the same index that Star_Earned and
// Reward_Star_Value use.
void GAMERESULT_UI_Script::awake() {
  engine::GameObject& root = object();
  auto find = [&](const char* name) { return engine::Ref<engine::GameObject>(Find(root, name)); };
  Stage_Text = find("Stage_Text");
  Difficulty_Text = find("Difficulty_Text");
  Difficulty_BG = find("Difficulty_BG");
  Basic_Value_Text = find("Basic_Value_Text");
  Total_Value_Text = find("Total_Value_Text");
  Total_Bonus_Text = find("Total_Bonus_Text");
  Exp_Value_Text = find("Exp_Value_Text");
  for (int k = 0; k < 3; ++k) {
    const std::string n = std::to_string(k);
    Star_Info_Text[static_cast<size_t>(k)] = find(("Star_Info_Text_" + n).c_str());
    Star_Coin_Value_Text[static_cast<size_t>(k)] = find(("Star_Coin_Value_Text_" + n).c_str());
    Star_Effect_OJ[static_cast<size_t>(k)] = find(("Star_Effect_OJ_" + n).c_str());
    Star_Img_OJ[static_cast<size_t>(k)] = find(("Star_Img_OJ_" + n).c_str());
  }
  AD_Button_OJ = find("AD_Button");
  Retry_Button_OJ = find("Retry_Button");
  MainMenu_Button_OJ = find("MainMenu_Button");
  Skip_Button_OJ = find("Skip_Button");
  Total_OJ = find("Total_OJ");
  Total_Bonus_OJ = find("Total_Bonus_OJ");
  // An existing tweener is reused, otherwise one is added. Star_UI_Init and Get_Reward use the
  // pointer without testing it, so it must be set here.
  tweener_ = root.get_component<engine::Tweener>();
  if (!tweener_) tweener_ = &root.add_component<engine::Tweener>();
  Ad_Flow.Analytics_Event = kAd_Event;
  Ad_Flow.Music_Name = kAd_Music;
}

// Takes a copy of the stage's figures, so the later states count from the screen's own values.
// `inited_` is set last because update() and the buttons do nothing until it is true.
void GAMERESULT_UI_Script::UI_Init(GAMEPLAY_Script* gameplay, core::Delegate_Object del) {
  GamePlay_Script = engine::Ref<engine::Component>(gameplay);
  Del_Object = del;
  // The copy into Del_Object has to come first, since this move may leave `del` empty.
  Del_Close = std::move(del);
  // An owner of the ad package starts as if the ad had been watched, so BUTTON_OPEN triples the
  // coins at once and the ad button is never offered.
  AD_View_Check = Record().AD_Package;
  core::OBJECT_SIBLING_Script::i().OJ_View(object(), true);
  if (gameplay) {
    Difficulty_Add = data::kScenarioStagesPerDifficulty * static_cast<int>(gameplay->Current_Stage_Difficulty);
    Reward_Basic_Value = gameplay->Reward_Basic_Value;
    Reward_Star_Value = gameplay->Reward_Star_Value;
    Reward_Total_Value = gameplay->Reward_Total_Value;
    Reward_Exp_Value = gameplay->Reward_Exp_Value;
    Star_Earned = gameplay->Get_Star_Check;
  }
  GameResult_State = GAMERESULT_STATE::IDEL;
  inited_ = true;
}

GAMEPLAY_Script* GAMERESULT_UI_Script::Stage() const {
  return static_cast<GAMEPLAY_Script*>(GamePlay_Script.get());
}

// The call is skipped when the object is already in the wanted state, which matters because the
// END state asks for the same visibility every frame.
void GAMERESULT_UI_Script::Show(const engine::Ref<engine::GameObject>& o, bool on) {
  if (engine::GameObject* g = o.get(); g && g->active_self() != on) g->set_active(on);
}

// An id of 0 means that no count was started, so the state step moves on at its next update.
bool GAMERESULT_UI_Script::Counting() const { return tweener_ && count_ != 0 && tweener_->active(count_); }

// Clearing the id first makes a missing label or an amount of 0 count as finished, so the states
// never wait on it. Otherwise the label runs from 1 to the amount, and adding 0.5 before the cast
// rounds to the nearest coin: 41.6 shows as 42.
void GAMERESULT_UI_Script::Count_Up(engine::GameObject* label, int to) {
  count_ = 0;
  if (!label) return;
  if (to <= 0 || !tweener_) {
    core::Show_Plain_Text(label, Coins_Text(std::max(0, to)));
    return;
  }
  engine::Ref<engine::GameObject> target(label);
  core::SoundManager::i().Sound_SE_Play("Sound_Coin");  // coins ring as they count up
  count_ = tweener_->count(1.0f, static_cast<float>(to), Count_Up_Time, [target](float v) {
    core::Show_Plain_Text(target.get(), Coins_Text(static_cast<int>(v + 0.5f)));
  });
}

// A star that was not earned returns early and keeps the "0" and hidden art from Figures_Reset.
// The previous count has ended by then, so the following wait state passes on its first check.
void GAMERESULT_UI_Script::Star_UI_Init(int k) {
  const size_t i = static_cast<size_t>(k);
  if (!Star_Earned[i]) return;
  Show(Star_Effect_OJ[i], true);
  Show(Star_Img_OJ[i], true);
  if (engine::GameObject* star = Star_Img_OJ[i].get()) tweener_->punch_scale(*star, glm::vec3(0.35f), 0.3f);
  Count_Up(Star_Coin_Value_Text[i].get(), Reward_Star_Value[i]);
}

// With a spacing of 300, the exits stand at -300 and 0 while the ad button is active, and at -150
// and 150 when it is not. The ad button's active flag is read here, so its visibility must be set
// before this call.
void GAMERESULT_UI_Script::Exits_Layout() {
  // Three buttons side by side while the ad is offered; the two exits
  // share the row once it is not.
  const bool ad = AD_Button_OJ && AD_Button_OJ->active_self();
  auto place = [](const engine::Ref<engine::GameObject>& o, float x) {
    if (engine::GameObject* g = o.get())
      if (auto* rt = g->get_component<engine::ui::RectTransform>()) rt->anchored_position.x = x;
  };
  place(Retry_Button_OJ, ad ? -kExit_Spacing : -kExit_Spacing / 2.0f);
  place(MainMenu_Button_OJ, ad ? 0.0f : kExit_Spacing / 2.0f);
}

void GAMERESULT_UI_Script::Skip_End() {
  // The skip speeds up the count-ups only: popups, the exits and the lobby run at normal speed.
  world().time().set_time_scale(1.0f);
  // Clearing the flag tells on_destroy that the time scale is no longer this screen's to restore.
  Skip_Check = false;
  Show(Skip_Button_OJ, false);
}

// A null popup is allowed: Popup_Gone then reports true at once, and the state step carries on
// instead of hanging.
void GAMERESULT_UI_Script::Popup_Wait(engine::GameObject* popup) {
  popup_ = engine::Ref<engine::GameObject>(popup);
  popup_waiting_ = true;
}

// The Ref empties when the popup is destroyed, which catches a popup that closes without calling
// back.
bool GAMERESULT_UI_Script::Popup_Gone() const { return popup_waiting_ && !popup_; }

// Restores normal speed if the screen goes away in the middle of a skip. A scale other than the
// skip's own was set by someone else and is left alone.
void GAMERESULT_UI_Script::on_destroy() {
  if (Skip_Check && world().time().time_scale() == kSkip_Time_Scale) world().time().set_time_scale(1.0f);
}

// --- GAMERESULT_UI_Script: each frame ----------------------------------------------------------

void GAMERESULT_UI_Script::update() {
  Panel_Script::update();
  if (!inited_ || closed_) return;
  GameResult_Operation();
  Reward_Operation();
}

// Polled in every state once the screen is set up. When the ad flow reports a reward, the tripling
// is paid from here, not from the button press.
void GAMERESULT_UI_Script::Reward_Operation() {
  if (Ad_Flow.Update()) {
    AD_View_Check = true;
    Get_Reward();
  }
}

void GAMERESULT_UI_Script::Difficulty_Header(data::STAGE_DIFFICULTY difficulty) {
  const Difficulty_Look look = Result_Difficulty_Look(difficulty);
  core::Show_Text_Key(Difficulty_Text.get(), look.key);
  const glm::vec4 colour(core::Link_Script::ColorResult(look.r), core::Link_Script::ColorResult(look.g),
                         core::Link_Script::ColorResult(look.b), 1.0f);
  if (engine::GameObject* t = Difficulty_Text.get())
    if (auto* text = t->get_component<engine::ui::Text>()) text->color = colour;
  if (engine::GameObject* bg = Difficulty_BG.get())
    if (auto* image = bg->get_component<engine::ui::Image>())
      image->color = look.key == 680 ? glm::vec4(0, 0, 0, core::Link_Script::ColorResult(50))
                                     : glm::vec4(glm::vec3(colour), core::Link_Script::ColorResult(50));
}

// Puts every figure at "0" and hides the star art, so that each later state only has to reveal
// what was earned.
void GAMERESULT_UI_Script::Figures_Reset() {
  for (auto* label : {Basic_Value_Text.get(), Total_Value_Text.get(), Total_Bonus_Text.get(), Exp_Value_Text.get()})
    core::Show_Plain_Text(label, "0");
  for (int k = 0; k < 3; ++k) {
    core::Show_Plain_Text(Star_Coin_Value_Text[static_cast<size_t>(k)].get(), "0");
    Show(Star_Effect_OJ[static_cast<size_t>(k)], false);
    Show(Star_Img_OJ[static_cast<size_t>(k)], false);
  }
}

// Without a stage the header falls back to stage 1, EASY and a head-shot share of 0.
void GAMERESULT_UI_Script::Header_Init() {
  GAMEPLAY_Script* g = Stage();
  const int n = g ? g->Now_Stage_Index : 1;
  const auto [chapter, stage] = Result_Chapter_Stage(n);
  core::Show_Text_Key(Stage_Text.get(), 36, {chapter, stage});
  Difficulty_Header(g ? g->Current_Stage_Difficulty : data::STAGE_DIFFICULTY::EASY);
  Figures_Reset();
  core::Show_Text_Key(Star_Info_Text[0].get(), 642);
  core::Show_Text_Key(Star_Info_Text[1].get(), 643);
  core::Show_Text_Key(Star_Info_Text[2].get(), 608,
                      {g ? g->HeadShot_Percent : 0.0f, Percent_Arg(data::GameConst::Scenario_Total_HeadShot_Percent)});
}

// Makes at most one state change per update. Each figure has a step that starts its count and a
// step that waits for Counting() to turn false, in the order basic, three stars, total,
// experience. After them come the level-up popup, the mission rewards and the buttons. END is the
// resting state, and the exits and the ad button only answer there.
void GAMERESULT_UI_Script::GameResult_Operation() {
  GAMEPLAY_Script* g = Stage();
  core::Link_Script& hub = core::Link_Script::i();
  switch (GameResult_State) {
    case GAMERESULT_STATE::IDEL:
      Header_Init();
      for (auto* o : {&Retry_Button_OJ, &MainMenu_Button_OJ, &Total_OJ, &AD_Button_OJ, &Skip_Button_OJ, &Total_Bonus_OJ})
        Show(*o, false);
      GameResult_State = GAMERESULT_STATE::DATA_SAVE;
      break;
    case GAMERESULT_STATE::DATA_SAVE:
      // The clear bookkeeping paid and saved these already; the screen shows them.
      Count_Up(Basic_Value_Text.get(), Reward_Basic_Value);
      Show(Skip_Button_OJ, true);
      GameResult_State = GAMERESULT_STATE::BASIC_UI;
      break;
    case GAMERESULT_STATE::BASIC_UI:
      if (!Counting()) GameResult_State = GAMERESULT_STATE::STAR_0_UI_INIT;
      break;
    case GAMERESULT_STATE::STAR_0_UI_INIT:
      Star_UI_Init(0);
      GameResult_State = GAMERESULT_STATE::STAR_0_UI;
      break;
    case GAMERESULT_STATE::STAR_0_UI:
      if (!Counting()) GameResult_State = GAMERESULT_STATE::STAR_1_UI_INIT;
      break;
    case GAMERESULT_STATE::STAR_1_UI_INIT:
      Star_UI_Init(1);
      GameResult_State = GAMERESULT_STATE::STAR_1_UI;
      break;
    case GAMERESULT_STATE::STAR_1_UI:
      if (!Counting()) GameResult_State = GAMERESULT_STATE::STAR_2_UI_INIT;
      break;
    case GAMERESULT_STATE::STAR_2_UI_INIT:
      Star_UI_Init(2);
      GameResult_State = GAMERESULT_STATE::STAR_2_UI;
      break;
    case GAMERESULT_STATE::STAR_2_UI:
      if (Counting()) break;
      Show(Total_OJ, true);
      Count_Up(Total_Value_Text.get(), Reward_Total_Value);
      GameResult_State = GAMERESULT_STATE::TOTAL_UI;
      break;
    case GAMERESULT_STATE::TOTAL_UI:
      if (Counting()) break;
      Count_Up(Exp_Value_Text.get(), Reward_Exp_Value);
      GameResult_State = GAMERESULT_STATE::EXP_UI;
      break;
    case GAMERESULT_STATE::EXP_UI:
      if (Counting()) break;
      // Normal speed has to return before the popups open, as they would otherwise run at the
      // skip's time scale.
      Skip_End();
      if (g) g->Stage_Run_Settled = true;
      GameResult_State = GAMERESULT_STATE::PLAYER_LEVEL_CHECK_INIT;
      break;

    case GAMERESULT_STATE::PLAYER_LEVEL_CHECK_INIT: {
      // The next state is set first, so each early break below skips the popup and goes on to the
      // missions. Only a popup that really opened replaces it with the waiting state.
      GameResult_State = GAMERESULT_STATE::MISSION_CHECK_INIT;
      if (!hub.Player_LevelUp_Check()) break;
      if (!engine::Resources::instance().load_template(kLevelUpPanelPath)) {
        engine::log::warn("level-up popup missing; the level-up waits for the lobby");
        break;
      }
      engine::Ref<engine::Component> self(this);
      hub.Player_LevelUp_UI_Panel([self](bool ad_watched) {
        auto* s = static_cast<GAMERESULT_UI_Script*>(self.get());
        if (!s) return;
        // An ad watched in the level-up popup also counts for this screen, so BUTTON_OPEN pays the
        // tripling without offering another. Level_Up_AD then keeps Pay_Tripling from opening its
        // own result popup.
        s->AD_View_Check = ad_watched || Record().AD_Package;
        s->Level_Up_AD = ad_watched;
        s->popup_waiting_ = false;
        s->GameResult_State = GAMERESULT_STATE::MISSION_CHECK_INIT;
      });
      // The opener returns no pointer, so the popup is taken to be the last child of the canvas.
      // If that is this screen itself, no popup came up, and Popup_Wait gets null and passes on
      // the next update.
      engine::GameObject* popup = Result_Newest_Panel();
      if (popup && popup != &object() && !popup->get_component<core::Panel_Script>()) {
        // A popup that cannot answer would hold the screen for ever.
        engine::log::warn("level-up popup has no panel script; skipped");
        popup->destroy();
        break;
      }
      Popup_Wait(popup == &object() ? nullptr : popup);
      GameResult_State = GAMERESULT_STATE::PLAYER_LEVEL_CHECK;
      break;
    }
    case GAMERESULT_STATE::PLAYER_LEVEL_CHECK:
      // Fallback for a popup destroyed without its callback; the callback itself clears
      // `popup_waiting_` and sets the same next state.
      if (Popup_Gone()) {
        popup_waiting_ = false;
        GameResult_State = GAMERESULT_STATE::MISSION_CHECK_INIT;
      }
      break;

    case GAMERESULT_STATE::MISSION_CHECK_INIT: {
      // Closing a mission popup leads back to this state, so rewards are shown one after another.
      // When none is left the opener returns false and BUTTON_OPEN stands.
      GameResult_State = GAMERESULT_STATE::BUTTON_OPEN;
      engine::Ref<engine::Component> self(this);
      engine::GameObject* popup = nullptr;
      if (!Result_Mission_Reward_Open(object(), [self] {
            if (auto* s = static_cast<GAMERESULT_UI_Script*>(self.get())) {
              s->popup_waiting_ = false;
              s->GameResult_State = GAMERESULT_STATE::MISSION_CHECK_INIT;
            }
          }, popup))
        break;
      Popup_Wait(popup);
      GameResult_State = GAMERESULT_STATE::MISSION_CHECK;
      break;
    }
    case GAMERESULT_STATE::MISSION_CHECK:
      if (Popup_Gone()) {
        popup_waiting_ = false;
        GameResult_State = GAMERESULT_STATE::MISSION_CHECK_INIT;
      }
      break;

    case GAMERESULT_STATE::BUTTON_OPEN:
      Show(Retry_Button_OJ, true);
      Show(MainMenu_Button_OJ, true);
      Show(Total_OJ, true);
      Show(AD_Button_OJ, false);
      Show(Skip_Button_OJ, false);
      Show(Total_Bonus_OJ, false);
      world().time().set_time_scale(1.0f);
      core::Show_Plain_Text(Total_Bonus_Text.get(), Coins_Text(3 * Reward_Total_Value));
      // Comes after the lines that show the plain total and hide the bonus, because Get_Reward
      // swaps the two. Run earlier, its result would be undone.
      if (AD_View_Check) Get_Reward();
      Exits_Layout();
      GameResult_State = GAMERESULT_STATE::END;
      break;

    case GAMERESULT_STATE::END:
      // The ad button is judged anew each frame, so it can appear when an ad becomes available and
      // hides while one is in progress. Once the tripling is paid this block is skipped and the
      // tripled total stays up.
      if (!AD_View_Check) {
        Show(AD_Button_OJ, !Ad_Flow.Busy() && Ad_Flow.Button_Visible());
        Show(Total_OJ, true);
        Show(Total_Bonus_OJ, false);
      }
      Exits_Layout();
      break;
  }
}

// --- GAMERESULT_UI_Script: the tripling --------------------------------------------------------

void GAMERESULT_UI_Script::Get_Reward() {
  if (Tripled_Paid) return;
  Tripled_Paid = true;
  AD_View_Check = true;
  const int64_t extra = 2 * static_cast<int64_t>(Reward_Total_Value);
  Pay_Tripling(extra);
  const std::string tripled = Coins_Text(3 * Reward_Total_Value);
  core::Show_Plain_Text(Total_Value_Text.get(), tripled);
  core::Show_Plain_Text(Total_Bonus_Text.get(), tripled);
  Show(AD_Button_OJ, false);
  Show(Total_OJ, false);
  Show(Total_Bonus_OJ, true);
  if (engine::GameObject* bonus = Total_Bonus_OJ.get()) tweener_->punch_scale(*bonus, glm::vec3(0.25f), 0.35f);
  engine::log::info("result: coins tripled, {} more", extra);
}

// The coins are added through the clamp and saved before any popup opens. The popup is left out
// for owners of the ad package and when the ad was watched in the level-up popup.
void GAMERESULT_UI_Script::Pay_Tripling(int64_t extra) {
  auto& store = USER_SAVE_DATA_Script::i();
  store.Save_Game_Data.User_Coin = save::Add_Clamped(store.Save_Game_Data.User_Coin, extra);
  store.Save_Data();
  if (!Level_Up_AD && !store.Save_Game_Data.AD_Package) {
    core::Link_Script::i().Ads_Result_UI_Panel({{"Value_Coin", extra}, {"Value_Gold", 0}, {"Value_Coin2", 0}}, nullptr);
  }
}

bool GAMERESULT_UI_Script::Interstitial_Due_On_Leave() const { return Result_Interstitial_Due(6); }

// --- GAMERESULT_UI_Script: buttons ---------------------------------------------------------------

void GAMERESULT_UI_Script::Button_Up_Event(const std::string& name) {
  if (!inited_ || closed_) return;
  // This range test relies on the enum order: the count-up states must stay between DATA_SAVE and
  // EXP_UI.
  const bool counting = GameResult_State >= GAMERESULT_STATE::DATA_SAVE && GameResult_State <= GAMERESULT_STATE::EXP_UI;
  const bool ended = GameResult_State == GAMERESULT_STATE::END;
  if (name == "Skip_Button") {
    if (!counting) return;  // the count-up is over: nothing left to speed up
    world().time().set_time_scale(kSkip_Time_Scale);
    Skip_Check = true;
  } else if (name == "AD_Button") {
    // Ignored before the buttons are open, after the tripling, and while an ad is already in
    // progress. The press only starts the flow; its outcome arrives through Reward_Operation.
    if (!ended || AD_View_Check || Ad_Flow.Busy()) return;
    world().time().set_time_scale(1.0f);
    core::SoundManager::i().AD_BG_Sound_Stop();
    Ad_Flow.Press();
  } else if (name == "MainMenu_Button") {
    if (!ended) return;
    // A player who watched an ad for the tripling, or owns the ad package, is not shown an
    // interstitial on the way out.
    if (!AD_View_Check && Interstitial_Due_On_Leave()) Interstitial_Show();
    Panel_Close(static_cast<int>(GAMERESULT_EXIT::MAINMENU_MOVE));
  } else if (name == "Retry_Button") {
    if (!ended) return;
    // When the recharge popup opens instead, the screen stays up and Retry has to be pressed
    // again.
    if (GAMEPLAY_Script* g = Stage(); g && g->Retry_Recharge_Open()) return;
    Panel_Close(static_cast<int>(GAMERESULT_EXIT::RETRY));
  }
}

void GAMERESULT_UI_Script::ESC_Key_Event() {
  // Takes the same path as the menu button, interstitial included. During the counts and popups
  // the key does nothing here.
  if (GameResult_State == GAMERESULT_STATE::END) Button_Up_Event("MainMenu_Button");
}

// --- GAMEOVER_UI_Script --------------------------------------------------------------------------

void GAMEOVER_UI_Script::awake() {
  ResultText = engine::Ref<engine::GameObject>(Find(object(), "ResultText"));
  Stage_Text = engine::Ref<engine::GameObject>(object().find_descendant("Stage_Text"));
}

void GAMEOVER_UI_Script::UI_Init(core::Delegate_Object del, bool time_left) {
  Del_Object = del;
  Del_Close = std::move(del);
  core::Link_Script& hub = core::Link_Script::i();
  // Key 747 is used only for a Defense run whose clock ran out; every other loss shows key 81.
  Result_Key = (hub.Game_Mode == core::GAME_MODE::DEFENSE && !time_left) ? 747 : 81;
  core::Show_Text_Key(ResultText.get(), Result_Key);
  if (engine::GameObject* label = Stage_Text.get()) {
    if (hub.Game_Mode == core::GAME_MODE::SCENARIO) {
      // An index of 0 or less is read as stage 1 before it is split into chapter and stage.
      const auto [chapter, stage] = Result_Chapter_Stage(hub.Now_Stage_Index <= 0 ? 1 : hub.Now_Stage_Index);
      core::Show_Text_Key(label, 36, {chapter, stage});
    } else {
      label->set_active(false);
    }
  }
  core::OBJECT_SIBLING_Script::i().OJ_View(object(), true);
}

void GAMEOVER_UI_Script::Button_Up_Event(const std::string& name) {
  // After an exit has been chosen, further presses are ignored, so a double tap cannot leave
  // twice.
  if (closed_) return;
  if (name == "Retry_Button") {
    engine::GameObject* stage = core::Link_Script::i().GamePlay_Script_Return();
    if (auto* g = stage ? stage->get_component<GAMEPLAY_Script>() : nullptr; g && g->Retry_Recharge_Open()) return;
    Panel_Close(static_cast<int>(GAMEOVER_EXIT::RETRY));
  } else if (name == "MainMenu_Button") {
    core::Link_Script& hub = core::Link_Script::i();
    bool due = false;
    if (hub.Game_Mode == core::GAME_MODE::SCENARIO) {
      due = Result_Interstitial_Due(9);
    } else if (hub.Game_Mode == core::GAME_MODE::DEFENSE) {
      // Defense checks its own clear record against its own stage constant. In modes other than
      // these two, `due` stays false and no interstitial is shown.
      due = !Record().AD_Package &&
            USER_SAVE_DATA_Script::i().Defense_Clear_State_Return(data::GameConst::defense_interstitial_advertisement,
                                                                  data::STAGE_DIFFICULTY::EASY) ==
                save::STAGE_CLEAR_STATE::CLEAR;
    }
    if (due) Interstitial_Show();
    Panel_Close(static_cast<int>(GAMEOVER_EXIT::MAINMENU_MOVE));
  }
}

// --- registration ----------------------------------------------------------------------------------

void register_result_components() {
  auto& r = engine::ComponentRegistry::instance();
  r.add<GAMERESULT_UI_Script>("GAMERESULT_UI_Script");
  r.add<GAMEOVER_UI_Script>("GAMEOVER_UI_Script");
}

// The newest panel on the stage's canvas (where the hub's openers put them).
engine::GameObject* Result_Newest_Panel() {
  engine::GameObject* canvas = core::Link_Script::i().Canvas_Camera_Type.get();
  // Null also covers an empty canvas, where back() would not be valid.
  if (!canvas || canvas->children().empty()) return nullptr;
  return canvas->children().back();
}

// Returns false when no check is installed or no reward is waiting, and `closed` is then never
// called. True means the opener was called, yet `popup` can still be null if the newest panel is
// the screen itself; the caller's wait then ends on the next update.
bool Result_Mission_Reward_Open(const engine::GameObject& screen, core::Delegate_Void closed,
                                engine::GameObject*& popup) {
  popup = nullptr;
  auto& check = GAMERESULT_UI_Script::Mission_Complete_Check;
  if (!check) return false;
  std::optional<engine::Json> reward = check();
  if (!reward) return false;
  core::Link_Script::i().Mission_Reward_UI_Panel(*reward, std::move(closed));
  engine::GameObject* newest = Result_Newest_Panel();
  popup = newest == &screen ? nullptr : newest;
  return true;
}

}  // namespace combat
