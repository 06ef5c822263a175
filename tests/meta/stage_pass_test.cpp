// The stage pass: claimable rows after a first clear, the catch-up for old
// clears, the dots, and claims that pay what was pressed, once.
#include "data/data_tables.h"
#include "lobby_fixture.h"
#include "meta/stage_pass_script.h"

namespace lobby_test {
namespace {

using namespace meta;
using data::STAGE_DIFFICULTY;
using save::PASS_STATE;

// Stage pass tests on the real lobby. The wallet starts at zero in five currencies, so
// paid_total() is exactly what the claims of a test have paid, whichever currency a row pays in.
class StagePass : public LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    auto& r = record();
    r.User_Coin = r.User_Gold = r.User_Grenade = r.User_Recovery = r.User_DCoin = 0;
    r.AD_Package = true;  // the claim button pays at once, as after an ad
  }
  save::USER_SAVE_DATA_Script& store() { return save::USER_SAVE_DATA_Script::i(); }
  int paid_total() {
    const auto& r = record();
    return r.User_Gold + r.User_Coin + r.User_DCoin + r.User_Grenade + r.User_Recovery;
  }
  // Whether the object of that name is switched on (found shown or hidden).
  bool on(const char* name) {
    // Reads the object's own switch, so a hidden parent does not matter. A name that is not found
    // adds a failure, since the false returned alone would satisfy an EXPECT_FALSE.
    for (auto* root : world_.roots()) {
      if (engine::GameObject* o = root->name() == name ? root : root->find_descendant(name)) return o->active_self();
    }
    ADD_FAILURE() << "no object " << name;
    return false;
  }
  // HELL chapter 3, as a player picks it.
  void tap_chapter_and_difficulty() {
    touch("Chapter 3");
    touch("Difficulty_3");
  }
  // The row is a child position counted from 0. The panel must be open and the part must exist
  // under that row, as the pointers are used without a check.
  bool row_shown(const char* root, int row, const char* part) {
    engine::GameObject* r = world_.find("STAGE_PASS_UI_Panel")->find_descendant(root);
    return r->children()[static_cast<size_t>(row)]->find_descendant(part)->active_self();
  }
};

// Follows one pass from CLEAR to REWARD_OK and watches the badge, the dots, the wallet and the
// stored record at each stage.
TEST_F(StagePass, AClearedStageIsClaimedOnceAndTheLobbyBadgeGoes) {
  meta::MAINMENU_Script* menu = enter_lobby();
  ASSERT_NE(menu, nullptr);
  frame(3);
  store().Pass_Clear_Change(1, STAGE_DIFFICULTY::EASY, PASS_STATE::CLEAR);
  // The state was changed while the lobby was already up, so the lobby's marks are refreshed
  // before the badge is read.
  menu->MainMenu_UI_Script->Object_UI_Init();
  EXPECT_TRUE(on("New_Pass_OJ"));
  touch("StagePass_Button");
  ASSERT_EQ(live("STAGE_PASS_UI_Panel"), 1);
  EXPECT_TRUE(row_shown("Pass_Root_0", 0, "Possible_UI"));
  // Row 1 is stage 2, which was not cleared; a mark here would mean the state of stage 1 had
  // leaked to its neighbour.
  EXPECT_FALSE(row_shown("Pass_Root_0", 1, "Possible_UI"));
  EXPECT_TRUE(on("ModeDot_0"));
  EXPECT_TRUE(on("ChapterDot_0"));
  EXPECT_TRUE(on("DifficultyDot_0"));
  EXPECT_FALSE(on("DifficultyDot_1"));

  touch("Button_Ads_0");
  const data::cStage_Pass_Data* row = data::DataTables::instance().Data_CSVTable().Find_Stage_Pass(1, STAGE_DIFFICULTY::EASY);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(paid_total(), row->Get_Value);
  EXPECT_EQ(store().Pass_State_Return(1, STAGE_DIFFICULTY::EASY), PASS_STATE::REWARD_OK);
  EXPECT_EQ(live("GOODS_Received_UI_Panel"), 1);
  EXPECT_TRUE(row_shown("Pass_Root_0", 0, "Clear_UI"));
  EXPECT_FALSE(row_shown("Pass_Root_0", 0, "Possible_UI"));
  EXPECT_FALSE(on("New_Pass_OJ")) << "the badge went with the last claim";
  EXPECT_FALSE(on("ModeDot_0"));
  // The stored record has the mark and the pay together.
  save::SAVE_GAME_DATA now = record();
  // Load_Data replaces the record in memory with the stored one, so the two checks after it see
  // what the claim saved. The copy taken above is put back afterwards.
  ASSERT_TRUE(store().Load_Data());
  EXPECT_EQ(store().Pass_State_Return(1, STAGE_DIFFICULTY::EASY), PASS_STATE::REWARD_OK);
  EXPECT_EQ(paid_total(), row->Get_Value);
  record() = now;
  // A second claim pays nothing.
  PACKAGE_REWARD_INIT_DATA package;
  // The claim function is called directly, past the button, so the refusal has to come from the
  // stored REWARD_OK state.
  EXPECT_FALSE(Stage_Pass_Claim(PASS_MODE::SCENARIO, 1, STAGE_DIFFICULTY::EASY, package));
  EXPECT_EQ(paid_total(), row->Get_Value);
}

