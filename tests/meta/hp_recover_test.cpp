// The heart refill popup: coin and ad refills, the daily allowance, the
// buttons it shows for the hearts the player has, and its yes/no answer.
#include <chrono>

#include "core/localize.h"
#include "engine/audio.h"
#include "meta/hp_recover_ui_script.h"
#include "scenario_fixture.h"

namespace meta_test {
namespace {

// Drives the refill popup by tapping its buttons by name and then checks the record in memory, the
// stored copy and what is on screen. A test sets hearts, coins and the ad allowance in record()
// first, then calls open(), which also steps one frame so that the popup is live before the first
// tap. Tests that open the popup repeatedly close it and its notices between rounds, because
// live() counts what is left in the world. The ad tests build on this fixture with a scripted ad
// service and step the device clock by hand.
class HpRecover : public StageSelectTest {
 protected:
  HP_RECOVER_UI_Script* open(core::Delegate_Bool on_close = nullptr) {
    HP_RECOVER_UI_Script* popup = Open_HP_Recover_Panel(std::move(on_close));
    frame();
    return popup;
  }
  // Destroys the notices directly instead of pressing their buttons, at most one of each name per
  // root. The frame afterwards lets the destroy take effect before the next live() count.
  void close_notices() {
    for (auto* root : world_.roots()) {
      for (const char* name : {"HPFull_UI_Panel", "ToastPopup"})
        if (engine::GameObject* o = root->find_descendant(name)) o->destroy();
    }
    frame();
  }
  // What the store holds: the record as the next start would load it.
  save::SAVE_GAME_DATA stored() {
    // Load_Data() overwrites the record in memory, so the current one is copied first and put back
    // at the end. Without that, the test would go on with the reloaded values.
    auto& store = save::USER_SAVE_DATA_Script::i();
    save::SAVE_GAME_DATA now = record();
    EXPECT_TRUE(store.Load_Data());
    save::SAVE_GAME_DATA loaded = record();
    record() = now;
    return loaded;
  }
};

TEST_F(HpRecover, CoinRefillAddsTwoPointsUpToEightWithTheFullNotice) {
  struct Case {
    int hp, coins;
    int hp_after, coins_after;
    bool notice;
  };
  // A refill costs 500 and adds 2 hearts, capped at 8: 7 hearts and 1000 coins give 8 and 500, the
  // full price for a single heart. Exactly 500 coins is enough and leaves 0, while 499 changes
  // nothing. The notice is due only when the hearts reach 8.
  const Case cases[] = {{7, 1000, 8, 500, true}, {6, 500, 8, 0, true}, {5, 2000, 7, 1500, false}, {0, 600, 2, 100, false},
                        {5, 499, 5, 499, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hp);
    record().User_HP = c.hp;
    record().User_Coin = c.coins;
    ASSERT_NE(open(), nullptr);
    tap("Btn_Coin");
    EXPECT_EQ(record().User_HP, c.hp_after);
    EXPECT_EQ(record().User_Coin, c.coins_after);
    EXPECT_EQ(live("HPFull_UI_Panel"), c.notice ? 1 : 0);
    // Storage is compared only when coins were spent. In the 499 case the hearts were set in
    // memory alone, so the stored value still comes from an earlier save.
    if (c.coins_after != c.coins) {
      EXPECT_EQ(stored().User_HP, c.hp_after) << "saved at once";
    }
    // Uses the popup's own price constant, but the coin numbers in the table are literals, so a
    // new price means changing the table too.
    const bool short_of_coins = c.coins < HP_RECOVER_UI_Script::kCoinRefillPrice;
    ASSERT_EQ(live("Upgrade_UI_Panel"), short_of_coins ? 1 : 0) << "too few coins open the shortage popup";
    if (short_of_coins) {
      EXPECT_TRUE(shown("Coin_Scroll_View_OJ")) << "on its coin view";
      EXPECT_FALSE(shown("Gold_Scroll_View_OJ"));
      // Both popups have a button of this name. The tap has to reach the upper one, which the next
      // two checks confirm: the shortage popup is gone and the refill popup is still there.
      tap("CancelButton");
      ASSERT_EQ(live("Upgrade_UI_Panel"), 0);
      ASSERT_EQ(live("HPCharge_UI_Panel"), 1) << "the refill popup stays under it";
    }
    // A refill to 8 leaves its notice up. It is cleared here so that the next case counts from
    // zero.
    close_notices();
    tap("CancelButton");
    ASSERT_EQ(live("HPCharge_UI_Panel"), 0);
  }
}

TEST_F(HpRecover, TenthAdRefillLeavesNoneAndTheNextDayBringsTenBack) {
  // Advertising is switched off for this player: each refill is paid at once.
  record().AD_Package = true;
  record().AD_Health_Count = 10;
  record().User_HP = 3;
  ASSERT_NE(open(), nullptr);
  EXPECT_EQ(text_of("AD_Info"), "10 / 10");
  // Each round starts again from 3 hearts, because at 8 the popup hides its refill buttons. The
  // frame before the tap lets the popup show them again. After round n the allowance is 10 - n, so
  // 9 after the first and 0 after the tenth.
  for (int n = 1; n <= 10; ++n) {
    record().User_HP = 3;
    frame();
    tap("Btn_Ads");
    EXPECT_EQ(record().User_HP, 8) << n;
    EXPECT_EQ(record().AD_Health_Count, 10 - n);
    EXPECT_EQ(live("HPFull_UI_Panel"), 1) << n;
    close_notices();
  }
  EXPECT_EQ(stored().AD_Health_Count, 0);
  record().User_HP = 3;  // a stage later: the refills show again
  frame();
  EXPECT_EQ(text_of("AD_Info"), "0 / 10");
  EXPECT_FALSE(shown("AD_Button_OJ")) << "the ad button goes";
  EXPECT_TRUE(shown("Count_Button_OJ"));
  // The tap still gets an answer with the allowance at 0: a toast, and the hearts stay at 3.
  tap("Btn_Ads");
  EXPECT_EQ(record().User_HP, 3) << "an eleventh refill pays nothing";
  EXPECT_EQ(toast_text(), core::Localize::Format("TEXT", 50));
  close_notices();
  tap("CancelButton");

  // A full day puts the clock on the next date whatever hour the test began at. The allowance is
  // read only after the popup has been opened again.
  platform_.advance(std::chrono::hours(24));
  ASSERT_NE(open(), nullptr);
  EXPECT_EQ(record().AD_Health_Count, 10);
  EXPECT_EQ(text_of("AD_Info"), "10 / 10");
  EXPECT_TRUE(shown("AD_Button_OJ"));
  EXPECT_FALSE(shown("Count_Button_OJ"));
}

// A mediation service that answers only when the test says so.
class ScriptedAds final : public services::Ad_Service {
 public:
  // Keeps the gateway's callbacks so that a test can fire the reward and the closing of the ad
  // separately, in the order it wants.
  Handlers h;
  int shows = 0;
  // Set by finish_load() and cleared by show(), so one load is good for one showing.
  bool rewarded_ready = false;
  void initialise(const std::string&, Handlers handlers) override {
    h = std::move(handlers);
    if (h.initialised) h.initialised();
  }
  // Does nothing on purpose: a requested ad arrives only when the test calls finish_load().
  void load(services::AD_KIND, const std::string&) override {}
  bool ready(services::AD_KIND k) const override { return k == services::AD_KIND::REWARD && rewarded_ready; }
  void show(services::AD_KIND, const std::string&) override {
    ++shows;
    rewarded_ready = false;
  }
  // The flag goes up before the callback, so a handler that asks ready() from inside it already
  // gets true.
  void finish_load() {
    rewarded_ready = true;
    h.loaded(services::AD_KIND::REWARD);
  }
};

// Starts each test with one rewarded ad loaded in the scripted service.
class HpRecoverAds : public HpRecover {
 protected:
  void SetUp() override {
    HpRecover::SetUp();
    // The setting is static and would leak into later tests, so the old value is kept for
    // TearDown().
    device_ = core::DEFINE_Script::Define_DEVICE;
    core::DEFINE_Script::Define_DEVICE = core::DEFINE_DEVICE::DEVICE;  // a real ad is shown, not simulated at once
    auto service = std::make_unique<ScriptedAds>();
    // The plain pointer is taken before the move, since the gateway owns the service afterwards.
    // The service must be set before ADMAX_Init(), which hands it the handlers, and finish_load()
    // comes last because it calls one of them.
    ads_ = service.get();
    auto& gateway = services::AD_MAX_Script::i();
    gateway.Set_Service(std::move(service));
    gateway.ADMAX_Init();
    ads_->finish_load();
  }
  void TearDown() override {
    core::DEFINE_Script::Define_DEVICE = device_;
    HpRecover::TearDown();
  }
  // Each frame moves the device clock by 50 ms, so 20 frames are one second.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      platform_.advance(std::chrono::milliseconds(50));
      frame();
    }
  }
  ScriptedAds* ads_ = nullptr;
  core::DEFINE_DEVICE device_ = core::DEFINE_DEVICE::DEVICE;
};

