// HELICOPTER_POINT_Script: the helicopter's route over the Bonus map and the
// car it circles. The scene object "HELICOPTER_POINT" carries it; zombies
// attack its `LookAt_OJ` (the car), and the player's rig rides its
// `Move_Point_OJ` back and forth at Bonus_Helicopter_Speed, always facing the
// car. Scene fields: "LookAt_OJ" (an object name), "Move_Point_OJ" (names,
// in route order); markers are looked up below the route's object first.
#pragma once

#include <string>
#include <vector>

#include "combat/player_script.h"
#include "engine/objects.h"

namespace bonus {

inline constexpr const char* kHelicopterPointName = "HELICOPTER_POINT";

class HELICOPTER_POINT_Script : public engine::Component, public combat::PLAYER_Ride {
 public:
  engine::Ref<engine::GameObject> LookAt_OJ;
  std::vector<engine::Ref<engine::GameObject>> Move_Point_OJ;
  int Move_Path_Index = 0;
  bool Move_Back_Check = false;

  void load_fields(const engine::Json& f) override;
  void awake() override { Points_Resolve(); }
  void start() override { Points_Resolve(); }
  void Points_Resolve();

  // The route's markers' world positions, in order (read once when the ride is set up).
  const std::vector<glm::vec3>& Route() const { return route_; }
  // Bonus_Mode_Player_Position_Init: a random point other than the first,
  // the rig put on it and turned to the car.
  void Player_Position_Init(engine::GameObject& rig);

  // combat::PLAYER_Ride
  void Ride_Move(engine::GameObject& rig, float dt) override;
  void Ride_Look(engine::GameObject& rig) override;

 private:
  std::vector<glm::vec3> route_;  // the markers' positions; they never move during a ride
  std::string look_at_name_;
  std::vector<std::string> point_names_;
};

}  // namespace bonus
