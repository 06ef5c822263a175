/*
 * Pays out finished repeat missions, daily missions and chapters, and shows the mission list and
 * the reward popup. MISSION_Script copies the mission rows from the data tables, while counts and
 * clear states live in the user save record reached through store(). A completion check marks,
 * grants and saves a reward before it returns a description, which travels as JSON to the popup,
 * so the popup only displays what has already been paid. The list panel reads the same record and
 * closes with a navigation number telling its opener where to go next. Mission_Script_Init has to
 * run first: until then the controller's mission lists are empty and the day check does nothing.
 */
#include "meta/mission_script.h"

#include <algorithm>

#include "core/object_sibling_script.h"
#include "core/scene_helpers.h"
#include "data/data_tables.h"
#include "data/stage_layout.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/ui.h"
#include "save/user_save_data_script.h"

namespace meta {
namespace {

using core::Link_Script;
using data::MISSION_TYPE;
using save::CHAPTER_CLEAR_STATE;
using save::MISSION_CLEAR_STATE;
using save::SAVE_Script;
using save::USER_SAVE_DATA_Script;
using STAGE_DIFFICULTY = data::STAGE_DIFFICULTY;

using core::helpers::store;
using core::helpers::show;
using core::helpers::set_sprite;

// A missing key, or a value that is not a whole number such as 2.5 or "7", reads as 0. Larger
// numbers are clamped to the int range, so 3000000000 becomes 2147483647 instead of wrapping.
int Json_Whole_Int(const engine::Json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number_integer()) return 0;
  return static_cast<int>(std::clamp<int64_t>(it->get<int64_t>(), INT32_MIN, INT32_MAX));
}

std::string Amount_Text(int value) { return "x " + Link_Script::String_Format(core::STRING_FORMAT::INTEGER_COMMA, value); }

// Reward types below 1000 are shown as goods, the rest as weapons. The scenario chapters use the
// same limit; the Defense chapters have their own of 100.
MISSION_REWARD_INIT_DATA Describe(const data::cMission_Data& row) {
  MISSION_REWARD_INIT_DATA d;
  d.Mission_Type = row.Mission_Type;
  d.Info_Text_Key = row.Info_Text_Key;
  d.Goods_Check = static_cast<int>(row.Reward_Type) < 1000;
  d.Reward_Img_Name = row.Img_Name;
  d.Reward_Value = row.Get_Value;
  return d;
}

// One walk over the chapters of a mode at one difficulty: the first chapter
// that is complete and not yet collected pays, marked and paid in one save.
struct Chapter_Walk {
  int step;          // stages a chapter
  int last_key;      // the last chapter's key: no chapter after it unlocks
  int goods_below;   // reward types below this show as goods
  // Pointers to the save record's getter and setter, so that one walk serves both modes. The two
  // must belong to the same mode, or a chapter would be read in one and marked in the other.
  CHAPTER_CLEAR_STATE (USER_SAVE_DATA_Script::*state)(int, STAGE_DIFFICULTY);
  void (USER_SAVE_DATA_Script::*change)(int, STAGE_DIFFICULTY, CHAPTER_CLEAR_STATE);
};

// Pays at most one chapter per call and returns its description, or nothing when no chapter is
// due. Because a paid chapter is marked REWARD_OK, the next call passes over it and reaches the
// one after.
template <class Row>
std::optional<MISSION_REWARD_INIT_DATA> Chapter_Pay(const Chapter_Walk& walk, STAGE_DIFFICULTY d, const Row* (*find)(int, STAGE_DIFFICULTY)) {
  if (d == STAGE_DIFFICULTY::NONE) return std::nullopt;
  USER_SAVE_DATA_Script& s = store();
  for (int n = 1; n <= MISSION_Script::kChapterKeysMax; ++n) {
    // Chapters are keyed by their last stage: with 7 stages a chapter, n = 2 gives key 14.
    const int key = n * walk.step;
    const CHAPTER_CLEAR_STATE state = (s.*walk.state)(key, d);
    // Locked and already collected chapters are passed over, not treated as the end, so a complete
    // chapter behind them is still found.
    if (state == CHAPTER_CLEAR_STATE::LOCK || state == CHAPTER_CLEAR_STATE::REWARD_OK) continue;
    // The first chapter still being played ends the walk; nothing after it is paid until it is
    // completed.
    if (state == CHAPTER_CLEAR_STATE::UNCOMPLETED) return std::nullopt;
    const Row* row = find(key, d);
    if (!row) {
      // The chapter keeps its state, so it is looked up again, and logged again, on later checks
      // until a row exists.
      engine::log::error("missions: chapter {} at {} has no reward row; nothing paid", key, save::Enum_Name(d));
      continue;
    }
    (s.*walk.change)(key, d, CHAPTER_CLEAR_STATE::REWARD_OK);
    // When the grant is refused the mark goes back to COMPLETE, so the chapter stays due for a
    // later check. Nothing is saved on this path.
    if (!s.Reawrad_Data_Grant(row->Reward_Type, row->Get_Value)) {
      (s.*walk.change)(key, d, CHAPTER_CLEAR_STATE::COMPLETE);
      continue;
    }
    // Only at HELL does collecting a chapter open the next one here. The last chapter is left out
    // because key + step would lie beyond the final chapter.
    if (d == STAGE_DIFFICULTY::HELL && key != walk.last_key)
      (s.*walk.change)(key + walk.step, d, CHAPTER_CLEAR_STATE::UNCOMPLETED);
    // One save covers the mark, the reward and the unlocking, so the record on disk does not hold
    // one without the others from this step.
    s.Save_Data();
    MISSION_REWARD_INIT_DATA out;
    out.Mission_Type = MISSION_TYPE::CHAPTER;
    out.Info_Text_Key = row->Info_Text_Key;
    out.Goods_Check = static_cast<int>(row->Reward_Type) < walk.goods_below;
    out.Reward_Img_Name = row->Img_Name;
    out.Reward_Value = row->Get_Value;
    return out;
  }
  return std::nullopt;
}

// These two finders are plain functions with one signature, so Chapter_Pay can take either one and
// work out its Row type from the return type.
const data::cChapter_Data* Find_Scenario_Chapter(int key, STAGE_DIFFICULTY d) {
  return data::DataTables::instance().Data_CSVTable().Find_Chapter(key, d);
}
const data::cDefenseChapter_Data* Find_Defense_Chapter(int key, STAGE_DIFFICULTY d) {
  return data::DataTables::instance().Data_CSVTable().Find_Defense_Chapter(key, d);
}

}  // namespace

