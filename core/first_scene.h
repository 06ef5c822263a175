// The start of the game and every scene change after it.
//
// FIRST_Script drives the start screen: it waits for the version answer
// (an outdated build shows the update popup), asks for privacy consent where
// the device's country requires it, plays the opening story once per record
// and loads the lobby behind a gauge; the player touches the screen to enter.
// SCENE_MOVE_Script is the panel every later scene change goes through: a
// loading picture with a title, a tip, a gauge and a percentage.
// GDPR_UI_Script is the three-page consent dialog; INTRO_Script counts a
// number up in the opening story. The story itself is a camera cut-scene
// (bonus/cutscene_scripts.h); the start screen knows it only as an
// Opening_Story to hand its end callback to.
//
// The version answer comes from the services' remote configuration
// (services/firebase_sdk_script.h); should it never come, a time-out here
// answers "up to date".
//
// Index: loading gauge, version stand-in, FIRST_Script, GDPR_UI_Script,
// SCENE_MOVE_Script, INTRO_Script, Opening_Story.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/link_script.h"
#include "core/popups.h"
#include "engine/objects.h"
#include "engine/routines.h"
#include "engine/scenes.h"
#include "engine/ui.h"

namespace core {

inline constexpr const char* kMainMenuScene = "1_MainMenu_Scene";
inline constexpr const char* kFirstScene = "0_First_Scene";

// --- Loading gauge ---------------------------------------------------------------------

// One frame of the gauge: the value eases toward the load's progress (toward
// 1 once the load waits at 0.9), by a timer that restarts whenever the value
// has caught up. Returns the new value, never above 1.
float Loading_Value_Step(float value, float& timer, float progress, float dt);
// "57%": the value x 100, truncated.
std::string Loading_Percent_Text(float value);

// --- Version stand-in ---------------------------------------------------------------------

// Whether the installed build is older than the required one (false when
// either cannot be read as a version).
bool Is_Old_Version(const std::string& installed, const std::optional<std::string>& required);

// --- Start screen -------------------------------------------------------------------------

enum class FIRST_STATE : int {
  IDLE = 0, INIT = 1, GRAC_INIT = 2, GRAC = 3, AGREEMENT_INIT = 4, AGREEMENT = 5,
  GDPR_INIT = 6, GDPR = 7, INTRO = 8, MOVE_INIT = 9, MOVE = 10,
};

class FIRST_Script : public engine::Component, public engine::ui::ButtonListener {
 public:
  static constexpr double kVersionAnswerDelay = 0.25;  // [Units: s of real time]
  static constexpr double kVersionTimeout = 5.0;       // [Units: s of real time]
  static constexpr int kLoadFailedKey = 872;

  engine::Ref<engine::GameObject> Loding_Gauge_UI_OJ, MoveButton_OJ, Gauge_Img, Gauge_Text, Intro, Version_Text;
  FIRST_STATE First_State = FIRST_STATE::IDLE;
  float Loading_Value = 0.0f;  // [Limit: 0..1]

  void awake() override;
  void update() override;
  void on_button_up(engine::ui::Button& button) override { Button_Up_Event(Panel_Script::Button_Name(button)); }

  void StartGame(bool isOldVersion);
  void Softupdate_Reject();
  void GDPR_Panel();
  void GDPR_Delegate(int GDPR_Delegate_Type);
  void Intro_Void();
  void Scene_Move_Start(const std::string& Scene_Name);
  void Button_Up_Event(const std::string& Button_OJ_Name);

  bool Version_Answered() const { return version_answered_; }
  const std::shared_ptr<engine::SceneLoad>& Scene_Load() const { return load_; }

