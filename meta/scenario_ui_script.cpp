/*
 * Runs the Scenario stage selection: it shows chapters, stages, rewards, weapons and hearts for
 * one difficulty and starts the chosen stage. Opening loads the prefab and calls UI_Init, which
 * settles the difficulty, then the chapter, then the stage; a later change of difficulty or
 * chapter goes through Day_UI_Init again. Current_Difficulty, Difficulty_Add, Select_Day,
 * List_Item_Chapter and List_Select_Index together say what is on screen, and they have to change
 * in that order because each step reads the ones before. Button presses arrive by name in one
 * handler, and update refreshes the hearts and currency only when a figure differs from the one
 * last drawn. The choice leaves the panel through fields of the hub, set just before the scene
 * changes.
 */
#include "meta/scenario_ui_script.h"

#include <algorithm>
#include <cstdio>

#include "core/scene_helpers.h"
#include "core/sound_manager.h"
#include "data/data_tables.h"
#include "data/game_const.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "meta/hp_recover_ui_script.h"
#include "meta/mainmenu_script.h"
#include "meta/shop_ui_common.h"
#include "save/user_save_data_script.h"
#include "services/analytics.h"

namespace meta {
namespace {

using shop::kLevelKey;

using save::USER_SAVE_DATA_Script;

// Values of the other panels' enumerations this panel passes on.
constexpr int kWeaponSlot1 = 0, kWeaponSlot2 = 1;  // WEAPON_SLOT_KIND
constexpr int kWeaponModeNormal = 0;               // WEAPON_MODE_KIND NORMAL
constexpr int kGoodsItemTab = 2;                   // GOODS_SHOP_TYPE ITEM_TAP
constexpr int kGoodsModeNormal = 0;                // GOODS_SHOP_MODE_TYPE NORMAL
constexpr int kBonusOpenStage = 5;                 // EASY stage that opens Bonus mode
// Only the total printed after the slash in the Bonus label; the plays left come from the record.
constexpr int kBonusRunsPerDay = 3;
// Levels above this light no further dots, though the level text still gives the real number.
constexpr int kLevelDots = 5;
constexpr int kTutorialStageSelection = 5;
// A panel opened from here that another screen brings; until it is in the
// game a tap says so instead of doing nothing.
constexpr const char* kBonusPopupPath = "1_MainMenu_Prefab/Bonus_Popup_Panel";

// Text keys.
constexpr int kStageTitleKey = 704;
constexpr int kStarKeys[3] = {642, 643, 644};
// Indexed by difficulty from EASY to HELL, so the order must match the enumeration.
constexpr int kDifficultyKeys[4] = {680, 681, 682, 683};

using core::helpers::record;
using core::helpers::tables;
using core::helpers::show;
using core::helpers::child;
using core::helpers::set_sprite;

// Does nothing for an empty reference or an object without an Image, so callers need no check of
// their own.
void set_image_color(const engine::Ref<engine::GameObject>& o, glm::vec4 c) {
  if (engine::GameObject* g = o.get()) {
    if (auto* image = g->get_component<engine::ui::Image>()) image->color = c;
  }
}

using core::helpers::set_text_color;

// Alpha is on the 0-255 scale too: the 51 used for the difficulty backgrounds is a fifth of full.
glm::vec4 rgb(int r, int g, int b, int a = 255) {
  using core::Link_Script;
  return {Link_Script::ColorResult(r), Link_Script::ColorResult(g), Link_Script::ColorResult(b), Link_Script::ColorResult(a)};
}

using core::helpers::playable;

std::string plain_number(int v) { return core::Link_Script::String_Format(core::STRING_FORMAT::INTEGER_COMMA, v); }

}  // namespace

// --- What the panel shows ------------------------------------------------------------------------

int Stage_Coin_Reward(int Difficulty_Add, int Stage_Num, STAGE_CLEAR_STATE state) {
  // A cleared stage shows half the coins. Stage 3 with a Difficulty_Add of 35 gives 100 x 38 =
  // 3800 before it is cleared and 50 x 38 = 1900 after.
  const int per_key = state == STAGE_CLEAR_STATE::CLEAR ? 50 : 100;
  return per_key * (Difficulty_Add + Stage_Num);
}

// Difficulty weighs three times as much as the stage number: stage 3 with a Difficulty_Add of 35
// gives 90 + 3150 + 1000 = 4240.
int Stage_Exp_Reward(int Difficulty_Add, int Stage_Num) { return 30 * Stage_Num + 90 * Difficulty_Add + 1000; }

// Splits the hit points over two bars, red first and yellow second, whose sum is the clamped
// total. An odd point goes to the yellow bar: 6 gives 3 and 3, 7 gives 3 and 4.
std::array<float, 2> Heart_Bars(int hp) {
  hp = std::clamp(hp, 0, save::SAVE_GAME_DATA::kHpMax);
  if (hp % 2 == 0) return {hp / 2.0f, hp / 2.0f};
  return {(hp - 1) / 2.0f, (hp + 1) / 2.0f};
}

std::string HP_Timer_Text(save::DateTime due, save::DateTime now) {
  using namespace std::chrono;
  // A due time already passed is the hub's to credit at its next tick; until then it reads 00:00.
  const int64_t total = std::max<int64_t>(0, duration_cast<seconds>(due - now).count());
  // Part seconds were already cut off. 3725 seconds split into 1, 2 and 5 and read "1:02:05"; 125
  // seconds have no hours and read "02:05".
  const int64_t hours = total / 3600, minutes = total / 60 % 60, secs = total % 60;
  char buf[32];
  if (hours > 0) {
    std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", static_cast<long long>(hours), static_cast<long long>(minutes),
                  static_cast<long long>(secs));
  } else {
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", static_cast<long long>(minutes), static_cast<long long>(secs));
  }
  return buf;
}