// --- Init record ---------------------------------------------------------------------------------------

engine::Json MISSION_REWARD_INIT_DATA::To_Json() const {
  // From_Json reads these same five keys back; a key renamed on one side only would silently fall
  // to its default on the other.
  return {{"Mission_Type", static_cast<int>(Mission_Type)}, {"Info_Text_Key", Info_Text_Key}, {"Goods_Check", Goods_Check},
          {"Reward_Img_Name", Reward_Img_Name}, {"Reward_Value", Reward_Value}};
}

// Tolerant reader: something that is not an object gives a default record, and each bad field
// falls back by itself without spoiling the others.
MISSION_REWARD_INIT_DATA MISSION_REWARD_INIT_DATA::From_Json(const engine::Json& j) {
  MISSION_REWARD_INIT_DATA d;
  if (!j.is_object()) return d;
  const int type = Json_Whole_Int(j, "Mission_Type");
  // The cast is made only for 0 to 2; any other number is shown as a REPEAT mission, so no value
  // outside that range gets into the enum.
  d.Mission_Type = type >= 0 && type <= 2 ? static_cast<MISSION_TYPE>(type) : MISSION_TYPE::REPEAT;
  d.Info_Text_Key = Json_Whole_Int(j, "Info_Text_Key");
  auto goods = j.find("Goods_Check");
  // Goods is the fallback: only an explicit false selects the weapon display.
  d.Goods_Check = goods == j.end() || !goods->is_boolean() || goods->get<bool>();
  auto img = j.find("Reward_Img_Name");
  if (img != j.end() && img->is_string()) d.Reward_Img_Name = img->get<std::string>();
  d.Reward_Value = Json_Whole_Int(j, "Reward_Value");
  return d;
}

// --- Controller --------------------------------------------------------------------------------------

