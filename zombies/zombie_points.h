// The marker sets that place and guide zombies in a map scene: spawn points,
// waypoints, jump and climb points, screamer vantage points and the boss
// routes. A set has no behaviour of its own; zombies read the world positions
// and rotations of its markers. Field names and the scene format are listed
// in zombies/zombie_types.h.
#pragma once

#include <string>
#include <vector>

#include "engine/objects.h"
#include "zombies/zombie_types.h"

namespace zombies {

using Point_List = std::vector<engine::Ref<engine::GameObject>>;

// The marker at `index` of `list`, or nullptr (and a log line naming the set)
// when the index is outside the list or the marker is gone: a broken stage
// set-up leaves the zombie where it stands instead of crashing.
engine::GameObject* Point_At(const Point_List& list, int index, const char* what);

// Shared part of every set: reads marker names from the JSON fields and finds
// the markers (below the set's object first, then anywhere in the scene).
class ZOMBIE_POINT_SET_Base : public engine::Component {
 public:
  void awake() override { Points_Resolve(); }
  void start() override { Points_Resolve(); }
  // Finds the markers of every named list again; lists filled in code keep
  // their objects.
  void Points_Resolve();

 protected:
  struct Named_List {
    const char* field;
    Point_List* list;
    std::vector<std::string> names;
  };
  void Load_Lists(const engine::Json& fields);
  std::vector<Named_List> lists_;
};

class ZOMBIE_FIRST_POINT_Script : public ZOMBIE_POINT_SET_Base {
 public:
  Point_List First_Point_OJ;
  ZOMBIE_FIRST_POINT_Script() { lists_ = {{"First_Point_OJ", &First_Point_OJ, {}}}; }
  void load_fields(const engine::Json& f) override { Load_Lists(f); }
};

class ZOMBIE_NORMAL_POINT_Script : public ZOMBIE_POINT_SET_Base {
 public:
  Point_List Normal_Point_OJ;
  ZOMBIE_NORMAL_POINT_Script() { lists_ = {{"Normal_Point_OJ", &Normal_Point_OJ, {}}}; }
  void load_fields(const engine::Json& f) override { Load_Lists(f); }
};

class ZOMBIE_PATH_POINT_Script : public ZOMBIE_POINT_SET_Base {
 public:
  Point_List Start_OJ, Path_OJ;
  ZOMBIE_PATH_POINT_Script() { lists_ = {{"Start_OJ", &Start_OJ, {}}, {"Path_OJ", &Path_OJ, {}}}; }
  void load_fields(const engine::Json& f) override { Load_Lists(f); }
};

class ZOMBIE_RUSH_POINT_Script : public ZOMBIE_POINT_SET_Base {
 public:
  Point_List Start_OJ, Path_OJ;
  ZOMBIE_RUSH_POINT_Script() { lists_ = {{"Start_OJ", &Start_OJ, {}}, {"Path_OJ", &Path_OJ, {}}}; }
  void load_fields(const engine::Json& f) override { Load_Lists(f); }
};

class ZOMBIE_JUMP_POINT_Script : public ZOMBIE_POINT_SET_Base {
 public:
  Point_List Start_OJ, Jump_OJ, End_OJ;
  ZOMBIE_JUMP_POINT_Script() {
    lists_ = {{"Start_OJ", &Start_OJ, {}}, {"Jump_OJ", &Jump_OJ, {}}, {"End_OJ", &End_OJ, {}}};
  }
  void load_fields(const engine::Json& f) override { Load_Lists(f); }
};

class ZOMBIE_CLIMB_POINT_Script : public ZOMBIE_POINT_SET_Base {
 public:
  Point_List Start_OJ, Climb_OJ;
  ZOMBIE_CLIMB_POINT_Script() { lists_ = {{"Start_OJ", &Start_OJ, {}}, {"Climb_OJ", &Climb_OJ, {}}}; }
  void load_fields(const engine::Json& f) override { Load_Lists(f); }
};

class ZOMBIE_SCREAMER_POINT_Script : public ZOMBIE_POINT_SET_Base {
 public:
  Point_List Start_OJ, Center_OJ, End_OJ;
  ZOMBIE_SCREAMER_POINT_Script() {
    lists_ = {{"Start_OJ", &Start_OJ, {}}, {"Center_OJ", &Center_OJ, {}}, {"End_OJ", &End_OJ, {}}};
  }
  void load_fields(const engine::Json& f) override { Load_Lists(f); }
};

class ZOMBIE_BOSS_1_POINT_Script : public ZOMBIE_POINT_SET_Base {
 public:
  engine::Ref<engine::GameObject> Boss_1_Start_OJ;
  ZOMBIE_BOSS_1_POINT_Script() { lists_ = {{"Boss_1_Start_OJ", &start_list_, {}}}; }
  // "Boss_1_Start_OJ": one marker name (a one-name list is read the same).
  void load_fields(const engine::Json& f) override;
  void awake() override;
  void start() override;

 private:
  Point_List start_list_;
};

class ZOMBIE_BOSS_2_POINT_Script : public ZOMBIE_POINT_SET_Base {
 public:
  Point_List Path_1_OJ, Path_2_OJ;
  ZOMBIE_BOSS_2_POINT_Script() { lists_ = {{"Path_1_OJ", &Path_1_OJ, {}}, {"Path_2_OJ", &Path_2_OJ, {}}}; }
  void load_fields(const engine::Json& f) override { Load_Lists(f); }
};

// The Defense car's chasers: where each kind starts (leapers, droppers,
// exploders, chargers, runners) and "End_OJ", the targets on and beside the
// car. Entries 0..21 of End_OJ stand beside the car (runners; exploders use
// 0..12), entries from 22 on lie on it (the leapers' landing points).
class ZOMBIE_DEFENSE_POINT_Script : public ZOMBIE_POINT_SET_Base {
 public:
  Point_List RunJump_Start_OJ, Fall_Start_OJ, Explosion_Start_OJ, Rush_Start_OJ, RunNew_Start_OJ, End_OJ;
  static constexpr int kBeside_Car_Count = 22;   // End_OJ 0..21 beside the car
  static constexpr int kExploder_Target_Count = 13;  // End_OJ 0..12 for exploders
  static constexpr int kRunNew_Early_Count = 12;  // starts of the early stages
  ZOMBIE_DEFENSE_POINT_Script() {
    lists_ = {{"RunJump_Start_OJ", &RunJump_Start_OJ, {}}, {"Fall_Start_OJ", &Fall_Start_OJ, {}},
              {"Explosion_Start_OJ", &Explosion_Start_OJ, {}}, {"Rush_Start_OJ", &Rush_Start_OJ, {}},
              {"RunNew_Start_OJ", &RunNew_Start_OJ, {}},   {"End_OJ", &End_OJ, {}}};
  }
  void load_fields(const engine::Json& f) override { Load_Lists(f); }
};

}  // namespace zombies