engine::Json Chapter_Reward_Init_Data(const data::cChapter_Data& row) {
  using data::REWARD_TYPE;
  // All the fields start at zero, so the result has the same set of keys whatever the reward type,
  // and the switch fills at most one of them.
  engine::Json d = {{"Value_Coin", 0}, {"Value_Gold", 0}, {"Value_Coin2", 0}, {"Value_Grenade", 0},
                    {"Value_Recovery", 0}, {"Weapon_Type", 0}};
  switch (row.Reward_Type) {
    case REWARD_TYPE::COIN: d["Value_Coin"] = row.Get_Value; break;
    case REWARD_TYPE::GOLD: d["Value_Gold"] = row.Get_Value; break;
    case REWARD_TYPE::COIN2: d["Value_Coin2"] = row.Get_Value; break;
    case REWARD_TYPE::GRENADE: d["Value_Grenade"] = row.Get_Value; break;
    case REWARD_TYPE::RECOVERY: d["Value_Recovery"] = row.Get_Value; break;
    default: {
      // Weapon grants and unlocks both name their weapon in the type.
      const int weapon = data::Reward_Weapon_Number(row.Reward_Type);
      // Zero means the type names no weapon either. The row is logged and the result stays all
      // zeros instead of failing.
      if (weapon == 0) {
        engine::log::warn("chapter reward {} {}: reward type {} shows nothing", row.Stage_Index,
                          data::Enum_Name(row.Stage_Difficulty), static_cast<int>(row.Reward_Type));
        break;
      }
      // A mismatch is only logged: the weapon in the reward type wins over the amount.
      if (row.Get_Value != weapon)
        engine::log::warn("chapter reward {}: amount {} is not the weapon {} its type names", row.Stage_Index, row.Get_Value, weapon);
      d["Weapon_Type"] = weapon;
      break;
    }
  }
  return d;
}

// The difficulty is counted from one in the event name and the stage is padded to two digits, so
// stage 3 ends in "_03". Changing the format would split the event's statistics under new names.
std::string Scenario_Start_Event(STAGE_DIFFICULTY d, int Stage_Num) {
  return "SCENARIO_Start_" + core::Link_Script::String_Format(core::STRING_FORMAT::INTEGER_ZERO_1, static_cast<int>(d) + 1) +
         "_" + core::Link_Script::String_Format("{0:D2}", Stage_Num);
}

// Child k is lit while k is below the value, so 3 lights children 0, 1 and 2. The hearts must be
// the bar's direct children, in order.
void Show_Heart_Bar(engine::GameObject* bar, float value) {
  if (!bar) return;
  if (auto* slider = bar->get_component<engine::ui::Slider>()) slider->set_value(value);
  int k = 0;
  for (engine::GameObject* heart : bar->children()) {
    heart->set_active(static_cast<float>(k) < value);
    ++k;
  }
}

// --- The panel -----------------------------------------------------------------------------------

