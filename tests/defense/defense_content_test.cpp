// What the Defense code relies on in its content: every map a Defense_Data
// row names is a road of the "Defense_Mode" scene with its scrolling
// ground, the chasers' point set has the entries the code reads (more than
// 12 runner starts, 22 end points beside the car and landing points on it,
// a start for every point a special schedule names), and every Defense kind
// has its template.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "data/data_tables.h"
#include "engine/json.h"

namespace {

engine::Json Read(const std::string& rel) {
  std::ifstream in(std::string(HOLDOUT_SOURCE_ASSETS) + "/" + rel);
  engine::Json j = engine::Json::parse(in, nullptr, false);
  return j.is_discarded() ? engine::Json() : j;
}

const engine::Json* Object(const engine::Json& list, const std::string& name) {
  for (const auto& o : list)
    if (o.value("name", "") == name) return &o;
  return nullptr;
}

bool Has_Component(const engine::Json& o, const std::string& type) {
  for (const auto& c : o.value("components", engine::Json::array()))
    if (c.value("type", "") == type) return true;
  return false;
}

template <class Rows>
int Max_Point(const Rows& rows) {
  int m = 0;
  for (const auto& r : rows)
    for (int k = 0; k < std::remove_reference_t<decltype(r)>::Pair_Count; ++k) m = std::max(m, r.Zomibe_Make_Point[k]);
  return m;
}

TEST(DefenseContent, EveryMapTheRowsNameIsARoadOfTheScene) {
  const engine::Json scene = Read("scenes/Defense_Mode.json");
  ASSERT_TRUE(scene.is_object());
  const engine::Json* maps = Object(scene["objects"], "Defense_Map_OJ");
  ASSERT_NE(maps, nullptr);
  std::set<std::string> named;
  for (const auto& row : data::DataTables::instance().Data_CSVTable().Defense_Data) named.insert(row.Scene_Name);
  ASSERT_FALSE(named.empty());
  for (const std::string& name : named) {
    const engine::Json* map = Object((*maps)["children"], name);
    ASSERT_NE(map, nullptr) << name;
    EXPECT_TRUE(Has_Component(*map, "DEFENSE_MAP_Script")) << name;
    EXPECT_NE(Object((*map)["children"], "GROUND_ANI"), nullptr) << name << " scrolls its ground";
  }
  EXPECT_NE(Object(scene["objects"], "DEFENSE_CAR"), nullptr);
  // The controller waits with the rig and the HUD under GamePlay_Setting until the fly-in has played.
  const engine::Json* setting = Object(scene["objects"], "GamePlay_Setting");
  ASSERT_NE(setting, nullptr);
  EXPECT_NE(Object((*setting)["children"], "GAMEPLAY_Script"), nullptr);
  EXPECT_NE(Object(scene["objects"], "Flyin_Timeline"), nullptr);
}

TEST(DefenseContent, ThePointSetHoldsWhatTheChasersRead) {
  const engine::Json scene = Read("scenes/Defense_Mode.json");
  const engine::Json* set = Object(scene["objects"], "ZOMBIE_DEFENSE_POINT");
  ASSERT_NE(set, nullptr);
  const engine::Json& c = (*set)["components"][0];
  ASSERT_EQ(c.value("type", ""), "ZOMBIE_DEFENSE_POINT_Script");
  EXPECT_GT(c["RunNew_Start_OJ"].size(), 12u);
  EXPECT_GE(c["End_OJ"].size(), 23u) << "0..21 beside the car and landing points from 22";
  const auto& t = data::DataTables::instance().Data_CSVTable();
  EXPECT_GE(static_cast<int>(c["RunJump_Start_OJ"].size()), Max_Point(t.RunJump));
  EXPECT_GE(static_cast<int>(c["Fall_Start_OJ"].size()), Max_Point(t.Defense_Fall_Data));
  EXPECT_GE(static_cast<int>(c["Rush_Start_OJ"].size()), Max_Point(t.Defense_RushNew_Data));
  EXPECT_GE(static_cast<int>(c["Explosion_Start_OJ"].size()), Max_Point(t.Defense_Explosion_Data));
  // Every point a schedule fires at is 1-based: 0 would start a chaser outside its list.
  for (const auto& r : t.RunJump)
    for (int k = 0; k < r.Pair_Count; ++k)
      if (r.Make_Count[k] > 0) {
        EXPECT_GE(r.Zomibe_Make_Point[k], 1) << "RunJump stage " << r.Stage_Index;
      }
}

bool Any_Component(const engine::Json& list, const std::string& type) {
  for (const auto& o : list)
    if (Has_Component(o, type) || Any_Component(o.value("children", engine::Json::array()), type)) return true;
  return false;
}

// The chasers run straight at the car over an open road that scrolls under
// them, so the scene has no walkable mesh to build at the start or to bake:
// a NavSurface added here would need its mesh baked with the maps'.
TEST(DefenseContent, TheRoadHasNoWalkableMeshToBake) {
  const engine::Json scene = Read("scenes/Defense_Mode.json");
  ASSERT_TRUE(scene.is_object());
  EXPECT_FALSE(Any_Component(scene["objects"], "NavSurface"));
  EXPECT_TRUE(Any_Component(scene["objects"], "DEFENSE_MAP_Script")) << "the search reaches nested objects";
}

TEST(DefenseContent, EveryDefenseKindHasItsTemplateAndTheCarItsMissile) {
  for (const auto& a : data::DataTables::instance().Data_CSVTable().Defense_Zombie_Attribute) {
    const engine::Json t = Read("4_Zombie_Prefab/Zombie_" + std::to_string(a.Index) + ".json");
    EXPECT_TRUE(t.is_object()) << a.Index;
  }
  EXPECT_TRUE(Read("2_GamePlay_Prefab/Turret_Bullet_OJ.json").is_object());
}

}  // namespace