void MISSION_Script::Mission_Script_Init() {
  // Clearing first lets this run again without doubling the rows. The lists must be filled before
  // the day is handled below, since Daily_Reset walks Daily_Mission_Data.
  Repeat_Mission_Data.clear();
  Daily_Mission_Data.clear();
  for (const data::cMission_Data& row : data::DataTables::instance().Data_CSVTable().Mission_Data) {
    if (row.Mission_Type == MISSION_TYPE::REPEAT) Repeat_Mission_Data.push_back(row);
    if (row.Mission_Type == MISSION_TYPE::DAILY) Daily_Mission_Data.push_back(row);
  }
  started_ = true;
  // The flag tells whether a day was ever stored. Without it, on the first run, every daily
  // mission is set up from zero and today becomes the stored day.
  if (SAVE_Script::LoadData_Get_Bool(kTimeCheckKey)) {
    Daily_Mission_Day = SAVE_Script::LoadData_Get_Int(kDayKey);
  } else {
    SAVE_Script::SaveData(kTimeCheckKey, true);
    SAVE_Script::SaveData_Record();
    Daily_Reset(engine::platform().local_now().day);
  }
  Daily_Mission_Check();
}

// Resets on any difference, not just a later day: stored 15 and today 14 resets as well. When the
// day is unchanged nothing is written, so repeated calls cost little.
void MISSION_Script::Daily_Mission_Check() {
  if (!started_) return;
  // Only the day of the month counts: the same day a month later is no new day.
  const int today = engine::platform().local_now().day;
  if (today != Daily_Mission_Day) Daily_Reset(today);
}

// Puts each daily mission back to UNCOMPLETED with count 0, which makes those paid earlier payable
// again. The day goes to the keyed save values and the missions to the user record, hence the two
// separate saves.
void MISSION_Script::Daily_Reset(int today) {
  Daily_Mission_Day = today;
  SAVE_Script::SaveData(kDayKey, today);
  SAVE_Script::SaveData_Record();
  for (const data::cMission_Data& row : Daily_Mission_Data)
    store().Mission_Data_Setting(row.Mission_Index, MISSION_CLEAR_STATE::UNCOMPLETED, 0);
  store().Save_Data();
}

// Progress is kept in the save record alone; the controller holds no copy that could drift from
// it.
void MISSION_Script::Mission_Count_Plus(int index, int plus) { store().Mission_Count_Plus(index, plus); }
int MISSION_Script::Mission_Count_Return(int index) { return store().Mission_Count_Return(index); }
save::MISSION_CLEAR_STATE MISSION_Script::Mission_State_Return(int index) { return store().Mission_State_Return(index); }

