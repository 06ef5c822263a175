/*
 * Runs the Defense lobby panel, where the player picks a difficulty, chapter and stage, sees
 * weapons, items and hearts, and starts a run. Open_Defense_UI_Panel loads the prefab and calls
 * UI_Init, which settles the difficulty and last stage from the hub and the save; Day_UI_Init then
 * fills the chapter's list and Stage_Infomation describes the chosen stage. Presses arrive in
 * Button_Up_Event, which changes the view, opens other panels or leads to Defense_Game_Start. The
 * hub carries the chosen stage and difficulty out of the lobby, while update keeps the hearts and
 * their timer in step with the save.
 */
#include "defense/defense_ui_script.h"

#include <algorithm>

#include "core/scene_helpers.h"
#include "core/sound_manager.h"
#include "data/data_tables.h"
#include "data/game_const.h"
#include "defense/defense_car_upgrade_ui_script.h"
#include "defense/defense_hp_recover_ui_script.h"
#include "defense/defense_preview_script.h"
#include "defense/defense_result_ui_script.h"
#include "defense/defense_rules.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "meta/mainmenu_script.h"
#include "meta/shop_ui_common.h"
#include "save/user_save_data_script.h"
#include "services/analytics.h"

namespace defense {
namespace {

using save::USER_SAVE_DATA_Script;
using save::CHAPTER_CLEAR_STATE;
using save::WEAPON_BUY_STATE;

// Values of the other panels' enumerations this panel passes on.
constexpr int kWeaponSlot1 = 0;        // WEAPON_SLOT_KIND SLOT_1
constexpr int kWeaponModeDefense = 1;  // WEAPON_MODE_KIND DEFENSE
constexpr int kGoodsItemTab = 2;       // GOODS_SHOP_TYPE ITEM_TAP
constexpr int kGoodsModeNormal = 0;    // GOODS_SHOP_MODE_TYPE NORMAL
constexpr int kBonusOpenStage = 5;     // EASY Scenario stage that opens Bonus mode
constexpr int kBonusRunsPerDay = 3;
constexpr int kLevelPips = 4;
constexpr int kTutorialLobby = 14, kTutorialCar = 17;
constexpr const char* kTutorialPath = "8_UI_Img_Prefab/Tutorial_UI_Panel";

// Text keys.
constexpr int kStageTitleKey = 704;
constexpr int kStarKeys[3] = {642, 643, 725};
constexpr int kDifficultyKeys[4] = {680, 681, 682, 683};

using core::helpers::record;
using core::helpers::store;
using core::helpers::tables;
using meta::shop::child;
using meta::shop::set_sprite;
using meta::shop::set_text_color;
using meta::shop::show;

void set_image_color(const engine::Ref<engine::GameObject>& o, glm::vec4 c) {
  // A missing object, or one without an Image, is skipped without an error.
  if (engine::GameObject* g = o.get()) {
    if (auto* image = g->get_component<engine::ui::Image>()) image->color = c;
  }
}

glm::vec4 rgb(int r, int g, int b, int a = 255) {
  using core::Link_Script;
  return {Link_Script::ColorResult(r), Link_Script::ColorResult(g), Link_Script::ColorResult(b), Link_Script::ColorResult(a)};
}

using core::helpers::playable;

std::string plain_number(int v) { return core::Link_Script::String_Format(core::STRING_FORMAT::INTEGER_COMMA, v); }

// The clear of one EASY Defense stage decides this, not the weapons in the save. The lock picture,
// the press on the car slot and the car tutorial share this test so that they agree.
bool Car_Weapons_Open() {
  return store().Defense_Clear_State_Return(data::GameConst::defense_flamethrower_open_stage, STAGE_DIFFICULTY::EASY) ==
         STAGE_CLEAR_STATE::CLEAR;
}

// The badge rule of a weapon card: an upgrade with both prices set that one of them pays.
bool Upgrade_Affordable(int coin2_price, int gold_price) {
  // With prices 500 and 20, holding 100 coins and 20 gold is enough. Prices 500 and 0 give false
  // whatever is held.
  const save::SAVE_GAME_DATA& r = record();
  return coin2_price != 0 && gold_price != 0 && (r.User_DCoin >= coin2_price || r.User_Gold >= gold_price);
}

}  // namespace

// --- What the panel shows ------------------------------------------------------------------------

int DEFENSE_UI_Script::Stage_Reward_Shown(int add, int n, STAGE_CLEAR_STATE state) {
  // A state other than CLEAR counts as a first clear, so the higher reward is shown until the
  // stage has been cleared.
  return Defense_Basic_Reward(state != STAGE_CLEAR_STATE::CLEAR, n, add);
}

// The lobby shows what a clear with one star earned would bring.
int DEFENSE_UI_Script::Stage_Exp_Shown(int add, int n) { return Defense_Exp_Reward(n, add, 1); }

// --- Set-up --------------------------------------------------------------------------------------

void DEFENSE_UI_Script::awake() {
  engine::GameObject& o = object();
  using Field = engine::Ref<engine::GameObject> DEFENSE_UI_Script::*;
  // The table pairs an object name with the member that receives it, and the loop below fills the
  // members through these pointers. A new single field needs an entry here whose name matches the
  // object in the prefab; numbered fields are handled by the next loop.
  static const std::pair<const char*, Field> kFields[] = {
      {"Slot_1_Weapon_Img", &DEFENSE_UI_Script::Slot_1_Weapon_Img},
      {"Slot_1_Weapon_Rank_Img", &DEFENSE_UI_Script::Slot_1_Weapon_Rank_Img},
      {"Slot_1_Weapon_Name_Text", &DEFENSE_UI_Script::Slot_1_Weapon_Name_Text},
      {"Slot_1_Weapon_Upgrade_OJ", &DEFENSE_UI_Script::Slot_1_Weapon_Upgrade_OJ},
      {"Slot_1_Level_OJ", &DEFENSE_UI_Script::Slot_1_Level_OJ},
      {"Slot_2_Weapon_Upgrade_OJ", &DEFENSE_UI_Script::Slot_2_Weapon_Upgrade_OJ},
      {"Slot_2_Lock_OJ", &DEFENSE_UI_Script::Slot_2_Lock_OJ},
      {"Grenade_Count_Text", &DEFENSE_UI_Script::Grenade_Count_Text}, {"Recover_Count_Text", &DEFENSE_UI_Script::Recover_Count_Text},
      {"HP_Refill_OJ", &DEFENSE_UI_Script::HP_Refill_OJ}, {"HP_Refill_Count_Text", &DEFENSE_UI_Script::HP_Refill_Count_Text},
      {"Healthbar_Red", &DEFENSE_UI_Script::Healthbar_Red}, {"Healthbar_Yellow", &DEFENSE_UI_Script::Healthbar_Yellow},
      {"Scroll_Rect", &DEFENSE_UI_Script::Scroll_Rect}, {"Chapter_Block_OJ", &DEFENSE_UI_Script::Chapter_Block_OJ},
      {"StageArea_OJ", &DEFENSE_UI_Script::StageArea_OJ}, {"Stage_BG", &DEFENSE_UI_Script::Stage_BG},
      {"Difficulty_BG", &DEFENSE_UI_Script::Difficulty_BG}, {"Difficulty_Text", &DEFENSE_UI_Script::Difficulty_Text},
      {"Difficulty_OJ", &DEFENSE_UI_Script::Difficulty_OJ}, {"Stage_Info_Text", &DEFENSE_UI_Script::Stage_Info_Text},
      {"Stage_Reward_Text", &DEFENSE_UI_Script::Stage_Reward_Text}, {"Stage_Exp_Text", &DEFENSE_UI_Script::Stage_Exp_Text},
      {"Chapter_Reward_OJ", &DEFENSE_UI_Script::Chapter_Reward_OJ}, {"Bonus_OJ", &DEFENSE_UI_Script::Bonus_OJ},
      {"Bonus_Text", &DEFENSE_UI_Script::Bonus_Text},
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
  for (int c = 1; c <= kChapters; ++c) {
    // Tabs count from 0 in their object names but lists count from 1, so chapter 1 uses
    // "Tap_Chapter (0)" and "Chapter_1_List", and both go to array index 0.
    const size_t ci = static_cast<size_t>(c - 1);
    if (engine::GameObject* tab = core::Panel_Child(o, "Tap_Chapter (" + std::to_string(c - 1) + ")"))
      Chapter_List[ci] = tab->get_component<meta::CHAPTER_LIST_Script>();
    engine::GameObject* list = core::Panel_Child(o, "Chapter_" + std::to_string(c) + "_List");
    for (int k = 0; k < List_Count_MAX; ++k) {
      engine::GameObject* item = list ? core::Panel_Child(*list, "Btn_Stage (" + std::to_string(k) + ")") : nullptr;
      // A missing list or entry is stored as null. Item() hands that null on, so its callers must
      // test the result.
      Chapter_List_Item_Script[ci][static_cast<size_t>(k)] = item ? item->get_component<meta::SCENARIO_LIST_Script>() : nullptr;
    }
  }
  if (engine::GameObject* strip = Scroll_Rect.get()) {
    if (auto* scroll = strip->get_component<engine::ui::ScrollRect>()) scroll->set_normalized(true, kChapterStripStart);
  }
}

meta::SCENARIO_LIST_Script* DEFENSE_UI_Script::Item(int index) const {
  // The index counts from 0 and the chapter from 1. Anything out of range gives null, which covers
  // a call made before a list has been chosen.
  if (index < 0 || index >= List_Count_MAX || List_Item_Chapter < 1 || List_Item_Chapter > kChapters) return nullptr;
  return Chapter_List_Item_Script[static_cast<size_t>(List_Item_Chapter - 1)][static_cast<size_t>(index)].get();
}

meta::CHAPTER_LIST_Script* DEFENSE_UI_Script::Tab(int chapter) const {
  if (chapter < 1 || chapter > kChapters) return nullptr;
  return Chapter_List[static_cast<size_t>(chapter - 1)].get();
}

void DEFENSE_UI_Script::UI_Init(meta::Scenario_Menu_Link link, core::Delegate_Void on_close) {
  MainMenu_Script = std::move(link);
  UI_Exit_Del = std::move(on_close);
  core::Link_Script& hub = core::Link_Script::i();
  const save::SAVE_GAME_DATA& r = record();
  if (engine::GameObject* bar = object().find_descendant("Top_UI")) {
    if (auto* top = bar->get_component<meta::TOP_UI_Script>()) {
      top->UI_Init(meta::TOP_UI_TYPE::BACK_TYPE, this);
      Top_UI_Script = top;
    }
  }
  // The hub's difficulty, which Defense_Game_Start sets, comes before the saved one. If neither is
  // playable, the next line falls back to EASY.
  Current_Difficulty = playable(hub.Current_Defense_Difficulty) ? hub.Current_Defense_Difficulty : r.Last_Defense_Difficulty;
  if (!playable(Current_Difficulty)) Current_Difficulty = STAGE_DIFFICULTY::EASY;
  // This tests the saved difficulty and not the one just settled, so the object stays hidden while
  // the save is still at EASY.
  show(Difficulty_OJ, r.Last_Defense_Difficulty > STAGE_DIFFICULTY::EASY && playable(r.Last_Defense_Difficulty));

  // A last stage of 0 (a fresh record) or past the ladder would pick an entry outside the chapter.
  if (hub.Defense_Last_Play_Stage_Index == 0) hub.Defense_Last_Play_Stage_Index = store().Last_Defense_Return();
  hub.Defense_Last_Play_Stage_Index = std::clamp(hub.Defense_Last_Play_Stage_Index, 1, data::kDefenseStagesPerDifficulty);

  Difficulty_Add = Difficulty_Add_Of(Current_Difficulty);
  Difficulty_Text_Coloring_Operation();
  Chapter_Init();
  // With List_Count_MAX at 5, stage 7 gives (7 - 1) / 5 + 1 = chapter 2. Passing true selects the
  // hub's last played stage in that chapter.
  Day_UI_Init((hub.Defense_Last_Play_Stage_Index - 1) / List_Count_MAX + 1, true);

  Weapon_Slot_UI_Init();
  Object_UI_Init();
  for (auto& label : Reward_Text) core::Show_Plain_Text(label.get(), std::to_string(kStarRewardCoins));
  object().set_as_last_sibling();

  // The saved index decides which tutorial step opens. The car step also needs the car weapons to
  // be open, and until then the panel opens without it.
  if (meta::Panel_Ready(kTutorialPath)) {
    if (r.Tutorial_Index == kTutorialLobby) {
      hub.Tutorial_Panel(kTutorialLobby);
    } else if (r.Tutorial_Index == kTutorialCar && Car_Weapons_Open()) {
      hub.Tutorial_Panel(kTutorialCar);
    }
  }
  update();  // the first frame already shows the hearts
}

void DEFENSE_UI_Script::Chapter_Init() {
  for (int c = 1; c <= kChapters; ++c) {
    if (meta::CHAPTER_LIST_Script* tab = Tab(c)) tab->Tab_Init(c, store().Defense_Chapter_Unlock_Return(c, Current_Difficulty));
  }
}

// Rebuilds the view of one chapter: tabs, stage list, selection, stage details and background. A
// chapter past the last is wrapped once, so with 5 chapters 6 becomes 1, and what is still out of
// range is clamped. UI_Init passes first as true to return to the stage last played; a change of
// difficulty passes false and the selection follows the save.
void DEFENSE_UI_Script::Day_UI_Init(int chapter, bool first) {
  if (chapter > kChapters) chapter -= kChapters;
  chapter = std::clamp(chapter, 1, kChapters);
  constexpr int kPer = List_Count_MAX;
  // With List_Count_MAX at 5, chapter 2 covers stages 6 to 10. These numbers restart with each
  // difficulty, so Difficulty_Add is added only where the table keys are built.
  const int s = kPer * (chapter - 1) + 1, e = kPer * chapter;
  show(Chapter_Block_OJ, false);
  show(StageArea_OJ, true);
  // The chapter's state is asked for by its last stage number, e. The same state hides the reward
  // object and later chooses the background colour.
  const CHAPTER_CLEAR_STATE chapter_state = store().Defense_Chapter_Clear_Return(e, Current_Difficulty);
  show(Chapter_Reward_OJ, chapter_state != CHAPTER_CLEAR_STATE::REWARD_OK);

  Select_Day = chapter;
  Chapter_Init();
  // Selecting comes after Chapter_Init has set up the tabs again, so that set-up cannot undo it.
  if (meta::CHAPTER_LIST_Script* tab = Tab(chapter)) tab->Select(true);

  std::vector<data::cDefense_Data> rows;
  for (int key = Difficulty_Add + s; key <= Difficulty_Add + e; ++key) {
    if (const data::cDefense_Data* row = tables().Find_Defense_Data(key)) rows.push_back(*row);
  }
  // Keys without a row are skipped one by one, so this return is reached when the whole chapter
  // has none. The rows loaded earlier are then kept.
  if (rows.empty()) {
    engine::log::error("시나리오 데이터 없다 : _Select_Day = {} {} {}", chapter, s, e);
    return;
  }
  Scenario_Data = std::move(rows);

  for (int c = 1; c <= kChapters; ++c) {
    if (engine::GameObject* list = object().find_descendant("Chapter_" + std::to_string(c) + "_List")) list->set_active(c == chapter);
  }
  // Item() looks in this chapter's list, so the value must be set before the loops below ask for
  // entries.
  List_Item_Chapter = chapter;

  // These are neutral settings that do not depend on a stage. Stage_Infomation later replaces the
  // checks, stars and rewards with those of the selected stage.
  for (int k = 0; k < 3; ++k) {
    const size_t i = static_cast<size_t>(k);
    show(Reward_OJ[i], true);
    show(Mission_Reward_Check_OJ[i], false);
    show(Mission_Star_OJ[i], false);
    core::Show_Text_Key(Mission_Text[i].get(), kStarKeys[k]);
  }

  for (int k = 0; k < List_Count_MAX; ++k) {
    meta::SCENARIO_LIST_Script* item = Item(k);
    if (!item) continue;
    const int n = s + k;
    item->Item_Reset(std::to_string(chapter) + " - " + std::to_string(k + 1));
    const STAGE_CLEAR_STATE state = store().Defense_Clear_State_Return(n, Current_Difficulty);
    // A cleared stage always holds its first star.
    if (state == STAGE_CLEAR_STATE::CLEAR) store().Defense_Clear_Star_True(n, 0, Current_Difficulty);
    // The stars are read after the write above, so a cleared stage whose first star was absent
    // from the save already shows it.
    std::array<bool, 3> stars{};
    for (int star = 0; star < 3; ++star)
      stars[static_cast<size_t>(star)] = store().Defense_Clear_Star_Return(n, star, Current_Difficulty);
    item->Item_State(state, stars);
  }

  const core::Link_Script& hub = core::Link_Script::i();
  const int last = std::clamp(store().Last_Defense_Return(), 1, data::kDefenseStagesPerDifficulty);
  // On opening, the hub's stage is selected. Otherwise the chapter that holds the save's last
  // stage selects that stage, and other chapters select their final entry. With 5 stages to a
  // chapter and a last stage of 7, chapter 2 selects index 1 and chapter 1 selects index 4.
  if (first) {
    List_Select_Index = (std::clamp(hub.Defense_Last_Play_Stage_Index, 1, data::kDefenseStagesPerDifficulty) - 1) % kPer;
  } else if ((last - 1) / kPer + 1 == chapter) {
    List_Select_Index = (last - 1) % kPer;
  } else {
    List_Select_Index = List_Count_MAX - 1;
  }
  if (meta::SCENARIO_LIST_Script* item = Item(List_Select_Index)) item->Select(true);

  // A locked chapter shows its block in place of the stage area, and the entry selected just above
  // is released again. The return skips the stage details and the background colour.
  if (!store().Defense_Chapter_Unlock_Return(chapter, Current_Difficulty)) {
    show(Chapter_Block_OJ, true);
    show(StageArea_OJ, false);
    if (meta::SCENARIO_LIST_Script* item = Item(List_Select_Index)) item->Select(false);
    return;
  }

  Stage_Infomation(last % kPer, false);
  Difficulty_Text_Coloring_Operation();
  // This colour stays for a chapter whose state is not REWARD_OK; once it is, the colour of the
  // difficulty replaces it.
  glm::vec4 tint = rgb(15, 57, 135);
  if (chapter_state == CHAPTER_CLEAR_STATE::REWARD_OK) {
    switch (Current_Difficulty) {
      case STAGE_DIFFICULTY::EASY: tint = rgb(80, 83, 113); break;
      case STAGE_DIFFICULTY::NORMAL: tint = rgb(101, 51, 36); break;
      case STAGE_DIFFICULTY::HARD: tint = rgb(152, 33, 0); break;
      case STAGE_DIFFICULTY::HELL: tint = rgb(16, 75, 49); break;
      default: break;
    }
  }
  set_image_color(Stage_BG, tint);
}

// Shows the title, rewards and stars of the stage at List_Select_Index, which the caller sets
// beforehand. The index in previous matters only when a click landed on a locked stage, where the
// selection goes back to it. Without a click a locked stage stays chosen and shows dashes for its
// rewards.
void DEFENSE_UI_Script::Stage_Infomation(int previous, bool clicked) {
  const int n = Selected_Stage();
  const STAGE_CLEAR_STATE state = store().Defense_Clear_State_Return(n, Current_Difficulty);
  if (state == STAGE_CLEAR_STATE::LOCK) {
    if (meta::SCENARIO_LIST_Script* item = Item(List_Select_Index)) item->Select(false);
    // The message about a locked stage is left out when the whole chapter is locked.
    if (store().Defense_Chapter_Unlock_Return(Select_Day, Current_Difficulty))
      core::Link_Script::i().Toast_Message_Panel(static_cast<int>(core::TOAST_TYPE::STAGE));
    if (clicked) {
      // The previous choice stays, with its own information.
      List_Select_Index = std::clamp(previous, 0, List_Count_MAX - 1);
      // Passing false for clicked ends the recursion after one level, even if the earlier stage is
      // locked too.
      Stage_Infomation(List_Select_Index, false);
      return;
    }
  }
  core::Show_Text_Key(Stage_Info_Text.get(), kStageTitleKey,
                      {core::FormatArg(Select_Day), core::FormatArg(List_Select_Index + 1)});
  if (state != STAGE_CLEAR_STATE::LOCK) {
    core::Show_Plain_Text(Stage_Reward_Text.get(), plain_number(Stage_Reward_Shown(Difficulty_Add, n, state)));
    core::Show_Plain_Text(Stage_Exp_Text.get(), plain_number(Stage_Exp_Shown(Difficulty_Add, n)));
    if (meta::SCENARIO_LIST_Script* item = Item(List_Select_Index)) item->Select(true);
  } else {
    core::Show_Plain_Text(Stage_Reward_Text.get(), "-");
    core::Show_Plain_Text(Stage_Exp_Text.get(), "-");
  }
  for (int k = 0; k < 3; ++k) {
    const size_t i = static_cast<size_t>(k);
    // A star already held swaps its reward for the check and the star, in line with
    // Defense_Star_Reward, which pays 0 for it.
    const bool held = store().Defense_Clear_Star_Return(n, k, Current_Difficulty);
    show(Mission_Reward_Check_OJ[i], held);
    show(Mission_Star_OJ[i], held);
    show(Reward_OJ[i], !held);
  }
}

void DEFENSE_UI_Script::Difficulty_Text_Coloring_Operation() {
  struct Look {
    glm::vec4 text, back;
  };
  // The clamp keeps the index inside both four-entry arrays, the looks and the text keys.
  const int d = std::clamp(static_cast<int>(Current_Difficulty), 0, 3);
  const Look looks[4] = {
      {rgb(207, 207, 207), rgb(0, 0, 0, 51)},
      {rgb(202, 111, 60), rgb(85, 141, 176, 51)},
      {rgb(255, 57, 0), rgb(145, 117, 195, 51)},
      {rgb(0, 154, 87), rgb(191, 64, 67, 51)},
  };
  // Day_UI_Init builds its table keys from this offset, so after a change of difficulty this
  // method must run before it. Otherwise the list would read the rows of the former difficulty.
  Difficulty_Add = Difficulty_Add_Of(Current_Difficulty);
  core::Show_Text_Key(Difficulty_Text.get(), kDifficultyKeys[d]);
  set_text_color(Difficulty_Text, looks[d].text);
  set_image_color(Difficulty_BG, looks[d].back);
}

// Besides the first set-up, this is the refresh callback handed to the weapon shop and the car
// panel. It therefore reads the weapons, levels and money from the save again on each call.
void DEFENSE_UI_Script::Weapon_Slot_UI_Init() {
  const save::SAVE_GAME_DATA& r = record();
  core::Link_Script& hub = core::Link_Script::i();
  // The hand weapon.
  const int weapon = r.User_Defense_Slot;
  if (const data::cDefenseWeapon_Attribute* row = tables().Find_Defense_Weapon_Attribute(weapon)) {
    const int level = store().Weapon_Level(weapon);
    set_sprite(Slot_1_Weapon_Img, hub.UI_Sprite_Load(core::SPRITE_FILE::WEAPON_UI, row->UI_Img));
    set_sprite(Slot_1_Weapon_Rank_Img, hub.UI_Sprite_Load(core::SPRITE_FILE::MAINMENU_UI, row->Grade_Img));
    core::Show_Plain_Text(Slot_1_Weapon_Name_Text.get(), row->Name);
    if (engine::GameObject* g = Slot_1_Level_OJ.get()) {
      int k = 0;
      // The children are switched on from the first up to the level, with four as the limit. Level
      // 2 lights the first two, and level 6 lights the first four.
      for (engine::GameObject* pip : g->children()) pip->set_active(k++ < std::min(level, kLevelPips));
    }
    const data::cDefenseWeapon_Upgrade* up = tables().Find_Defense_Weapon_Upgrade(weapon, level);
    // Without an upgrade row for the current level there is nothing to buy, so the badge is
    // hidden.
    show(Slot_1_Weapon_Upgrade_OJ, up && Upgrade_Affordable(up->Upgrade_Coin2, up->Upgrade_Gold));
  } else {
    engine::log::warn("DEFENSE_UI: the hand slot holds weapon {}, which the Defense weapon table lacks", weapon);
    core::Show_Plain_Text(Slot_1_Weapon_Name_Text.get(), "");
    show(Slot_1_Weapon_Upgrade_OJ, false);
  }
  // The car's weapons: locked until they are granted; the badge when any mounted one can be upgraded.
  show(Slot_2_Lock_OJ, !Car_Weapons_Open());
  bool any_slot = false, badge = false;
  for (int car_weapon : r.Car_Weapon_Slot) {
    // Ids of 0 or less mean an empty slot. An id without an attribute row still counts as mounted
    // but cannot raise the badge, and one affordable upgrade ends the search.
    if (car_weapon <= 0) continue;
    any_slot = true;
    if (!tables().Find_Car_Weapon_Attribute(car_weapon)) continue;
    const data::cCarWeapon_Upgrade* up = tables().Find_Car_Weapon_Upgrade(car_weapon, store().Weapon_Level(car_weapon));
    if (up && Upgrade_Affordable(up->Upgrade_Coin2, up->Upgrade_Gold)) {
      badge = true;
      break;
    }
  }
  if (any_slot) show(Slot_2_Weapon_Upgrade_OJ, badge);
  else if (!Car_Weapons_Open()) show(Slot_2_Weapon_Upgrade_OJ, false);
}

// Kept apart from the weapon slots so that the goods shop's callback can refresh the item counts
// and the bonus entry alone.
void DEFENSE_UI_Script::Object_UI_Init() {
  const save::SAVE_GAME_DATA& r = record();
  core::Show_Plain_Text(Grenade_Count_Text.get(), "x " + std::to_string(r.User_Grenade));
  core::Show_Plain_Text(Recover_Count_Text.get(), "x " + std::to_string(r.User_Recovery));
  // The bonus entry needs both the Scenario stage cleared and at least one run left. This reads
  // the Scenario state, not the Defense state used elsewhere in the panel.
  const bool bonus_open = store().Stage_Clear_State_Return(kBonusOpenStage, STAGE_DIFFICULTY::EASY) == STAGE_CLEAR_STATE::CLEAR;
  show(Bonus_OJ, bonus_open && r.Bonus_Count > 0);
  core::Show_Plain_Text(Bonus_Text.get(), "<size=22>" + std::to_string(r.Bonus_Count) + " / " +
                                              std::to_string(kBonusRunsPerDay) + "</size>");
}

// --- Each frame ----------------------------------------------------------------------------------

void DEFENSE_UI_Script::update() {
  if (closed_) return;
  // The hearts are refreshed first because the back key, handled by the base update, can close the
  // panel.
  Recover_Operation();
  core::Panel_Script::update();  // the back key acts as "Top_Exit_Button"
}

// Called each frame, so shown_hp_ and shown_wait_ remember what is on screen, and the bars and the
// text are written again only when their value changes. It reads the save and adds no hearts
// itself.
void DEFENSE_UI_Script::Recover_Operation() {
  const save::SAVE_GAME_DATA& r = record();
  const int hp = std::clamp(r.Defense_HP, 0, save::SAVE_GAME_DATA::kHpMax);
  if (hp != shown_hp_) {
    shown_hp_ = hp;
    const std::array<float, 2> bars = meta::Heart_Bars(hp);
    meta::Show_Heart_Bar(Healthbar_Red.get(), bars[0]);
    meta::Show_Heart_Bar(Healthbar_Yellow.get(), bars[1]);
    show(HP_Refill_OJ, hp <= save::SAVE_GAME_DATA::kHpMax - 1);
  }
  // At full hearts there is no wait to show, and the refill object was hidden when the count
  // reached the maximum.
  if (hp >= save::SAVE_GAME_DATA::kHpMax) return;
  const save::DateTime now = save::Now();
  // Without a saved recovery time the due time is now and the wait is 0. The cast below cuts to
  // whole seconds, so 12.9 seconds left counts as 12.
  const save::DateTime due = r.Defense_HP_Recover_Time.value_or(now);
  const int64_t wait = std::chrono::duration_cast<std::chrono::seconds>(due - now).count();
  if (wait == shown_wait_) return;
  shown_wait_ = wait;
  core::Show_Plain_Text(HP_Refill_Count_Text.get(), meta::HP_Timer_Text(due, now) + " <color=#ff5151>+ HP 1</color>");
}

// --- Buttons -------------------------------------------------------------------------------------

bool DEFENSE_UI_Script::Buttons_Live() const { return !MainMenu_Script.Button_Ready || MainMenu_Script.Button_Ready(); }

void DEFENSE_UI_Script::Less_HP_Game_Start() {
  // The answer comes through a callback, by which time the lobby may be gone. The callback asks
  // the Ref for the panel again instead of using a plain this pointer.
  engine::Ref<DEFENSE_UI_Script> self(this);
  core::Link_Script::i().Defense_HP_Charge_UI_Panel([self](bool start) {
    if (DEFENSE_UI_Script* panel = self.get(); panel && start) panel->Defense_Game_Start();
  });
}

// Presses are told apart by the object's name, and names not listed here go on to
// Stage_List_Press. A closed panel, or a menu whose Button_Ready returns false, drops the press; a
// menu without that function counts as ready.
void DEFENSE_UI_Script::Button_Up_Event(const std::string& name) {
  if (closed_ || !Buttons_Live()) return;
  core::Link_Script& hub = core::Link_Script::i();
  engine::Ref<DEFENSE_UI_Script> self(this);
  const save::SAVE_GAME_DATA& r = record();
  auto refresh_slots = [self] {
    if (auto* p = self.get()) p->Weapon_Slot_UI_Init();
  };

  if (name == "Top_Exit_Button") {
    // The callback is moved to a local and the member cleared before the panel closes. It then
    // runs at most once and does not rely on the panel's fields after Panel_Close.
    auto callback = std::move(UI_Exit_Del);
    UI_Exit_Del = nullptr;
    Panel_Close();
    if (callback) callback();
  } else if (name == "Btn_left" || name == "Btn_right") {
    const int d = static_cast<int>(Current_Difficulty) + (name == "Btn_left" ? -1 : 1);
    // A step below EASY or above HELL is ignored, so the difficulty does not wrap round.
    if (d < static_cast<int>(STAGE_DIFFICULTY::EASY) || d > static_cast<int>(STAGE_DIFFICULTY::HELL)) return;
    Current_Difficulty = static_cast<STAGE_DIFFICULTY>(d);
    Difficulty_Text_Coloring_Operation();
    // Counts the unlocked chapters from the first up to the first locked one, so the list opens on
    // the furthest of them. If chapter 3 is locked the count ends at 2; if none is open, the max
    // below still gives 1.
    int chapter = 0;
    while (chapter < kChapters && store().Defense_Chapter_Unlock_Return(chapter + 1, Current_Difficulty)) ++chapter;
    // Select_Day still names the former chapter here. Day_UI_Init overwrites it, so the old tab
    // has to be released first.
    if (meta::CHAPTER_LIST_Script* tab = Tab(Select_Day)) tab->Select(false);
    Day_UI_Init(std::max(1, chapter), false);
  } else if (name == "Slot_1_Button") {
    hub.Weapon_Shop_UI_Panel(kWeaponSlot1, MainMenu_Script.MainMenu_Script, refresh_slots, kWeaponModeDefense, 0);
  } else if (name == "Slot_2_Button") {
    if (!Car_Weapons_Open()) {
      hub.Toast_Message_Panel(static_cast<int>(core::TOAST_TYPE::DEFENSE_CAR_OPEN));
      return;
    }
    hub.Defense_Car_UI_Panel(MainMenu_Script.MainMenu_Script, refresh_slots);
  } else if (name == "Grenade_UI" || name == "Recovery_UI") {
    hub.Goods_Shop_UI_Panel(kGoodsItemTab, [self] {
      if (auto* p = self.get()) p->Object_UI_Init();
    }, kGoodsModeNormal);
  } else if (name == "ScenarioReward") {
    Defense_Reward_Button_Event();
  } else if (name == "Btn_Bonus") {
    // The menu's handler is copied into the callback, so the popup can call it without reaching
    // back into this panel.
    auto bonus = MainMenu_Script.Bonus_Mode_Button_Event;
    hub.Bonus_Popup_UI_Panel([bonus] {
      if (bonus) bonus();
    });
  } else if (name == "Start_Button") {
    // With fewer than full hearts the refill panel comes first, and its answer decides whether the
    // run starts. Defense_Game_Start then makes its own checks.
    if (r.Defense_HP < save::SAVE_GAME_DATA::kHpMax) {
      Less_HP_Game_Start();
    } else {
      Defense_Game_Start();
    }
  } else if (name == "HP_UI") {
    if (r.Defense_HP <= save::SAVE_GAME_DATA::kHpMax - 1) Less_HP_Game_Start();
  } else {
    meta::Stage_List_Press(*this, name, kChapters);
  }
}

void DEFENSE_UI_Script::Defense_Reward_Button_Event() {
  // Reward rows are found by the chapter's last stage, so with 5 stages to a chapter, chapter 2
  // uses 10. The difficulty is passed separately here and not added to the key as it is for the
  // stage rows.
  const int key = List_Count_MAX * Select_Day;
  const data::cDefenseChapter_Data* row = tables().Find_Defense_Chapter(key, Current_Difficulty);
  if (!row) {
    engine::log::error("DEFENSE_UI: no chapter reward row for stage {} at {}", key, data::Enum_Name(Current_Difficulty));
    return;
  }
  // The Scenario chapter rows and these share their columns; the preview reads them alike.
  data::cChapter_Data same;
  same.Stage_Index = row->Stage_Index;
  same.Info_Text_Key = row->Info_Text_Key;
  same.Reward_Type = row->Reward_Type;
  same.Img_Name = row->Img_Name;
  same.Get_Value = row->Get_Value;
  same.Stage_Difficulty = row->Stage_Difficulty;
  engine::Json init = meta::Chapter_Reward_Init_Data(same);
  init["Info_Text_Key"] = row->Info_Text_Key;
  core::Link_Script::i().Chapter_Reward_Popup_UI_Panel(init, nullptr);
}

void DEFENSE_UI_Script::Defense_Game_Start() {
  // Both the start button and the refill panel's callback lead here, so the closed state, the
  // hearts and the locks are checked again at this point.
  if (closed_) return;
  const save::SAVE_GAME_DATA& r = record();
  core::Link_Script& hub = core::Link_Script::i();
  const int n = Selected_Stage();
  // A run that cannot start says why instead of doing nothing.
  if (r.Defense_HP <= 0) {
    hub.Toast_Message_Panel(static_cast<int>(core::TOAST_TYPE::NO_HP));
    return;
  }
  if (store().Defense_Clear_State_Return(n, Current_Difficulty) == STAGE_CLEAR_STATE::LOCK ||
      !store().Defense_Chapter_Unlock_Return(Select_Day, Current_Difficulty)) {
    hub.Toast_Message_Panel(static_cast<int>(core::TOAST_TYPE::STAGE));
    return;
  }
  // The choice is written to the hub before the scene changes. UI_Init reads the last stage and
  // the difficulty back when the lobby is opened again.
  hub.Game_Mode = core::GAME_MODE::DEFENSE;
  hub.Now_Defense_Index = n;
  hub.Defense_Last_Play_Stage_Index = n;
  hub.Current_Defense_Difficulty = Current_Difficulty;
  // The event depends on stage 1 of EASY being open but not yet cleared, whichever stage is about
  // to start.
  if (store().Defense_Clear_State_Return(1, STAGE_DIFFICULTY::EASY) == STAGE_CLEAR_STATE::UNLOCK)
    services::Analytics_Event("Defense_First_Play");
  // The menu's own way into the game is used when the link supplies one. Without it, this panel
  // stops the music and moves to the scene itself.
  if (MainMenu_Script.InGame_Move_Init) {
    MainMenu_Script.InGame_Move_Init(kScene);
  } else {
    core::SoundManager::i().Sound_BG_ALL_Stop();
    hub.Scene_Move(kScene);
  }
}

// --- Opener --------------------------------------------------------------------------------------

DEFENSE_UI_Script* Open_Defense_UI_Panel(meta::Scenario_Menu_Link link, core::Delegate_Void on_close) {
  engine::GameObject* panel = core::Link_Script::i().Prefab_Load(DEFENSE_UI_Script::kPath);
  if (!panel) return nullptr;
  auto* script = panel->get_component<DEFENSE_UI_Script>();
  if (!script) {
    engine::log::error("'{}' has no DEFENSE_UI_Script", DEFENSE_UI_Script::kPath);
    // The prefab has already been loaded at this point, so it is destroyed before null reports the
    // failure.
    panel->destroy();
    return nullptr;
  }
  script->UI_Init(std::move(link), std::move(on_close));
  return script;
}

void register_defense_ui_components() {
  engine::ComponentRegistry::instance().add<DEFENSE_UI_Script>("DEFENSE_UI_Script");
}

void register_defense_panel_components() {
  register_defense_ui_components();
  register_defense_hp_recover_components();
  register_defense_car_components();
  register_defense_result_components();
  register_defense_preview_components();
  // The main menu opens the lobby through this static hook, so it must be set before the menu
  // calls it. The hook reduces the returned pointer to whether the panel opened.
  meta::MAINMENU_Script::Defense_UI_Open = [](meta::Scenario_Menu_Link link, core::Delegate_Void on_close) {
    return Open_Defense_UI_Panel(std::move(link), std::move(on_close)) != nullptr;
  };
}

}  // namespace defense