 private:
  engine::Routine MoveScene(std::string Scene_Name);
  void Version_Answer(bool isOldVersion);
  bool version_answered_ = false;
  double started_at_ = 0.0;
  std::string required_version_;
  std::shared_ptr<engine::SceneLoad> load_;
};

// --- Consent dialog -----------------------------------------------------------------------

enum class GDPR_PANEL_TYPE : int { PANEL_0 = 0, PANEL_1 = 1, PANEL_2 = 2 };
enum class GDPR_DELEGATE_TYPE : int { AGREEMENT = 0, DISAGREE = 1 };

class GDPR_UI_Script : public Panel_Script {
 public:
  static constexpr const char* kPrivacyPage = "https://holdout-game.net/privacy.txt";
  engine::Ref<engine::GameObject> GDPR_Panel_0_OJ, GDPR_Panel_1_OJ, GDPR_Panel_2_OJ;

  void awake() override;
  void UI_Init(int GDPR_Panel_Kind, std::function<void(int)> Del_Object);
  void GDPR_Panel_Init(int GDPR_Panel_Kind);
  void Button_Up_Event(const std::string& Button_OJ_Name) override;
  // The back key never records an answer: it goes back to the first page,
  // and on the first page asks whether to quit.
  void ESC_Key_Event() override;
  GDPR_PANEL_TYPE Shown_Panel() const { return shown_; }

 private:
  void Answer(GDPR_DELEGATE_TYPE result);
  GDPR_PANEL_TYPE shown_ = GDPR_PANEL_TYPE::PANEL_0;
};

// --- Scene-move panel -----------------------------------------------------------------------

enum class SCENE_MOVE_STATE : int { IDLE = 0, MOVE_SCENE_INIT = 1, MOVE_SCENE = 2 };
enum class SCENE_MOVE_INFO_STATE : int { SCREAMER = 0, RUSH = 1, BOSS = 2, BOMB = 3 };

// The title, tip and picture the panel shows for a mode and picture count.
struct Scene_Move_Caption {
  int title_key = 106, tip_key = 107, picture = 0;
  bool defense_colour = false;  // the title in #38A9FB
  int next_count = 0;           // the picture count afterwards (out-of-range values restart at 0)
  SCENE_MOVE_INFO_STATE info = SCENE_MOVE_INFO_STATE::SCREAMER;
};
Scene_Move_Caption Scene_Move_Caption_For(GAME_MODE mode, int Scene_Img_Count);

class SCENE_MOVE_Script : public engine::Component {
 public:
  static constexpr int kLoadFailedKey = 872;
  SCENE_MOVE_STATE Scene_Move_State = SCENE_MOVE_STATE::IDLE;
  std::string Scene_Name;
  float Loading_Value = 0.0f;
  engine::Ref<engine::GameObject> Loading_Gauge_Img, Loading_Num_Text, Title_Name_Text, Title_Info_Text, Background_Img;
  std::vector<std::string> Background_Sprites;
  SCENE_MOVE_INFO_STATE Scene_Move_info = SCENE_MOVE_INFO_STATE::SCREAMER;

  void awake() override;
  void load_fields(const engine::Json& f) override;
  void update() override { Scene_Move_Operation(); }
  void Panel_Init(const std::string& Scene_Name);
  void Scene_Move_Operation();
  const std::shared_ptr<engine::SceneLoad>& Scene_Load() const { return load_; }

 private:
  engine::Routine Move_Scene(std::string Scene_Name);
  std::shared_ptr<engine::SceneLoad> load_;
};

// --- Opening story ----------------------------------------------------------------------------

class INTRO_Script : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Own_Text;
  int count = 1;
  float Tween_Duration = 14.266666f;  // [Units: s]
  bool Tweener_IsActive = false;

  void awake() override;
  void load_fields(const engine::Json& f) override;
  void update() override;

 private:
  float elapsed_ = 0.0f;
};

// What the start screen needs of the opening story on its "Intro" object:
// somewhere to leave the callback for the story's end. The story clears the
// record's Intro flag itself, at its end only.
class Opening_Story {
 public:
  virtual ~Opening_Story() = default;
  virtual void Event_Set(std::function<void()> callback) = 0;
};

// The start-flow and popup components, their panel initialisers, and the
// consent check by the device's country.
void register_first_scene_components();

}  // namespace core