TEST_F(HpRecoverAds, AWatchedAdRefillsOnceAfterItEnds) {
  record().AD_Health_Count = 4;
  record().User_HP = 2;
  ASSERT_NE(open(), nullptr);
  tap("Btn_Ads");
  ASSERT_EQ(ads_->shows, 1);
  EXPECT_EQ(record().User_HP, 2) << "nothing before the ad has run";
  ads_->h.reward_received();
  frames(2);
  EXPECT_EQ(record().User_HP, 2) << "paid once the ad is over";
  ads_->h.hidden(services::AD_KIND::REWARD);
  frames(20);
  EXPECT_EQ(record().User_HP, 8);
  EXPECT_EQ(record().AD_Health_Count, 3);
  EXPECT_EQ(live("HPFull_UI_Panel"), 1);
  EXPECT_EQ(text_of("Info_Text"), core::Localize::Format("TEXT", 2623)) << "the hearts were refilled, not already full";
  // Another second passes to catch a second payment for the same watch.
  frames(20);
  EXPECT_EQ(record().AD_Health_Count, 3) << "one refill per watch";
}

TEST_F(HpRecoverAds, AnAdClosedEarlyOrWithoutNetworkRefillsNothing) {
  record().AD_Health_Count = 4;
  record().User_HP = 2;
  ASSERT_NE(open(), nullptr);
  tap("Btn_Ads");
  ASSERT_EQ(ads_->shows, 1);
  // The ad ends without reward_received(). The 40 frames are twice the wait used for the paid
  // case, so a late refill would show up.
  ads_->h.hidden(services::AD_KIND::REWARD);  // closed before the reward
  frames(40);
  EXPECT_EQ(record().User_HP, 2);
  EXPECT_EQ(record().AD_Health_Count, 4) << "no refill used";

  // The first showing used up the loaded ad. A new one is loaded so that the network is the only
  // thing missing at the next tap.
  ads_->finish_load();
  platform_.set_network_reachable(false);
  frame();
  tap("Btn_Ads");
  frames(5);
  EXPECT_EQ(live("Ad_Failed_UI_Panel"), 1) << "the network-error popup";
  EXPECT_EQ(record().User_HP, 2);
  EXPECT_EQ(record().AD_Health_Count, 4);
}

