/*
 * Drives a player's weapons frame by frame and checks when shots leave, what a reload costs and
 * when it is paid, and how minigun barrels slow down. The player tests share a fixture: they set
 * up magazine, coins and button state on the live objects, step the world, then read the results
 * back. The last two tests need no player and build a lone weapon in a world of their own.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/combat/player_fixture.h"

namespace player_test {
namespace {

class WeaponFire : public PlayerTest {
 protected:
  // Frames between the first shots while fire is held.
  std::vector<int> Shot_Frames(combat::WEAPON_Script& w, int frames) {
    std::vector<int> at;
    // A thousand rounds outlast the frames stepped here, so no reload interrupts the rhythm. A
    // shot is noticed by the magazine changing, and the fire button is still held on return.
    w.Magazine_NOW = w.Magazine_MAX = 1000;
    int last = w.Magazine_NOW;
    player_->Shot_Button_Check = true;
    for (int f = 0; f < frames; ++f) {
      Step();
      if (w.Magazine_NOW != last) {
        at.push_back(f);
        last = w.Magazine_NOW;
      }
    }
    return at;
  }
};

struct RateCase {
  int weapon_slot_index;
  float fire_clip;  // [Units: s] the class's "Fire" clip at speed 1
};

class FireRate : public WeaponFire, public ::testing::WithParamInterface<RateCase> {};

TEST_P(FireRate, TimeBetweenShotsIsTheFireClipOverItsSpeed) {
  const RateCase& c = GetParam();
  record().User_Weapon_Slot = {c.weapon_slot_index, 3000};
  // The animator is needed because the interval is taken from the length of the weapon's "Fire"
  // clip.
  Make_Player(/*with_animator=*/true);
  Step();
  combat::WEAPON_Script* w = player_->Use_Weapon_Script();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->Weapon_Index_Return(), c.weapon_slot_index);
  ASSERT_NE(w->Animation_Component.get(), nullptr);
  EXPECT_NEAR(w->Animation_Component->clip_length("Fire"), c.fire_clip, 1e-4);
  const float interval = c.fire_clip / (w->Fire_Ani_Speed * w->Fire_Speed);
  EXPECT_NEAR(w->Shot_Interval(), interval, 1e-5);
  std::vector<int> at = Shot_Frames(*w, 240);
  ASSERT_GE(at.size(), 3u);
  // Shots fall on whole frames, so the interval is rounded up: 0.07 s is 4.2 frames and becomes 5.
  // The small subtraction keeps 0.1 s, which is 6 frames, from becoming 7 through float error.
  const int frame_steps = static_cast<int>(std::ceil(interval * 60.0f - 1e-3f));
  for (size_t i = 1; i < at.size(); ++i) {
    int gap = at[i] - at[i - 1];
    EXPECT_GE(gap, frame_steps) << "shot " << i;
    EXPECT_LE(gap, frame_steps + 2) << "shot " << i;
  }
}

// Rifle 1000, HMG 2001, minigun 2002, shotgun 3000.
INSTANTIATE_TEST_SUITE_P(Classes, FireRate,
                         ::testing::Values(RateCase{1000, 0.1f}, RateCase{2001, 0.07f}, RateCase{2002, 0.05f},
                                           RateCase{3000, 0.8f}));

TEST_F(WeaponFire, AnEmptyMagazineReloadsItselfAndPaysWhenTheReloadCompletes) {
  Make_Player();
  Step();
  combat::WEAPON_Script* w = player_->Use_Weapon_Script();
  ASSERT_NE(w, nullptr);
  const int price = w->Magazine_Price_Return();
  ASSERT_GT(price, 0);
  // Five coins more than the price make a single charge visible: exactly 5 must remain.
  record().User_Coin = price + 5;
  w->Magazine_NOW = 1;
  player_->Shot_Button_Check = true;
  int frames = 0;
  while (w->Magazine_NOW > 0 && frames++ < 60) Step();
  ASSERT_EQ(w->Magazine_NOW, 0);
  // Reloading by itself once the fire clip has run out; nothing paid yet.
  for (int i = 0; i < 30 && player_->Shooting_State != combat::SHOOTING_STATE::RELOAD; ++i) Step();
  ASSERT_EQ(player_->Shooting_State, combat::SHOOTING_STATE::RELOAD);
  Step(10);
  EXPECT_EQ(record().User_Coin, price + 5);
  // Fire is released before the reload ends, otherwise the new magazine would be shot at once and
  // the player would not settle in IDLE.
  player_->Shot_Button_Check = false;
  int reload_frames = static_cast<int>(std::ceil(w->Reload_Time_MAX * 60.0f)) + 5;
  Step(reload_frames);
  EXPECT_EQ(w->Magazine_NOW, w->Magazine_MAX);
  EXPECT_EQ(record().User_Coin, 5);
  EXPECT_EQ(player_->Shooting_State, combat::SHOOTING_STATE::IDLE);
}