// Tries repeat missions, then dailies, then a scenario chapter, then a Defense chapter, and
// returns at the first kind that pays. Further rewards wait for the next call, so a caller wanting
// them all calls until it gets nothing. This is no mere query: a returned description means the
// reward is already granted and saved.
std::optional<MISSION_REWARD_INIT_DATA> MISSION_Script::Mission_Complete_Check() {
  USER_SAVE_DATA_Script& s = store();
  // A target below 1 would pay on every check; such a row never pays.
  auto due = [&](const data::cMission_Data& row) {
    return row.Mission_Count >= 1 && s.Mission_State_Return(row.Mission_Index) == MISSION_CLEAR_STATE::UNCOMPLETED &&
           s.Mission_Count_Return(row.Mission_Index) >= row.Mission_Count;
  };
  for (const data::cMission_Data& row : Repeat_Mission_Data) {
    if (!due(row)) continue;
    const int count = s.Mission_Count_Return(row.Mission_Index);
    // A repeat mission stays UNCOMPLETED and keeps its surplus. With a target of 10 and a count of
    // 25, this call leaves 15, the next leaves 5, and then it is no longer due.
    s.Mission_Data_Setting(row.Mission_Index, MISSION_CLEAR_STATE::UNCOMPLETED, count - row.Mission_Count);
    if (!s.Reawrad_Data_Grant(row.Reward_Type, row.Get_Value)) {
      // The full count is restored after a refused grant, so the player's progress is not spent
      // for nothing, and the next row gets its turn.
      s.Mission_Data_Setting(row.Mission_Index, MISSION_CLEAR_STATE::UNCOMPLETED, count);
      continue;
    }
    s.Save_Data();
    return Describe(row);
  }
  // Points into Daily_Mission_Data, which must not be changed before Describe reads the row below.
  const data::cMission_Data* last_daily = nullptr;
  for (const data::cMission_Data& row : Daily_Mission_Data) {
    if (!due(row)) continue;
    const int count = s.Mission_Count_Return(row.Mission_Index);
    // COMPLETE stops a second payment until the next day's reset, and the count is pinned to the
    // target: 12 of 10 is stored as 10.
    s.Mission_Data_Setting(row.Mission_Index, MISSION_CLEAR_STATE::COMPLETE, row.Mission_Count);
    if (!s.Reawrad_Data_Grant(row.Reward_Type, row.Get_Value)) {
      s.Mission_Data_Setting(row.Mission_Index, MISSION_CLEAR_STATE::UNCOMPLETED, count);
      continue;
    }
    last_daily = &row;
  }
  // With three dailies due at once, all three are granted, but the caller receives only the last
  // one's description.
  if (last_daily) {
    s.Save_Data();  // every daily paid in this check, with its mark, in one save
    return Describe(*last_daily);
  }
  Link_Script& hub = Link_Script::i();
  // Values follow the field order of Chapter_Walk: stages a chapter, last key, goods limit,
  // getter, setter. The goods limit differs between the modes, 1000 here and 100 for Defense.
  static constexpr Chapter_Walk kScenario{data::kScenarioStagesPerChapter, data::kScenarioStagesPerDifficulty, 1000, &USER_SAVE_DATA_Script::Chapter_Clear_Return,
                                          &USER_SAVE_DATA_Script::Chapter_Clear_Chage};
  static constexpr Chapter_Walk kDefense{data::kDefenseStagesPerChapter, data::kDefenseStagesPerDifficulty, 100, &USER_SAVE_DATA_Script::Defense_Chapter_Clear_Return,
                                         &USER_SAVE_DATA_Script::Defense_Chapter_Clear_Chage};
  // Only the currently selected difficulty of each mode is walked, so a chapter completed at
  // another one waits until that difficulty is current. Defense is reached only when no scenario
  // chapter paid.
  if (auto paid = Chapter_Pay(kScenario, hub.Current_Stage_Difficulty, &Find_Scenario_Chapter)) return paid;
  return Chapter_Pay(kDefense, hub.Current_Defense_Difficulty, &Find_Defense_Chapter);
}

// Same check with the result as JSON, for callers that hand it to a panel opener. Calling it pays,
// so the result should not be thrown away.
std::optional<engine::Json> MISSION_Script::Mission_Complete_Json() {
  std::optional<MISSION_REWARD_INIT_DATA> paid = Mission_Complete_Check();
  if (!paid) return std::nullopt;
  return paid->To_Json();
}

// --- Mission list --------------------------------------------------------------------------------------

void MISSION_LIST_Script::awake() { Find_Fields(); }

// Called from both awake and Set, whichever comes first; a found Info_Text marks the work as done.
void MISSION_LIST_Script::Find_Fields() {
  // Rows of the tab not shown are woken only when first shown; the panel
  // fills them before that.
  if (Info_Text) return;
  engine::GameObject& o = object();
  for (auto [ref, name] : {std::pair{&Info_Text, "Info_Text"}, {&Count_Text, "Count_Text"}, {&Count_Max_Text, "Count_Max_Text"},
                           {&Gauge_Img, "Gauge_Img"}, {&Reward_Img, "Reward_Img"}, {&Reward_Text, "Reward_Text"},
                           {&Uncompleted_OJ, "Uncompleted_OJ"}, {&Completed_OJ, "Completed_OJ"}}) {
    *ref = core::Panel_Child(o, name);
  }
  // The navigation button is the button inside the uncompleted part.
  if (engine::GameObject* u = Uncompleted_OJ.get(); u && !u->children().empty()) Navigation_Button = u->children().front();
}

