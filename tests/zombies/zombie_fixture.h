// A small stage for zombie tests: the hub and save record in memory, a
// player object that records the hits it takes, a stage link that records
// what zombies report, and helpers that make a zombie from its template.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/game_components.h"
#include "tests/support/game_test.h"
#include "tests/support/stand_in_player.h"
#include "combat/gameplay_types.h"
#include "combat/player_types.h"
#include "core/link_script.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "save/user_save_data_script.h"
#include "zombies/zombie_points.h"
#include "zombies/zombie_script.h"

namespace zombie_test {

using zombies::ZOMBIE_ACTION_STATE;
using zombies::ZOMBIE_MAKE_TYPE;
using zombies::ZOMBIE_Script;

// Supplies the surroundings a zombie needs and records what it does to them. SetUp resets the
// shared hub and save record and puts a FakePlayer into the world; Make then builds a zombie,
// points it at that player and links it to the FakeStage. SetUp has to come first, because Make
// hands over player_. Tests call the zombie directly or step the world at 60 frames per second,
// then read the recorders.
class FakePlayer : public test_support::Stand_In_Player {
 public:
  struct Hit {
    int damage;
    data::ZOMBIE_TYPE type;
  };
  std::vector<Hit> hits;
  // Falls by the damage of each hit with no lower bound. Tests may also set it directly, for
  // example to 0 for a dead player.
  int hp = 8;
  void Player_Damage_Operation(int damage, data::ZOMBIE_TYPE zombie_type) override {
    hits.push_back({damage, zombie_type});
    hp -= damage;
  }
  int Player_HP_Now_Return() const override { return hp; }
};

// Stands in for the stage. Reports are appended in order and without merging duplicates, so a kill
// reported twice shows up as two entries. Queries give fixed answers, apart from the running
// check, which follows state.
class FakeStage : public zombies::ZOMBIE_STAGE_Link {
 public:
  struct Kill {
    bool head_shot;
    data::WEAPON_TYPE weapon;
    // Not owned, and valid only while the zombie exists.
    ZOMBIE_Script* zombie;
  };
  struct Label {
    zombies::DAMAGE_NUM_KIND kind;
    int value;
  };
  std::vector<Kill> kills;
  std::vector<int> screams, removed;
  std::vector<Label> labels;
  std::vector<int> coins;
  int counter_minus = 0, boss_warnings = 0;
  int state = 5;  // GAME_PLAY
  // This and the other position queries answer 0, so placement does not vary between runs.
  int First_Zombie_Pos_Retrun() override { return 0; }
  int Normal_Zombie_Pos_Retrun() override { return 0; }
  int Jump_Zombie_Pos_Retrun() override { return 0; }
  int Climb_Zombie_Pos_Retrun() override { return 0; }
  int Scramer_Zombie_Pos_Retrun() override { return 0; }
  int Path_Zombie_Pos_Retrun() override { return 0; }
  int Rush_Zombie_Pos_Retrun() override { return 0; }
  void Scramer_Zombie_Call_Make(int order) override { screams.push_back(order); }
  void Zombie_Kill_Count_Init(bool head_shot, data::WEAPON_TYPE weapon, ZOMBIE_Script& zombie,
                              combat::PLAYER_Calls*) override {
    kills.push_back({head_shot, weapon, &zombie});
  }
  void Zombie_Dictionary_Remove(int id) override { removed.push_back(id); }
  bool GamePlay_Running() const override { return state == static_cast<int>(combat::GAMEPLAY_STATE::GAME_PLAY); }
  void Zombie_Count_Minus() override { ++counter_minus; }
  void Boss_Atk_UI_View() override { ++boss_warnings; }
  // The stage's HUD, when a test has one: the scream's overlay goes there.
  combat::GAMEPLAY_UI_Calls* hud = nullptr;
  int scream_overlays = 0;
  void Scream_Overlay_View() override {
    // Counted with or without a HUD, so tests that leave hud null can still check the overlay.
    ++scream_overlays;
    if (hud) hud->Scream_Overlay_View();
  }
  void Damage_Number_Show(zombies::DAMAGE_NUM_KIND kind, int value, int, const glm::vec3&) override {
    labels.push_back({kind, value});
  }
  void Bonus_Coin_Show(int coin, bool, const glm::vec3&) override { coins.push_back(coin); }
};

class ZombieTest : public test_support::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be checked
    // here before the world is used.
    if (HasFatalFailure()) return;
    game::register_game_components();
    // A fixed seed makes random choices the same in every run.
    engine::random().reseed(7);
    core::Link_Script& hub = core::Link_Script::i();
    // The hub and the save record are reached through shared instances and tests change them, so
    // the values they rely on are set again each time.
    hub.Game_Mode = core::GAME_MODE::SCENARIO;
    hub.Current_Stage_Difficulty = data::STAGE_DIFFICULTY::EASY;
    hub.Now_Stage_Index = 1;
    // At 9 the screamer ignores hits, so 10 is the neutral value.
    save::USER_SAVE_DATA_Script::i().Save_Game_Data.Tutorial_Index = 10;
    engine::GameObject& p = world_.create(combat::kPlayerObjectName);
    player_ = &p.add_component<FakePlayer>();
  }
  void TearDown() override {
    GameTest::TearDown();
  }

  engine::GameObject& Marker(const std::string& name, glm::vec3 pos) {
    engine::GameObject& m = world_.create(name);
    m.transform().position = pos;
    return m;
  }

  // A zombie of attribute row `index` made from its template at `pos` facing
  // the player, as a NORMAL spawn unless the init record says otherwise.
  ZOMBIE_Script& Make(int index, glm::vec3 pos, zombies::ZOMBIE_INIT_DATA init = {}) {
    auto& res = engine::Resources::instance();
    engine::GameObject* o =
        res.instantiate(world_, res.load_template("4_Zombie_Prefab/Zombie_" + std::to_string(index)));
    // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void.
    EXPECT_NE(o, nullptr);
    auto* z = o->get_component<ZOMBIE_Script>();
    EXPECT_NE(z, nullptr);
    // An ordinary spawn needs a point set. Without one from the caller, a new set with a single
    // marker at pos is made for each zombie. Boss types skip this and bring their own points.
    if (!init.Normal_Point_Script && init.Make_Type == ZOMBIE_MAKE_TYPE::NORMAL) {
      auto& set = world_.create("ZOMBIE_NORMAL_POINT").add_component<zombies::ZOMBIE_NORMAL_POINT_Script>();
      set.Normal_Point_OJ.emplace_back(&Marker("N_0", pos));
      init.Normal_Point_Script = &set;
    }
    // These three fields overwrite whatever the caller put in init.
    init.Zombie_Index = index;
    init.Zombie_Make_ID = next_id_++;
    init.Target_Player_Script = player_;
    // Linked before Zombie_Init, so the stage is already in place while the zombie initialises.
    z->Stage_Link_Set(&stage_);
    z->Zombie_Init(init);
    return *z;
  }

  // Steps until `done` holds or `seconds` of game time pass; the time taken.
  template <typename F>
  float Step_Until(F done, float seconds) {
    int steps = 0;
    const int max_steps = static_cast<int>(seconds * 60.0f);
    // The condition is tested before the first step, so one that already holds costs no frame and
    // returns 0.
    while (!done() && steps < max_steps) {
      world_.step_frame();
      ++steps;
    }
    // On a timeout this is simply the limit, which looks like a late success; callers have to
    // check their condition again.
    return static_cast<float>(steps) / 60.0f;
  }
  void Step_Seconds(float seconds) {
    // Adding 0.5 rounds to the nearest frame, so 2.05 s gives 123 frames even if the product comes
    // out slightly below 123.
    for (int i = 0, n = static_cast<int>(seconds * 60.0f + 0.5f); i < n; ++i) world_.step_frame();
  }

  // Builds a plain hit with matching head flag and tag. Damage is passed on as given, so a doubled
  // head shot has to be doubled by the caller.
  static zombies::ZOMBIE_HIT_DATA Hit(int damage, bool head = false,
                                      data::WEAPON_TYPE weapon = data::WEAPON_TYPE::RIFLE) {
    zombies::ZOMBIE_HIT_DATA h;
    h.Damage_Value = damage;
    h.Damage_View = damage;
    h.Head_Shot_Check = head;
    h.Tag_Name = head ? zombies::kHeadTag : "Untagged";
    h.Weapon_Type = weapon;
    // Fixed points that do not follow the target; tests where direction matters set their own.
    h.Shot_Start_Pos = {0, 1.5f, 0};
    h.Shot_Hit_Pos = {0, 1.5f, 5};
    return h;
  }

  FakePlayer* player_ = nullptr;
  // A member of the fixture, which the test framework creates anew for each test, so the recorders
  // start empty.
  FakeStage stage_;
  int next_id_ = 1;
};

}  // namespace zombie_test