TEST_F(WeaponFire, WithoutTheCoinsNothingReloadsAndNothingIsTaken) {
  Make_Player();
  Step();
  combat::WEAPON_Script* w = player_->Use_Weapon_Script();
  // One coin short is the closest case that must be refused, both for the automatic reload and for
  // the one asked for directly.
  record().User_Coin = w->Magazine_Price_Return() - 1;
  w->Magazine_NOW = 0;
  player_->Shot_Button_Check = true;
  Step(120);
  EXPECT_EQ(w->Magazine_NOW, 0);
  EXPECT_EQ(record().User_Coin, w->Magazine_Price_Return() - 1);
  EXPECT_NE(player_->Shooting_State, combat::SHOOTING_STATE::RELOAD);
  player_->Reload_Start();
  Step(5);
  EXPECT_NE(player_->Shooting_State, combat::SHOOTING_STATE::RELOAD);
}

TEST_F(WeaponFire, SwitchingWeaponsDuringAReloadChargesNothing) {
  Make_Player();
  Step();
  combat::WEAPON_Script* rifle = player_->Use_Weapon_Script();
  record().User_Coin = 500;
  rifle->Magazine_NOW = 3;
  player_->Reload_Start();
  Step(10);
  ASSERT_EQ(player_->Shooting_State, combat::SHOOTING_STATE::RELOAD);
  player_->Weapon_Change_Start();
  // Four seconds cover the weapon change and leave the abandoned reload time to charge or refill
  // if it were still running.
  Step(240);
  EXPECT_EQ(player_->Use_Weapon_Index, 3000);
  EXPECT_EQ(record().User_Coin, 500);
  EXPECT_EQ(rifle->Magazine_NOW, 3);  // the interrupted reload never completes
}

TEST(WeaponMagazine, BulletMinusNeverGoesBelowZero) {
  engine::ManualClock clock;
  engine::World world(&clock);
  auto& w = world.create("Gun").add_component<combat::WEAPON_Script>();
  w.Magazine_MAX = 5;
  w.Magazine_NOW = 2;
  w.Bullet_Minus(3);
  EXPECT_EQ(w.Magazine_NOW, 0);
  // A negative amount gives rounds back, here from 0 to 2.
  w.Bullet_Minus(-2);
  EXPECT_EQ(w.Magazine_NOW, 2);
}

TEST(WeaponBarrels, AReleasedMinigunSlowsSmoothlyToRest) {
  engine::ManualClock clock;
  engine::World world(&clock);
  engine::GameObject& gun = world.create("Gun");
  engine::GameObject& barrels = world.create("Barrels", &gun);
  // The children have to exist before the weapon is added, since the check right after it expects
  // the barrels to be found already.
  world.create("Barrel_1", &barrels);
  auto& w = gun.add_component<combat::WEAPON_Script>();
  ASSERT_EQ(w.MiniGun_Barrels.get(), &barrels);
  w.Operation_Check = true;
  w.Barrels_Order(combat::MINIGUN_BARRELS_STATE::ROTATE_START);
  for (int i = 0; i < 300; ++i) world.step_frame();
  float spinning = w.MiniGun_Barrels_Rotate_Speed;
  EXPECT_GT(spinning, 500.0f);
  w.Barrels_Order(combat::MINIGUN_BARRELS_STATE::ROTATE_END);
  world.step_frame();
  float after_one = w.MiniGun_Barrels_Rotate_Speed;
  // After a single frame more than nine tenths of the speed must remain, so 500 may not drop to
  // 450 or less. Ten seconds later it must be under 5, close to rest without having to be exactly
  // zero.
  EXPECT_GT(after_one, 0.9f * spinning);  // no sudden stop
  for (int i = 0; i < 600; ++i) world.step_frame();
  EXPECT_LT(w.MiniGun_Barrels_Rotate_Speed, 5.0f);
}

}  // namespace
}  // namespace player_test
