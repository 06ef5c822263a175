/*
 * Turns a finished run's kills and shots into whole coins, and moves the seat along its route a
 * frame at a time. Both are plain calculations: the payout depends on its arguments alone, while
 * the ride's position, index and direction belong to the caller, who passes the same three back in
 * each frame.
 */
#include "bonus/bonus_rules.h"

#include <algorithm>

#include "data/game_const.h"
#include "engine/random.h"

namespace bonus {

Bonus_Figures Bonus_Figures_Of(int normal_kills, int heavy_kills, int total_shots, int hit_shots, bool car_survived) {
  using data::GameConst;
  Bonus_Figures f;
  // Negative counts pay nothing, and the products are formed in 64 bits so large counts cannot
  // overflow before the sum.
  const int64_t kill_coin = static_cast<int64_t>(std::max(0, normal_kills)) * GameConst::Bonus_Normal_Shot_Get_Coin +
                            static_cast<int64_t>(std::max(0, heavy_kills)) * GameConst::Bonus_Heavy_Zombie_Get_Coin;
  f.Kill_Coin = static_cast<int>(kill_coin);
  if (total_shots > 0) {
    const int64_t hits = std::clamp<int64_t>(hit_shots, 0, total_shots);
    f.Accuracy_Rate_Value = static_cast<float>(static_cast<double>(hits) / static_cast<double>(total_shots) * 100.0);
    // Multiplies before dividing: 7 hits of 9 shots on 280 coins give 1960 / 9 = 217.
    const int64_t accuracy_coin = hits * kill_coin / total_shots;  // whole coins, on purpose
    f.Accuracy_Coin = static_cast<int>(accuracy_coin);
  }
  int64_t coins = kill_coin + f.Accuracy_Coin;
  if (car_survived) {
    f.Car_Coin = GameConst::Bonus_Car_Get_Coin;
    coins += GameConst::Bonus_Car_Get_Coin;
    f.Reward_Total_Coin2 = GameConst::Bonus_Car_Get_Coin2;
  }
  f.Reward_Total_Value = static_cast<int>(coins);
  return f;
}

void Ride_Step(const std::vector<glm::vec3>& route, glm::vec3& position, int& index, bool& back, float step) {
  const int n = static_cast<int>(route.size());
  if (n == 0) return;
  index = std::clamp(index, 0, n - 1);
  if (n == 1) {
    position = route[0];
    return;
  }
  // A bounded number of legs per frame: a huge step cannot spin for ever.
  for (int leg = 0; leg < 2 * n && step > 0.0f; ++leg) {
    const glm::vec3 to = route[static_cast<size_t>(index)] - position;
    const float left = glm::length(to);
    // Also keeps the division below off zero, as left exceeds a positive step.
    if (left > step) {
      position += to * (step / left);
      return;
    }
    position = route[static_cast<size_t>(index)];
    step -= left;
    // Turning comes before stepping: with three points, reaching 2 sets back and aims at 1.
    if (!back && index == n - 1) back = true;
    if (back && index == 0) back = false;
    index += back ? -1 : 1;
  }
}

int Ride_Start_Index(int points) {
  if (points < 2) return 0;
  return engine::random().range(1, points);
}

}  // namespace bonus
