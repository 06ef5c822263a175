// What a player hears as a popup opens: the level-up fanfare, the reward
// chime for anything that pays, the pop of every other popup, and nothing
// for a toast that comes and goes by itself.
#include <functional>

#include "engine/audio.h"
#include "scenario_fixture.h"

namespace meta_test {
namespace {

struct Panel_Sound {
  const char* panel;
  std::function<void()> open;
  const char* sound;  // the one effect heard; nullptr: silent
};

const char* const kOpenSounds[] = {"Sound_Player_LevelUp", "Sound_Reward", "Sound_Popup_Open"};

std::vector<Panel_Sound> Panels() {
  const engine::Json none = engine::Json::object();
  return {
      {"level up", [] { core::Link_Script::i().Player_LevelUp_UI_Panel(nullptr); }, "Sound_Player_LevelUp"},
      {"goods received", [none] { core::Link_Script::i().Reward_Receive_UI_Panel(none, nullptr); }, "Sound_Reward"},
      {"chapter reward", [none] { core::Link_Script::i().Chapter_Reward_Popup_UI_Panel(none, nullptr); }, "Sound_Reward"},
      {"mission reward", [none] { core::Link_Script::i().Mission_Reward_UI_Panel(none, nullptr); }, "Sound_Reward"},
      {"gift", [] { core::Link_Script::i().Firebase_Gift_UI_Panel(nullptr); }, "Sound_Reward"},
      {"hearts full", [] { core::Link_Script::i().Full_HP_Panel(); }, "Sound_Popup_Open"},
      {"attendance", [] { core::Link_Script::i().Attendance_UI_Panel(nullptr); }, "Sound_Popup_Open"},
      {"toast", [] { core::Link_Script::i().Toast_Message_Panel(0); }, nullptr},
  };
}

class PanelSounds : public StageSelectTest {
 protected:
  // What hangs on the canvases: the popups open at once.
  size_t Shown_Panels() {
    size_t n = 0;
    for (auto* root : world_.roots())
      for (engine::GameObject* child : root->children()) n += child->destroyed() ? 0 : 1;
    return n;
  }
};

TEST_F(PanelSounds, EachPopupIsHeardOnceAsItOpensAndAToastIsSilent) {
  engine::NullAudio audio;  // before any clip is loaded: clips belong to their backend
  engine::set_audio(&audio);
  for (const Panel_Sound& p : Panels()) {
    audio.clear_calls();
    const size_t before = Shown_Panels();
    p.open();
    frame();
    ASSERT_EQ(Shown_Panels(), before + 1) << p.panel << " did not open";
    for (const char* sound : kOpenSounds) {
      const int wanted = p.sound && std::string(sound) == p.sound ? 1 : 0;
      EXPECT_EQ(audio.effect_count(std::string("14_Sound_File/SE/") + sound), wanted) << p.panel << ": " << sound;
    }
    // Close it again, so the next popup opens on a bare lobby.
    for (auto* root : world_.roots())
      for (engine::GameObject* child : root->children())
        if (child->name().find("_Panel") != std::string::npos || child->name() == "ToastPopup") child->destroy();
    frame();
  }
  engine::set_audio(nullptr);
}

}  // namespace
}  // namespace meta_test