void SCENARIO_UI_Script::awake() {
  engine::GameObject& o = object();
  // Both slots use the same child names behind a different prefix, so one body fills both sets of
  // fields.
  for (const char* slot : {"Slot_1_", "Slot_2_"}) {
    const std::string s(slot);
    auto& img = s == "Slot_1_" ? Slot_1_Weapon_Img : Slot_2_Weapon_Img;
    auto& rank = s == "Slot_1_" ? Slot_1_Weapon_Rank_Img : Slot_2_Weapon_Rank_Img;
    auto& name = s == "Slot_1_" ? Slot_1_Weapon_Name_Text : Slot_2_Weapon_Name_Text;
    auto& upgrade = s == "Slot_1_" ? Slot_1_Weapon_Upgrade_OJ : Slot_2_Weapon_Upgrade_OJ;
    auto& level = s == "Slot_1_" ? Slot_1_Level_OJ : Slot_2_Level_OJ;
    img = child(o, s + "Weapon_Img");
    rank = child(o, s + "Weapon_Rank_Img");
    name = child(o, s + "Weapon_Name_Text");
    upgrade = child(o, s + "Weapon_Upgrade_OJ");
    level = child(o, s + "Level_OJ");
  }
  using Field = engine::Ref<engine::GameObject> SCENARIO_UI_Script::*;
  // Pairs each child's name with the member that holds it, so a further single object needs just
  // one more row here. Numbered objects and the weapon slots are handled by the loops around it.
  static const std::pair<const char*, Field> kFields[] = {
      {"Grenade_Count_Text", &SCENARIO_UI_Script::Grenade_Count_Text}, {"Recover_Count_Text", &SCENARIO_UI_Script::Recover_Count_Text},
      {"HP_Refill_OJ", &SCENARIO_UI_Script::HP_Refill_OJ}, {"HP_Refill_Count_Text", &SCENARIO_UI_Script::HP_Refill_Count_Text},
      {"Healthbar_Red", &SCENARIO_UI_Script::Healthbar_Red}, {"Healthbar_Yellow", &SCENARIO_UI_Script::Healthbar_Yellow},
      {"Scroll_Rect", &SCENARIO_UI_Script::Scroll_Rect}, {"Chapter_Block_OJ", &SCENARIO_UI_Script::Chapter_Block_OJ},
      {"StageArea_OJ", &SCENARIO_UI_Script::StageArea_OJ}, {"Stage_BG", &SCENARIO_UI_Script::Stage_BG},
      {"Difficulty_BG", &SCENARIO_UI_Script::Difficulty_BG}, {"Difficulty_Text", &SCENARIO_UI_Script::Difficulty_Text},
      {"Difficulty_OJ", &SCENARIO_UI_Script::Difficulty_OJ}, {"Stage_Info_Text", &SCENARIO_UI_Script::Stage_Info_Text},
      {"Stage_Reward_Text", &SCENARIO_UI_Script::Stage_Reward_Text}, {"Stage_Exp_Text", &SCENARIO_UI_Script::Stage_Exp_Text},
      {"Chapter_Reward_OJ", &SCENARIO_UI_Script::Chapter_Reward_OJ}, {"Bonus_OJ", &SCENARIO_UI_Script::Bonus_OJ},
      {"Bonus_Text", &SCENARIO_UI_Script::Bonus_Text}, {"Coin_Value_Text", &SCENARIO_UI_Script::Coin_Value_Text},
      {"Gold_Value_Text", &SCENARIO_UI_Script::Gold_Value_Text},
  };
  for (const auto& [n, field] : kFields) this->*field = child(o, n);
  for (int k = 0; k < 3; ++k) {
    const std::string n = "_" + std::to_string(k);
    const size_t i = static_cast<size_t>(k);
    Mission_Text[i] = child(o, "Mission_Text" + n);
    Reward_OJ[i] = child(o, "Reward_OJ" + n);
    Mission_Reward_Check_OJ[i] = child(o, "Mission_Reward_Check_OJ" + n);
    Reward_Text[i] = child(o, "Reward_Text" + n);
    Mission_Star_OJ[i] = child(o, "Mission_Star_OJ" + n);
  }
  // Chapters count from 1 here and in the list names, but the tab names and the arrays count from
  // 0: chapter 3 is "Tap_Chapter (2)", "Chapter_3_List" and index 2.
  for (int c = 1; c <= Scenario_Progress::kChapters; ++c) {
    const size_t ci = static_cast<size_t>(c - 1);
    if (engine::GameObject* tab = core::Panel_Child(o, "Tap_Chapter (" + std::to_string(c - 1) + ")"))
      Chapter_List[ci] = tab->get_component<CHAPTER_LIST_Script>();
    engine::GameObject* list = core::Panel_Child(o, "Chapter_" + std::to_string(c) + "_List");
    for (int k = 0; k < List_Count_MAX; ++k) {
      // Stage entries have the same names in each chapter's list, so the search has to start at
      // that list and not at the panel.
      engine::GameObject* item = list ? core::Panel_Child(*list, "Btn_Stage (" + std::to_string(k) + ")") : nullptr;
      Chapter_List_Item_Script[ci][static_cast<size_t>(k)] = item ? item->get_component<SCENARIO_LIST_Script>() : nullptr;
    }
  }
}

// Looks in the chapter whose list is on screen (List_Item_Chapter), which Day_UI_Init changes only
// after that chapter's rows were found. Null for an index out of range or a board the prefab
// lacks, so callers check.
SCENARIO_LIST_Script* SCENARIO_UI_Script::Item(int index) const {
  if (index < 0 || index >= List_Count_MAX || List_Item_Chapter < 1 || List_Item_Chapter > Scenario_Progress::kChapters)
    return nullptr;
  return Chapter_List_Item_Script[static_cast<size_t>(List_Item_Chapter - 1)][static_cast<size_t>(index)].get();
}

CHAPTER_LIST_Script* SCENARIO_UI_Script::Tab(int chapter) const {
  if (chapter < 1 || chapter > Scenario_Progress::kChapters) return nullptr;
  return Chapter_List[static_cast<size_t>(chapter - 1)].get();
}

// Prepares the panel after its prefab is loaded. The order matters: the difficulty decides
// Difficulty_Add, and Day_UI_Init needs both to find its rows and read the progress.
void SCENARIO_UI_Script::UI_Init(Scenario_Menu_Link link, core::Delegate_Void on_close) {
  MainMenu_Script = std::move(link);
  UI_Exit_Del = std::move(on_close);
  core::Link_Script& hub = core::Link_Script::i();
  const save::SAVE_GAME_DATA& r = record();
  // The currency bar with its back button; it hands the back button to this panel.
  if (engine::GameObject* bar = object().find_descendant("Top_UI")) {
    if (auto* top = bar->get_component<TOP_UI_Script>()) {
      top->UI_Init(TOP_UI_TYPE::BACK_TYPE, this);
      Top_UI_Script = top;
    }
  }

  // A panel opened before the lobby chose a difficulty starts on the last one played.
  Current_Difficulty = playable(hub.Current_Stage_Difficulty) ? hub.Current_Stage_Difficulty : r.Last_Stage_Difficulty;
  // The record's own difficulty may be unplayable too, and the progress queries would then answer
  // LOCK for everything.
  if (!playable(Current_Difficulty)) Current_Difficulty = STAGE_DIFFICULTY::EASY;
  show(Difficulty_OJ, r.Last_Stage_Difficulty > STAGE_DIFFICULTY::EASY && playable(r.Last_Stage_Difficulty));

  // Zero stands for no stage chosen yet, so the highest open stage takes its place. That can be
  // zero as well for a new record, which the clamp below raises to stage 1.
  if (hub.Scenario_Last_Play_Stage_Index == 0) hub.Scenario_Last_Play_Stage_Index = Scenario_Progress::Last_Stage_Return(r);
  const int last_played = std::clamp(hub.Scenario_Last_Play_Stage_Index, 1, data::GameConst::Scenario_Data_Loop_Count);

  Difficulty_Add = data::GameConst::Scenario_Data_Loop_Count * static_cast<int>(Current_Difficulty);
  Difficulty_Text_Coloring_Operation();
  Chapter_Init();
  // Turns a stage into its chapter. With seven stages each, stage 14 gives 13 / 7 + 1 = 2 and
  // stage 15 gives 14 / 7 + 1 = 3; without the minus one a boss stage would land in the next
  // chapter.
  Day_UI_Init((last_played - 1) / data::kScenarioStagesPerChapter + 1, true);

  Weapon_Slot_UI_Init();
  Object_UI_Init();
  for (auto& label : Reward_Text) core::Show_Plain_Text(label.get(), std::to_string(kStarRewardCoins));

  if (engine::GameObject* strip = Scroll_Rect.get()) {
    if (auto* scroll = strip->get_component<engine::ui::ScrollRect>()) scroll->set_normalized(true, kChapterStripStart);
  }
  object().set_as_last_sibling();
  if (r.Tutorial_Index == kTutorialStageSelection) hub.Tutorial_Panel(kTutorialStageSelection);
}

