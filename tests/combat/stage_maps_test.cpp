// The play maps: each loads, holds one stage controller, the canvases, walkable
// ground, and the point sets its stages need with every marker in place.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "combat/damage_num_script.h"
#include "combat/player_components.h"
#include "combat/spawn.h"
#include "engine/navigation.h"
#include "engine/physics.h"
#include "engine/render_components.h"
#include "engine/scenes.h"
#include "engine/simulation.h"
#include "engine/ui.h"
#include "game/game_components.h"
#include "tests/support/fly_in.h"
#include "stage_fixture.h"
#include "zombies/zombie_points.h"

namespace {

using stage_test::StageTest;

struct Map_Case {
  const char* scene;
  bool boss;
};

class StageMapTest : public StageTest, public ::testing::WithParamInterface<Map_Case> {};

TEST_P(StageMapTest, MapHoldsTheControllerCanvasesGroundAndPointSets) {
  const Map_Case& c = GetParam();
  game::register_game_components();
  engine::SceneManager scenes(world_);
  ASSERT_TRUE(scenes.load(c.scene));
  test_support::Skip_Fly_In(world_, [&] { world_.step_frame(); });
  engine::GameObject* controller = world_.find(combat::kGamePlayObjectName);
  ASSERT_NE(controller, nullptr);
  EXPECT_NE(controller->get_component<combat::GAMEPLAY_Script>(), nullptr);
  EXPECT_NE(combat::Find_GamePlay(world_), nullptr);
  for (const char* canvas : {"Canvas_Camera_Type", "Canvas_Overlay_Type"}) {
    engine::GameObject* o = world_.find(canvas);
    ASSERT_NE(o, nullptr) << canvas;
    EXPECT_NE(o->get_component<engine::ui::Canvas>(), nullptr) << canvas;
  }
  std::vector<engine::NavSurface*> surfaces;
  world_.find_components(surfaces);
  EXPECT_GE(surfaces.size(), 2u) << "walkable ground and blocking props";
  EXPECT_NE(world_.find_component<engine::Camera>(), nullptr);

  world_.step_frame();  // the point sets find their markers
  const combat::Point_Sets sets = combat::Find_Point_Sets(world_);
  EXPECT_GT(sets.Normal_Count, 0);
  EXPECT_GT(sets.Path_Count, 0);
  ASSERT_NE(sets.Path, nullptr);
  EXPECT_EQ(sets.Path->Path_OJ.size(), sets.Path->Start_OJ.size());
  auto all_live = [](const zombies::Point_List& list) {
    for (const auto& r : list)
      if (!r) return false;
    return !list.empty();
  };
  EXPECT_TRUE(all_live(sets.Normal->Normal_Point_OJ));
  EXPECT_TRUE(all_live(sets.Path->Path_OJ));
  if (c.boss) {
    ASSERT_NE(sets.Boss_1, nullptr);
    EXPECT_TRUE(sets.Boss_1->Boss_1_Start_OJ);
    ASSERT_NE(sets.Boss_2, nullptr);
    EXPECT_TRUE(all_live(sets.Boss_2->Path_1_OJ));
    EXPECT_EQ(sets.Boss_2->Path_1_OJ.size(), sets.Boss_2->Path_2_OJ.size());
    EXPECT_TRUE(all_live(sets.Boss_2->Path_2_OJ));
  } else {
    ASSERT_NE(sets.First, nullptr);
    EXPECT_TRUE(all_live(sets.First->First_Point_OJ));
    ASSERT_NE(sets.Jump, nullptr);
    EXPECT_TRUE(all_live(sets.Jump->Start_OJ) && all_live(sets.Jump->Jump_OJ) && all_live(sets.Jump->End_OJ));
    ASSERT_NE(sets.Climb, nullptr);
    EXPECT_TRUE(all_live(sets.Climb->Start_OJ) && all_live(sets.Climb->Climb_OJ));
    ASSERT_NE(sets.Screamer, nullptr);
    EXPECT_TRUE(all_live(sets.Screamer->Start_OJ) && all_live(sets.Screamer->Center_OJ) &&
                all_live(sets.Screamer->End_OJ));
    ASSERT_NE(sets.Rush, nullptr);
    EXPECT_TRUE(all_live(sets.Rush->Start_OJ) && all_live(sets.Rush->Path_OJ));
    // Jump markers go over their obstacle: the top above the start and the end nearer the player.
    for (size_t i = 0; i < sets.Jump->Start_OJ.size(); ++i) {
      EXPECT_GT(sets.Jump->Jump_OJ[i]->world_position().y, 1.0f);
      EXPECT_LT(sets.Jump->End_OJ[i]->world_position().z, sets.Jump->Start_OJ[i]->world_position().z);
    }
  }
}

// The map's walkable mesh is baked (tools/navmesh/navmesh_bake.cpp) and the
// baked file is exactly what Recast builds from the map today.
TEST_P(StageMapTest, BakedWalkableMeshIsWhatAFreshBuildMakes) {
  const Map_Case& c = GetParam();
  game::register_game_components();  // as the game and the baker load maps
  engine::SceneManager scenes(world_);
  ASSERT_TRUE(scenes.load(c.scene));
  engine::Navigation navigation(world_);
  ASSERT_TRUE(navigation.build());
  EXPECT_TRUE(navigation.loaded_baked()) << c.scene << " has no baked mesh: run build/release/navmesh_bake";
  const std::string baked = navigation.mesh_data();
  const uint64_t key = navigation.mesh_key();
  const int polygons = navigation.polygon_count();
  ASSERT_TRUE(navigation.build_fresh());
  EXPECT_FALSE(navigation.loaded_baked());
  EXPECT_EQ(navigation.mesh_key(), key);
  EXPECT_EQ(navigation.polygon_count(), polygons);
  EXPECT_EQ(navigation.mesh_data().size(), baked.size());
  EXPECT_TRUE(navigation.mesh_data() == baked) << c.scene << ": the baked mesh is stale; run build/release/navmesh_bake";
}

// Every zombie enters and walks where the walkable mesh joins the player's
// post: a full path leads from each marker the zombies start from or head
// for (all but the tops of the jump obstacles and climbing walls, which they
// cross in the air) to where the player stands.
TEST_P(StageMapTest, EveryZombieMarkerHasAWalkToThePlayer) {
  const Map_Case& c = GetParam();
  game::register_game_components();
  engine::SceneManager scenes(world_);
  ASSERT_TRUE(scenes.load(c.scene));
  engine::Navigation navigation(world_);
  ASSERT_TRUE(navigation.build());
  std::vector<glm::vec3> corners;
  int markers = 0;
  for (engine::GameObject* root : world_.roots()) {
    if (root->name().rfind("ZOMBIE_", 0) != 0) continue;
    for (engine::GameObject* marker : root->children()) {
      const std::string& name = marker->name();
      if (name.rfind("JJ_", 0) == 0 || name.rfind("CC_", 0) == 0) continue;
      ++markers;
      const glm::vec3 at = marker->world_position();
      EXPECT_EQ(navigation.find_path(at, glm::vec3(0.0f), corners), engine::PathStatus::complete)
          << c.scene << ": " << root->name() << "/" << name << " at " << at.x << ", " << at.z << " ends at "
          << (corners.empty() ? 0.0f : corners.back().x) << ", " << (corners.empty() ? 0.0f : corners.back().z);
      ASSERT_FALSE(corners.empty());
      EXPECT_LT(glm::distance(corners.front(), at), 1.0f) << c.scene << ": " << name << " is off the walkable ground";
    }
  }
  EXPECT_GE(markers, c.boss ? 12 : 28) << c.scene;
}

// Each chapter plays on two maps of its own, the first three stages on one
// and the next three on the other, in every difficulty; no map serves two
// chapters, and every boss fight is in the arena.
TEST(StageMapRows, EachChapterHasTwoMapsOfItsOwn) {
  const auto& rows = data::DataTables::instance().Data_CSVTable().Scenario_Data;
  std::map<std::string, std::set<int>> chapters_of;
  std::map<std::pair<int, int>, std::string> first_map;  // (chapter, half) -> map on EASY
  for (const auto& row : rows) {
    const int stage = (row.Stage_Index - 1) % 35 + 1;
    const int chapter = (stage - 1) / 7 + 1, in_chapter = (stage - 1) % 7 + 1;
    if (in_chapter == 7) {
      EXPECT_EQ(row.Scene_Name, "Map_005") << "stage " << row.Stage_Index;
      continue;
    }
    EXPECT_NE(row.Scene_Name, "Map_005") << "stage " << row.Stage_Index;
    chapters_of[row.Scene_Name].insert(chapter);
    const auto half = std::make_pair(chapter, in_chapter <= 3 ? 0 : 1);
    auto [it, fresh] = first_map.emplace(half, row.Scene_Name);
    if (!fresh) {
      EXPECT_EQ(row.Scene_Name, it->second) << "stage " << row.Stage_Index;
    }
  }
  EXPECT_EQ(chapters_of.size(), 10u) << "ten ordinary maps";
  for (const auto& [map, chapters] : chapters_of) EXPECT_EQ(chapters.size(), 1u) << map << " serves several chapters";
  for (int chapter = 1; chapter <= 5; ++chapter)
    EXPECT_NE(first_map[std::make_pair(chapter, 0)], first_map[std::make_pair(chapter, 1)]) << "chapter " << chapter;
  EXPECT_EQ(first_map[std::make_pair(1, 0)], "Map_001") << "the first stage keeps its street";
}

INSTANTIATE_TEST_SUITE_P(Maps, StageMapTest,
                         ::testing::Values(Map_Case{"Map_001", false}, Map_Case{"Map_002", false},
                                           Map_Case{"Map_003", false}, Map_Case{"Map_004", false},
                                           Map_Case{"Map_005", true}, Map_Case{"Map_006", false},
                                           Map_Case{"Map_007", false}, Map_Case{"Map_008", false},
                                           Map_Case{"Map_009", false}, Map_Case{"Map_010", false},
                                           Map_Case{"Map_011", false}),
                         [](const ::testing::TestParamInfo<Map_Case>& info) { return std::string(info.param.scene); });

}  // namespace