TEST_F(HpRecover, ButtonsFollowTheHeartsThePlayerHas) {
  struct Case {
    int hp;
    bool start, refills, red_title;
  };
  // No hearts means no start, and 8 hearts means nothing to refill. In between both are offered,
  // and the title is red for any count below 8.
  const Case cases[] = {{0, false, true, true}, {3, true, true, true}, {7, true, true, true}, {8, true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hp);
    record().User_HP = c.hp;
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(shown("Btn_Start"), c.start);
    EXPECT_EQ(shown("Btn_Coin"), c.refills);
    EXPECT_EQ(shown("AD_Recover_Button_OJ"), c.refills);
    EXPECT_EQ(shown("Title_Red_OJ"), c.red_title);
    EXPECT_EQ(shown("Title_Blue_OJ"), !c.red_title);
    EXPECT_EQ(shown("HP_Refill_OJ"), c.hp < 8);
    EXPECT_TRUE(shown("CancelButton")) << "cancel always stays";
    tap("CancelButton");
  }
}

TEST_F(HpRecover, StartAndCancelAnswerTheCaller) {
  record().User_HP = 5;
  // One list collects the answers of all three openings, so it checks their order and that each
  // popup answers exactly once.
  std::vector<bool> answers;
  ASSERT_NE(open([&](bool yes) { answers.push_back(yes); }), nullptr);
  tap("Btn_Start");
  ASSERT_NE(open([&](bool yes) { answers.push_back(yes); }), nullptr);
  tap("CancelButton");
  ASSERT_NE(open([&](bool yes) { answers.push_back(yes); }), nullptr);
  engine::input().inject_key(engine::Key::escape, true);
  engine::input().inject_key(engine::Key::escape, false);
  world_.step_frame();
  world_.flush_destroyed();
  EXPECT_EQ(answers, (std::vector<bool>{true, false, false})) << "the back key cancels";
  EXPECT_EQ(live("HPCharge_UI_Panel"), 0);
}