// The locks depend on Current_Difficulty, so this runs again whenever a chapter is shown and not
// just on opening.
void SCENARIO_UI_Script::Chapter_Init() {
  const save::SAVE_GAME_DATA& r = record();
  for (int c = 1; c <= Scenario_Progress::kChapters; ++c) {
    if (CHAPTER_LIST_Script* tab = Tab(c)) tab->Tab_Init(c, Scenario_Progress::Chapter_Unlock_Return(r, c, Current_Difficulty));
  }
}

// Shows one chapter at the current difficulty: tabs, stage boards, a pre-selected stage and its
// information. Difficulty_Add must already match Current_Difficulty. With first set, the
// pre-selection is the last played stage, so the caller must pass the chapter that holds it, as
// UI_Init does.
void SCENARIO_UI_Script::Day_UI_Init(int chapter, bool first) {
  chapter = std::clamp(chapter, 1, Scenario_Progress::kChapters);
  const save::SAVE_GAME_DATA& r = record();
  constexpr int kPer = data::kScenarioStagesPerChapter;
  show(Chapter_Block_OJ, false);
  show(StageArea_OJ, true);
  const CHAPTER_CLEAR_STATE chapter_state = Scenario_Progress::Chapter_Clear_Return(r, kPer * chapter, Current_Difficulty);
  show(Chapter_Reward_OJ, chapter_state != CHAPTER_CLEAR_STATE::REWARD_OK);

  Select_Day = chapter;
  Chapter_Init();
  // Has to come after Chapter_Init, which clears the selection of all the tabs.
  if (CHAPTER_LIST_Script* tab = Tab(chapter)) tab->Select(true);

  // The chapter's seven rows, in stage order.
  std::vector<data::cScenario_Data> rows;
  // The scenario table numbers its rows through all difficulties. With a Difficulty_Add of 35,
  // chapter 2 covers rows 35 + 7 + 1 = 43 to 49.
  const int first_key = Difficulty_Add + kPer * (chapter - 1) + 1;
  for (int key = first_key; key < first_key + kPer; ++key) {
    if (const data::cScenario_Data* row = tables().Find_Scenario_Data(key)) rows.push_back(*row);
  }
  // Leaves before Scenario_Data and List_Item_Chapter change, so the rows and the boards that Item
  // returns keep belonging to the same chapter.
  if (static_cast<int>(rows.size()) != kPer) {
    engine::log::error("SCENARIO_UI: the scenario table has {} of the rows {}..{}", rows.size(), first_key, first_key + kPer - 1);
    return;
  }
  Scenario_Data = std::move(rows);

  // Only the chapter shown keeps its list on screen.
  for (int c = 1; c <= Scenario_Progress::kChapters; ++c) {
    if (engine::GameObject* list = object().find_descendant("Chapter_" + std::to_string(c) + "_List")) list->set_active(c == chapter);
  }
  // From here on Item returns the new chapter's boards; the loops below rely on it.
  List_Item_Chapter = chapter;

  // Puts the three star missions back to unearned; Stage_Infomation marks the earned ones once a
  // stage is chosen.
  for (int k = 0; k < 3; ++k) {
    const size_t i = static_cast<size_t>(k);
    show(Reward_OJ[i], true);
    show(Mission_Reward_Check_OJ[i], false);
    show(Mission_Star_OJ[i], false);
    core::Show_Text_Key(Mission_Text[i].get(), kStarKeys[k], {core::FormatArg(kHeadShotStarRate)});
  }

  for (int k = 0; k < List_Count_MAX; ++k) {
    SCENARIO_LIST_Script* item = Item(k);
    if (!item) continue;
    // The save record numbers stages without the difficulty, which is passed separately, so
    // Difficulty_Add must not go in here. Chapter 3, entry 2 is stage 14 + 2 + 1 = 17 at any
    // difficulty.
    const int s = kPer * (chapter - 1) + k + 1;
    // The last entry of a chapter is its boss and gets no number; the second entry of chapter 3
    // reads "3 - 2".
    item->Item_Reset(k == List_Count_MAX - 1 ? std::string("BOSS") : std::to_string(chapter) + " - " + std::to_string(k + 1));
    item->Item_State(Scenario_Progress::Stage_Clear_State_Return(r, s, Current_Difficulty),
                     Scenario_Progress::Stars_Shown(r, s, Current_Difficulty));
  }

  // Pre-selection: the last played stage on opening, else the highest open one when it is here, else the boss.
  // "Highest open" is counted at the difficulty shown: counted at the last played one, a switch to
  // another difficulty would point at a stage that may still be shut there.
  const int n = std::max(1, Scenario_Progress::Last_Stage_Return(r, Current_Difficulty));
  if (first) {
    const int last_played = std::clamp(core::Link_Script::i().Scenario_Last_Play_Stage_Index, 1,
                                       data::GameConst::Scenario_Data_Loop_Count);
    // The place within the chapter, counted from 0: stage 14 gives 13 % 7 = 6, the seventh entry.
    List_Select_Index = (last_played - 1) % kPer;
  } else if ((n - 1) / kPer + 1 == chapter) {
    List_Select_Index = (n - 1) % kPer;
  } else {
    List_Select_Index = List_Count_MAX - 1;
  }
  if (SCENARIO_LIST_Script* item = Item(List_Select_Index)) item->Select(true);

  // A shut chapter shows its block in place of the stage area and takes back the selection made
  // just above. It returns before the stage information, so no toast appears and the background
  // keeps its tint.
  if (!Scenario_Progress::Chapter_Unlock_Return(r, chapter, Current_Difficulty)) {
    show(Chapter_Block_OJ, true);
    show(StageArea_OJ, false);
    if (SCENARIO_LIST_Script* item = Item(List_Select_Index)) item->Select(false);
    return;
  }

  // Not a tap: if the pre-selected stage is locked there is no earlier choice to return to, and
  // the information shows dashes.
  Stage_Infomation(List_Select_Index, false);
  Difficulty_Text_Coloring_Operation();
  // This red stays for any chapter not yet at REWARD_OK; only then does the background take the
  // colour of its difficulty.
  glm::vec4 tint = rgb(192, 8, 8);
  if (chapter_state == CHAPTER_CLEAR_STATE::REWARD_OK) {
    switch (Current_Difficulty) {
      case STAGE_DIFFICULTY::EASY: tint = rgb(80, 83, 113); break;
      case STAGE_DIFFICULTY::NORMAL: tint = rgb(67, 99, 166); break;
      case STAGE_DIFFICULTY::HARD: tint = rgb(97, 78, 159); break;
      case STAGE_DIFFICULTY::HELL: tint = rgb(255, 60, 55); break;
      default: break;
    }
  }
  set_image_color(Stage_BG, tint);
}

