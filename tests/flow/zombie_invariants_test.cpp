// Real stages with their maps, point sets, navigation and physics, stepped
// frame by frame in this process while shots are fired into the zombies
// straight through their damage path. Every frame the books must hold: the
// wave's kills never pass its target, each zombie made dies at most once and
// every death counts exactly one kill, and no zombie position, bar or
// interface fill is ever not a number.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "combat/gameplay_script.h"
#include "combat/player_components.h"
#include "combat/result_ui_script.h"
#include "core/link_script.h"
#include "core/localize.h"
#include "core/popups.h"
#include "data/data_tables.h"
#include "engine/animation.h"
#include "engine/navigation.h"
#include "engine/physics.h"
#include "engine/render_components.h"
#include "engine/scenes.h"
#include "engine/simulation.h"
#include "engine/ui.h"
#include "game/game_components.h"
#include "tests/support/game_test.h"
#include "zombies/zombie_script.h"

namespace zombie_invariants_test {

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class StageBooks : public test_support::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    if (HasFatalFailure()) return;
    game::register_game_components();
    record().Tutorial_Index = 10;  // past the tutorial
  }

  struct Books {
    int frames = 0, deaths = 0, kills = 0, made = 0, waves_seen = 0;
    combat::GAMEPLAY_STATE state = combat::GAMEPLAY_STATE::IDLE;
  };

  // Plays `seconds` of stage `stage` (EASY); every `shot_every` seconds one
  // shot of `damage` lands on the oldest living zombie but a boss, and a killing shot is
  // fired twice in the same frame, as two pellets of a shotgun are.
  void Play(int stage, float seconds, float shot_every, int damage, Books& b) {
    core::Link_Script& hub = core::Link_Script::i();
    hub.Game_Mode = core::GAME_MODE::SCENARIO;
    hub.Current_Stage_Difficulty = data::STAGE_DIFFICULTY::EASY;
    hub.Now_Stage_Index = stage;
    record().User_HP = 8;  // full hearts, whatever the last stage cost
    engine::Simulation sim(world_);
    engine::SceneManager& scenes = sim.scenes();
    const data::cScenario_Data* row = data::DataTables::instance().Data_CSVTable().Find_Scenario_Data(stage);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(scenes.load(row->Scene_Name)) << "stage " << stage;
    std::set<int> dead;
    int last_kill_now = 0, last_kill_max = 0;
    float shot_clock = 0.0f;
    std::vector<engine::ui::Image*> images;
    std::vector<zombies::ZOMBIE_Script*> zombies_alive;
    const int frames = static_cast<int>(seconds * 60.0f);
    for (int f = 0; f < frames; ++f) {
      sim.step_frame(true);
      clock_.advance(engine::Time::kFixedStep);
      ++b.frames;

      engine::GameObject* go = world_.find(combat::kGamePlayObjectName);
      auto* g = go ? go->get_component<combat::GAMEPLAY_Script>() : nullptr;
      if (!g) continue;
      b.state = g->GamePlay_State_Return();
      // Kills: the wave counter's rises. It restarts when a wave is complete,
      // which may be in the frame of the wave's last kill.
      if (g->Wave_Kill_Now < last_kill_now || g->Wave_Kill_Max != last_kill_max) {
        if (g->Wave_Kill_Now < last_kill_now) {
          ++b.waves_seen;
          b.kills += last_kill_max - last_kill_now + g->Wave_Kill_Now;
        } else {
          b.kills += g->Wave_Kill_Now - last_kill_now;  // the target grew (a screamer, a rusher)
        }
      } else {
        b.kills += g->Wave_Kill_Now - last_kill_now;
      }
      last_kill_now = g->Wave_Kill_Now;
      last_kill_max = g->Wave_Kill_Max;
      b.made = g->Zombie_Make_ID;
      ASSERT_LE(g->Wave_Kill_Now, g->Wave_Kill_Max) << "frame " << f;
      ASSERT_LE(static_cast<int>(dead.size()), b.made) << "frame " << f;

      zombies_alive.clear();
      world_.find_components<zombies::ZOMBIE_Script>(zombies_alive);
      for (zombies::ZOMBIE_Script* z : zombies_alive) {
        ASSERT_TRUE(Finite(z->object().world_position())) << z->object().name() << " frame " << f;
        if (z->Zombie_HP_Gauge_Img) {
          ASSERT_TRUE(Finite(z->Zombie_HP_Gauge_Img->transform().scale)) << "frame " << f;
        }
        if (z->Zombie_HP_NOW <= 0 && z->Zombie_HP_MAX > 0) dead.insert(z->Zombie_Make_ID);
      }
      images.clear();
      world_.find_components<engine::ui::Image>(images);
      for (const engine::ui::Image* img : images) {
        ASSERT_TRUE(std::isfinite(img->fill_amount)) << img->object().name() << " frame " << f;
      }
      b.deaths = static_cast<int>(dead.size());
      // Every death so far has counted once (boss stages count none).
      if (!g->Boss_Stage_Check_Return()) {
        ASSERT_EQ(b.kills, b.deaths) << "frame " << f;
      }

      if (b.state != combat::GAMEPLAY_STATE::GAME_PLAY) continue;
      shot_clock += world_.time().delta_time();
      if (shot_clock < shot_every) continue;
      shot_clock = 0.0f;
      for (zombies::ZOMBIE_Script* z : zombies_alive) {
        // A boss counts hits, not damage: the shots go to the others.
        if (z->Zombie_HP_NOW <= 0 || z->Boss_Type_Check) continue;
        zombies::ZOMBIE_HIT_DATA hit;
        hit.Damage_Value = hit.Damage_View = damage;
        hit.Weapon_Type = data::WEAPON_TYPE::RIFLE;
        hit.Shot_Start_Pos = z->object().world_position() + glm::vec3(0, 1.5f, -5);
        hit.Shot_Hit_Pos = z->object().world_position() + glm::vec3(0, 1.2f, 0);
        const bool kills = z->Zombie_HP_NOW <= damage;
        z->Zombie_Damage_Operation(hit);
        if (kills) z->Zombie_Damage_Operation(hit);  // the second pellet of the same blast
        // The player's first hit disturbs the stage.
        g->Zombie_Wander_State_Change();
        break;
      }
    }
  }
};

TEST_F(StageBooks, ShotDownStagesKeepTheirBooksEveryFrame) {
  struct Case {
    int stage;
    float seconds, shot_every;
    int damage;
  };
  // A stage shot clear, one where zombies outlive slow shooting, and a boss.
  for (const Case& c : {Case{1, 90.0f, 0.25f, 100000}, Case{4, 40.0f, 1.5f, 60}, Case{7, 40.0f, 0.3f, 100000}}) {
    SCOPED_TRACE("stage " + std::to_string(c.stage));
    Books b;
    Play(c.stage, c.seconds, c.shot_every, c.damage, b);
    if (HasFatalFailure()) return;
    EXPECT_GT(b.made, 0);
    EXPECT_GT(b.deaths, 0) << "state " << static_cast<int>(b.state) << ", made " << b.made << ", frames " << b.frames;
    world_.destroy_scene_objects();
    world_.step_frame();
  }
}

}  // namespace zombie_invariants_test
