/*
 * Pays stage pass rewards and runs the panel that lists them for the scenario and defense modes. A
 * claim goes from a row's button through the ad flow in ad_ to Get_Reward, which calls
 * Stage_Pass_Claim to change the save record and then redraws the list. Mode, chapter and
 * difficulty form one selection, and every change to it ends in Stage_List_Initialize. UI_Init
 * must run after awake has collected the rows and tabs, because it draws at once.
 */
#include "meta/stage_pass_script.h"

#include <algorithm>

#include "core/object_sibling_script.h"
#include "core/scene_helpers.h"
#include "data/data_tables.h"
#include "data/stage_layout.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "meta/mainmenu_script.h"
#include "save/user_save_data_script.h"

namespace meta {
namespace {

using core::Link_Script;
using data::STAGE_DIFFICULTY;
using save::PASS_STATE;
using save::USER_SAVE_DATA_Script;

using core::helpers::store;
using core::helpers::show;

void colour(const engine::Ref<engine::GameObject>& o, int r, int g, int b) {
  engine::GameObject* go = o.get();
  auto* t = go ? go->get_component<engine::ui::Text>() : nullptr;
  if (t) t->color = glm::vec4(Link_Script::ColorResult(r), Link_Script::ColorResult(g), Link_Script::ColorResult(b), 1.0f);
}

// Stage numbers start at 1 and run on through the chapters of one difficulty, so this is also the
// highest valid stage number.
int Stages(PASS_MODE m) { return m == PASS_MODE::SCENARIO ? data::kScenarioStagesPerDifficulty : data::kDefenseStagesPerDifficulty; }
int Per_Chapter(PASS_MODE m) { return m == PASS_MODE::SCENARIO ? data::kScenarioStagesPerChapter : data::kDefenseStagesPerChapter; }

// The record keeps separate pass marks per mode; this pair of helpers is where the panel picks the
// right set.
PASS_STATE Pass_State(PASS_MODE m, int stage, STAGE_DIFFICULTY d) {
  return m == PASS_MODE::SCENARIO ? store().Pass_State_Return(stage, d) : store().Defense_Pass_State_Return(stage, d);
}
void Set_Pass(PASS_MODE m, int stage, STAGE_DIFFICULTY d, PASS_STATE s) {
  if (m == PASS_MODE::SCENARIO) {
    store().Pass_Clear_Change(stage, d, s);
  } else {
    store().Defense_Pass_Clear_Change(stage, d, s);
  }
}
save::STAGE_CLEAR_STATE Stage_State(PASS_MODE m, int stage, STAGE_DIFFICULTY d) {
  return m == PASS_MODE::SCENARIO ? store().Stage_Clear_State_Return(stage, d) : store().Defense_Clear_State_Return(stage, d);
}

struct Pass_Row {
  data::REWARD_TYPE type = data::REWARD_TYPE::GOLD;
  std::string img;
  int value = 0;
};
// Returns false and leaves out untouched when the table has no row for the stage. The generic
// lambda lets both modes' row types share one copy, as long as each has Reward_Type, Img_Name and
// Get_Value.
bool Find_Row(PASS_MODE m, int stage, STAGE_DIFFICULTY d, Pass_Row& out) {
  const auto& t = data::DataTables::instance().Data_CSVTable();
  auto fill = [&](const auto* row) {
    if (!row) return false;
    out = {row->Reward_Type, row->Img_Name, row->Get_Value};
    return true;
  };
  return m == PASS_MODE::SCENARIO ? fill(t.Find_Stage_Pass(stage, d)) : fill(t.Find_Defense_Stage_Pass(stage, d));
}

// Both ranges include their last value. CLEAR here means cleared but not yet collected; a
// collected stage is REWARD_OK and doesn't count, which is what makes the dots go out.
bool Any_Clear(PASS_MODE m, int first, int last, int difficulty_from, int difficulty_to) {
  for (int d = difficulty_from; d <= difficulty_to; ++d)
    for (int s = first; s <= last; ++s)
      if (Pass_State(m, s, static_cast<STAGE_DIFFICULTY>(d)) == PASS_STATE::CLEAR) return true;
  return false;
}

}  // namespace

// Everything that can refuse the claim comes before the first write, so a false return leaves the
// record and the caller's package as they were.
bool Stage_Pass_Claim(PASS_MODE mode, int stage, STAGE_DIFFICULTY d, PACKAGE_REWARD_INIT_DATA& package) {
  // The range and NONE tests stand before Pass_State, so the record is never asked about a stage
  // number or difficulty outside the tables.
  if (stage < 1 || stage > Stages(mode) || d == STAGE_DIFFICULTY::NONE || Pass_State(mode, stage, d) != PASS_STATE::CLEAR) {
    engine::log::warn("stage pass: stage {} at {} is not claimable; nothing paid", stage, save::Enum_Name(d));
    return false;
  }
  Pass_Row row;
  if (!Find_Row(mode, stage, d, row)) {
    engine::log::error("stage pass: stage {} at {} has no reward row; nothing paid", stage, save::Enum_Name(d));
    return false;
  }
  PACKAGE_REWARD_INIT_DATA paid;
  paid.Package_Index = -2;
  // This fills only the package for the reward popup; the player's holdings change in the grant
  // further down. An unlisted type returns here, before the mark is set, so the stage remains
  // claimable.
  switch (row.type) {
    case data::REWARD_TYPE::GOLD: paid.Value_Gold = row.value; break;
    case data::REWARD_TYPE::COIN: paid.Value_Coin = row.value; break;
    case data::REWARD_TYPE::GRENADE: paid.Value_Grenade = row.value; break;
    case data::REWARD_TYPE::RECOVERY: paid.Value_Recovery = row.value; break;
    case data::REWARD_TYPE::COIN2: paid.Value_Coin2 = row.value; break;
    default:
      engine::log::error("stage pass: stage {} pays reward type {}, which the pass does not pay", stage, static_cast<int>(row.type));
      return false;
  }
  // Once the mark is REWARD_OK, a second claim of the same stage fails the CLEAR test above.
  // Saving comes last so that the mark and the reward are stored together.
  Set_Pass(mode, stage, d, PASS_STATE::REWARD_OK);
  store().Reawrad_Data_Grant(row.type, row.value);
  store().Save_Data();
  package = paid;
  return true;
}

bool Stage_Pass_Any_Clear(PASS_MODE mode) { return Any_Clear(mode, 1, Stages(mode), 0, 3); }

// --- Row ----------------------------------------------------------------------------------------------

void STAGE_PASS_LIST_Script::awake() { Find_Fields(); }

void STAGE_PASS_LIST_Script::Find_Fields() {
  // Stage_Text doubles as the sign that the lookup was done. The list calls this before filling a
  // row, so a row that hasn't woken yet still gets its texts.
  if (Stage_Text) return;
  engine::GameObject& o = object();
  for (auto [ref, name] : {std::pair{&Possible_UI, "Possible_UI"}, {&Clear_UI, "Clear_UI"}, {&Stage_Text, "Stage_Text"},
                           {&Reward_Img, "Reward_Img"}, {&Reward_Quantity, "Reward_Quantity"}, {&AD_Icon, "AD_Icon"}}) {
    *ref = core::Panel_Child(o, name);
  }
}

// --- Panel --------------------------------------------------------------------------------------------

void STAGE_PASS_UI_Script::awake() {
  engine::GameObject& o = object();
  // Suffix _0 is the scenario object and _1 the defense one; the same order is used wherever an
  // index named on picks between them.
  auto pair = [&](std::array<engine::Ref<engine::GameObject>, 2>& out, const char* name) {
    for (int k = 0; k < 2; ++k) out[static_cast<size_t>(k)] = core::Panel_Child(o, std::string(name) + "_" + std::to_string(k));
  };
  pair(Pass_Root, "Pass_Root");
  pair(Chapter_Root, "Chapter_Root");
  pair(Difficulty_Root, "Difficulty_Root");
  pair(Move_button, "Move_button");
  pair(Mode_Selected_Img, "Mode_Selected_Img");
  pair(ModeDots, "ModeDot");
  for (size_t k = 0; k < ChapterDot.size(); ++k) ChapterDot[k] = core::Panel_Child(o, "ChapterDot_" + std::to_string(k));
  for (size_t k = 0; k < 4; ++k) {
    DifficultyDot[k] = core::Panel_Child(o, "DifficultyDot_" + std::to_string(k));
    D_DifficultyDot[k] = core::Panel_Child(o, "D_DifficultyDot_" + std::to_string(k));
    Difficulty_Select_OJ[k] = core::Panel_Child(o, "Difficulty_Select_OJ_" + std::to_string(k));
    Difficulty_Text[k] = core::Panel_Child(o, "Difficulty_Text_" + std::to_string(k));
    D_Difficulty_Select_OJ[k] = core::Panel_Child(o, "D_Difficulty_Select_OJ_" + std::to_string(k));
    D_Difficulty_Text[k] = core::Panel_Child(o, "D_Difficulty_Text_" + std::to_string(k));
  }
  // A row's place in this list decides its stage number, and the number in a "Button_Ads_" name
  // indexes the same list. Reordering rows in the template therefore means renumbering their
  // buttons too.
  auto rows = [](engine::GameObject* root, std::vector<engine::Ref<STAGE_PASS_LIST_Script>>& out) {
    std::vector<STAGE_PASS_LIST_Script*> found;
    if (root) root->get_components_in_children(found, true);
    for (auto* f : found) out.emplace_back(f);
  };
  rows(Pass_Root[0].get(), Stage_Pass_List);
  rows(Pass_Root[1].get(), Defense_Pass_List);
  auto tabs = [](engine::GameObject* root, std::vector<engine::Ref<CHAPTER_LIST_Script>>& out) {
    std::vector<CHAPTER_LIST_Script*> found;
    if (root) root->get_components_in_children(found, true);
    for (auto* f : found) out.emplace_back(f);
  };
  tabs(Chapter_Root[0].get(), Chapter_List);
  tabs(Chapter_Root[1].get(), Defense_Chapter_List);
  ad_.Music_Name = "BGM_Lobby";
}

// The callback is kept for two uses: it runs after each paid reward and once more when the exit
// button closes the panel.
void STAGE_PASS_UI_Script::UI_Init(MAINMENU_Script* main_menu, core::Delegate_Void Del) {
  MainMenu_Script = main_menu;
  Del_Void = std::move(Del);
  Pass_mode = PASS_MODE::SCENARIO;
  Full_Init();
  core::OBJECT_SIBLING_Script::i().OJ_View(object(), true);
}

void STAGE_PASS_UI_Script::Full_Init() {
  // Both selections are reset before anything is drawn, because Chapter_Init and Difficulty_Init
  // read them. Switching modes therefore goes back to chapter 1 on EASY.
  Difficulty = STAGE_DIFFICULTY::EASY;
  Chapter_Index = 1;
  const size_t on = Pass_mode == PASS_MODE::SCENARIO ? 0 : 1;
  for (auto* roots : {&Difficulty_Root, &Move_button, &Mode_Selected_Img}) {
    show((*roots)[on], true);
    show((*roots)[1 - on], false);
  }
  // Each of these two calls redraws the list itself, since the chapter and difficulty buttons also
  // call them on their own.
  Chapter_Init();
  Difficulty_Init();
}

void STAGE_PASS_UI_Script::Chapter_Init() {
  const size_t on = Pass_mode == PASS_MODE::SCENARIO ? 0 : 1;
  show(Chapter_Root[on], true);
  show(Chapter_Root[1 - on], false);
  auto& tabs = Pass_mode == PASS_MODE::SCENARIO ? Chapter_List : Defense_Chapter_List;
  // Tabs are found wherever they sit under their root; each knows its chapter by its place.
  for (size_t c = 0; c < tabs.size(); ++c) {
    if (CHAPTER_LIST_Script* tab = tabs[c].get()) {
      tab->awake();  // the other mode's tabs may not have woken yet
      tab->Tab_Init(static_cast<int>(c) + 1, true);
      tab->Select(static_cast<int>(c) + 1 == Chapter_Index);
    }
  }
  Stage_List_Initialize();
}

void STAGE_PASS_UI_Script::Difficulty_Init() {
  // Both modes' buttons are first set to the grey, unselected look, so nothing stays lit from the
  // previous choice or the other mode.
  for (size_t k = 0; k < 4; ++k) {
    show(Difficulty_Select_OJ[k], false);
    show(D_Difficulty_Select_OJ[k], false);
    colour(Difficulty_Text[k], 141, 141, 142);
    colour(D_Difficulty_Text[k], 141, 141, 142);
  }
  // The clamp keeps the array index valid: a difficulty outside 0 to 3 lights the nearest end.
  const size_t d = static_cast<size_t>(std::clamp(static_cast<int>(Difficulty), 0, 3));
  const bool scenario = Pass_mode == PASS_MODE::SCENARIO;
  show(scenario ? Difficulty_Select_OJ[d] : D_Difficulty_Select_OJ[d], true);
  colour(scenario ? Difficulty_Text[d] : D_Difficulty_Text[d], 255, 255, 255);
  Stage_List_Initialize();
}

// Turns a zero-based row into a stage number of the current mode. With 7 scenario stages per
// chapter, row 2 of chapter 3 is 7 * 2 + 2 + 1 = 17.
int STAGE_PASS_UI_Script::Stage_Of_Row(int row) const { return Per_Chapter(Pass_mode) * (Chapter_Index - 1) + row + 1; }

// Starts with every dot off, then lights those with something to collect. Mode dots look at the
// whole mode, chapter dots at one chapter over all four difficulties, and difficulty dots only at
// the chapter shown.
void STAGE_PASS_UI_Script::Dots() {
  for (auto& o : ModeDots) show(o, false);
  for (auto& o : ChapterDot) show(o, false);
  for (auto& o : DifficultyDot) show(o, false);
  for (auto& o : D_DifficultyDot) show(o, false);
  show(ModeDots[0], Stage_Pass_Any_Clear(PASS_MODE::SCENARIO));
  show(ModeDots[1], Stage_Pass_Any_Clear(PASS_MODE::DEFENSE));
  const PASS_MODE m = Pass_mode;
  const int per = Per_Chapter(m);
  // Both modes share the ChapterDot array: scenario chapters start at index 0 and defense chapters
  // at index 5.
  const size_t first_dot = m == PASS_MODE::SCENARIO ? 0 : 5;
  // With 7 stages per chapter, chapter 2 checks stages 8 to 14.
  for (int c = 1; c <= kChapters; ++c) show(ChapterDot[first_dot + static_cast<size_t>(c) - 1], Any_Clear(m, per * (c - 1) + 1, per * c, 0, 3));
  auto& dots = m == PASS_MODE::SCENARIO ? DifficultyDot : D_DifficultyDot;
  for (int d = 0; d < 4; ++d)
    show(dots[static_cast<size_t>(d)], Any_Clear(m, per * (Chapter_Index - 1) + 1, per * Chapter_Index, d, d));
}

// Redraws the rows for the current mode, chapter and difficulty. It isn't a pure drawing step, as
// it can also move pass marks forward in the record.
void STAGE_PASS_UI_Script::Stage_List_Initialize() {
  Dots();
  const size_t on = Pass_mode == PASS_MODE::SCENARIO ? 0 : 1;
  show(Pass_Root[on], true);
  show(Pass_Root[1 - on], false);
  auto& rows = Pass_mode == PASS_MODE::SCENARIO ? Stage_Pass_List : Defense_Pass_List;
  const bool no_ads = store().Save_Game_Data.AD_Package;
  Link_Script& hub = Link_Script::i();
  for (size_t i = 0; i < rows.size(); ++i) {
    STAGE_PASS_LIST_Script* row = rows[i].get();
    if (!row) continue;
    row->Find_Fields();
    const int s = Stage_Of_Row(static_cast<int>(i));
    // The icon tells the player that collecting takes an ad, so owners of the ad package don't see
    // it.
    show(row->AD_Icon, !no_ads);
    core::Show_Plain_Text(row->Stage_Text.get(), std::to_string(Chapter_Index) + " - " + std::to_string(i + 1));
    // Stages cleared before the pass existed become claimable when shown.
    if (Pass_State(Pass_mode, s, Difficulty) == PASS_STATE::UNCOMPLETED &&
        Stage_State(Pass_mode, s, Difficulty) == save::STAGE_CLEAR_STATE::CLEAR) {
      // Only UNCOMPLETED is raised to CLEAR. A stage already marked REWARD_OK is left alone,
      // otherwise each redraw would offer its reward again.
      Set_Pass(Pass_mode, s, Difficulty, PASS_STATE::CLEAR);
    }
    // Read again after the possible change above, so a row that has just become claimable shows
    // its mark in this same pass.
    const PASS_STATE state = Pass_State(Pass_mode, s, Difficulty);
    show(row->Possible_UI, state == PASS_STATE::CLEAR);
    show(row->Clear_UI, state == PASS_STATE::REWARD_OK);
    if (state == PASS_STATE::CLEAR) {
      colour(row->Stage_Text, 250, 199, 82);
    } else {
      colour(row->Stage_Text, 207, 207, 207);
    }
    Pass_Row reward;
    if (Find_Row(Pass_mode, s, Difficulty, reward)) {
      if (engine::GameObject* g = row->Reward_Img.get())
        if (auto* img = g->get_component<engine::ui::Image>())
          img->set_sprite(hub.UI_Sprite_Load(core::SPRITE_FILE::MAINMENU_UI, reward.img).path);
      core::Show_Plain_Text(row->Reward_Quantity.get(), "X" + Link_Script::String_Format(core::STRING_FORMAT::INTEGER_COMMA, reward.value));
    }
  }
}

void STAGE_PASS_UI_Script::update() {
  if (closed_) return;
  Reward_Operation();
  // Checked a second time because paying a reward runs the lobby's callback, which may have closed
  // the panel; the base update must not run after that.
  if (closed_) return;
  core::Panel_Script::update();
}

void STAGE_PASS_UI_Script::Reward_Operation() {
  // Pays for the stage stored at the press, not the one selected now: the chapter and difficulty
  // buttons still work while an ad is running.
  if (ad_.Update()) Get_Reward(pressed_mode_, pressed_stage_, pressed_difficulty_);
}

void STAGE_PASS_UI_Script::Get_Reward(PASS_MODE mode, int stage, STAGE_DIFFICULTY d) {
  PACKAGE_REWARD_INIT_DATA paid;
  const bool ok = Stage_Pass_Claim(mode, stage, d, paid);
  // The list is redrawn whether or not the claim succeeded, so the rows match the record before
  // the popup opens or the function returns.
  Stage_List_Initialize();
  if (!ok) return;
  Link_Script::i().Reward_Receive_UI_Panel(paid.To_Json(), nullptr);
  if (Del_Void) Del_Void();  // the lobby's badge follows
}

void STAGE_PASS_UI_Script::Button_Up_Event(const std::string& name) {
  if (closed_) return;
  Link_Script& hub = Link_Script::i();
  static const std::string kAds = "Button_Ads_", kChapter = "Chapter ", kDifficulty = "Difficulty_";
  // Accepts the prefix followed by one or two digits: "Button_Ads_12" gives 12, while
  // "Button_Ads_" and "Button_Ads_123" are refused. The length limit also keeps std::stoi from
  // overflowing. On false, out is unchanged.
  auto number = [&](const std::string& prefix, int& out) {
    if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size() || name.size() > prefix.size() + 2) return false;
    const std::string digits = name.substr(prefix.size());
    if (!std::all_of(digits.begin(), digits.end(), ::isdigit)) return false;
    out = std::stoi(digits);
    return true;
  };
  int n = 0;
  if (number(kAds, n)) {
    auto& rows = Pass_mode == PASS_MODE::SCENARIO ? Stage_Pass_List : Defense_Pass_List;
    // While an earlier press is still being handled, further claim presses are dropped, so the
    // stored pressed_ values can't be replaced midway.
    if (n < 0 || n >= static_cast<int>(rows.size()) || ad_.Busy()) return;
    Stage_Index = Stage_Of_Row(n);
    // Only a row whose claim mark shows can be claimed.
    STAGE_PASS_LIST_Script* row = rows[static_cast<size_t>(n)].get();
    // The mark was set by the last redraw; Stage_Pass_Claim still checks the record itself before
    // paying.
    if (!row || !row->Possible_UI || !row->Possible_UI->active_self()) return;
    pressed_mode_ = Pass_mode;
    pressed_stage_ = Stage_Index;
    pressed_difficulty_ = Difficulty;
    ad_.Analytics_Event = Pass_mode == PASS_MODE::SCENARIO ? "AD_00_Stage_Pass" : "AD_Defense_Stage_Pass";
    ad_.Press();
    Reward_Operation();  // the ad package pays at once
  } else if (name == "Exit_Button") {
    // The callback is moved to a local first, so it can run after the close without touching the
    // panel, and the emptied member can't run it a second time.
    core::Delegate_Void exit = std::move(Del_Void);
    Del_Void = nullptr;
    Panel_Close();
    if (exit) exit();
  } else if (name == "Scenario_Tap_Button" || name == "Defense_Tap_Button") {
    // Unlike the chapter and difficulty buttons, the mode tabs do nothing until a running ad is
    // finished.
    if (ad_.Busy()) return;
    Pass_mode = name == "Scenario_Tap_Button" ? PASS_MODE::SCENARIO : PASS_MODE::DEFENSE;
    Full_Init();
  } else if (number(kChapter, n)) {
    // Chapter buttons count from 1, whereas the difficulty buttons below count from 0 to match the
    // enum values.
    if (n < 1 || n > kChapters) return;
    Chapter_Index = n;
    Chapter_Init();
  } else if (number(kDifficulty, n)) {
    if (n < 0 || n > 3) return;
    Difficulty = static_cast<STAGE_DIFFICULTY>(n);
    Difficulty_Init();
  } else if (name == "Button_Scenario") {
    // The hub gets the last played difficulty and stage before the menu is asked to open the
    // scenario mode. If the menu is gone, the hub values are still set but no panel opens.
    const auto& r = store().Save_Game_Data;
    hub.Current_Stage_Difficulty = r.Last_Stage_Difficulty;
    hub.Now_Stage_Index = store().Last_Stage_Return();
    hub.Scenario_Last_Play_Stage_Index = hub.Now_Stage_Index;
    if (MAINMENU_Script* menu = MainMenu_Script.get()) menu->Scenario_Mode_UI_Panel();
  } else if (name == "Button_Defense") {
    // Same order for defense, with its own hub fields, so the scenario selection is left as it is.
    const auto& r = store().Save_Game_Data;
    hub.Current_Defense_Difficulty = r.Last_Defense_Difficulty;
    hub.Now_Defense_Index = store().Last_Defense_Return();
    hub.Defense_Last_Play_Stage_Index = hub.Now_Defense_Index;
    if (MAINMENU_Script* menu = MainMenu_Script.get()) menu->Defense_Mode_Button_Event();
  }
}

STAGE_PASS_UI_Script* Open_Stage_Pass_UI_Panel(MAINMENU_Script* main_menu, core::Delegate_Void on_change) {
  engine::GameObject* panel = Link_Script::i().Prefab_Load(STAGE_PASS_UI_Script::kPath);
  auto* s = panel ? panel->get_component<STAGE_PASS_UI_Script>() : nullptr;
  if (!s) {
    engine::log::error("the stage pass panel could not be opened");
    // A template that loads without the panel script would stay on screen with nothing to run or
    // close it, so it is destroyed before returning nullptr.
    if (panel) panel->destroy();
    return nullptr;
  }
  s->UI_Init(main_menu, std::move(on_change));
  return s;
}

void register_stage_pass_components() {
  auto& r = engine::ComponentRegistry::instance();
  r.add<STAGE_PASS_LIST_Script>("STAGE_PASS_LIST_Script");
  r.add<STAGE_PASS_UI_Script>("STAGE_PASS_UI_Script");
}

}  // namespace meta
