// The Bonus ride's arithmetic, on its own so the tables of cases can check
// it: what a run pays, how the seat walks its route (the stream's row
// draw is the shared stream's, combat/zombie_stream.h). Nothing here touches the world.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace bonus {

// What a run pays, figured once when it ends.
struct Bonus_Figures {
  int Kill_Coin = 0;              // normal kills x 10 + heavy kills x 16
  float Accuracy_Rate_Value = 0;  // [Units: %] hits / shots x 100, shown on the result; 0 with no shot
  int Accuracy_Coin = 0;          // trunc(hits x kill coins / shots), 0 with no shot
  int Car_Coin = 0;               // the car's bonus, when it survived
  int Reward_Total_Value = 0;     // coins paid
  int Reward_Total_Coin2 = 0;     // COIN2 paid
};

// The accuracy bonus is figured in whole numbers so that 50 % of 280 is
// exactly 140 (the percentage in single precision can land a coin short);
// hits above shots (they cannot be) count as every shot.
Bonus_Figures Bonus_Figures_Of(int normal_kills, int heavy_kills, int total_shots, int hit_shots, bool car_survived);

// One frame of the seat on its route: it walks `step` towards point `index`;
// on reaching it the index goes on, and at either end it turns back
// (ping-pong: 0, 1, ..., n-1, n-2, ..., 0, 1, ...). Leftover distance carries
// on to the next point, so the speed holds at any frame rate.
void Ride_Step(const std::vector<glm::vec3>& route, glm::vec3& position, int& index, bool& back, float step);

// The first point of a ride: a random point other than the first (the first
// when the route has only one).
int Ride_Start_Index(int points);

}  // namespace bonus
