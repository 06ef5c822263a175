// The ride's arithmetic: the pay of a run, the seat's route and the HUD's
// clock text (the make-group draw is the shared stream's: tests/combat/zombie_stream_test.cpp).
#include <gtest/gtest.h>

#include <vector>

#include "bonus/bonus_hud_script.h"
#include "bonus/bonus_rules.h"
#include "engine/random.h"

namespace {

// Checks the ride's plain functions without a world or a stage: each test passes values in and
// compares what comes back. Bonus_Figures_Of turns counters into pay, Ride_Step moves a position
// along a route through the caller's position, index and direction, and Bonus_Time_Text formats
// the clock. Only Ride_Start_Index draws on shared state, the engine's random stream, which its
// test reseeds first.
TEST(BonusFigures, PayPerKillAccuracyAndTheCar) {
  struct Case {
    const char* what;
    int normal, heavy, shots, hits;
    bool car;
    int coins, coin2, accuracy_coin;
    float accuracy;
  };
  // The accuracy coins are the hit share of the kill coins, cut to a whole number: 28 normal kills
  // give 280, a third of that is 93.33, so 93 is paid. The car's 1,000 stays outside that share.
  const Case cases[] = {
      {"20 + 5 kills, half the shots hit, car intact", 20, 5, 100, 50, true, 1420, 1000, 140, 50.0f},
      {"the same with the car lost", 20, 5, 100, 50, false, 420, 0, 140, 50.0f},
      {"no shot fired: no accuracy, no division by zero", 0, 0, 0, 0, true, 1000, 1000, 0, 0.0f},
      {"no shot fired and the car lost: nothing", 0, 0, 0, 0, false, 0, 0, 0, 0.0f},
      {"a third of the shots: the bonus is truncated", 28, 0, 3, 1, false, 280 + 93, 0, 93, 100.0f / 3.0f},
      {"every shot hit: the kill coins twice", 3, 1, 5, 5, false, 92, 0, 46, 100.0f},
      {"hits above shots count as every shot", 1, 0, 2, 9, false, 20, 0, 10, 100.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bonus::Bonus_Figures f = bonus::Bonus_Figures_Of(c.normal, c.heavy, c.shots, c.hits, c.car);
    EXPECT_EQ(f.Reward_Total_Value, c.coins);
    EXPECT_EQ(f.Reward_Total_Coin2, c.coin2);
    EXPECT_EQ(f.Accuracy_Coin, c.accuracy_coin);
    EXPECT_NEAR(f.Accuracy_Rate_Value, c.accuracy, 1e-3f);
    EXPECT_EQ(f.Kill_Coin, c.normal * 10 + c.heavy * 16);
  }
}

TEST(BonusRide, TheSeatWalksItsRouteBackAndForth) {
  const std::vector<glm::vec3> route = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}};
  glm::vec3 pos = route[1];
  int index = 1;
  bool back = false;
  // One unit a step: the points are reached in the order 1, 2, 1, 0, 1, 2.
  std::vector<int> reached;
  // The seat starts on point 1, so that is reached in the first step; the other five legs are 10
  // units each and end near step 50. The next arrival would be near step 60, so 55 steps leave
  // slack on both sides.
  for (int step = 0; step < 55; ++step) {
    const int before = index;
    bonus::Ride_Step(route, pos, index, back, 1.0f);
    // The index moves on when a point is reached, so the old index is the point just reached.
    if (index != before) reached.push_back(before);
  }
  EXPECT_EQ(reached, (std::vector<int>{1, 2, 1, 0, 1, 2}));
  EXPECT_FLOAT_EQ(pos.y, 0.0f);
}

TEST(BonusRide, LeftoverDistanceCarriesOnSoTheSpeedHolds) {
  const std::vector<glm::vec3> route = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  glm::vec3 pos{0.5f, 0, 0};
  int index = 1;
  bool back = false;
  bonus::Ride_Step(route, pos, index, back, 1.0f);  // 0.5 to point 1, then 0.5 on to point 2
  EXPECT_NEAR(pos.x, 1.5f, 1e-5f);
  EXPECT_EQ(index, 2);
  bonus::Ride_Step(route, pos, index, back, 1.0f);  // 0.5 to the end, turns, 0.5 back
  EXPECT_NEAR(pos.x, 1.5f, 1e-5f);
  EXPECT_TRUE(back);
}

TEST(BonusRide, AShortRouteNeverMovesOrBreaks) {
  glm::vec3 pos{3, 4, 5};
  // Out of range for both routes below, so a step that indexed the route without checking its size
  // would read outside it.
  int index = 7;
  bool back = false;
  bonus::Ride_Step({}, pos, index, back, 5.0f);
  EXPECT_EQ(pos, glm::vec3(3, 4, 5));
  // With a single point there is nowhere to travel: the seat is put on it and the index is brought
  // back to 0.
  bonus::Ride_Step({{1, 1, 1}}, pos, index, back, 5.0f);
  EXPECT_EQ(pos, glm::vec3(1, 1, 1));
  EXPECT_EQ(index, 0);
  // A fixed seed makes the 50 draws below the same on each run.
  engine::random().reseed(3);
  EXPECT_EQ(bonus::Ride_Start_Index(1), 0);
  for (int i = 0; i < 50; ++i) {
    const int start = bonus::Ride_Start_Index(4);
    EXPECT_GE(start, 1) << "never the first point";
    EXPECT_LT(start, 4);
  }
}

TEST(BonusHud, TheClockReadsMinutesSecondsAndHundredths) {
  struct Case {
    float seconds;
    const char* text;
  };
  // 65.5 s splits into 1 minute, 5 seconds and 50 hundredths; a negative time reads as zero, not
  // as a minus sign.
  for (const Case& c : {Case{40.0f, "00:40:00"}, Case{9.57f, "00:09:57"}, Case{65.5f, "01:05:50"},
                        Case{0.0f, "00:00:00"}, Case{-3.0f, "00:00:00"}}) {
    EXPECT_EQ(bonus::Bonus_Time_Text(c.seconds), c.text) << c.seconds;
  }
}

}  // namespace
