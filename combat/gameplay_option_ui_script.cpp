/*
 * Lets the player change stored settings on a panel over the stage. The stage's opener loads the
 * panel and hands it a callback, UI_Init copies the save into the controls, and presses arrive in
 * Button_Up_Event. The sliders and marks themselves are the working copy: update only previews the
 * volumes, and Option_Save reads the controls back into the save on the way out. Vibration is the
 * exception, as its press changes the record at once. Once exited_ is set, presses and volume
 * previews stop.
 */
#include "combat/gameplay_option_ui_script.h"

#include <algorithm>

#include "combat/gameplay_script.h"
#include "combat/stage_helpers.h"
#include "core/object_sibling_script.h"
#include "core/sound_manager.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "save/user_save_data_script.h"

namespace combat {

namespace {

using stage::Record;

template <typename T>
engine::Ref<T> Part(engine::GameObject& root, const char* name) {
  // A missing object or component gives an empty reference, which the panel's methods test before
  // use, so a layout may lack a control.
  engine::GameObject* o = root.find_descendant(name);
  return engine::Ref<T>(o ? o->get_component<T>() : nullptr);
}

// "<prefix><k>_Button/Select_Img" for k = first, first + 1, ... while the button exists.
std::vector<engine::Ref<engine::GameObject>> Marks(engine::GameObject& root, const char* prefix, int first) {
  std::vector<engine::Ref<engine::GameObject>> marks;
  for (int k = first;; ++k) {
    engine::GameObject* b = root.find_descendant(std::string(prefix) + std::to_string(k) + "_Button");
    if (!b) break;
    // A button without the image still takes a slot, so a list index plus `first` stays equal to
    // the button's number. The list ends at the first gap in the numbering.
    marks.emplace_back(b->find_child("Select_Img"));
  }
  return marks;
}

// k of "<prefix><k>_Button", or -1 when `name` is not such a button.
int Choice_Of(const std::string& name, const char* prefix) {
  const std::string p(prefix), s("_Button");
  // The length test comes first: it ensures at least one character between prefix and suffix, and
  // keeps the suffix offset from wrapping below zero.
  if (name.size() <= p.size() + s.size() || name.compare(0, p.size(), p) != 0 ||
      name.compare(name.size() - s.size(), s.size(), s) != 0)
    return -1;
  const std::string digits = name.substr(p.size(), name.size() - p.size() - s.size());
  // Two digits at most, so stoi cannot overflow. "Quality_3_Button" gives 3, while
  // "Quality_x_Button" and "Quality_123_Button" give -1.
  if (digits.empty() || digits.size() > 2 || !std::all_of(digits.begin(), digits.end(), ::isdigit)) return -1;
  return std::stoi(digits);
}

float Value_Of(const engine::Ref<engine::ui::Slider>& s, float fallback) { return s ? s->value : fallback; }

}  // namespace

// --- The stage's opener ---------------------------------------------------------------------

bool GAMEPLAY_Script::Option_UI_Panel() {
  // Over the HUD, whose canvas sorts above the stage's.
  engine::GameObject* panel = core::Link_Script::i().Prefab_Load_Overlay(kOptionPanelPath);
  if (!panel) return false;
  auto* ui = panel->get_component<GAMEPLAY_OPTION_UI_Script>();
  if (!ui) {
    engine::log::error("{} has no GAMEPLAY_OPTION_UI_Script", kOptionPanelPath);
    // Without its script the panel could not take the callback, so it is removed before
    // Option_Panel_OJ ever refers to it.
    panel->destroy();
    return false;
  }
  Option_Panel_OJ = panel;
  // The callback holds a reference, not a bare pointer, and tests it when called, so a stage that
  // is gone by then is passed over.
  engine::Ref<engine::Component> self(this);
  ui->UI_Init([self](int exit_value) {
    if (auto* g = static_cast<GAMEPLAY_Script*>(self.get())) g->Option_UI_Panel_Delegate(exit_value);
  });
  return true;
}

// --- Set-up ----------------------------------------------------------------------------------

void GAMEPLAY_OPTION_UI_Script::awake() {
  engine::GameObject& root = object();
  Sound_SE_Slider = Part<engine::ui::Slider>(root, "Sound_SE_Slider");
  Sound_BG_Slider = Part<engine::ui::Slider>(root, "Sound_BG_Slider");
  Sensitivity_Slider = Part<engine::ui::Slider>(root, "Sensitivity_Slider");
  // Quality buttons count from 1, the other two groups from 0. Quality mark 0 therefore stands for
  // a stored value of 1, which explains the minus one on reading the save and the plus one on
  // writing it.
  Quality_Select_Img_OJ = Marks(root, "Quality_", 1);
  Blood_Select_Img_OJ = Marks(root, "Blood_", 0);
  FPS_Select_Img_OJ = Marks(root, "FPS_", 0);
  Vibration_ON_Img_OJ = Part<engine::ui::Toggle>(root, "Vibration_Button");
  if (engine::GameObject* b = root.find_descendant("Vibration_Button")) Vibration_On_Mark = b->find_child("On_Img");
  Vib_OJ_Root = root.find_descendant("Vibration_Row");
}

void GAMEPLAY_OPTION_UI_Script::UI_Init(core::Delegate_Object del) {
  // The copy has to precede the move, which may leave `del` empty.
  Del_Object = del;
  Del_Close = std::move(del);
  const save::SAVE_GAME_DATA& r = Record();
  if (Sound_SE_Slider) Sound_SE_Slider->set_value(r.Sound_SE_Volume);
  if (Sound_BG_Slider) Sound_BG_Slider->set_value(r.Sound_BG_Volume);
  if (Sensitivity_Slider) Sensitivity_Slider->set_value(r.Player_Rotation_Speed);
  Mark_Show(Quality_Select_Img_OJ, r.Screen_Resolution - 1);
  Mark_Show(Blood_Select_Img_OJ, static_cast<int>(r.Blood_Type));
  Mark_Show(FPS_Select_Img_OJ, static_cast<int>(r.FPS));
  if (Vibration_ON_Img_OJ) {
    // Set without its change event: the save already holds this value.
    auto listener = std::move(Vibration_ON_Img_OJ->on_value_changed);
    Vibration_ON_Img_OJ->set_is_on(r.Vibration);
    Vibration_ON_Img_OJ->on_value_changed = std::move(listener);
  }
  if (Vibration_On_Mark) Vibration_On_Mark->set_active(r.Vibration);
  object().transform().rotation = glm::quat(1, 0, 0, 0);
  // Draws the fills for the values just set, without waiting for the first update.
  Sliders_Draw();
  core::OBJECT_SIBLING_Script::i().OJ_View(object(), true);
}

// --- Each frame --------------------------------------------------------------------------------

void GAMEPLAY_OPTION_UI_Script::update() {
  // The stage is frozen (time scale 0); the panel runs on regardless.
  if (!exited_) {
    // Passing the slider values on each frame lets a volume be heard while it is dragged. The
    // record is not touched until Option_Save.
    auto& sound = core::SoundManager::i();
    if (Sound_SE_Slider) sound.Sound_SE_Volume_Init(Sound_SE_Slider->value);
    if (Sound_BG_Slider) sound.Sound_BG_Volume_Init(Sound_BG_Slider->value);
    Sliders_Draw();
  }
  // Stands outside the check, so the base class keeps getting its frames after an exit was chosen.
  Panel_Script::update();
}

void GAMEPLAY_OPTION_UI_Script::Sliders_Draw() {
  for (const auto* s : {&Sound_SE_Slider, &Sound_BG_Slider, &Sensitivity_Slider}) {
    engine::ui::Slider* slider = s->get();
    if (!slider) continue;
    engine::GameObject* fill = slider->object().find_descendant("Fill");
    auto* img = fill ? fill->get_component<engine::ui::Image>() : nullptr;
    if (!img) continue;
    const float span = slider->max_value - slider->min_value;
    img->fill_method = engine::ui::FillMethod::horizontal;
    // The fill is the value's place within the slider's range: 0.7 on a slider from 0.2 to 2.2
    // gives 0.25. A range of no width shows an empty bar instead of dividing by zero.
    img->fill_amount = span > 0.0f ? (slider->value - slider->min_value) / span : 0.0f;
  }
}

// --- Buttons -------------------------------------------------------------------------------------

void GAMEPLAY_OPTION_UI_Script::Button_Up_Event(const std::string& name) {
  // One way out: after it every press (and the back key of the same frame) is ignored.
  if (exited_ || closed_) return;
  if (name == "Resume_Button" || name == "Exit_Button") {
    exited_ = true;
    // Settings are stored before the panel closes, so whatever follows the close finds them in the
    // save.
    Option_Save();
    Panel_Close(static_cast<int>(GAMEPLAY_OPTION_EXIT::GAMEPLAY_RETURN));
  } else if (name == "MainMenu_Button") {
    exited_ = true;
    Option_Save();
    // The scene change removes the panel with the stage.
    auto callback = std::move(Del_Close);
    // A moved-from callback need not be empty, so it is cleared explicitly, and before the call,
    // so nothing run by the callback can fire it again.
    Del_Close = nullptr;
    if (callback) callback(static_cast<int>(GAMEPLAY_OPTION_EXIT::MAINMENU_MOVE));
  } else if (name == "Vibration_Button") {
    Vibration_Change();
  } else if (int k = Choice_Of(name, "Quality_"); k >= 1) {
    // A press in this or the next two groups only moves the mark; the choice reaches the save, and
    // takes effect, in Option_Save.
    Mark_Show(Quality_Select_Img_OJ, k - 1);
  } else if (int b = Choice_Of(name, "Blood_"); b >= 0) {
    Mark_Show(Blood_Select_Img_OJ, b);
  } else if (int f = Choice_Of(name, "FPS_"); f >= 0) {
    Mark_Show(FPS_Select_Img_OJ, f);
  }
}

void GAMEPLAY_OPTION_UI_Script::Vibration_Change() {
  save::SAVE_GAME_DATA& r = Record();
  // Changed straight in the record, so Option_Save has no vibration line of its own; its Save_Data
  // call follows on exit.
  r.Vibration = !r.Vibration;
  if (Vibration_ON_Img_OJ) Vibration_ON_Img_OJ->set_is_on(r.Vibration);
  if (Vibration_On_Mark) Vibration_On_Mark->set_active(r.Vibration);
}

int GAMEPLAY_OPTION_UI_Script::Shown_Mark(const std::vector<engine::Ref<engine::GameObject>>& marks) {
  for (size_t i = 0; i < marks.size(); ++i) {
    // Looks at the mark's own active flag. The first one found wins, and -1 tells Option_Save that
    // the group has no choice to store.
    if (marks[i] && marks[i]->active_self()) return static_cast<int>(i);
  }
  return -1;
}

void GAMEPLAY_OPTION_UI_Script::Mark_Show(std::vector<engine::Ref<engine::GameObject>>& marks, int index) {
  if (index < 0 || index >= static_cast<int>(marks.size())) return;  // a stored value the panel cannot show stays
  for (size_t i = 0; i < marks.size(); ++i) {
    if (marks[i]) marks[i]->set_active(static_cast<int>(i) == index);
  }
}

void GAMEPLAY_OPTION_UI_Script::Option_Save() {
  auto& store = save::USER_SAVE_DATA_Script::i();
  save::SAVE_GAME_DATA& r = store.Save_Game_Data;
  // A missing slider falls back to the value already in the record, so that setting is written
  // back unchanged.
  r.Sound_SE_Volume = Value_Of(Sound_SE_Slider, r.Sound_SE_Volume);
  r.Sound_BG_Volume = Value_Of(Sound_BG_Slider, r.Sound_BG_Volume);
  r.Player_Rotation_Speed = Value_Of(Sensitivity_Slider, r.Player_Rotation_Speed);
  // A group showing no mark keeps what the save holds.
  if (int q = Shown_Mark(Quality_Select_Img_OJ); q >= 0) r.Screen_Resolution = q + 1;
  if (int b = Shown_Mark(Blood_Select_Img_OJ); b >= 0) r.Blood_Type = static_cast<save::BLOOD_TYPE>(b);
  if (int f = Shown_Mark(FPS_Select_Img_OJ); f >= 0) r.FPS = static_cast<save::FPS_TYPE>(f);
  // Neither this call nor the resize is passed a value, so the record must be filled before them.
  store.SetFps();
  core::Link_Script::i().Screen_Resolution_Resize();
  core::SoundManager::i().Sound_SE_Volume_Init(r.Sound_SE_Volume);
  core::SoundManager::i().Sound_BG_Volume_Init(r.Sound_BG_Volume);
  store.Save_Data();
  engine::log::info("options stored: sensitivity {:.2f}, quality {}, blood {}, frame rate {}", r.Player_Rotation_Speed,
                    r.Screen_Resolution, static_cast<int>(r.Blood_Type), static_cast<int>(r.FPS));
}

void register_option_components() {
  engine::ComponentRegistry::instance().add<GAMEPLAY_OPTION_UI_Script>("GAMEPLAY_OPTION_UI_Script");
}

}  // namespace combat
