/*
 * Plays the story and fly-in timelines and hands over to the game when they end, and animates text
 * and objects inside them. Names read from JSON are kept as strings and turned into objects later,
 * in awake or start. Each timeline reports its cues to one shared handler and its end to a
 * listener; a skip only jumps the timeline forward, so skipped and watched scenes finish through
 * the same end method. That method is guarded by a flag, so a second end does nothing. The typed
 * line and the mover are small state machines advanced by update.
 */
#include "bonus/cutscene_scripts.h"

#include <algorithm>
#include <cmath>

#include "combat/player_script.h"
#include "core/localize.h"
#include "core/popups.h"
#include "core/sound_manager.h"
#include "engine/fields.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "save/user_save_data_script.h"

namespace bonus {

namespace {

// A missing key and a value that is not a string are treated alike: the fallback is returned, so a
// bad entry leaves the caller's default in place.
std::string name_field(const engine::Json& f, const char* key, std::string fallback = {}) {
  auto it = f.find(key);
  return it != f.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// An empty name means the field was not set and passes silently; a name that finds nothing is
// logged, since it points at a mismatch between the data and the scene.
engine::GameObject* find_named(engine::World& w, const std::string& name) {
  if (name.empty()) return nullptr;
  engine::GameObject* o = w.find_anywhere(name);
  if (!o) engine::log::warn("cut-scene: no object '{}' in the scene", name);
  return o;
}

void show(engine::GameObject* o, bool on) {
  if (o) o->set_active(on);
}

// Looked up afresh on each call instead of cached, so a director that has been removed gives null
// and not a stale pointer.
engine::TimelinePlayer* player_on(const engine::Ref<engine::GameObject>& director) {
  engine::GameObject* o = director.get();
  return o ? o->get_component<engine::TimelinePlayer>() : nullptr;
}

}  // namespace

// --- Cues and the skip --------------------------------------------------------------------

void Cutscene_Cue(const engine::TimelineCueEvent& e) {
  if (!e.cue) return;
  switch (e.kind) {
    case engine::TimelineTrackKind::sound:
      core::SoundManager::i().Sound_SE_Play(e.cue->name);
      break;
    case engine::TimelineTrackKind::text:
      if (!e.target) break;
      // A typed target animates the line itself over the cue's duration; without that component
      // the duration is ignored. A negative key selects the literal value in both cases.
      if (auto* typed = e.target->get_component<CUTSCENE_TEXT_Script>()) {
        typed->Type_Line("TEXT", e.cue->key, e.cue->duration, e.cue->value);
      } else if (e.cue->key >= 0) {
        core::Show_Text_Key(e.target, e.cue->key);
      } else {
        core::Show_Plain_Text(e.target, e.cue->value);
      }
      break;
    default: break;
  }
}

bool Cutscene_Skip(engine::TimelinePlayer* player, engine::GameObject* skip_button) {
  // Hidden before the checks, so the button goes even when there is no player or too little is
  // left to jump over.
  show(skip_button, false);
  if (!player) return false;
  // A 10 s timeline jumps to 9.5 s; pressed at 9.6 s it is left alone, so a skip never moves it
  // backwards. A timeline shorter than the lead time gives a negative target and is never jumped.
  const float to = player->duration() - kSkip_Lead_Time;
  if (!player->is_playing() || player->position() >= to) return false;
  player->jump(to);
  return true;
}

// --- Typed line ---------------------------------------------------------------------------

void CUTSCENE_TEXT_Script::load_fields(const engine::Json& f) {
  // Only the name is kept here; awake looks the object up.
  typing_name_ = name_field(f, "Typing_Text");
  Start_Delay_Time = engine::fields::number(f, "Start_Delay_Time", Start_Delay_Time);
  Duration_Time = std::max(0.0f, engine::fields::number(f, "Duration_Time", Duration_Time));
  Text_Name = name_field(f, "Text_Name", Text_Name);
  if (auto it = f.find("String_Key"); it != f.end() && it->is_number_integer()) String_Key = it->get<int>();
}

void CUTSCENE_TEXT_Script::awake() {
  if (!typing_name_.empty()) Typing_Text = find_named(world(), typing_name_);
  // The component's own object is used only if it carries a Text. Otherwise Typing_Text stays
  // empty and update goes straight to END.
  if (!Typing_Text && object().get_component<engine::ui::Text>()) Typing_Text = &object();
}

namespace {
// Frame times summed in floats fall a hair short of a whole number of
// seconds; a delay or a typing time counts as reached within this.
constexpr float kEnd_Slack = 1e-4f;  // [Units: s]
}  // namespace

void CUTSCENE_TEXT_Script::update() {
  const float dt = world().time().delta_time();
  switch (Typing_State) {
    case CUTSCENE_TYPING_STATE::IDLE:
      if (!Typing_Text) {
        Typing_State = CUTSCENE_TYPING_STATE::END;
        break;
      }
      Typing_State = CUTSCENE_TYPING_STATE::DELAY;
      [[fallthrough]];  // the delay counts from the first frame
    case CUTSCENE_TYPING_STATE::DELAY:
      Start_Delay_Time -= dt;
      if (Start_Delay_Time <= kEnd_Slack) {
        // The typing starts where the delay ran out inside this frame.
        const float over = std::max(0.0f, -Start_Delay_Time);
        // Without a key an empty line is typed, which still clears the field.
        Begin_Typing(String_Key >= 0 ? core::Localize::Format(Text_Name, String_Key) : std::string{});
        Typing_State = CUTSCENE_TYPING_STATE::TYPING;
        Advance_Typing(over);
      }
      // Returns past the Advance_Typing at the bottom: this frame's time has already gone to the
      // delay, with the excess passed on above. With 0.05 s of delay left and a frame of 0.08 s,
      // the typing starts 0.03 s in, not 0.11 s.
      return;
    // TYPING lasts a single update. Whether characters are still appearing is told by typing_, not
    // by this state.
    case CUTSCENE_TYPING_STATE::TYPING: Typing_State = CUTSCENE_TYPING_STATE::END; break;
    case CUTSCENE_TYPING_STATE::END: break;
  }
  // The typing runs on by itself, whatever the state.
  Advance_Typing(dt);
}

void CUTSCENE_TEXT_Script::Type_Line(const std::string& sheet, int key, float seconds, const std::string& literal) {
  Text_Name = sheet;
  String_Key = key;
  // A duration that is not finite becomes 0, which shows the line whole. It must be set before
  // Begin_Typing, which reads it.
  Duration_Time = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
  Start_Delay_Time = 0.0f;
  Begin_Typing(key >= 0 ? core::Localize::Format(sheet, key) : literal);
  // Leaves IDLE or DELAY behind, so a line still waiting for its delay cannot start later and
  // replace this one.
  Typing_State = CUTSCENE_TYPING_STATE::TYPING;
}

// Restarts from an empty field, dropping whatever was still being typed. The length is taken in
// characters, not bytes, so accented or Asian text appears at the same even rate.
void CUTSCENE_TEXT_Script::Begin_Typing(std::string line) {
  line_ = std::move(line);
  line_length_ = engine::utf8_length(line_);
  typing_elapsed_ = 0.0f;
  typing_ = true;
  shown_.clear();
  core::Show_Plain_Text(Typing_Text.get(), shown_);
  // A line without duration appears in this call; waiting for the next update would leave the
  // field blank for a frame.
  if (Duration_Time <= 0.0f) Advance_Typing(0.0f);
}

void CUTSCENE_TEXT_Script::Advance_Typing(float dt) {
  if (!typing_) return;
  typing_elapsed_ += dt;
  // With a duration of 0 this is true at once, so the division below never has a zero divisor.
  const bool whole = typing_elapsed_ >= Duration_Time - kEnd_Slack;
  const float share = whole ? 1.0f : typing_elapsed_ / Duration_Time;
  // A constant rate: the count of characters shown grows linearly with time.
  const double characters = std::floor(share * static_cast<double>(line_length_) + 1e-6);
  // Ten characters over 2 s: after 0.5 s the share is 0.25, 2.5 is floored, and two are shown. The
  // small addend above keeps a product that should be whole from falling to the number below.
  const size_t count = std::min(line_length_, static_cast<size_t>(characters));
  // The character count is turned into a byte count, so the cut never falls inside a multi-byte
  // character.
  const size_t bytes = engine::utf8_prefix_bytes(line_, count);
  // Prefixes of one line with equal byte lengths are the same text, so the label is touched only
  // when a character is added.
  if (bytes != shown_.size()) {
    shown_.assign(line_, 0, bytes);
    core::Show_Plain_Text(Typing_Text.get(), shown_);
  }
  if (share >= 1.0f) typing_ = false;
}

// --- Object mover -------------------------------------------------------------------------

void CUTSCENE_OJ_MOVE_Script::load_fields(const engine::Json& f) {
  Start_Delay_Time = engine::fields::number(f, "Start_Delay_Time", Start_Delay_Time);
  // Negative speeds become 0: the object then neither backs away from its point nor turns away
  // from it.
  Move_Speed = std::max(0.0f, engine::fields::number(f, "Move_Speed", Move_Speed));
  Rotation_Speed = std::max(0.0f, engine::fields::number(f, "Rotation_Speed", Rotation_Speed));
  Rotation_Free = engine::fields::boolean(f, "Rotation_Free", Rotation_Free);
  Loop_Check = engine::fields::boolean(f, "Loop_Check", Loop_Check);
  Destroy_Chcek = engine::fields::boolean(f, "Destroy_Chcek", Destroy_Chcek);
  // Emptied first, so loading the fields again replaces the list instead of adding to it.
  point_names_.clear();
  if (auto it = f.find("Move_Point_OJ"); it != f.end() && it->is_array()) {
    for (const auto& n : *it) {
      if (n.is_string()) point_names_.push_back(n.get<std::string>());
    }
  }
}

void CUTSCENE_OJ_MOVE_Script::awake() {
  for (const auto& n : point_names_) {
    // Names that find nothing are left out, so Move_Point_Index counts the points found, not the
    // entries in the JSON.
    if (engine::GameObject* p = find_named(world(), n)) Move_Point_OJ.emplace_back(p);
  }
}

void CUTSCENE_OJ_MOVE_Script::update() {
  const float dt = world().time().delta_time();
  switch (Move_State) {
    case CUTSCENE_MOVE_STATE::IDLE:
      // Without points there is nothing to wait for: the mover ends at once, and still removes its
      // object if told to.
      Move_State = Move_Point_OJ.empty() ? CUTSCENE_MOVE_STATE::END : CUTSCENE_MOVE_STATE::DELAY;
      if (Move_State == CUTSCENE_MOVE_STATE::END && Destroy_Chcek) object().destroy();
      break;
    case CUTSCENE_MOVE_STATE::DELAY:
      Start_Delay_Time -= dt;
      // Each state takes an update of its own. Even with no delay the object first moves on the
      // fourth update, after IDLE, DELAY and MOVE_INIT.
      if (Start_Delay_Time <= 0.0f) Move_State = CUTSCENE_MOVE_STATE::MOVE_INIT;
      break;
    case CUTSCENE_MOVE_STATE::MOVE_INIT:
      Move_Point_Index = 0;
      Move_State = CUTSCENE_MOVE_STATE::MOVE;
      break;
    case CUTSCENE_MOVE_STATE::MOVE: {
      if (Move_Point_Index < 0 || Move_Point_Index >= static_cast<int>(Move_Point_OJ.size())) {
        Move_State = CUTSCENE_MOVE_STATE::END;
        break;
      }
      engine::GameObject* point = Move_Point_OJ[static_cast<size_t>(Move_Point_Index)].get();
      if (!point) {
        // A point removed from the scene: go on to the next one.
        ++Move_Point_Index;
        break;
      }
      engine::GameObject& self = object();
      const glm::vec3 here = self.world_position();
      // Read every frame, so a point that is itself moving is followed.
      const glm::vec3 target = point->world_position();
      glm::vec3 to = target - here;
      // Flattens the facing direction only. The travel below uses the full difference, so the
      // object still climbs or sinks to its point while staying level.
      if (!Rotation_Free) to.y = 0.0f;
      // Normalising a near-zero vector would give an invalid rotation; this close, the object
      // keeps its facing.
      if (glm::dot(to, to) > 1e-10f) {
        glm::vec3 dir = glm::normalize(to);
        // Looking straight up or down is parallel to the usual up vector and leaves the rotation
        // undefined, so another axis stands in.
        glm::vec3 up = std::abs(dir.y) > 0.9999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        const glm::quat look = glm::quatLookAtLH(dir, up);
        // A share of the turn that remains, so the turning slows as it nears its goal: at speed 2,
        // a 0.1 s frame covers 20 % of it. The upper clamp stops a long frame from turning past
        // the target.
        const float share = std::clamp(dt * Rotation_Speed, 0.0f, 1.0f);
        self.set_world_rotation(glm::normalize(glm::slerp(self.world_rotation(), look, share)));
      }
      // Move_Speed 0.1 gives 0.1 m in a 1/60 s frame and 0.2 m in a 1/30 s frame.
      const float step = Move_Speed * kFrames_Per_Second * dt;
      const glm::vec3 left = target - here;
      const float distance = glm::length(left);
      // Lands exactly on the point instead of overshooting and swinging around it. What is left of
      // the step is dropped, and the next point is approached from the next update on.
      if (distance <= step) {
        self.set_world_position(target);
        ++Move_Point_Index;
        if (Move_Point_Index >= static_cast<int>(Move_Point_OJ.size())) {
          if (Loop_Check) {
            // The loop heads from the last point directly to the first; it does not retrace the
            // path.
            Move_Point_Index = 0;
          } else {
            Move_State = CUTSCENE_MOVE_STATE::END;
            if (Destroy_Chcek) object().destroy();
          }
        }
      } else if (step > 0.0f) {
        self.set_world_position(here + left * (step / distance));
      }
      break;
    }
    case CUTSCENE_MOVE_STATE::END: break;
  }
}

// --- Opening story ------------------------------------------------------------------------

void CUTSCENE_TO_BEGIN_Script::load_fields(const engine::Json& f) {
  director_ = name_field(f, "Playable_Director");
  setting_ = name_field(f, "GamePlay_Setting_OJ");
  camera_ = name_field(f, "Camera_OJ");
  skip_ = name_field(f, "Skip_Button_OJ", "Skip_Button");
}

engine::TimelinePlayer* CUTSCENE_TO_BEGIN_Script::Player() const { return player_on(Playable_Director); }

void CUTSCENE_TO_BEGIN_Script::start() {
  engine::World& w = world();
  Playable_Director = find_named(w, director_);
  GamePlay_Setting_OJ = find_named(w, setting_);
  Camera_OJ = find_named(w, camera_);
  // The component's own children come first, so a button of the same name elsewhere in the scene
  // is taken only when there is none here.
  Skip_Button_OJ = object().find_descendant(skip_);
  if (!Skip_Button_OJ) Skip_Button_OJ = find_named(w, skip_);
  show(Playable_Director.get(), true);  // it plays
  show(Camera_OJ.get(), false);
  // The play objects and their camera stay off for the whole story; Story_End is what turns them
  // on again.
  show(GamePlay_Setting_OJ.get(), false);
  show(Skip_Button_OJ.get(), true);
  engine::TimelinePlayer* player = Player();
  if (!player) {
    engine::log::error("the opening story has no timeline player; it ends at once");
    // Without this the scene would stay dark, since no end notification would ever come.
    Story_End();
    return;
  }
  player->set_cue_listener(Cutscene_Cue);
  // The listener belongs to the player and may outlive this component; the Ref is tested before
  // this is used.
  player->set_end_listener([alive = engine::Ref<engine::Component>(this), this] {
    if (alive) Story_End();
  });
}

void CUTSCENE_TO_BEGIN_Script::update() {
  if (ended_ || !combat::PLAYER_Script::Autoplay_All) return;
  watched_ += world().time().delta_time();
  // Cutscene_Skip hides the button, so the active test also makes the built-in player skip once
  // and not every frame after the first second.
  if (watched_ >= kAutoplay_Watch_Time && Skip_Button_OJ && Skip_Button_OJ->active_self()) Button_Up_Event("Skip_Button");
}

void CUTSCENE_TO_BEGIN_Script::on_button_up(engine::ui::Button& button) {
  Button_Up_Event(core::Panel_Script::Button_Name(button));
}

void CUTSCENE_TO_BEGIN_Script::Button_Up_Event(const std::string& Button_OJ_Name) {
  if (Button_OJ_Name == "Skip_Button" && !ended_) Cutscene_Skip(Player(), Skip_Button_OJ.get());
}

void CUTSCENE_TO_BEGIN_Script::Story_End() {
  if (ended_) return;
  ended_ = true;
  show(Playable_Director.get(), false);
  show(Camera_OJ.get(), true);
  show(GamePlay_Setting_OJ.get(), true);
  // Cleared only at the end, so quitting during the story shows it again.
  save::USER_SAVE_DATA_Script::i().Save_Game_Data.Intro = false;
  save::USER_SAVE_DATA_Script::i().Save_Data();
  // Copied to a local and called last, after the save and the deactivation, so nothing here
  // touches members once the callback has run. Event_Set has to come before the story ends, or
  // nobody is told.
  auto callback = Del_void;
  object().set_active(false);
  if (callback) callback();
}

// --- Stage fly-in -------------------------------------------------------------------------

bool Fly_In_Plays(core::GAME_MODE mode, int stage, int defense_stage, save::STAGE_DIFFICULTY defense_difficulty) {
  auto& store = save::USER_SAVE_DATA_Script::i();
  switch (mode) {
    case core::GAME_MODE::SCENARIO:
      // Only the EASY result counts: a stage cleared on a harder setting but not on EASY still
      // opens with its fly-in.
      return store.Stage_Clear_State_Return(stage, save::STAGE_DIFFICULTY::EASY) != save::STAGE_CLEAR_STATE::CLEAR;
    case core::GAME_MODE::DEFENSE:
      return defense_stage == 1 &&
             store.Defense_Clear_State_Return(defense_stage, defense_difficulty) != save::STAGE_CLEAR_STATE::CLEAR;
    default: return false;
  }
}

void CUTSCENE_TO_GAMEPLAY_Script::load_fields(const engine::Json& f) {
  director_ = name_field(f, "Playable_Director");
  setting_ = name_field(f, "GamePlay_Setting_OJ");
  skip_ = name_field(f, "Skip_Button_OJ", "Skip_Button");
}

engine::TimelinePlayer* CUTSCENE_TO_GAMEPLAY_Script::Player() const { return player_on(Playable_Director); }

void CUTSCENE_TO_GAMEPLAY_Script::start() {
  engine::World& w = world();
  Playable_Director = find_named(w, director_);
  GamePlay_Setting_OJ = find_named(w, setting_);
  Skip_Button_OJ = object().find_descendant(skip_);
  if (!Skip_Button_OJ) Skip_Button_OJ = find_named(w, skip_);
  const auto& hub = core::Link_Script::i();
  engine::TimelinePlayer* player = Player();
  if (!player || !Fly_In_Plays(hub.Game_Mode, hub.Now_Stage_Index, hub.Now_Defense_Index, hub.Current_Defense_Difficulty)) {
    // The timeline may have started along with its object, so it is stopped before play begins.
    if (player) player->stop();
    show(Skip_Button_OJ.get(), false);
    GamePlay_Start();
    return;
  }
  playing_ = true;
  show(Playable_Director.get(), true);
  show(Skip_Button_OJ.get(), true);
  // Activating the object may already have started it; a second play call is avoided.
  if (!player->is_playing()) player->play();
  player->set_cue_listener(Cutscene_Cue);
  player->set_end_listener([alive = engine::Ref<engine::Component>(this), this] {
    if (alive) GamePlay_Start();
  });
}

void CUTSCENE_TO_GAMEPLAY_Script::update() {
  // playing_ is set only when the fly-in really runs, so the watch time is not counted otherwise.
  if (!playing_ || !combat::PLAYER_Script::Autoplay_All) return;
  watched_ += world().time().delta_time();
  if (watched_ >= kAutoplay_Watch_Time && Skip_Button_OJ && Skip_Button_OJ->active_self()) Button_Up_Event("Skip_Button");
}

void CUTSCENE_TO_GAMEPLAY_Script::on_button_up(engine::ui::Button& button) {
  Button_Up_Event(core::Panel_Script::Button_Name(button));
}

void CUTSCENE_TO_GAMEPLAY_Script::Button_Up_Event(const std::string& Button_OJ_Name) {
  if (Button_OJ_Name == "Skip_Button" && playing_) Cutscene_Skip(Player(), Skip_Button_OJ.get());
}

// The one way into play, whether the fly-in ended, was skipped or was not due. The flag lets the
// first call through and makes later ones harmless; this object switches itself off last, its work
// done.
void CUTSCENE_TO_GAMEPLAY_Script::GamePlay_Start() {
  if (started_play_) return;
  started_play_ = true;
  playing_ = false;
  show(Playable_Director.get(), false);
  show(GamePlay_Setting_OJ.get(), true);
  object().set_active(false);
}

// --- Registration -------------------------------------------------------------------------

void register_cutscene_components() {
  auto& r = engine::ComponentRegistry::instance();
  r.add<CUTSCENE_TEXT_Script>("CUTSCENE_TEXT_Script");
  r.add<CUTSCENE_OJ_MOVE_Script>("CUTSCENE_OJ_MOVE_Script");
  r.add<CUTSCENE_TO_BEGIN_Script>("CUTSCENE_TO_BEGIN_Script");
  r.add<CUTSCENE_TO_GAMEPLAY_Script>("CUTSCENE_TO_GAMEPLAY_Script");
}

}  // namespace bonus