// Expects the mission's row, its saved count and the name its button shall report. The row's
// object is switched on here, so one hidden by an earlier fill comes back.
void MISSION_LIST_Script::Set(const data::cMission_Data& row, int count, bool complete, const std::string& button_name) {
  Find_Fields();
  object().set_active(true);
  core::Show_Text_Key(Info_Text.get(), row.Info_Text_Key);
  // The count in full colour, "/target" beside it in the muted grey-blue.
  core::Show_Plain_Text(Count_Text.get(), std::to_string(count));
  core::Show_Plain_Text(Count_Max_Text.get(), "/" + std::to_string(row.Mission_Count));
  // The floor of 1 keeps a target of 0 from dividing by zero. A count of 3 with target 10 fills
  // 0.3, and 15 is clamped to 1; a complete mission shows a full bar whatever its count.
  const float target = static_cast<float>(std::max(1, row.Mission_Count));
  const float fill = complete ? 1.0f : std::clamp(static_cast<float>(count) / target, 0.0f, 1.0f);
  if (engine::GameObject* g = Gauge_Img.get())
    if (auto* img = g->get_component<engine::ui::Image>()) img->fill_amount = fill;
  set_sprite(Reward_Img, Link_Script::i().UI_Sprite_Load(core::SPRITE_FILE::MAINMENU_UI, row.Img_Name));
  core::Show_Plain_Text(Reward_Text.get(), Amount_Text(row.Get_Value));
  // The new name carries the row's index, which MISSION_UI_Script::Button_Up_Event parses to find
  // the mission.
  if (engine::GameObject* b = Navigation_Button.get())
    if (auto* bs = b->get_component<core::Button_Script>()) bs->Change_OJ_Name(button_name);
  show(Uncompleted_OJ, !complete);
  show(Completed_OJ, complete);
}

void MISSION_UI_Script::awake() {
  engine::GameObject& o = object();
  Repeat_Select_Img = core::Panel_Child(o, "Repeat_Select_Img");
  Daily_Select_Img = core::Panel_Child(o, "Daily_Select_Img");
  Repeat_Scroll_View = core::Panel_Child(o, "Repeat_Scroll_View");
  Daily_Scroll_View = core::Panel_Child(o, "Daily_Scroll_View");
  // The order in which the rows are collected matters: UI_Init puts mission i on row i.
  auto collect = [](engine::GameObject* view, std::vector<engine::Ref<MISSION_LIST_Script>>& out) {
    if (!view) return;
    std::vector<MISSION_LIST_Script*> rows;
    view->get_components_in_children(rows, true);
    for (MISSION_LIST_Script* r : rows) out.emplace_back(r);
  };
  collect(Repeat_Scroll_View.get(), Repeat_List);
  collect(Daily_Scroll_View.get(), Daily_List);
}

// Fills a fixed set of rows from the tables and the save record. Rows without a mission are
// hidden, and missions without a row cannot be shown. The panel keeps its own copies of the
// mission rows because the button names index into them until it closes.
void MISSION_UI_Script::UI_Init(int type, core::Delegate_Object on_close) {
  UI_Exit_Object = std::move(on_close);
  Repeat_Mission_Data.clear();
  Daily_Mission_Data.clear();
  for (const data::cMission_Data& row : data::DataTables::instance().Data_CSVTable().Mission_Data) {
    if (row.Mission_Type == MISSION_TYPE::REPEAT) Repeat_Mission_Data.push_back(row);
    if (row.Mission_Type == MISSION_TYPE::DAILY) Daily_Mission_Data.push_back(row);
  }
  USER_SAVE_DATA_Script& s = store();
  for (size_t i = 0; i < Repeat_List.size(); ++i) {
    MISSION_LIST_Script* item = Repeat_List[i].get();
    if (!item) continue;
    if (i >= Repeat_Mission_Data.size()) {
      item->object().set_active(false);
      continue;
    }
    const data::cMission_Data& row = Repeat_Mission_Data[i];
    // Always passed as not complete: a paid repeat mission starts counting again instead of
    // finishing.
    item->Set(row, s.Mission_Count_Return(row.Mission_Index), false, "Repeat_List_Button_" + std::to_string(i));
  }
  if (Repeat_List.size() < Repeat_Mission_Data.size())
    engine::log::error("missions: the panel has {} repeat rows for {} missions", Repeat_List.size(), Repeat_Mission_Data.size());
  for (size_t i = 0; i < Daily_List.size(); ++i) {
    MISSION_LIST_Script* item = Daily_List[i].get();
    if (!item) continue;
    if (i >= Daily_Mission_Data.size()) {
      // Items past the last daily mission stay hidden.
      for (size_t k = i; k < Daily_List.size(); ++k)
        if (MISSION_LIST_Script* rest = Daily_List[k].get()) rest->object().set_active(false);
      break;
    }
    const data::cMission_Data& row = Daily_Mission_Data[i];
    const bool complete = s.Mission_State_Return(row.Mission_Index) == MISSION_CLEAR_STATE::COMPLETE;
    item->Set(row, s.Mission_Count_Return(row.Mission_Index), complete, "Daily_List_Button_" + std::to_string(i));
  }
  Tab_Select(type);
  core::OBJECT_SIBLING_Script::i().OJ_View(object(), true);
}

