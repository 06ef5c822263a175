/*
 * Frames the Bonus ride with two timelines: an opening that leads into the ride and a closing that
 * leads to the result. start runs the opening, Opening_End reveals the ride, and
 * After_Cutscene_Start later runs the closing, whose end calls the delegate it was given.
 * After_Cutscene_Check tells the skip which of the two timelines is meant, and Skip_Button_Check
 * silences sounds that are still to come. If a timeline is absent its end method is called
 * directly, so the flow goes on.
 */
#include "bonus/cutscene_to_bonus_script.h"

#include "core/localize.h"
#include "core/popups.h"
#include "core/sound_manager.h"
#include "engine/log.h"
#include "engine/world.h"

namespace bonus {

void CUTSCENE_TO_BONUS_Script::load_fields(const engine::Json& f) {
  // Writes only when the field holds a string, so the names set beforehand survive a missing or
  // mistyped entry.
  auto name = [&f](const char* field, std::string& out) {
    if (f.contains(field) && f[field].is_string()) out = f[field].get<std::string>();
  };
  name("Canvas_OJ", canvas_name_);
  name("Skip_Button_OJ", skip_name_);
  name("EventSystem_OJ", event_name_);
  name("GamePlay_Setting_OJ", setting_name_);
  name("Before_Playable_Director", before_name_);
  name("After_Playable_Director", after_name_);
}

// Fills only references that are still empty. That lets awake and start both call it: the second
// pass picks up objects the first could not find and leaves the rest alone.
void CUTSCENE_TO_BONUS_Script::Resolve() {
  auto find = [this](const std::string& name) -> engine::GameObject* {
    if (name.empty()) return nullptr;
    // Own children win over objects of the same name elsewhere in the world.
    if (engine::GameObject* o = object().find_descendant(name)) return o;
    return world().find(name);
  };
  if (!Canvas_OJ) Canvas_OJ = find(canvas_name_);
  if (!Skip_Button_OJ) Skip_Button_OJ = find(skip_name_);
  if (!EventSystem_OJ) EventSystem_OJ = find(event_name_);
  if (!GamePlay_Setting_OJ) GamePlay_Setting_OJ = find(setting_name_);
  auto player = [&](const std::string& name) -> engine::TimelinePlayer* {
    engine::GameObject* o = find(name);
    return o ? o->get_component<engine::TimelinePlayer>() : nullptr;
  };
  if (!Before_Playable_Director) Before_Playable_Director = player(before_name_);
  if (!After_Playable_Director) After_Playable_Director = player(after_name_);
}

void CUTSCENE_TO_BONUS_Script::awake() {
  Resolve();
  tweener_ = object().get_component<engine::Tweener>();
  // Cue and Opening_End use the tweener without a test, so it has to exist before any timeline
  // runs.
  if (!tweener_) tweener_ = &object().add_component<engine::Tweener>();
}

void CUTSCENE_TO_BONUS_Script::start() {
  Resolve();
  Opening_Start();
}

void CUTSCENE_TO_BONUS_Script::Show(const engine::Ref<engine::GameObject>& o, bool on) {
  // Does nothing for a lost object or one already in the wanted state, so activation is not
  // repeated.
  if (engine::GameObject* g = o.get(); g && g->active_self() != on) g->set_active(on);
}

void CUTSCENE_TO_BONUS_Script::on_button_up(engine::ui::Button& button) {
  Button_Up_Event(core::Panel_Script::Button_Name(button));
}

// --- delayed sounds -------------------------------------------------------------------------------

engine::Routine CUTSCENE_TO_BONUS_Script::Delayed_Sound(float delay, std::string name, int channel) {
  if (delay > 0.0f) co_await engine::wait_seconds(delay);
  if (Skip_Button_Check) co_return;  // skipped meanwhile: never late
  if (channel < 0) {
    core::SoundManager::i().Sound_SE_Play(name);
    Played_Sounds.push_back("SE:" + name);
  } else {
    core::SoundManager::i().Sound_BG_Play(channel, name);
    Played_Sounds.push_back("BG" + std::to_string(channel) + ":" + name);
  }
}

void CUTSCENE_TO_BONUS_Script::Delayed(float delay, const char* name, int channel) {
  world().routines().start(object(), Delayed_Sound(delay, name, channel));
}

// --- the opening ----------------------------------------------------------------------------------

void CUTSCENE_TO_BONUS_Script::Opening_Start() {
  Show(Canvas_OJ, true);
  Show(Skip_Button_OJ, true);
  Show(EventSystem_OJ, true);
  if (auto* after = After_Playable_Director.get()) after->object().set_active(false);
  Show(GamePlay_Setting_OJ, false);
  After_Cutscene_Check = false;
  // Cleared before the sounds are queued, since each tests it when its delay is over.
  Skip_Button_Check = false;
  Delayed(0.0f, "BGM_Lose", 0);
  Delayed(0.31f, "Sound_Text_typing_effect");
  Delayed(1.49f, "Sound_Helicopter_effect", 1);
  Delayed(3.25f, "Stage_Clear");
  engine::TimelinePlayer* before = Before_Playable_Director.get();
  if (!before) {
    engine::log::warn("Bonus opening: no timeline player; the ride starts at once");
    Opening_End();
    return;
  }
  before->object().set_active(true);
  before->set_cue_listener([this](const engine::TimelineCueEvent& e) { Cue(e); });
  engine::Ref<engine::Component> self(this);
  // Taken after the activation and before play(), so it is the number of the play started below.
  // The listener compares it, and an end reported for another play is ignored.
  const uint64_t play = before->play_count() + 1;
  before->set_end_listener([self, play] {
    auto* s = static_cast<CUTSCENE_TO_BONUS_Script*>(self.get());
    engine::TimelinePlayer* p = s ? s->Before_Playable_Director.get() : nullptr;
    if (s && p && p->play_count() == play && !s->After_Cutscene_Check) s->Opening_End();
  });
  before->play();
}

void CUTSCENE_TO_BONUS_Script::Opening_End() {
  // The typewriter goes first; left running, it would write its line back into the text cleared
  // next.
  tweener_->kill_all(false);
  if (engine::GameObject* line = object().find_descendant("Cutscene_Text")) core::Show_Plain_Text(line, "");
  Show(Canvas_OJ, false);
  Show(EventSystem_OJ, false);
  if (auto* before = Before_Playable_Director.get()) before->object().set_active(false);
  Show(GamePlay_Setting_OJ, true);
  // From here on the skip acts on the closing timeline, and a late end of the opening is ignored.
  After_Cutscene_Check = true;
  // Cuts whatever is still sounding, so the opening's music and effects do not run on into the
  // ride.
  core::SoundManager::i().Sound_SE_Stop();
  core::SoundManager::i().Sound_BG_ALL_Stop();
}

// --- the closing ----------------------------------------------------------------------------------

void CUTSCENE_TO_BONUS_Script::After_Cutscene_Start(core::Delegate_Void done) {
  // Stored first, because without a timeline Closing_End runs inside this very call and needs it.
  Del_Void = std::move(done);
  Show(Canvas_OJ, true);
  Show(Skip_Button_OJ, false);
  Show(EventSystem_OJ, false);
  Show(GamePlay_Setting_OJ, false);
  if (auto* before = Before_Playable_Director.get()) before->object().set_active(false);
  // A skipped opening leaves this set, which would mute the explosions and the sound cues of the
  // closing.
  Skip_Button_Check = false;
  core::SoundManager::i().Sound_SE_Play("Finish_Acc_3");
  Played_Sounds.push_back("SE:Finish_Acc_3");
  // Six explosions a tenth of a second apart, layered over the finishing sound.
  for (float t : {0.07f, 0.17f, 0.27f, 0.37f, 0.47f, 0.57f}) Delayed(t, "Sound_Explosion_1");
  engine::TimelinePlayer* after = After_Playable_Director.get();
  if (!after) {
    engine::log::warn("Bonus closing: no timeline player; the result opens at once");
    Closing_End();
    return;
  }
  after->object().set_active(true);
  after->set_cue_listener([this](const engine::TimelineCueEvent& e) { Cue(e); });
  engine::Ref<engine::Component> self(this);
  const uint64_t play = after->play_count() + 1;
  after->set_end_listener([self, play] {
    auto* s = static_cast<CUTSCENE_TO_BONUS_Script*>(self.get());
    engine::TimelinePlayer* p = s ? s->After_Playable_Director.get() : nullptr;
    if (s && p && p->play_count() == play) s->Closing_End();
  });
  after->play();
}

void CUTSCENE_TO_BONUS_Script::Closing_End() {
  Show(Canvas_OJ, false);
  // Once: a skip's jump and the natural end meeting in one frame call back once.
  core::Delegate_Void done = std::move(Del_Void);
  // Emptied before the call, as a move alone need not leave it empty. A callback that starts
  // another closing therefore keeps the delegate it sets.
  Del_Void = nullptr;
  if (done) done();
}

// --- skip and cues ----------------------------------------------------------------------------------

void CUTSCENE_TO_BONUS_Script::Button_Up_Event(const std::string& name) {
  if (name != "Skip_Button") return;
  Show(Skip_Button_OJ, false);
  // Mutes delayed sounds still waiting and the sound cues in the part that is left to play.
  Skip_Button_Check = true;
  engine::TimelinePlayer* current = After_Cutscene_Check ? After_Playable_Director.get() : Before_Playable_Director.get();
  if (!current) return;
  const float keep_from = current->duration() - kSkip_Keep;
  // Jumps forward only: inside the kept tail the timeline just plays on. The end listener does the
  // rest, so a skip has no ending of its own.
  if (current->position() < keep_from) current->jump(keep_from);
}

void CUTSCENE_TO_BONUS_Script::Cue(const engine::TimelineCueEvent& e) {
  if (!e.cue) return;
  if (e.kind == engine::TimelineTrackKind::sound) {
    // Only sounds are held back after a skip; text cues in the remaining part are still typed.
    if (!Skip_Button_Check) core::SoundManager::i().Sound_SE_Play(e.cue->name);
  } else if (e.kind == engine::TimelineTrackKind::text && e.target) {
    const std::string line = e.cue->key >= 0 ? core::Localize::Format("TEXT", e.cue->key) : e.cue->value;
    // Typing goes on over later frames, so the callback holds a Ref and not the raw pointer, which
    // would dangle if the object were removed meanwhile.
    engine::Ref<engine::GameObject> target(e.target);
    tweener_->typewriter(line, e.cue->duration, [target](std::string_view shown) {
      core::Show_Plain_Text(target.get(), std::string(shown));
    });
  }
}

}  // namespace bonus