// Fills the information area for List_Select_Index, which the caller has already set. previous
// matters only for a tap, as the entry to go back to when the new one is locked.
void SCENARIO_UI_Script::Stage_Infomation(int previous, bool tap) {
  const save::SAVE_GAME_DATA& r = record();
  const int s = Selected_Stage();
  const STAGE_CLEAR_STATE state = Scenario_Progress::Stage_Clear_State_Return(r, s, Current_Difficulty);
  if (state == STAGE_CLEAR_STATE::LOCK) {
    if (SCENARIO_LIST_Script* item = Item(List_Select_Index)) item->Select(false);
    // The toast is about a locked stage inside an open chapter; a shut chapter has its own block
    // on screen.
    if (Scenario_Progress::Chapter_Unlock_Return(r, Select_Day, Current_Difficulty))
      core::Link_Script::i().Toast_Message_Panel(static_cast<int>(core::TOAST_TYPE::STAGE));
    if (tap) {
      // The previous choice stays, with its own information.
      List_Select_Index = std::clamp(previous, 0, List_Count_MAX - 1);
      if (SCENARIO_LIST_Script* item = Item(List_Select_Index)) item->Select(true);
      // Nothing has been written yet at this point, so the texts and stars still describe the
      // entry that was just selected again.
      return;
    }
  }
  core::Show_Text_Key(Stage_Info_Text.get(), kStageTitleKey,
                      {core::FormatArg(Select_Day), core::FormatArg(List_Select_Index + 1)});
  if (state != STAGE_CLEAR_STATE::LOCK) {
    core::Show_Plain_Text(Stage_Reward_Text.get(), plain_number(Stage_Coin_Reward(Difficulty_Add, s, state)));
    core::Show_Plain_Text(Stage_Exp_Text.get(), plain_number(Stage_Exp_Reward(Difficulty_Add, s)));
    // Needed for taps: the press handler lets go of the old entry and moves the index, but leaves
    // the highlight to this method.
    if (SCENARIO_LIST_Script* item = Item(List_Select_Index)) item->Select(true);
  } else {
    core::Show_Plain_Text(Stage_Reward_Text.get(), "-");
    core::Show_Plain_Text(Stage_Exp_Text.get(), "-");
  }
  const std::array<bool, 3> stars = Scenario_Progress::Stars_Shown(r, s, Current_Difficulty);
  // For each mission either the reward or its check mark and star is shown, never both.
  for (size_t k = 0; k < 3; ++k) {
    show(Mission_Reward_Check_OJ[k], stars[k]);
    show(Mission_Star_OJ[k], stars[k]);
    show(Reward_OJ[k], !stars[k]);
  }
}

// Does more than colour: it also sets Difficulty_Add, so a change of Current_Difficulty must call
// it before Day_UI_Init reads the table.
void SCENARIO_UI_Script::Difficulty_Text_Coloring_Operation() {
  struct Look {
    int key, add;
    glm::vec4 text, back;
  };
  // Keeps the index inside the four looks, whatever value the difficulty holds.
  const int d = std::clamp(static_cast<int>(Current_Difficulty), 0, 3);
  const Look looks[4] = {
      {kDifficultyKeys[0], 0, rgb(207, 207, 207), rgb(0, 0, 0, 51)},
      {kDifficultyKeys[1], 35, rgb(56, 166, 251), rgb(85, 141, 176, 51)},
      {kDifficultyKeys[2], 70, rgb(168, 72, 168), rgb(145, 117, 195, 51)},
      {kDifficultyKeys[3], 105, rgb(255, 43, 48), rgb(191, 64, 67, 51)},
  };
  const Look& look = looks[d];
  // The steps of 35 are five chapters of seven stages. They must agree with the product UI_Init
  // computes from the loop count, since both feed the same table keys.
  Difficulty_Add = look.add;
  core::Show_Text_Key(Difficulty_Text.get(), look.key);
  set_text_color(Difficulty_Text, look.text);
  set_image_color(Difficulty_BG, look.back);
}