TEST(HpRecoverNumbers, MidnightTimerCountsDownToTheNextDay) {
  struct Case {
    int h, m, s;
    const char* text;
  };
  // Midnight itself reads as a whole day left, not as zero. For 12:30:15, 86,400 - 45,015 = 41,385
  // seconds, which is 11:29:45.
  const Case cases[] = {{0, 0, 0, "24:00:00"}, {23, 59, 59, "00:00:01"}, {12, 30, 15, "11:29:45"}, {21, 0, 0, "03:00:00"}};
  for (const Case& c : cases) {
    engine::LocalDateTime t;
    t.hour = c.h;
    t.minute = c.m;
    t.second = c.s;
    EXPECT_EQ(HP_RECOVER_UI_Script::Midnight_Timer_Text(t), c.text);
  }
}

}  // namespace
}  // namespace meta_test

namespace meta_test {
namespace {

// After a refill the notice says the hearts were refilled; opened on full
// hearts it still says they already are.
TEST_F(HpRecover, TheNoticeAfterARefillSaysTheHeartsWereRefilled) {
  engine::NullAudio audio;  // before any clip is loaded: clips belong to their backend
  engine::set_audio(&audio);
  const std::string already = core::Localize::Format("TEXT", 874);
  const std::string refilled = core::Localize::Format("TEXT", 2623);
  // If both keys gave the same text, the checks below could not tell the two notices apart.
  ASSERT_NE(already, refilled);
  // One coin refill takes 6 hearts to exactly 8, which is what raises the notice.
  record().User_HP = 6;
  record().User_Coin = 5000;
  ASSERT_NE(open(), nullptr);
  tap("Btn_Coin");
  ASSERT_EQ(record().User_HP, 8);
  ASSERT_EQ(live("HPFull_UI_Panel"), 1);
  EXPECT_EQ(text_of("Info_Text"), refilled);
  close_notices();
  tap("CancelButton");
  // Forgets the sounds made so far, so the count of 1 below belongs to the notice opened directly
  // from the hub.
  audio.clear_calls();
  core::Link_Script::i().Full_HP_Panel();
  frame();
  EXPECT_EQ(text_of("Info_Text"), already);
  EXPECT_EQ(audio.effect_count("14_Sound_File/SE/Sound_Popup_Open"), 1) << "a popup pops as it opens";
  // The audio object lives on this test's stack, so the engine has to let go of it before the test
  // returns.
  engine::set_audio(nullptr);
}

}  // namespace
}  // namespace meta_test