// Any type other than 1 selects the repeat tab, so a missing or odd value from the opener still
// shows a list.
void MISSION_UI_Script::Tab_Select(int type) {
  Tab = type == 1 ? 1 : 0;
  show(Repeat_Select_Img, false);
  show(Daily_Select_Img, false);
  show(Repeat_Scroll_View, false);
  show(Daily_Scroll_View, false);
  show(Tab == 0 ? Repeat_Select_Img : Daily_Select_Img, true);
  show(Tab == 0 ? Repeat_Scroll_View : Daily_Scroll_View, true);
}

// The callback is moved to a local and the member emptied before the panel closes. It therefore
// runs at most once, and nothing of the panel is touched after Panel_Close.
void MISSION_UI_Script::Close_With(int navigation) {
  core::Delegate_Object exit = std::move(UI_Exit_Object);
  UI_Exit_Object = nullptr;
  Panel_Close(navigation);
  if (exit) exit(navigation);
}

void MISSION_UI_Script::Button_Up_Event(const std::string& name) {
  if (closed_) return;
  if (name == "Repeat_Tap_Button") return Tab_Select(0);
  if (name == "Daily_Tap_Button") return Tab_Select(1);
  if (name == "Cancle_Button" || name == "Exit_Button") return Close_With(static_cast<int>(data::MISSION_NAVIGATION::MAINMENU_UI));
  // Turns a name such as "Repeat_List_Button_2" into the mission at index 2. At most three digits
  // are accepted, which keeps std::stoi within range, and an index past the list gives null.
  auto row_of = [&](const char* prefix, const std::vector<data::cMission_Data>& rows) -> const data::cMission_Data* {
    const std::string p(prefix);
    if (name.rfind(p, 0) != 0) return nullptr;
    const std::string digits = name.substr(p.size());
    if (digits.empty() || digits.size() > 3 || !std::all_of(digits.begin(), digits.end(), ::isdigit)) return nullptr;
    const size_t i = static_cast<size_t>(std::stoi(digits));
    return i < rows.size() ? &rows[i] : nullptr;
  };
  // Only the tab on screen answers; a name from the other list is ignored and the panel stays
  // open.
  const data::cMission_Data* row = Tab == 0 ? row_of("Repeat_List_Button_", Repeat_Mission_Data)
                                            : row_of("Daily_List_Button_", Daily_Mission_Data);
  if (row) Close_With(static_cast<int>(row->Navigation_Type));
}

// --- Reward popup --------------------------------------------------------------------------------------

bool Mission_Weapon(int weapon, std::string& name, std::string& sprite) {
  // Fills in name and sprite from whichever table holds the weapon. On false both strings are left
  // as they were.
  const auto& tables = data::DataTables::instance().Data_CSVTable();
  auto fill = [&](const auto* row) {
    if (!row) return false;
    name = row->Name;
    sprite = row->UI_Img;
    return true;
  };
  // Numbers 12 to 16 are looked up in the Defense weapon table, all others in the general one.
  if (weapon >= 12 && weapon <= 16) return fill(tables.Find_Defense_Weapon_Attribute(weapon));
  return fill(tables.Find_Weapon_Attribute(weapon));
}

void MISSION_REWARD_UI_Script::awake() {
  engine::GameObject& o = object();
  for (auto [ref, name] : {std::pair{&Repeat_Text_OJ, "Repeat_Text_OJ"}, {&Daily_Text_OJ, "Daily_Text_OJ"},
                           {&Chapter_Text_OJ, "Chapter_Text_OJ"}, {&Info_Text, "Info_Text"},
                           {&Goods_Reward_UI_OJ, "Goods_Reward_UI_OJ"}, {&Goods_Img, "Goods_Img"},
                           {&Goods_Value_Text, "Goods_Value_Text"}, {&Weapon_Reward_UI_OJ, "Weapon_Reward_UI_OJ"},
                           {&Weapon_Img, "Weapon_Img"}, {&Weapon_Name_Text, "Weapon_Name_Text"}}) {
    *ref = core::Panel_Child(o, name);
  }
}