// Redraws both weapon cards from the record; it also runs as the weapon shop's callback, as the
// slots or levels may have changed there. The dots are cleared first because Weapon_Card leaves
// them alone when it does not know the weapon.
void SCENARIO_UI_Script::Weapon_Slot_UI_Init() {
  for (const auto* dots : {&Slot_1_Level_OJ, &Slot_2_Level_OJ}) {
    if (engine::GameObject* g = dots->get())
      for (engine::GameObject* dot : g->children()) dot->set_active(false);
  }
  const auto& slots = record().User_Weapon_Slot;
  Weapon_Card(0, slots[0]);
  Weapon_Card(1, slots[1]);
}

void SCENARIO_UI_Script::Weapon_Card(int slot, int weapon) {
  const bool first = slot == 0;
  auto& img = first ? Slot_1_Weapon_Img : Slot_2_Weapon_Img;
  auto& rank = first ? Slot_1_Weapon_Rank_Img : Slot_2_Weapon_Rank_Img;
  auto& name = first ? Slot_1_Weapon_Name_Text : Slot_2_Weapon_Name_Text;
  auto& upgrade = first ? Slot_1_Weapon_Upgrade_OJ : Slot_2_Weapon_Upgrade_OJ;
  auto& dots = first ? Slot_1_Level_OJ : Slot_2_Level_OJ;
  const data::cWeapon_Attribute* row = tables().Find_Weapon_Attribute(weapon);
  // An unknown weapon loses its name and upgrade mark and is logged; the pictures are not touched.
  if (!row) {
    engine::log::warn("SCENARIO_UI: slot {} holds weapon {}, which the weapon table lacks", slot + 1, weapon);
    core::Show_Plain_Text(name.get(), "");
    show(upgrade, false);
    return;
  }
  core::Link_Script& hub = core::Link_Script::i();
  set_sprite(img, hub.UI_Sprite_Load(core::SPRITE_FILE::WEAPON_UI, row->UI_Img));
  set_sprite(rank, hub.UI_Sprite_Load(core::SPRITE_FILE::MAINMENU_UI, row->Grade_Img));
  core::Show_Plain_Text(name.get(), row->Name);
  const save::SAVE_GAME_DATA& r = record();
  const int level = Scenario_Progress::Weapon_Level(r, weapon);
  if (engine::GameObject* g = dots.get()) {
    int k = 0;
    // Lights the first dots up to the level: level 3 lights dots 0 to 2, level 8 lights five.
    for (engine::GameObject* dot : g->children()) dot->set_active(k++ < std::min(level, kLevelDots));
  }
  if (engine::GameObject* g = object().find_descendant(first ? "Slot_1_Level_Text" : "Slot_2_Level_Text"))
    core::Show_Text_Key(g, kLevelKey, {core::FormatArg(level)});
  const data::cWeapon_Upgrade* up = tables().Find_Weapon_Upgrade(weapon, level);
  // Either currency is enough, but both prices must be set: a price of zero, or no row for this
  // level, counts as no upgrade. At 500 coins or 10 gold, a player with 600 coins and no gold sees
  // the mark.
  const bool affordable =
      up && up->Upgrade_Price != 0 && up->Upgrade_Gold != 0 && (r.User_Coin >= up->Upgrade_Price || r.User_Gold >= up->Upgrade_Gold);
  show(upgrade, affordable);
}

// Draws the counts once instead of every frame, so whatever changes grenades or recoveries from
// here has to call it again, as the goods shop's callback does.
void SCENARIO_UI_Script::Object_UI_Init() {
  const save::SAVE_GAME_DATA& r = record();
  const bool bonus_open = Scenario_Progress::Stage_Clear_State_Return(r, kBonusOpenStage, STAGE_DIFFICULTY::EASY) ==
                          STAGE_CLEAR_STATE::CLEAR;
  // Needs both the cleared opening stage and a play left; the label below is written either way.
  show(Bonus_OJ, bonus_open && r.Bonus_Count > 0);
  core::Show_Plain_Text(Bonus_Text.get(), std::to_string(r.Bonus_Count) + " / " + std::to_string(kBonusRunsPerDay));
  core::Show_Plain_Text(Grenade_Count_Text.get(), "x " + std::to_string(r.User_Grenade));
  core::Show_Plain_Text(Recover_Count_Text.get(), "x " + std::to_string(r.User_Recovery));
}

void SCENARIO_UI_Script::update() {
  if (closed_) return;
  Hit_Point_Operation();
  if (!Top_UI_Script) Top_Value_Operation();  // the bar keeps its own figures
  // Comes last because the back key can close the panel, and the refreshes above should not run on
  // a closed one.
  core::Panel_Script::update();  // the back key acts as "Top_Exit_Button"
}

