/*
 * Carries the player from program start to the lobby, and holds the panels used on the way.
 * FIRST_Script is a state machine stepped by update: a version answer or its time-out, then
 * consent, then perhaps the opening story, then a lobby load held back until the touch button is
 * pressed. Callbacks from panels and services move it on by writing First_State. The consent
 * dialog reports its answer through the callback given to UI_Init, and the scene-move panel loads
 * a scene behind its own gauge with the same easing. The registration at the end must run before
 * scenes or panels need these components.
 */
#include "core/first_scene.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/object_sibling_script.h"
#include "core/scene_helpers.h"
#include "core/sound_manager.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/world.h"
#include "save/user_save_data_script.h"
#include "services/firebase_sdk_script.h"
#include "services/kvn_plugin_script.h"
#include "services/social_platforms_script.h"

namespace core {
namespace {

using save::USER_SAVE_DATA_Script;

using core::helpers::record;

// A load waits at 0.9 until it may activate; a little slack for rounding.
constexpr float kHeldProgress = 0.9f - 1e-4f;

void Set_Fill(engine::GameObject* o, float value) {
  if (!o) return;
  if (auto* img = o->get_component<engine::ui::Image>()) img->fill_amount = std::clamp(value, 0.0f, 1.0f);
}

engine::GameObject* Find_Anywhere(engine::World& w, std::string_view name) {
  if (engine::GameObject* o = w.find(name)) return o;
  // Inactive objects: search under every root.
  for (engine::GameObject* root : w.roots()) {
    if (root->name() == name) return root;
    if (engine::GameObject* o = root->find_descendant(name)) return o;
  }
  return nullptr;
}

}  // namespace

// --- Loading gauge ---------------------------------------------------------------------

float Loading_Value_Step(float value, float& timer, float progress, float dt) {
  // The timer is both the clock and the easing share, so the gauge speeds up towards its target.
  // From value 0 with progress 0.5 and steps of 0.1 s, the first call gives 0.5 * 0.1 = 0.05 and
  // the second 0.05 + 0.45 * 0.2 = 0.14. The caller keeps the timer between calls and starts it at
  // 0.
  timer += dt;
  // A load held at 0.9 counts as complete; without this the gauge would stop at 90% and the loops
  // waiting for 1 would not end.
  const float target = progress < kHeldProgress ? std::clamp(progress, 0.0f, 1.0f) : 1.0f;
  const float t = std::clamp(timer, 0.0f, 1.0f);
  // After a full second the target itself is returned, not a rounded blend, because the callers
  // test the result for being exactly 1.
  float next = t >= 1.0f ? target : value + (target - value) * t;
  next = std::clamp(next, 0.0f, 1.0f);
  if (next == target) timer = 0.0f;  // caught up: the next stretch eases again
  return next;
}

std::string Loading_Percent_Text(float value) {
  // The cast cuts off the fraction, so 0.999 still reads 99% and the text does not announce 100%
  // early.
  int percent = static_cast<int>(std::clamp(value, 0.0f, 1.0f) * 100.0f);
  return std::to_string(percent) + "%";
}

// --- Version stand-in ---------------------------------------------------------------------

bool Is_Old_Version(const std::string& installed, const std::optional<std::string>& required) {
  // No known requirement means no update is asked for; the same holds below when either text
  // cannot be compared as a version.
  if (!required) return false;
  auto order = Compare_Version(installed, *required);
  if (!order) {
    engine::log::warn("version '{}' or required version '{}' is not a version; no update is asked for", installed, *required);
    return false;
  }
  return *order < 0;
}

// --- Start screen -------------------------------------------------------------------------

void FIRST_Script::awake() {
  Link_Script& hub = Link_Script::i();  // creates the hub and loads the record
  hub.Canvas_Transform_Init();
  hub.Screen_Resolution_Original();
  engine::World& w = world();
  Loding_Gauge_UI_OJ = Find_Anywhere(w, "Loading_Gauge_Group");
  MoveButton_OJ = Find_Anywhere(w, "Touch_Screen_Button");
  Gauge_Img = Find_Anywhere(w, "Gauge_Img");
  Gauge_Text = Find_Anywhere(w, "Gauge_Text");
  Intro = Find_Anywhere(w, "Intro");
  Version_Text = Find_Anywhere(w, "Version_Text");
  started_at_ = w.time().unscaled_time();
  // The services answer the version question once, within their own time-out.
  hub.FirebaseInit([this, alive = engine::Ref<engine::Component>(this)](bool outdated) {
    // The answer can arrive after the start screen is destroyed. The Ref captured beside the raw
    // pointer shows that, so it must be tested before any member is touched; the other callbacks
    // here follow the same pattern.
    if (!alive) return;
    // Must be stored before Version_Answer, which leads to StartGame passing it to the update
    // panel.
    if (services::FIREBASE_SDK_Script::exists()) required_version_ = services::FIREBASE_SDK_Script::i().Remote_GameVersion;
    Version_Answer(outdated);
  });
  if (auto* g = Loding_Gauge_UI_OJ.get()) g->set_active(false);
  if (auto* b = MoveButton_OJ.get()) {
    // The button sits on the canvas, not under this object: it calls in by name.
    if (auto* button = b->get_component<engine::ui::Button>()) {
      button->on_click = [this, alive = engine::Ref<engine::Component>(this)] {
        if (alive) Button_Up_Event("Touch_Screen_Button");
      };
    }
    b->set_active(false);
  }
  if (auto* i = Intro.get()) i->set_active(false);
  SoundManager::i().Sound_BG_Play(SOUND_BGM_INDEX::INDEX_1, "BGM_Lobby");
  Show_Plain_Text(Version_Text.get(), "Ver " + hub.Application_Version());
  First_State = FIRST_STATE::IDLE;
}

void FIRST_Script::Version_Answer(bool isOldVersion) {
  // The first answer wins, be it from the services or from the time-out in update. A late second
  // one would throw First_State back to GDPR_INIT in the middle of a load.
  if (version_answered_) return;
  version_answered_ = true;
  StartGame(isOldVersion);
}

void FIRST_Script::StartGame(bool isOldVersion) {
  engine::log::info("start screen: version answer, {}", isOldVersion ? "the build is out of date" : "the build is current");
  if (isOldVersion) {
    engine::log::info("-- 강제 업데이트 --");
    // When the panel opens, the state is left alone and the start screen waits until
    // Softupdate_Reject moves it on. When it cannot open, the game continues as if the build were
    // current.
    if (Open_Update_Panel([this, alive = engine::Ref<engine::Component>(this)] {
          if (alive) Softupdate_Reject();
        }, required_version_)) {
      return;
    }
  }
  First_State = FIRST_STATE::GDPR_INIT;
}

void FIRST_Script::Softupdate_Reject() { First_State = FIRST_STATE::GDPR_INIT; }

void FIRST_Script::update() {
  // The version answer must not hold the start screen for ever.
  if (!version_answered_ && world().time().unscaled_time() - started_at_ >= kVersionTimeout) {
    engine::log::warn("no version answer after {} s; starting without the check", kVersionTimeout);
    Version_Answer(false);
  }
  auto& r = record();
  switch (First_State) {
    case FIRST_STATE::GRAC_INIT: First_State = FIRST_STATE::GRAC; break;
    case FIRST_STATE::AGREEMENT_INIT: First_State = FIRST_STATE::AGREEMENT; break;
    case FIRST_STATE::GDPR_INIT:
      if (!r.GDPR_Complete_Check) {
        GDPR_Panel();
        // GDPR has no case in this switch, so update idles until GDPR_Delegate sets the next
        // state. INTRO waits for Intro_Void and MOVE for the load in the same way.
        First_State = FIRST_STATE::GDPR;
      } else if (r.Intro && Intro) {
        SoundManager::i().Sound_BG_ALL_Stop();
        Intro->set_active(true);
        if (auto* story = Intro->get_component<Opening_Story>()) {
          story->Event_Set([this, alive = engine::Ref<engine::Component>(this)] {
            if (alive) Intro_Void();
          });
        } else {
          // Without a story to wait for, the start screen would wait for ever.
          engine::log::error("the 'Intro' object holds no opening story; going on to the lobby");
          Intro->set_active(false);
          First_State = FIRST_STATE::MOVE_INIT;
          break;
        }
        First_State = FIRST_STATE::INTRO;
      } else {
        First_State = FIRST_STATE::MOVE_INIT;
      }
      break;
    case FIRST_STATE::MOVE_INIT:
      if (auto* g = Loding_Gauge_UI_OJ.get()) g->set_active(true);
      Scene_Move_Start(kMainMenuScene);
      services::SOCIAL_PLATFORMS_Script::Login();  // quietly: a failure only logs
      // Leaving MOVE_INIT at once keeps the next frame from starting a second load. A failed load
      // sets MOVE_INIT again, which repeats this whole step.
      First_State = FIRST_STATE::MOVE;
      break;
    default: break;
  }
}

void FIRST_Script::GDPR_Panel() {
  Link_Script::i().GDPR_UI_Panel(static_cast<int>(GDPR_PANEL_TYPE::PANEL_0),
                                 [this, alive = engine::Ref<engine::Component>(this)](int result) {
                                   if (alive) GDPR_Delegate(result);
                                 });
}

void FIRST_Script::GDPR_Delegate(int result) {
  auto& r = record();
  engine::log::info("start screen: consent {}", result == static_cast<int>(GDPR_DELEGATE_TYPE::AGREEMENT) ? "given" : "refused");
  if (result == static_cast<int>(GDPR_DELEGATE_TYPE::AGREEMENT)) {
    r.GDPR_Complete_Check = true;
    USER_SAVE_DATA_Script::i().Save_Data();
    First_State = FIRST_STATE::MOVE_INIT;
    return;
  }
  // The refusal is saved before leaving, so the next pass through GDPR_INIT asks again.
  r.GDPR_Complete_Check = false;
  USER_SAVE_DATA_Script::i().Save_Data();
  // On iOS the app stays open and loads the first scene again, where the question returns;
  // elsewhere it quits.
  if (DEFINE_Script::Define_OS == DEFINE_OS::IOS) {
    if (auto* scenes = engine::SceneManager::current()) scenes->load_async(kFirstScene);
  } else {
    Application_Quit();
  }
}

// Ends the wait in the INTRO state and brings back the lobby music that update stopped before
// showing the story.
void FIRST_Script::Intro_Void() {
  First_State = FIRST_STATE::MOVE_INIT;
  SoundManager::i().Sound_BG_ALL_Stop();
  SoundManager::i().Sound_BG_Play(SOUND_BGM_INDEX::INDEX_1, "BGM_Lobby");
}

void FIRST_Script::Scene_Move_Start(const std::string& Scene_Name) {
  // Besides emptying the gauge this locks the touch button, since Button_Up_Event ignores presses
  // until the value is 1.
  Loading_Value = 0.0f;
  Show_Plain_Text(Gauge_Text.get(), "0%");
  Set_Fill(Gauge_Img.get(), 0.0f);
  if (auto* g = Loding_Gauge_UI_OJ.get()) g->set_as_last_sibling();
  world().routines().start(object(), MoveScene(Scene_Name));
}

// The name is taken by value because the coroutine outlives the call that started it; a reference
// could dangle after the first co_await.
engine::Routine FIRST_Script::MoveScene(std::string Scene_Name) {
  engine::SceneManager* scenes = engine::SceneManager::current();
  if (!scenes) {
    engine::log::error("no scene manager; cannot load '{}'", Scene_Name);
    co_return;
  }
  load_ = scenes->load_async(Scene_Name);
  // Holds the finished scene back, so that the lobby appears when the player touches the button
  // and not in the middle of the gauge.
  load_->allow_activation = false;
  float timer = 0.0f;
  while (true) {
    // Tested on each pass before the gauge moves. The error panel's callback returns to MOVE_INIT,
    // so the retry builds a new load and a new routine while this one ends.
    if (load_->failed) {
      engine::log::error("scene '{}' could not be loaded", Scene_Name);
      if (auto* g = Loding_Gauge_UI_OJ.get()) g->set_active(false);
      Open_Error_Panel(kLoadFailedKey, [this, alive = engine::Ref<engine::Component>(this)](int) {
        if (alive) First_State = FIRST_STATE::MOVE_INIT;  // try again
      });
      co_return;
    }
    // Real time: a paused game left behind must not stop the gauge.
    Loading_Value = Loading_Value_Step(Loading_Value, timer, load_->progress, world().time().unscaled_delta_time());
    Show_Plain_Text(Gauge_Text.get(), Loading_Percent_Text(Loading_Value));
    Set_Fill(Gauge_Img.get(), Loading_Value);
    // The exact comparison works because Loading_Value_Step returns its target unblended once it
    // has caught up.
    if (Loading_Value == 1.0f) break;
    co_await engine::next_frame();
  }
  engine::log::info("start screen: '{}' is ready behind the touch button", Scene_Name);
  if (auto* b = MoveButton_OJ.get()) {
    b->set_active(true);
    b->set_as_last_sibling();
  }
  if (auto* g = Loding_Gauge_UI_OJ.get()) g->set_active(false);
}

void FIRST_Script::Button_Up_Event(const std::string& name) {
  if (name != "Touch_Screen_Button" || Loading_Value != 1.0f) return;
  if (auto* b = MoveButton_OJ.get()) b->set_active(false);
  // The lobby is already prepared behind the gauge: let it in.
  if (load_ && !load_->failed && !load_->done) {
    load_->allow_activation = true;
  } else if (auto* scenes = engine::SceneManager::current()) {
    scenes->load_async(kMainMenuScene);
  }
}

// --- Consent dialog -----------------------------------------------------------------------

void GDPR_UI_Script::awake() {
  GDPR_Panel_0_OJ = object().find_descendant("GDPR_Panel_0");
  GDPR_Panel_1_OJ = object().find_descendant("GDPR_Panel_1");
  GDPR_Panel_2_OJ = object().find_descendant("GDPR_Panel_2");
}

void GDPR_UI_Script::UI_Init(int kind, std::function<void(int)> Del_Object) {
  Del_Close = std::move(Del_Object);
  GDPR_Panel_Init(kind);
  OBJECT_SIBLING_Script::i().OJ_View(object(), true);
}

void GDPR_UI_Script::GDPR_Panel_Init(int kind) {
  // An unknown kind falls back to the question page, which keeps the cast and the page loop below
  // on the same index, 0 to 2.
  if (kind < 0 || kind > 2) kind = 0;
  shown_ = static_cast<GDPR_PANEL_TYPE>(kind);
  const std::array<engine::GameObject*, 3> pages{GDPR_Panel_0_OJ.get(), GDPR_Panel_1_OJ.get(), GDPR_Panel_2_OJ.get()};
  for (int i = 0; i < 3; ++i) {
    // Turning the others off in the same pass leaves at most one page visible; a page missing from
    // the prefab is skipped.
    if (pages[i]) pages[i]->set_active(i == kind);
  }
}

void GDPR_UI_Script::Answer(GDPR_DELEGATE_TYPE result) { Panel_Close(static_cast<int>(result)); }

void GDPR_UI_Script::Button_Up_Event(const std::string& name) {
  // Once the dialog is closed, further presses do nothing, so a quick second press cannot send
  // another answer.
  if (closed_) return;
  if (name == "Learn_More_Button") {
    GDPR_Panel_Init(static_cast<int>(GDPR_PANEL_TYPE::PANEL_1));  // the details, inside the game
  } else if (name == "Privacy_Link_Button") {
    Link_Script::i().Open_URL(kPrivacyPage);
  } else if (name == "Agree_Button" || name == "Read_Agree_Button") {
    Answer(GDPR_DELEGATE_TYPE::AGREEMENT);
  } else if (name == "Disagree_Button") {
    // Disagreeing is not yet an answer: it turns to page 2, and the refusal is sent only by
    // Yes_Button.
    GDPR_Panel_Init(static_cast<int>(GDPR_PANEL_TYPE::PANEL_2));
  } else if (name == "Yes_Button") {
    Answer(GDPR_DELEGATE_TYPE::DISAGREE);
  } else if (name == "No_Button" || name == "Back_Button") {
    // Not quitting is not agreeing: back to the question.
    GDPR_Panel_Init(static_cast<int>(GDPR_PANEL_TYPE::PANEL_0));
  }
}

// The key never answers the consent question itself. From the details or the quit page it goes
// back to the question, and from the question it opens the exit panel.
void GDPR_UI_Script::ESC_Key_Event() {
  if (shown_ == GDPR_PANEL_TYPE::PANEL_0) {
    Open_Game_Exit_Panel(nullptr);
  } else {
    GDPR_Panel_Init(static_cast<int>(GDPR_PANEL_TYPE::PANEL_0));
  }
}

// --- Scene-move panel -----------------------------------------------------------------------

Scene_Move_Caption Scene_Move_Caption_For(GAME_MODE mode, int count) {
  Scene_Move_Caption c;
  if (mode == GAME_MODE::DEFENSE) {
    c.defense_colour = true;
    if (count == 1) {
      c.title_key = 739, c.tip_key = 740, c.picture = 3, c.next_count = 1;
    } else {
      c.title_key = 102, c.tip_key = 103, c.picture = 1, c.next_count = 0;
    }
    c.info = SCENE_MOVE_INFO_STATE::RUSH;
    return c;
  }
  switch (count) {
    case 1: c.title_key = 102, c.tip_key = 103, c.picture = 1, c.next_count = 1, c.info = SCENE_MOVE_INFO_STATE::RUSH; break;
    case 2: c.title_key = 104, c.tip_key = 105, c.picture = 2, c.next_count = 2, c.info = SCENE_MOVE_INFO_STATE::BOSS; break;
    default: c.title_key = 106, c.tip_key = 107, c.picture = 0, c.next_count = 0, c.info = SCENE_MOVE_INFO_STATE::SCREAMER; break;
  }
  return c;
}

void SCENE_MOVE_Script::awake() {
  Loading_Gauge_Img = object().find_descendant("Loading_Gauge_Img");
  Loading_Num_Text = object().find_descendant("Loading_Num_Text");
  Title_Name_Text = object().find_descendant("Title_Name_Text");
  Title_Info_Text = object().find_descendant("Title_Info_Text");
  Background_Img = object().find_descendant("Background_Img");
}

void SCENE_MOVE_Script::load_fields(const engine::Json& f) {
  // A missing or non-array field leaves the present list alone. Entries that are not strings are
  // dropped and later ones move up, so in ["a", 3, "b"] the "b" becomes picture 1.
  if (auto it = f.find("Background_Sprites"); it != f.end() && it->is_array()) {
    Background_Sprites.clear();
    for (const auto& s : *it) {
      if (s.is_string()) Background_Sprites.push_back(s.get<std::string>());
    }
  }
}

// Prepares the panel but loads nothing: it sets MOVE_SCENE_INIT, and Scene_Move_Operation must be
// called afterwards to start the load. The caption has to be read from Scene_Img_Count before that
// count is overwritten for the next panel.
void SCENE_MOVE_Script::Panel_Init(const std::string& name) {
  Scene_Name = name;
  Scene_Move_State = SCENE_MOVE_STATE::MOVE_SCENE_INIT;
  Loading_Value = 0.0f;
  Set_Fill(Loading_Gauge_Img.get(), 0.0f);
  Show_Plain_Text(Loading_Num_Text.get(), "0%");
  object().set_as_last_sibling();
  Link_Script& hub = Link_Script::i();
  Scene_Move_Caption c = Scene_Move_Caption_For(hub.Game_Mode, hub.Scene_Img_Count);
  hub.Scene_Img_Count = c.next_count;
  Show_Text_Key(Title_Name_Text.get(), c.title_key);
  Show_Text_Key(Title_Info_Text.get(), c.tip_key);
  // The colour is set only for defense; in the other modes the title keeps the one it already has.
  if (c.defense_colour) {
    if (auto* t = Title_Name_Text ? Title_Name_Text->get_component<engine::ui::Text>() : nullptr) {
      t->color = glm::vec4(0x38 / 255.0f, 0xA9 / 255.0f, 0xFB / 255.0f, 1.0f);
    }
  }
  // The list comes from scene data and may be shorter than the caption expects. The old image then
  // stays and a warning is logged.
  if (c.picture >= 0 && c.picture < static_cast<int>(Background_Sprites.size())) {
    if (auto* img = Background_Img ? Background_Img->get_component<engine::ui::Image>() : nullptr) {
      img->set_sprite(Background_Sprites[static_cast<size_t>(c.picture)]);
    }
  } else {
    engine::log::warn("scene-move panel has no picture {}", c.picture);
  }
  if (hub.Game_Mode != GAME_MODE::DEFENSE) Scene_Move_info = c.info;
}

void SCENE_MOVE_Script::Scene_Move_Operation() {
  // Makes the call repeatable: the first one starts the routine, and later ones return here until
  // Panel_Init arms the panel again.
  if (Scene_Move_State != SCENE_MOVE_STATE::MOVE_SCENE_INIT) return;
  Scene_Move_State = SCENE_MOVE_STATE::MOVE_SCENE;
  world().routines().start(object(), Move_Scene(Scene_Name));
}

engine::Routine SCENE_MOVE_Script::Move_Scene(std::string name) {
  engine::SceneManager* scenes = engine::SceneManager::current();
  if (!scenes) {
    engine::log::error("no scene manager; cannot load '{}'", name);
    co_return;
  }
  load_ = scenes->load_async(name);
  load_->allow_activation = false;
  float timer = 0.0f;
  while (true) {
    if (load_->failed) {
      engine::log::error("scene '{}' could not be loaded; the move ends here", name);
      Scene_Move_State = SCENE_MOVE_STATE::IDLE;
      // Holds a Ref to the panel object instead of this component, because closing the error
      // destroys the whole panel, which may already be gone by then.
      Open_Error_Panel(kLoadFailedKey, [panel = engine::Ref<engine::GameObject>(&object())](int) {
        if (engine::GameObject* p = panel.get()) p->destroy();
      });
      co_return;
    }
    Loading_Value = Loading_Value_Step(Loading_Value, timer, load_->progress, world().time().unscaled_delta_time());
    Show_Plain_Text(Loading_Num_Text.get(), Loading_Percent_Text(Loading_Value));
    Set_Fill(Loading_Gauge_Img.get(), Loading_Value);
    if (Loading_Value == 1.0f) break;
    co_await engine::next_frame();
  }
  load_->allow_activation = true;  // the next scene replaces this one
}

// --- Opening story ----------------------------------------------------------------------------

void INTRO_Script::awake() {
  if (!Own_Text) Own_Text = &object();
}

void INTRO_Script::load_fields(const engine::Json& f) {
  count = f.value("count", count);
  // update divides by the duration, so a zero or negative value from the data is raised to 0.01 s.
  Tween_Duration = std::max(0.01f, f.value("Tween_Duration", Tween_Duration));
}

// Shows a number climbing from 1 to count over Tween_Duration, then starting over. With count 101
// and 2 s, 0.5 s gives a share of 0.25 and 1 + 100 * 0.25 = 26. The share is capped at 1, so a
// long frame ends on count and not beyond it.
void INTRO_Script::update() {
  if (!Tweener_IsActive) {
    Tweener_IsActive = true;
    elapsed_ = 0.0f;
  }
  elapsed_ += world().time().delta_time();
  const float share = std::min(elapsed_ / Tween_Duration, 1.0f);
  const double value = 1.0 + (static_cast<double>(count) - 1.0) * share;
  Show_Plain_Text(Own_Text.get(), Link_Script::String_Format(STRING_FORMAT::INTEGER_COMMA, static_cast<int64_t>(value)));
  if (share >= 1.0f) Tweener_IsActive = false;  // counts again from 1
}

// --- Registration ---------------------------------------------------------------------------------

void register_first_scene_components() {
  register_popup_components();
  auto& r = engine::ComponentRegistry::instance();
  r.add<FIRST_Script>("FIRST_Script");
  r.add<GDPR_UI_Script>("GDPR_UI_Script");
  r.add<SCENE_MOVE_Script>("SCENE_MOVE_Script");
  r.add<INTRO_Script>("INTRO_Script");
  // The check is handed over as a function, so the plugin is reached when the question is asked,
  // not during registration.
  USER_SAVE_DATA_Script::Set_GDPR_Country_Check([] { return services::KVN_PLUGIN_Script::i().GDPR_Country_Check(); });

  Link_Script::Register_Panel("0_FirstScene_Prefab/GDPR_UI_Panel", [](engine::GameObject& p, const engine::Json& a, auto close) {
    if (auto* s = p.get_component<GDPR_UI_Script>()) {
      // Without a panel type in the arguments the dialog opens on page 0, the question. The close
      // callback moves into the dialog, which needs it to report the answer.
      s->UI_Init(a.value("GDPR_Panel_Type", 0), std::move(close));
    } else {
      engine::log::error("consent panel has no GDPR_UI_Script");
    }
  });
  // The close callback goes unused here: the panel leaves with its scene, or destroys itself after
  // a failed load.
  Link_Script::Register_Panel("90_Common_Prefab/SCENE_MOVE_UI_Panel", [](engine::GameObject& p, const engine::Json& a, auto) {
    if (auto* s = p.get_component<SCENE_MOVE_Script>()) {
      s->Panel_Init(a.value("scene", std::string()));
    } else {
      engine::log::error("scene-move panel has no SCENE_MOVE_Script");
    }
  });
}

}  // namespace core
