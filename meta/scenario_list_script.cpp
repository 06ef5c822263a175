/*
 * Reads stage, chapter and weapon progress from a const save record, and drives the boards and
 * tabs that draw it. An entry missing from the record gets a default answer, so a new save needs
 * no preparation. Each widget finds its child objects in awake; a screen then resets it, gives it
 * its state and selects it last, because the resets clear the selection. Selection and lock have
 * no fields of their own: the queries read them back from which child objects are shown. The name
 * parser at the end turns a pressed button's name into an index for the screens' shared press
 * handler.
 */
#include "meta/scenario_list_script.h"

#include "core/link_script.h"
#include "core/popups.h"
#include "core/scene_helpers.h"
#include "engine/log.h"
#include "engine/ui.h"

namespace meta {
namespace {

using core::helpers::playable;

// Chapters are stored under the number of their last stage, not their own number: with seven
// stages each, chapter 1 has key 7 and chapter 2 key 14.
constexpr int kFirstChapterKey = data::kScenarioStagesPerChapter;

using core::helpers::show;
using core::helpers::shown;

glm::vec4 rgba(const std::array<int, 4>& c) {
  return {core::Link_Script::ColorResult(c[0]), core::Link_Script::ColorResult(c[1]), core::Link_Script::ColorResult(c[2]),
          core::Link_Script::ColorResult(c[3])};
}

using core::helpers::child;

}  // namespace

// --- Progress ------------------------------------------------------------------------------------

STAGE_CLEAR_STATE Scenario_Progress::Stage_Clear_State_Return(const save::SAVE_GAME_DATA& r, int Stage_Num,
                                                              STAGE_DIFFICULTY d) {
  if (Stage_Num < 1 || !playable(d)) return STAGE_CLEAR_STATE::LOCK;
  auto stage = r.Stage_Clear_Save_Data.find(Stage_Num);
  if (stage == r.Stage_Clear_Save_Data.end()) return STAGE_CLEAR_STATE::LOCK;
  auto detail = stage->second.Detail_Data.find(d);
  return detail == stage->second.Detail_Data.end() ? STAGE_CLEAR_STATE::LOCK : detail->second.Clear_State;
}

bool Scenario_Progress::Stage_Clear_Star_Return(const save::SAVE_GAME_DATA& r, int Stage_Num, int Star_Num,
                                                STAGE_DIFFICULTY d) {
  // Star_Num must be checked before the cast to size_t below, which would turn a negative number
  // into a huge index.
  if (Stage_Num < 1 || Star_Num < 0 || Star_Num > 2 || !playable(d)) return false;
  auto stage = r.Stage_Clear_Save_Data.find(Stage_Num);
  if (stage == r.Stage_Clear_Save_Data.end()) return false;
  auto detail = stage->second.Detail_Data.find(d);
  return detail != stage->second.Detail_Data.end() && detail->second.Clear_Star[static_cast<size_t>(Star_Num)];
}

// Stage_Index is a chapter key (the chapter's last stage), not a chapter number. A missing chapter
// and a missing difficulty within a chapter both fall back to the same fresh state.
CHAPTER_CLEAR_STATE Scenario_Progress::Chapter_Clear_Return(const save::SAVE_GAME_DATA& r, int Stage_Index,
                                                            STAGE_DIFFICULTY d) {
  if (!playable(d)) return CHAPTER_CLEAR_STATE::LOCK;
  // An entry the store would create starts open only for the first chapter on EASY.
  const CHAPTER_CLEAR_STATE fresh = Stage_Index == kFirstChapterKey && d == STAGE_DIFFICULTY::EASY
                                        ? CHAPTER_CLEAR_STATE::UNCOMPLETED
                                        : CHAPTER_CLEAR_STATE::LOCK;
  auto chapter = r.Chapter_Save_Data.find(Stage_Index);
  if (chapter == r.Chapter_Save_Data.end()) return fresh;
  auto detail = chapter->second.Detail_Data.find(d);
  return detail == chapter->second.Detail_Data.end() ? fresh : detail->second.Chapter_Clear_State;
}

bool Scenario_Progress::Chapter_Unlock_Return(const save::SAVE_GAME_DATA& r, int Chapter_Index, STAGE_DIFFICULTY d) {
  // The upper bound is not the chapter count; it keeps the multiplication below within int.
  // Chapters past the last one get through here and are judged by their missing entry.
  if (Chapter_Index < 1 || Chapter_Index > kChapters * 1000) return false;
  const int key = Chapter_Index * data::kScenarioStagesPerChapter;
  if (!playable(d)) return false;
  const CHAPTER_CLEAR_STATE state = Chapter_Clear_Return(r, key, d);
  // The store counts its chapter entries after adding the one asked about.
  const size_t entries = r.Chapter_Save_Data.size() + (r.Chapter_Save_Data.count(key) ? 0 : 1);
  const bool open = state == CHAPTER_CLEAR_STATE::UNCOMPLETED || state == CHAPTER_CLEAR_STATE::COMPLETE ||
                    state == CHAPTER_CLEAR_STATE::REWARD_OK;
  // An open state is not enough: the record must also hold as many chapter entries as the
  // chapter's number. If only keys 7 and 21 exist, chapter 3 counts 2 entries and stays shut even
  // when its own state is open.
  return static_cast<int64_t>(entries) >= Chapter_Index && open;
}

int Scenario_Progress::Last_Stage_Return(const save::SAVE_GAME_DATA& r) { return Last_Stage_Return(r, r.Last_Stage_Difficulty); }

// Walks up from stage 1 and stops at the first locked or missing stage, so open stages beyond a
// gap do not count. With 1 to 4 open and 5 locked it returns 4; with an empty record or a locked
// first stage it returns 0, which callers must raise to 1 before using it as a stage.
int Scenario_Progress::Last_Stage_Return(const save::SAVE_GAME_DATA& r, STAGE_DIFFICULTY d) {
  const int entries = static_cast<int>(r.Stage_Clear_Save_Data.size());
  for (int stage = 1; stage <= entries; ++stage) {
    if (Stage_Clear_State_Return(r, stage, d) == STAGE_CLEAR_STATE::LOCK) return stage - 1;
  }
  return entries;
}

int Scenario_Progress::Weapon_Level(const save::SAVE_GAME_DATA& r, int Weapon_Index) {
  auto it = r.Weapon_Save_Data.find(Weapon_Index);
  return it == r.Weapon_Save_Data.end() ? save::WEAPON_SAVE_DATA{}.Level : it->second.Level;
}

std::array<bool, 3> Scenario_Progress::Stars_Shown(const save::SAVE_GAME_DATA& r, int Stage_Num, STAGE_DIFFICULTY d) {
  std::array<bool, 3> stars{};
  for (int k = 0; k < 3; ++k) stars[static_cast<size_t>(k)] = Stage_Clear_Star_Return(r, Stage_Num, k, d);
  // Must follow the loop, which would overwrite the first star with the saved value.
  if (Stage_Clear_State_Return(r, Stage_Num, d) == STAGE_CLEAR_STATE::CLEAR) stars[0] = true;
  return stars;
}

// --- Stage board --------------------------------------------------------------------------------

void SCENARIO_LIST_Script::awake() {
  engine::GameObject& o = object();
  Select_Img_OJ = child(o, "Select_Img_OJ");
  Stage_Name_Text = child(o, "Stage_Name_Text");
  Star_Back_OJ = child(o, "Star_Back_OJ");
  Board_Img = child(o, "Board_Img");
  Lock_Img_OJ = child(o, "Lock_Img_OJ");
  Backboard_Img_OJ = child(o, "Backboard_Img_OJ");
  Line_OJ = engine::Ref<engine::GameObject>(o.find_descendant("Line_OJ"));  // not every board has one
  // The suffixes 0 to 2 are the same star indices that Stars_Shown fills and Item_State reads.
  for (int k = 0; k < 3; ++k) Star_Img_OJ[static_cast<size_t>(k)] = child(o, "Star_Img_OJ_" + std::to_string(k));
}

// Leaves the board sprite, line colour, lock and back board as they were, so Item_State has to
// follow before the board is right.
void SCENARIO_LIST_Script::Item_Reset(const std::string& name) {
  core::Show_Plain_Text(Stage_Name_Text.get(), name);
  show(Select_Img_OJ, false);
  show(Star_Back_OJ, false);
  for (auto& star : Star_Img_OJ) show(star, false);
}

// The locals start with the values most states share and each case changes only its differences;
// an unlocked stage therefore keeps the locked line colour.
void SCENARIO_LIST_Script::Item_State(STAGE_CLEAR_STATE state, const std::array<bool, 3>& stars) {
  const char* board = "Board_Scenario_01";
  glm::vec4 line = rgba(kLineLocked);
  bool lock = false, back = true, star_row = false;
  switch (state) {
    case STAGE_CLEAR_STATE::LOCK: lock = true; back = false; break;
    case STAGE_CLEAR_STATE::UNLOCK: board = "Board_Scenario_02"; break;
    case STAGE_CLEAR_STATE::CLEAR:
      board = "Board_Scenario_03";
      line = rgba(kLineCleared);
      star_row = true;
      break;
  }
  if (engine::GameObject* img = Board_Img.get()) {
    if (auto* image = img->get_component<engine::ui::Image>()) {
      core::Sprite sprite = core::Link_Script::i().UI_Sprite_Load(core::SPRITE_FILE::MAINMENU_UI, board);
      image->set_sprite(sprite.path);
    }
  }
  if (engine::GameObject* l = Line_OJ.get()) {
    if (auto* image = l->get_component<engine::ui::Image>()) image->color = line;
  }
  show(Lock_Img_OJ, lock);
  show(Backboard_Img_OJ, back);
  show(Star_Back_OJ, star_row);
  // A star saved for a stage that is not cleared stays hidden, since the whole row belongs to
  // CLEAR.
  for (int k = 0; k < 3; ++k) show(Star_Img_OJ[static_cast<size_t>(k)], star_row && stars[static_cast<size_t>(k)]);
}

void SCENARIO_LIST_Script::Select(bool selected) { show(Select_Img_OJ, selected); }
bool SCENARIO_LIST_Script::Selected() const { return shown(Select_Img_OJ); }

std::string SCENARIO_LIST_Script::Board_Sprite() const {
  const engine::GameObject* img = Board_Img.get();
  const auto* image = img ? img->get_component<engine::ui::Image>() : nullptr;
  return image ? image->sprite : std::string();
}

bool SCENARIO_LIST_Script::Lock_Shown() const { return shown(Lock_Img_OJ); }

int SCENARIO_LIST_Script::Stars_Lit() const {
  int n = 0;
  for (const auto& star : Star_Img_OJ) n += shown(star);
  return n;
}

// --- Chapter tab ---------------------------------------------------------------------------------

void CHAPTER_LIST_Script::awake() {
  engine::GameObject& o = object();
  Select_OJ = child(o, "Select_OJ");
  Chapter_Data_OJ = child(o, "Chapter_Data_OJ");
  for (int k = 0; k < 2; ++k) {
    Unlock_OJ[static_cast<size_t>(k)] = child(o, "Unlock_OJ_" + std::to_string(k));
    Chapter_Text[static_cast<size_t>(k)] = child(o, "Chapter_Text_" + std::to_string(k));
  }
}

// Also drops the tab's selection, so a caller that rebuilds the tabs must select the current one
// again afterwards.
void CHAPTER_LIST_Script::Tab_Init(int chapter, bool unlocked) {
  constexpr int kChapterLabelKey = 703;
  for (auto& label : Chapter_Text) core::Show_Text_Key(label.get(), kChapterLabelKey, {core::FormatArg(chapter)});
  for (auto& lock : Unlock_OJ) show(lock, !unlocked);
  show(Select_OJ, false);
  show(Chapter_Data_OJ, false);
}

void CHAPTER_LIST_Script::Select(bool selected) {
  show(Select_OJ, selected);
  show(Chapter_Data_OJ, selected);
}

bool CHAPTER_LIST_Script::Selected() const { return shown(Select_OJ); }
// Asking the first lock is enough because Tab_Init sets both alike.
bool CHAPTER_LIST_Script::Locked() const { return shown(Unlock_OJ[0]); }

void register_scenario_list_components() {
  auto& r = engine::ComponentRegistry::instance();
  r.add<SCENARIO_LIST_Script>("SCENARIO_LIST_Script");
  r.add<CHAPTER_LIST_Script>("CHAPTER_LIST_Script");
}

std::optional<STAGE_LIST_PRESS> Stage_List_Press_Of(const std::string& name) {
  const bool chapter_tab = name.rfind("Tap_Chapter (", 0) == 0;
  if (!chapter_tab && name.rfind("Btn_Stage (", 0) != 0) return std::nullopt;
  const size_t open = name.find('('), close = name.find(')');
  // Refuses empty brackets as well as a missing one. For "Tap_Chapter (2)" the brackets sit at 12
  // and 14, which leaves the single character "2".
  if (open == std::string::npos || close == std::string::npos || close <= open + 1) return std::nullopt;
  try {
    // stoi throws for text that is no number and for one too large for int, and both become
    // nullopt. It accepts a minus sign, so the range check in Stage_List_Press must stay.
    return STAGE_LIST_PRESS{chapter_tab, std::stoi(name.substr(open + 1, close - open - 1))};
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace meta