// Shows a reward already paid; Del_Void is kept until a button closes the popup.
void MISSION_REWARD_UI_Script::UI_Init(const MISSION_REWARD_INIT_DATA& d, core::Delegate_Void Del_Void) {
  Init_Data = d;
  UI_Exit_Void = std::move(Del_Void);
  show(Repeat_Text_OJ, d.Mission_Type == MISSION_TYPE::REPEAT);
  show(Daily_Text_OJ, d.Mission_Type == MISSION_TYPE::DAILY);
  show(Chapter_Text_OJ, d.Mission_Type == MISSION_TYPE::CHAPTER);
  std::string weapon_name, weapon_sprite;
  // For goods Reward_Value is an amount, not a weapon number, so this result is used only for the
  // weapon text key or when Goods_Check is false.
  const bool weapon_known = Mission_Weapon(d.Reward_Value, weapon_name, weapon_sprite);
  if (d.Info_Text_Key == kWeaponRewardText) {
    // A weapon the tables lack is named by its number rather than left blank.
    core::Show_Text_Key(Info_Text.get(), d.Info_Text_Key,
                        {core::FormatArg(weapon_known ? weapon_name : "#" + std::to_string(d.Reward_Value))});
  } else {
    core::Show_Text_Key(Info_Text.get(), d.Info_Text_Key);
  }
  Link_Script& hub = Link_Script::i();
  show(Goods_Reward_UI_OJ, d.Goods_Check);
  show(Weapon_Reward_UI_OJ, !d.Goods_Check);
  if (d.Goods_Check) {
    set_sprite(Goods_Img, hub.UI_Sprite_Load(core::SPRITE_FILE::MAINMENU_UI, d.Reward_Img_Name));
    core::Show_Plain_Text(Goods_Value_Text.get(), Amount_Text(d.Reward_Value));
  } else {
    // The weapon's picture from the weapon sheet, or, for a weapon the tables
    // do not know, its number as plain text.
    show(Weapon_Img, weapon_known);
    if (weapon_known) set_sprite(Weapon_Img, hub.UI_Sprite_Load(core::SPRITE_FILE::WEAPON_UI, weapon_sprite));
    core::Show_Plain_Text(Weapon_Name_Text.get(), weapon_known ? weapon_name : "#" + std::to_string(d.Reward_Value));
  }
  core::OBJECT_SIBLING_Script::i().OJ_View(object(), true);
}

void MISSION_REWARD_UI_Script::Button_Up_Event(const std::string& name) {
  // Both buttons do the same, and a second press after closing is dropped, so the callback cannot
  // run twice.
  if (closed_ || (name != "OK_Button" && name != "Exit_Button")) return;
  core::Delegate_Void exit = std::move(UI_Exit_Void);
  UI_Exit_Void = nullptr;
  Panel_Close();
  if (exit) exit();
}

// --- Registration --------------------------------------------------------------------------------------

void register_mission_components() {
  auto& r = engine::ComponentRegistry::instance();
  r.add<MISSION_LIST_Script>("MISSION_LIST_Script");
  r.add<MISSION_UI_Script>("MISSION_UI_Script");
  r.add<MISSION_REWARD_UI_Script>("MISSION_REWARD_UI_Script");
  Link_Script::Register_Panel(MISSION_UI_Script::kPath, [](engine::GameObject& p, const engine::Json& a, auto close) {
    auto* s = p.get_component<MISSION_UI_Script>();
    if (!s) return engine::log::error("panel 'MISSION_UI_Panel' has no MISSION_UI_Script");
    // Without a Mission_UI_Type in the arguments this passes 0, which opens the repeat tab.
    s->UI_Init(Json_Whole_Int(a, "Mission_UI_Type"), close);
  });
  Link_Script::Register_Panel(MISSION_REWARD_UI_Script::kPath, [](engine::GameObject& p, const engine::Json& a, auto close) {
    auto* s = p.get_component<MISSION_REWARD_UI_Script>();
    if (!s) return engine::log::error("panel 'MISSION_REWARD_UI_Panel' has no MISSION_REWARD_UI_Script");
    core::Delegate_Void exit;
    // The popup's callback takes no argument while close expects a number, so 0 is filled in.
    // Wrapping only a set close leaves exit empty otherwise, which the popup's own check then
    // skips.
    if (close) exit = [close] { close(0); };
    s->UI_Init(MISSION_REWARD_INIT_DATA::From_Json(a), std::move(exit));
  });
}

}  // namespace meta
