/*
 * Shows the track of daily rewards and pays them. UI_Init refreshes the saved day states, copies
 * the reward table and draws the items; a press on an unlocked day then pays at once, when the
 * save has AD_Package, or opens the choice between the basic reward and an ad. Each route ends in
 * Pay, which hides the choice, lets Attendance_Claim change the save, opens the reward popup and
 * redraws. The saved Attendance_State decides what may be claimed, while the panel remembers
 * separately the day on offer and the day a running ad will pay.
 */
#include "meta/attendance_script.h"

#include <algorithm>

#include "core/object_sibling_script.h"
#include "core/scene_helpers.h"
#include "data/data_tables.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "save/user_save_data_script.h"

namespace meta {
namespace {

using core::Link_Script;
using save::ATTENDANCE_STATE;
using save::USER_SAVE_DATA_Script;

using core::helpers::show;

// Reads the object's own active flag; a missing object counts as not shown.
bool Is_Shown(const engine::Ref<engine::GameObject>& o) {
  engine::GameObject* g = o.get();
  return g && g->active_self();
}

// Does nothing when the object or its Image is missing. The numeric value of the type picks the
// sheet: 1000 and above load from WEAPON_UI, 999 and below from MAINMENU_UI.
void Set_Icon(const engine::Ref<engine::GameObject>& o, data::REWARD_TYPE type, const std::string& name) {
  engine::GameObject* g = o.get();
  auto* img = g ? g->get_component<engine::ui::Image>() : nullptr;
  if (!img) return;
  // Weapons take their picture from the weapon sheet, the rest from the lobby's.
  const auto sheet = static_cast<int>(type) >= 1000 ? core::SPRITE_FILE::WEAPON_UI : core::SPRITE_FILE::MAINMENU_UI;
  img->set_sprite(Link_Script::i().UI_Sprite_Load(sheet, name).path);
}

std::string Amount(int v) { return "x " + Link_Script::String_Format(core::STRING_FORMAT::INTEGER_COMMA, v); }

// Adds instead of assigning because the ad bonus and the basic reward can be the same currency: a
// bonus of 50 coins and a basic reward of 100 are listed as 150.
void Add_To(PACKAGE_REWARD_INIT_DATA& p, data::REWARD_TYPE type, int value) {
  switch (type) {
    case data::REWARD_TYPE::COIN: p.Value_Coin += value; break;
    case data::REWARD_TYPE::GOLD: p.Value_Gold += value; break;
    case data::REWARD_TYPE::GRENADE: p.Value_Grenade += value; break;
    case data::REWARD_TYPE::RECOVERY: p.Value_Recovery += value; break;
    case data::REWARD_TYPE::COIN2: p.Value_Coin2 += value; break;
    default: break;  // paid, not listed
  }
}

}  // namespace

bool Attendance_Claim(int day, bool with_ad_bonus, const std::vector<data::cAttendance_Data>& table,
                      PACKAGE_REWARD_INIT_DATA& package) {
  USER_SAVE_DATA_Script& store = USER_SAVE_DATA_Script::i();
  save::SAVE_GAME_DATA& r = store.Save_Game_Data;
  // The state is tested here as well as in the button handler, because an ad can end long after
  // the press. The range test comes first, so the index into the array is valid.
  if (day < 0 || day >= save::SAVE_GAME_DATA::kAttendanceDays || r.Attendance_State[static_cast<size_t>(day)] != ATTENDANCE_STATE::UNLOCK) {
    engine::log::warn("attendance: day {} is not claimable; nothing paid", day + 1);
    return false;
  }
  // The table's length is independent of the track's, so an unlocked day may have no row. This is
  // settled before the record is touched.
  if (day >= static_cast<int>(table.size())) {
    engine::log::error("attendance: day {} has no reward row; nothing paid", day + 1);
    return false;
  }
  const data::cAttendance_Data& row = table[static_cast<size_t>(day)];
  // The whole record is copied because the first grant can succeed and the second fail. Putting
  // the copy back then undoes COMPLETE together with whatever the first grant changed in the
  // record.
  const save::SAVE_GAME_DATA before = r;
  r.Attendance_State[static_cast<size_t>(day)] = ATTENDANCE_STATE::COMPLETE;
  // Totals are gathered in a copy and handed to the caller only after the save, so a refused claim
  // leaves the caller's package as it was.
  PACKAGE_REWARD_INIT_DATA paid = package;
  paid.Package_Index = 0;
  bool ok = true;
  if (with_ad_bonus) {
    ok = store.Reawrad_Data_Grant(row.AD_Reward_Type, row.AD_Get_Value);
    Add_To(paid, row.AD_Reward_Type, row.AD_Get_Value);
  }
  // When the bonus was refused, the short circuit skips the basic grant too.
  ok = ok && store.Reawrad_Data_Grant(row.Reward_Type, row.Get_Value);
  if (!ok) {
    r = before;  // a reward that cannot be paid leaves the day claimable
    return false;
  }
  Add_To(paid, row.Reward_Type, row.Get_Value);
  store.Save_Data();
  package = paid;
  return true;
}

// --- Day item --------------------------------------------------------------------------------------

void ATTENDANCE_LIST_Script::awake() {
  engine::GameObject& o = object();
  // Each field is filled from the child that bears its name, so renaming a child in the prefab
  // means changing the string here.
  for (auto [ref, name] : {std::pair{&Possible_Img_OJ, "Possible_Img_OJ"}, {&Reward_Icon_Img, "Reward_Icon_Img"},
                           {&Day_Text, "Day_Text"}, {&Reward_Value_Text, "Reward_Value_Text"}, {&Complete_Img_OJ, "Complete_Img_OJ"}}) {
    *ref = core::Panel_Child(o, name);
  }
}

// --- Panel -------------------------------------------------------------------------------------------

void ATTENDANCE_UI_Script::awake() {
  engine::GameObject& o = object();
  for (auto [ref, name] : {std::pair{&AD_Attendance_UI_Panel_OJ, "AD_Attendance_UI_Panel_OJ"}, {&Basic_Reward_Img, "Basic_Reward_Img"},
                           {&Basic_Reward_Value_Text, "Basic_Reward_Value_Text"}, {&AD_Reward_Img, "AD_Reward_Img"},
                           {&AD_Reward_Value_Text, "AD_Reward_Value_Text"}}) {
    *ref = core::Panel_Child(o, name);
  }
  std::vector<ATTENDANCE_LIST_Script*> days;
  o.get_components_in_children(days, true);
  // The position in this list serves as the day index for states and table rows, while a day's
  // button carries its own number in its name. The items must therefore be found in day order, or
  // a press would claim another day than the one drawn.
  for (ATTENDANCE_LIST_Script* d : days) Attendance_List_Script.emplace_back(d);
  ad_.Analytics_Event = kAdEvent;
  ad_.Music_Name = "BGM_Lobby";
}

void ATTENDANCE_UI_Script::UI_Init(core::Delegate_Void Del_Void) {
  UI_Exit_Void = std::move(Del_Void);
  // Has to run before Reward_List_Init, which draws from the saved states this call brings up to
  // date.
  USER_SAVE_DATA_Script::i().Attendance_Day_Check();
  Attendance_Data = data::DataTables::instance().Data_CSVTable().Attendance_Data;
  Reward_List_Init();
  show(AD_Attendance_UI_Panel_OJ, false);
  Attendance_List_Index = 0;
  core::OBJECT_SIBLING_Script::i().OJ_View(object(), true);
}

void ATTENDANCE_UI_Script::Reward_List_Init() {
  const auto& states = USER_SAVE_DATA_Script::i().Save_Game_Data.Attendance_State;
  for (size_t i = 0; i < Attendance_List_Script.size(); ++i) {
    ATTENDANCE_LIST_Script* item = Attendance_List_Script[i].get();
    if (!item) continue;
    // An item beyond the saved states is treated as locked, and a locked item shows neither the
    // claimable nor the complete mark.
    const ATTENDANCE_STATE s = i < states.size() ? states[i] : ATTENDANCE_STATE::LOCK;
    show(item->Possible_Img_OJ, s == ATTENDANCE_STATE::UNLOCK);
    show(item->Complete_Img_OJ, s == ATTENDANCE_STATE::COMPLETE);
    core::Show_Text_Key(item->Day_Text.get(), kDayText, {core::FormatArg(static_cast<int>(i) + 1)});
    if (i < Attendance_Data.size()) {
      const data::cAttendance_Data& row = Attendance_Data[i];
      Set_Icon(item->Reward_Icon_Img, row.Reward_Type, row.Reward_Img_Name);
      core::Show_Plain_Text(item->Reward_Value_Text.get(), Amount(row.Get_Value));
    }
  }
  // Attendance_Claim adds to this package, so it starts empty for each claim; otherwise two claims
  // of 100 coins would show 200 in the second popup.
  Package = PACKAGE_REWARD_INIT_DATA{};
}

void ATTENDANCE_UI_Script::update() {
  if (closed_) return;
  Reward_Operation();
  // Tested again because Reward_Operation can run a whole payout, and the base update should not
  // follow if the panel was closed meanwhile.
  if (closed_) return;
  core::Panel_Script::update();
}

void ATTENDANCE_UI_Script::Reward_Operation() {
  if (!ad_.Update()) return;
  const int day = ad_day_;
  // Taken and cleared before paying. The value -1 is outside the track, so Attendance_Claim
  // refuses it should this run again without a new ad.
  ad_day_ = -1;
  Pay(day, true);
}

void ATTENDANCE_UI_Script::Pay(int day, bool with_ad_bonus) {
  show(AD_Attendance_UI_Panel_OJ, false);
  if (Attendance_Claim(day, with_ad_bonus, Attendance_Data, Package)) {
    Link_Script::i().Reward_Receive_UI_Panel(Package.To_Json(), nullptr);
  }
  // Redraws after a refused claim too, so the marks match the save. It also empties Package, so it
  // must stay after the popup has been given its To_Json.
  Reward_List_Init();
}

void ATTENDANCE_UI_Script::Button_Up_Event(const std::string& name) {
  if (closed_) return;
  static const std::string kDayPrefix = "Reward_List_Button (";
  if (name.rfind(kDayPrefix, 0) == 0 && name.size() > kDayPrefix.size() + 1 && name.back() == ')') {
    // The prefix has 20 characters, so "Reward_List_Button (13)", 23 long, leaves two digits and
    // gives index 13, the fourteenth day. At most two digits are accepted, which keeps std::stoi
    // from overflowing.
    const std::string digits = name.substr(kDayPrefix.size(), name.size() - kDayPrefix.size() - 1);
    if (digits.empty() || digits.size() > 2 || !std::all_of(digits.begin(), digits.end(), ::isdigit)) return;
    const int day = std::stoi(digits);
    const auto& states = USER_SAVE_DATA_Script::i().Save_Game_Data.Attendance_State;
    if (day >= static_cast<int>(states.size()) || states[static_cast<size_t>(day)] != ATTENDANCE_STATE::UNLOCK) return;
    if (ad_.Busy()) return;  // an ad for another day is on its way
    // With AD_Package the bonus is paid straight away, without the choice panel or an ad.
    if (USER_SAVE_DATA_Script::i().Save_Game_Data.AD_Package) return Pay(day, true);
    if (day >= static_cast<int>(Attendance_Data.size())) return;
    const data::cAttendance_Data& row = Attendance_Data[static_cast<size_t>(day)];
    Set_Icon(Basic_Reward_Img, row.Reward_Type, row.Reward_Img_Name);
    core::Show_Plain_Text(Basic_Reward_Value_Text.get(), Amount(row.Get_Value));
    Set_Icon(AD_Reward_Img, data::REWARD_TYPE::GOLD, row.AD_Reward_Img_Name);  // the main-menu sheet
    core::Show_Plain_Text(AD_Reward_Value_Text.get(), Amount(row.AD_Get_Value));
    Attendance_List_Index = day;
    show(AD_Attendance_UI_Panel_OJ, true);
  } else if (name == "AD_No_Button") {
    if (ad_.Busy()) return;
    Pay(Attendance_List_Index, false);
  } else if (name == "AD_Yes_Button") {
    if (ad_.Busy()) return;
    ad_day_ = Attendance_List_Index;  // the day pressed is the day paid
    ad_.Press();
    // Polled at once instead of at the next update, in case the press has already completed the
    // flow.
    Reward_Operation();
  } else if (name == "AD_Exit_Button") {
    show(AD_Attendance_UI_Panel_OJ, false);
  } else if (name == "Exit_Button") {
    // The callback is moved out before closing and called last, so it runs once and finds the
    // panel already closed.
    core::Delegate_Void exit = std::move(UI_Exit_Void);
    UI_Exit_Void = nullptr;
    Panel_Close();
    if (exit) exit();
  }
}

void ATTENDANCE_UI_Script::ESC_Key_Event() {
  // Steps back one level: the choice panel first, then the whole panel.
  Button_Up_Event(Is_Shown(AD_Attendance_UI_Panel_OJ) ? "AD_Exit_Button" : "Exit_Button");
}

void register_attendance_components() {
  auto& r = engine::ComponentRegistry::instance();
  r.add<ATTENDANCE_LIST_Script>("ATTENDANCE_LIST_Script");
  r.add<ATTENDANCE_UI_Script>("ATTENDANCE_UI_Script");
  Link_Script::Register_Panel(ATTENDANCE_UI_Script::kPath, [](engine::GameObject& p, const engine::Json&, auto close) {
    auto* s = p.get_component<ATTENDANCE_UI_Script>();
    if (!s) return engine::log::error("panel 'ATTENDANCE_UI_Panel' has no ATTENDANCE_UI_Script");
    core::Delegate_Void exit;
    // The panel has no result to report, so close gets 0. Without a close function exit stays
    // empty, and UI_Exit_Void is tested before it is called.
    if (close) exit = [close] { close(0); };
    s->UI_Init(std::move(exit));
  });
}

}  // namespace meta