void SCENARIO_UI_Script::Hit_Point_Operation() {
  const save::SAVE_GAME_DATA& r = record();
  const int hp = std::clamp(r.User_HP, 0, save::SAVE_GAME_DATA::kHpMax);
  // The hearts are rebuilt only when the clamped value changes, which spares walking the bars'
  // children each frame.
  if (hp != shown_hp_) {
    shown_hp_ = hp;
    const std::array<float, 2> bars = Heart_Bars(hp);
    Show_Heart_Bar(Healthbar_Red.get(), bars[0]);
    Show_Heart_Bar(Healthbar_Yellow.get(), bars[1]);
    show(HP_Refill_OJ, hp < save::SAVE_GAME_DATA::kHpMax);
  }
  if (hp >= save::SAVE_GAME_DATA::kHpMax) return;
  // The text changes once a second; format only then.
  const save::DateTime now = save::Now();
  // Without a due time the wait is zero and the text reads "00:00".
  const save::DateTime due = r.HP_Recover_Time.value_or(now);
  const int64_t wait = std::chrono::duration_cast<std::chrono::seconds>(due - now).count();
  if (wait == shown_wait_) return;
  shown_wait_ = wait;
  core::Show_Plain_Text(HP_Refill_Count_Text.get(), HP_Timer_Text(due, now));
}

// Stands in for the currency bar when the prefab has none. Each amount is formatted only when it
// differs from the one last shown.
void SCENARIO_UI_Script::Top_Value_Operation() {
  const save::SAVE_GAME_DATA& r = record();
  if (r.User_Coin != shown_coin_) {
    shown_coin_ = r.User_Coin;
    core::Show_Plain_Text(Coin_Value_Text.get(), plain_number(r.User_Coin));
  }
  if (r.User_Gold != shown_gold_) {
    shown_gold_ = r.User_Gold;
    core::Show_Plain_Text(Gold_Value_Text.get(), plain_number(r.User_Gold));
  }
}

// Without a lobby callback the buttons count as live, so the panel also works when opened on its
// own.
bool SCENARIO_UI_Script::Buttons_Live() const { return !MainMenu_Script.Button_Ready || MainMenu_Script.Button_Ready(); }

// The answer comes back later, when this panel may be gone, so the callback holds a reference it
// can test and not a bare this. The stage starts only if the popup answers true.
void SCENARIO_UI_Script::Open_HP_Recover() {
  engine::Ref<SCENARIO_UI_Script> self(this);
  Open_HP_Recover_Panel([self](bool start) {
    if (SCENARIO_UI_Script* panel = self.get(); panel && start) panel->Scenario_Game_Start();
  });
}

// Takes each press by its object's name, including the back key as "Top_Exit_Button". Presses are
// dropped while the panel is closed or the lobby is not ready for them.
void SCENARIO_UI_Script::Button_Up_Event(const std::string& name) {
  if (closed_ || !Buttons_Live()) return;
  core::Link_Script& hub = core::Link_Script::i();
  engine::Ref<SCENARIO_UI_Script> self(this);
  const save::SAVE_GAME_DATA& r = record();

  if (name == "Top_Exit_Button") {
    // The callback is taken out before closing, so it does not depend on the panel's fields
    // afterwards and cannot run a second time.
    auto callback = std::move(UI_Exit_Del);
    UI_Exit_Del = nullptr;
    Panel_Close();
    if (callback) callback();
  } else if (name == "Btn_left" || name == "Btn_right") {
    const int d = static_cast<int>(Current_Difficulty) + (name == "Btn_left" ? -1 : 1);
    // The arrows stop at EASY and HELL and do not wrap round.
    if (d < static_cast<int>(STAGE_DIFFICULTY::EASY) || d > static_cast<int>(STAGE_DIFFICULTY::HELL)) return;
    Current_Difficulty = static_cast<STAGE_DIFFICULTY>(d);
    // Must come before Day_UI_Init below, which would otherwise read the rows of the old
    // difficulty.
    Difficulty_Text_Coloring_Operation();
    int chapter = 0;
    // Counts the unbroken run of open chapters from the first, and the last of them is shown. With
    // 1 and 2 open and 3 shut that is 2; with none open it is 0, raised to 1 so that chapter 1
    // appears with its block.
    while (chapter < Scenario_Progress::kChapters && Scenario_Progress::Chapter_Unlock_Return(r, chapter + 1, Current_Difficulty))
      ++chapter;
    if (CHAPTER_LIST_Script* tab = Tab(Select_Day)) tab->Select(false);
    Day_UI_Init(std::max(1, chapter), false);
  } else if (name == "Slot_1_Button" || name == "Slot_2_Button") {
    hub.Weapon_Shop_UI_Panel(name == "Slot_1_Button" ? kWeaponSlot1 : kWeaponSlot2, MainMenu_Script.MainMenu_Script,
                             [self] {
                               if (auto* p = self.get()) p->Weapon_Slot_UI_Init();
                             },
                             kWeaponModeNormal, 0);
  } else if (name == "Grenade_UI" || name == "Recovery_UI") {
    hub.Goods_Shop_UI_Panel(kGoodsItemTab, [self] {
      if (auto* p = self.get()) p->Object_UI_Init();
    }, kGoodsModeNormal);
  } else if (name == "ScenarioReward") {
    Chapter_Reward_Open();
  } else if (name == "Btn_Bonus") {
    // Copied so that the popup's callback does not reach back into this panel when it is
    // confirmed.
    auto bonus = MainMenu_Script.Bonus_Mode_Button_Event;
    if (!Panel_Ready(kBonusPopupPath)) {
      // Without its popup the ride starts as if confirmed; the start checks the unlock and the plays.
      engine::log::warn("{} is missing; the Bonus ride starts without asking", kBonusPopupPath);
      if (bonus) bonus();
      return;
    }
    hub.Bonus_Popup_UI_Panel([bonus] {
      if (bonus) bonus();
    });
  } else if (name == "Start_Button") {
    // With any heart missing the recovery popup comes first, and it may still start the stage
    // through its callback. Only a full bar starts at once.
    if (r.User_HP < save::SAVE_GAME_DATA::kHpMax) {
      Open_HP_Recover();
    } else {
      Scenario_Game_Start();
    }
  } else if (name == "HP_UI") {
    if (r.User_HP <= save::SAVE_GAME_DATA::kHpMax - 1) Open_HP_Recover();
  } else {
    // All remaining names end up here. The result is not needed: a name that is neither a tab nor
    // an entry does nothing.
    meta::Stage_List_Press(*this, name, Scenario_Progress::kChapters);
  }
}

