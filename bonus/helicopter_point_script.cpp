/*
 * Turns named scene markers into a list of world positions and moves a rig along it. Names kept by
 * load_fields become object references in Points_Resolve; Player_Position_Init then copies their
 * positions into route_, picks a start and turns the rig. Ride_Move works from route_ alone, so it
 * does nothing before that set-up, while Ride_Look reads the car's position afresh on every call.
 */
#include "bonus/helicopter_point_script.h"

#include "bonus/bonus_rules.h"
#include "data/game_const.h"
#include "engine/log.h"
#include "engine/world.h"
#include "zombies/zombie_helpers.h"

namespace bonus {

void HELICOPTER_POINT_Script::load_fields(const engine::Json& f) {
  if (f.contains("LookAt_OJ") && f["LookAt_OJ"].is_string()) look_at_name_ = f["LookAt_OJ"].get<std::string>();
  if (f.contains("Move_Point_OJ") && f["Move_Point_OJ"].is_array()) {
    point_names_.clear();
    for (const auto& n : f["Move_Point_OJ"])
      if (n.is_string()) point_names_.push_back(n.get<std::string>());
  }
}

void HELICOPTER_POINT_Script::Points_Resolve() {
  auto find = [this](const std::string& name) -> engine::GameObject* {
    if (engine::GameObject* o = object().find_descendant(name)) return o;
    return world().find(name);
  };
  // Repeated calls are harmless: a lookup runs only while its reference or list is still empty, so
  // a later call can fill what an earlier one missed. A partly filled list is left as it is.
  if (!look_at_name_.empty() && !LookAt_OJ) LookAt_OJ = find(look_at_name_);
  if (!point_names_.empty() && Move_Point_OJ.empty()) {
    for (const std::string& name : point_names_) {
      if (engine::GameObject* o = find(name)) {
        Move_Point_OJ.emplace_back(o);
      } else {
        engine::log::warn("HELICOPTER_POINT: no route marker '{}'", name);
      }
    }
  }
}

void HELICOPTER_POINT_Script::Player_Position_Init(engine::GameObject& rig) {
  Points_Resolve();
  route_.clear();
  for (const auto& p : Move_Point_OJ)
    if (engine::GameObject* o = p.get()) route_.push_back(o->world_position());
  Move_Back_Check = false;
  Move_Path_Index = Ride_Start_Index(static_cast<int>(route_.size()));
  if (!route_.empty()) rig.set_world_position(route_[static_cast<size_t>(Move_Path_Index)]);
  // Comes after the placement, because the look direction is measured from the rig's current
  // position.
  Ride_Look(rig);
}

void HELICOPTER_POINT_Script::Ride_Move(engine::GameObject& rig, float dt) {
  if (route_.empty() || dt <= 0.0f) return;
  glm::vec3 position = rig.world_position();
  // The step length is speed times frame time, so the ride covers the same distance at any frame
  // rate.
  Ride_Step(route_, position, Move_Path_Index, Move_Back_Check, data::GameConst::Bonus_Helicopter_Speed * dt);
  rig.set_world_position(position);
}

void HELICOPTER_POINT_Script::Ride_Look(engine::GameObject& rig) {
  engine::GameObject* car = LookAt_OJ.get();
  if (!car) return;
  // The seat turns about the vertical to the car and the rig looks at it
  // fully: the car sits in the middle of the view, below the helicopter.
  rig.set_world_rotation(zombies::detail::Look_Rotation(car->world_position() - rig.world_position()));
}

}  // namespace bonus