TEST_F(StagePass, OldClearsBecomeClaimableWhenShownAndClaimsPayTheirOwnRow) {
  ASSERT_NE(enter_lobby(), nullptr);
  frame(3);
  // Stages 15-17 of HELL were cleared before the pass knew of them.
  for (int s = 15; s <= 17; ++s) store().Stage_Clear_State_Chage(s, save::STAGE_CLEAR_STATE::CLEAR, STAGE_DIFFICULTY::HELL);
  // The loop above wrote stage clears, not pass states, so there is nothing for the dots to count
  // until the panel shows the chapter and turns those clears into CLEAR passes.
  EXPECT_FALSE(Stage_Pass_Any_Clear(PASS_MODE::SCENARIO)) << "dots count stored states only";
  ASSERT_NE(Open_Stage_Pass_UI_Panel(nullptr, nullptr), nullptr);
  frame(1);
  tap_chapter_and_difficulty();
  // The chapter has seven rows and starts at stage 15, so row i is stage 15 + i: rows 0 to 2 are
  // the cleared stages 15 to 17, and rows 3 to 6 must show no mark.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(row_shown("Pass_Root_0", i, "Possible_UI"), i < 3) << "row " << i;
  EXPECT_EQ(store().Pass_State_Return(16, STAGE_DIFFICULTY::HELL), PASS_STATE::CLEAR);
  touch("Button_Ads_1");  // stage 16
  const data::cStage_Pass_Data* row = data::DataTables::instance().Data_CSVTable().Find_Stage_Pass(16, STAGE_DIFFICULTY::HELL);
  ASSERT_NE(row, nullptr);
  // The row found is checked against its own key first, so that the amount compared below is known
  // to belong to stage 16 on HELL.
  EXPECT_EQ(row->Stage_Index, 16);
  EXPECT_EQ(row->Stage_Difficulty, STAGE_DIFFICULTY::HELL);
  EXPECT_EQ(paid_total(), row->Get_Value);
  EXPECT_EQ(store().Pass_State_Return(16, STAGE_DIFFICULTY::HELL), PASS_STATE::REWARD_OK);
  // Stage 15 stays claimable: the press on row 1 took its own pass and not the first open one.
  EXPECT_EQ(store().Pass_State_Return(15, STAGE_DIFFICULTY::HELL), PASS_STATE::CLEAR);
  // A row whose claim mark is not shown cannot be claimed, even by a stray press.
  EXPECT_EQ(button("Button_Ads_5"), nullptr);
  // The event goes straight to the script because button() finds nothing to touch. Row 5 is stage
  // 20, which was not cleared, so the wallet must still hold one row's pay.
  world_.find_component<STAGE_PASS_UI_Script>()->Button_Up_Event("Button_Ads_5");
  frame();
  EXPECT_EQ(paid_total(), row->Get_Value);
}

TEST_F(StagePass, AClaimPaysOnlyAClaimablePassWithItsRow) {
  struct Case {
    const char* what;
    PASS_MODE mode;
    int stage;
    STAGE_DIFFICULTY d;
    PASS_STATE state;
    bool paid;
  };
  // The first and third cases differ in state alone, which shows that REWARD_OK by itself blocks
  // the pay. The last one is stored as CLEAR and still refused, so a stored state is not enough
  // without a stage the pass has.
  const Case cases[] = {
      {"a cleared scenario pass", PASS_MODE::SCENARIO, 3, STAGE_DIFFICULTY::NORMAL, PASS_STATE::CLEAR, true},
      {"a cleared defense pass", PASS_MODE::DEFENSE, 7, STAGE_DIFFICULTY::HARD, PASS_STATE::CLEAR, true},
      {"a claimed pass", PASS_MODE::SCENARIO, 3, STAGE_DIFFICULTY::NORMAL, PASS_STATE::REWARD_OK, false},
      {"a pass not cleared", PASS_MODE::SCENARIO, 4, STAGE_DIFFICULTY::NORMAL, PASS_STATE::UNCOMPLETED, false},
      {"a defense stage past the last", PASS_MODE::DEFENSE, 26, STAGE_DIFFICULTY::EASY, PASS_STATE::CLEAR, false},
  };
  for (const Case& c : cases) {
    // Both pass records and the wallet are emptied for each case; otherwise the pay of an earlier
    // case would make paid_total() positive in a case that must pay nothing.
    record().Pass_Save_Data.clear();
    record().DPass_Save_Data.clear();
    record().User_Coin = record().User_Gold = record().User_DCoin = record().User_Grenade = record().User_Recovery = 0;
    if (c.mode == PASS_MODE::SCENARIO) {
      store().Pass_Clear_Change(c.stage, c.d, c.state);
    } else {
      store().Defense_Pass_Clear_Change(c.stage, c.d, c.state);
    }
    PACKAGE_REWARD_INIT_DATA package;
    EXPECT_EQ(Stage_Pass_Claim(c.mode, c.stage, c.d, package), c.paid) << c.what;
    EXPECT_EQ(paid_total() > 0, c.paid) << c.what;
    // The package must report the same total as the wallet received. For a refused claim both
    // sides are 0, so the package has to be left without values.
    EXPECT_EQ(package.Value_Coin + package.Value_Gold + package.Value_Coin2 + package.Value_Grenade + package.Value_Recovery,
              paid_total())
        << c.what;
    if (c.paid) {
      EXPECT_EQ(package.Package_Index, -2);
    }
  }
}

}  // namespace
}  // namespace lobby_test
