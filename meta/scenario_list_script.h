// The list items of the stage selections: one stage board (SCENARIO_LIST_Script)
// and one chapter tab (CHAPTER_LIST_Script). The Scenario stage selection and
// the Defense lobby both build their lists from them.
//
// Scenario_Progress answers the stage selection's questions about the save
// record without touching it: drawing a list must never change progress, so
// it does not go through the store's operations, which add the entries they
// are asked about. Its answers are the store's (a test holds them together).
//
// Index: Scenario_Progress; SCENARIO_LIST_Script; CHAPTER_LIST_Script.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "data/enums.h"
#include "data/stage_layout.h"
#include "engine/objects.h"
#include "save/save_game_data.h"

namespace meta {

using data::STAGE_DIFFICULTY;
using save::CHAPTER_CLEAR_STATE;
using save::STAGE_CLEAR_STATE;

// --- Progress, read only ---------------------------------------------------------------------

struct Scenario_Progress {
  static constexpr int kChapters = 5;

  // The same answers as the save store's operations of those names.
  static STAGE_CLEAR_STATE Stage_Clear_State_Return(const save::SAVE_GAME_DATA& r, int Stage_Num, STAGE_DIFFICULTY d);
  static bool Stage_Clear_Star_Return(const save::SAVE_GAME_DATA& r, int Stage_Num, int Star_Num, STAGE_DIFFICULTY d);
  static CHAPTER_CLEAR_STATE Chapter_Clear_Return(const save::SAVE_GAME_DATA& r, int Stage_Index, STAGE_DIFFICULTY d);
  static bool Chapter_Unlock_Return(const save::SAVE_GAME_DATA& r, int Chapter_Index, STAGE_DIFFICULTY d);
  static int Last_Stage_Return(const save::SAVE_GAME_DATA& r);
  // The same walk at another difficulty: the highest open stage of that one.
  static int Last_Stage_Return(const save::SAVE_GAME_DATA& r, STAGE_DIFFICULTY d);
  // The weapon's level as the store keeps it; 1 for a weapon without an entry yet.
  static int Weapon_Level(const save::SAVE_GAME_DATA& r, int Weapon_Index);

  // The stars a stage shows: a cleared stage always shows its first star,
  // whether or not it was ever saved.
  static std::array<bool, 3> Stars_Shown(const save::SAVE_GAME_DATA& r, int Stage_Num, STAGE_DIFFICULTY d);
};

// --- One stage board --------------------------------------------------------------------------

class SCENARIO_LIST_Script : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Select_Img_OJ, Stage_Name_Text, Star_Back_OJ, Line_OJ, Board_Img, Lock_Img_OJ,
      Backboard_Img_OJ;
  std::array<engine::Ref<engine::GameObject>, 3> Star_Img_OJ;

  // Line colours by state [Units: 0-255 RGBA]
  static constexpr std::array<int, 4> kLineLocked{135, 135, 135, 178};
  static constexpr std::array<int, 4> kLineCleared{122, 189, 62, 178};

  void awake() override;
  // Name, selection hidden, stars hidden: the board before its state is known.
  void Item_Reset(const std::string& name);
  // Board sprite, line colour, lock, back board and stars for that state.
  void Item_State(STAGE_CLEAR_STATE state, const std::array<bool, 3>& stars);
  void Select(bool selected);
  bool Selected() const;

  // What the board shows now (tests and the script driver read these).
  std::string Board_Sprite() const;
  bool Lock_Shown() const;
  int Stars_Lit() const;
};

// --- One chapter tab --------------------------------------------------------------------------

class CHAPTER_LIST_Script : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Select_OJ, Chapter_Data_OJ;
  std::array<engine::Ref<engine::GameObject>, 2> Unlock_OJ;
  std::array<engine::Ref<engine::GameObject>, 2> Chapter_Text;

  void awake() override;
  // Both labels read "Chapter n"; the locks show while the chapter is shut.
  void Tab_Init(int chapter, bool unlocked);
  void Select(bool selected);
  bool Selected() const;
  bool Locked() const;
};

void register_scenario_list_components();

// A press on a stage selection's chapter tabs ("Tap_Chapter (n)") or stage
// entries ("Btn_Stage (n)"), n counted from 0; nullopt for any other name and
// for brackets that hold no number.
struct STAGE_LIST_PRESS {
  bool Chapter_Tab = false;
  int Index = -1;
};
std::optional<STAGE_LIST_PRESS> Stage_List_Press_Of(const std::string& name);

// What the Scenario stage selection and the Defense lobby do with such a
// press: a tab opens its chapter (the old tab let go), an entry becomes the
// chosen stage (the old entry let go) and shows its information. A number
// past the chapters or the entries does nothing. False for other names.
template <class Screen>
bool Stage_List_Press(Screen& screen, const std::string& name, int chapters) {
  const std::optional<STAGE_LIST_PRESS> press = Stage_List_Press_Of(name);
  if (!press) return false;
  const int n = press->Index;
  if (press->Chapter_Tab) {
    if (n < 0 || n >= chapters) return true;
    if (auto* tab = screen.Tab(screen.Select_Day)) tab->Select(false);
    screen.Day_UI_Init(n + 1, false);
  } else {
    if (n < 0 || n >= Screen::List_Count_MAX) return true;
    const int previous = screen.List_Select_Index;
    if (auto* item = screen.Item(previous)) item->Select(false);
    screen.List_Select_Index = n;
    screen.Stage_Infomation(previous, true);
  }
  return true;
}

}  // namespace meta