void SCENARIO_UI_Script::Chapter_Reward_Open() {
  const int key = data::kScenarioStagesPerChapter * Select_Day;
  // Chapter rows are found by the chapter's last stage and the difficulty as separate values,
  // unlike the scenario rows, which have the difficulty worked into their number.
  const data::cChapter_Data* row = tables().Find_Chapter(key, Current_Difficulty);
  if (!row) {
    engine::log::error("SCENARIO_UI: no chapter reward row for stage {} at {}", key, data::Enum_Name(Current_Difficulty));
    return;
  }
  engine::Json init = Chapter_Reward_Init_Data(*row);
  init["Info_Text_Key"] = row->Info_Text_Key;  // the caption the preview may show
  // No callback is passed, as looking at the preview changes nothing this panel would have to
  // redraw.
  core::Link_Script::i().Chapter_Reward_Popup_UI_Panel(init, nullptr);
}

// Reached from the start button and, later, from the recovery popup, so it checks the panel, the
// locks and the hit points afresh. Nothing in the hub changes until all the checks have passed.
void SCENARIO_UI_Script::Scenario_Game_Start() {
  if (closed_) return;
  save::SAVE_GAME_DATA& r = record();
  core::Link_Script& hub = core::Link_Script::i();
  const int s = Selected_Stage();
  // A stage that cannot be started says why instead of doing nothing.
  if (Scenario_Progress::Stage_Clear_State_Return(r, s, Current_Difficulty) == STAGE_CLEAR_STATE::LOCK ||
      !Scenario_Progress::Chapter_Unlock_Return(r, Select_Day, Current_Difficulty)) {
    hub.Toast_Message_Panel(static_cast<int>(core::TOAST_TYPE::STAGE));
    return;
  }
  // Some missing hearts are no obstacle here; only a player with none is refused.
  if (r.User_HP <= 0) {
    hub.Toast_Message_Panel(static_cast<int>(core::TOAST_TYPE::NO_HP));
    return;
  }
  // Scenario_Data is empty until a chapter has loaded in full, so the index is checked before a
  // row is read.
  if (List_Select_Index < 0 || List_Select_Index >= static_cast<int>(Scenario_Data.size())) {
    engine::log::error("SCENARIO_UI: no stage row for stage {}", s);
    return;
  }
  // The hub carries the choice into the next scene, so these fields must be set before the move
  // below.
  hub.Game_Mode = core::GAME_MODE::SCENARIO;
  hub.Now_Stage_Index = s;
  // UI_Init reads this on the next opening and lands on the stage just played.
  hub.Scenario_Last_Play_Stage_Index = s;
  hub.Current_Stage_Difficulty = Current_Difficulty;
  services::Analytics_Event(Scenario_Start_Event(Current_Difficulty, s));
  // A copy, because the move may end this panel and the rows it owns while the name is still in
  // use.
  const std::string scene = Scenario_Data[static_cast<size_t>(List_Select_Index)].Scene_Name;
  if (MainMenu_Script.InGame_Move_Init) {
    MainMenu_Script.InGame_Move_Init(scene);
  } else {
    // Without the lobby: what its move into a stage does.
    core::SoundManager::i().Sound_BG_ALL_Stop();
    hub.Scene_Move(scene);
  }
}

// --- Openers -------------------------------------------------------------------------------------

SCENARIO_UI_Script* Open_Scenario_UI_Panel(Scenario_Menu_Link link, core::Delegate_Void on_close) {
  engine::GameObject* panel = core::Link_Script::i().Prefab_Load(SCENARIO_UI_Script::kPath);
  if (!panel) return nullptr;
  auto* script = panel->get_component<SCENARIO_UI_Script>();
  if (!script) {
    engine::log::error("'{}' has no SCENARIO_UI_Script", SCENARIO_UI_Script::kPath);
    // Without its script the panel could not be operated or closed, so it is removed at once.
    panel->destroy();
    return nullptr;
  }
  // Runs before the pointer is returned, so the caller receives a panel that is already filled.
  script->UI_Init(std::move(link), std::move(on_close));
  return script;
}

void SCENARIO_UI_Preview_Script::update() {
  // Tries once: after a success or a failure the later frames do nothing, which keeps a missing
  // prefab from being loaded and logged again every frame.
  if (panel_ || failed_) return;
  core::Link_Script::i().Canvas_Transform_Init();
  // With an empty link the buttons count as live and a start goes straight to the hub's scene
  // move.
  panel_ = Open_Scenario_UI_Panel({}, nullptr);
  failed_ = !panel_;
}

// Registers the list items and the recovery popup as well, since the panel looks up the first by
// type and opens the second.
void register_scenario_ui_components() {
  register_scenario_list_components();
  register_hp_recover_components();
  auto& r = engine::ComponentRegistry::instance();
  r.add<SCENARIO_UI_Script>("SCENARIO_UI_Script");
  r.add<SCENARIO_UI_Preview_Script>("SCENARIO_UI_Preview_Script");
}

}  // namespace meta
