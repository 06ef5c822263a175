// The seams between the spawner and the zombie code: the one file of the
// spawner that includes the zombie component and its point sets.
#include "combat/spawn.h"

#include "engine/log.h"
#include "engine/world.h"

#include <type_traits>

#include "zombies/zombie_points.h"
#include "zombies/zombie_script.h"

namespace combat {

void Zombie_Init_Call(zombies::ZOMBIE_Calls& zombie, const zombies::ZOMBIE_INIT_DATA& init_data) {
  zombie.Zombie_Init(init_data);
}

// The conversion needs the full ZOMBIE_Script type, which is why it sits here: callers that know
// just the forward declaration cannot do it. It starts from a reference, so the result is not
// null.
zombies::ZOMBIE_Calls* Zombie_Calls_Of(zombies::ZOMBIE_Script& zombie) {
  return static_cast<zombies::ZOMBIE_Calls*>(&zombie);
}

Point_Sets Find_Point_Sets(engine::World& world) {
  Point_Sets sets;
  // The component type is deduced from the slot itself, so passing sets.First looks for a
  // ZOMBIE_FIRST_POINT_Script. The name and the slot must therefore belong together.
  auto take = [&world](const char* name, auto*& slot) {
    using T = std::remove_pointer_t<std::remove_reference_t<decltype(slot)>>;
    // A scene need not have all the sets; a missing object leaves its slot null.
    if (engine::GameObject* o = world.find(name)) slot = o->get_component<T>();
  };
  take("ZOMBIE_FIRST_POINT", sets.First);
  take("ZOMBIE_NORMAL_POINT", sets.Normal);
  take("ZOMBIE_PATH_POINT", sets.Path);
  take("ZOMBIE_JUMP_POINT", sets.Jump);
  take("ZOMBIE_CLIMB_POINT", sets.Climb);
  take("ZOMBIE_SCREAMER_POINT", sets.Screamer);
  take("ZOMBIE_RUSH_POINT", sets.Rush);
  take("ZOMBIE_BOSS_1_POINT", sets.Boss_1);
  take("ZOMBIE_BOSS_2_POINT", sets.Boss_2);
  take("ZOMBIE_DEFENSE_POINT", sets.Defense);
  auto size = [](const zombies::Point_List& list) { return static_cast<int>(list.size()); };
  // Counts are read after all the lookups, and an absent set keeps 0. The boss and defense sets
  // have no count.
  if (sets.First) sets.First_Count = size(sets.First->First_Point_OJ);
  if (sets.Normal) sets.Normal_Count = size(sets.Normal->Normal_Point_OJ);
  if (sets.Path) sets.Path_Count = size(sets.Path->Start_OJ);
  if (sets.Jump) sets.Jump_Count = size(sets.Jump->Start_OJ);
  if (sets.Climb) sets.Climb_Count = size(sets.Climb->Start_OJ);
  if (sets.Screamer) sets.Screamer_Count = size(sets.Screamer->Start_OJ);
  if (sets.Rush) sets.Rush_Count = size(sets.Rush->Start_OJ);
  return sets;
}

}  // namespace combat