namespace {

// The first stage in its real map with the real zombies: the first zombies
// stand at their points, waiting, and the stage link reaches the controller.
TEST_F(StageTest, TheFirstStagePlaysInItsMapWithRealZombies) {
  game::register_game_components();
  engine::Simulation sim(world_);
  hub().Game_Mode = core::GAME_MODE::SCENARIO;
  hub().Now_Stage_Index = 1;
  hub().Current_Stage_Difficulty = data::STAGE_DIFFICULTY::EASY;
  engine::SceneManager& scenes = sim.scenes();
  const data::cScenario_Data* row = data::DataTables::instance().Data_CSVTable().Find_Scenario_Data(1);
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(scenes.load(row->Scene_Name));
  test_support::Skip_Fly_In(world_, [&] { sim.step_frame(true); });
  auto* g = world_.find(combat::kGamePlayObjectName)->get_component<combat::GAMEPLAY_Script>();
  ASSERT_NE(g, nullptr);
  for (int i = 0; i < 200 && g->GamePlay_State_Return() != combat::GAMEPLAY_STATE::GAME_PLAY; ++i) sim.step_frame(true);
  ASSERT_EQ(g->GamePlay_State_Return(), combat::GAMEPLAY_STATE::GAME_PLAY);
  const data::cScenario_Wave_Data* wave = data::DataTables::instance().Data_CSVTable().Find_Scenario_Wave(1);
  ASSERT_NE(wave, nullptr);
  EXPECT_EQ(g->Zombie_Make_ID, wave->First_Zombie_Count);
  EXPECT_EQ(g->Wave_Kill_Max, wave->First_Zombie_Count + wave->Wave_1_Count_Max);
  for (auto& [id, entry] : g->Zombie_Script) {
    ASSERT_NE(entry.live(), nullptr) << "zombie " << id << " has its component";
    EXPECT_FALSE(entry.live()->Zombie_Dead_Check());
  }
  EXPECT_EQ(zombies::Stage_Link_Of(g), static_cast<zombies::ZOMBIE_STAGE_Link*>(g));

  // Shoot every first zombie down, twice over: each death counts once.
  const int missions = save::USER_SAVE_DATA_Script::i().Mission_Count_Return(1003);
  for (int shot = 0; shot < 2; ++shot) {
    for (auto& [id, entry] : g->Zombie_Script) {
      if (auto* z = entry.live()) {
        zombies::ZOMBIE_HIT_DATA hit;
        hit.Damage_Value = hit.Damage_View = 1000000;
        hit.Head_Shot_Check = true;
        z->Zombie_Damage_Operation(hit);
      }
    }
    sim.step_frame(true);
  }
  EXPECT_EQ(g->Wave_Kill_Now, wave->First_Zombie_Count);
  EXPECT_EQ(g->Head_Shot_Total_Count, wave->First_Zombie_Count);
  // Each hit that landed floats its number on the overlay canvas; hits on the dead make none.
  engine::GameObject* overlay = world_.find("Canvas_Overlay_Type");
  ASSERT_NE(overlay, nullptr);
  int numbers = 0;
  for (engine::GameObject* child : overlay->children()) {
    auto* num = child->get_component<combat::DAMAGE_NUM_Script>();
    if (!num) continue;
    ++numbers;
    auto* text = child->get_component_in_children<engine::ui::Text>(true);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "1000000");
  }
  EXPECT_EQ(numbers, wave->First_Zombie_Count);
  EXPECT_EQ(save::USER_SAVE_DATA_Script::i().Mission_Count_Return(1003), missions + wave->First_Zombie_Count);
}

}  // namespace
