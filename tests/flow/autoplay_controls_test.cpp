// The built-in player plays through the input a person fills, on the real HUD
// and rig templates; the fire button lets go whenever its finger or the game's
// attention is gone; a drag of any length stays inside the view's limits.
#include <gtest/gtest.h>

#include "combat/gameplay_types.h"
#include "combat/gameplay_ui_script.h"
#include "combat/player_autoplay.h"
#include "combat/player_components.h"
#include "engine/figure.h"
#include "engine/resources.h"
#include "engine/ui.h"
#include "game/game_components.h"
#include "tests/combat/player_fixture.h"

namespace player_test {
namespace {

// The stage's state as the player asks for it; nothing else.
class StateOnlyStage : public engine::Component, public combat::GAMEPLAY_Calls {
 public:
  combat::GAMEPLAY_STATE state = combat::GAMEPLAY_STATE::GAME_PLAY;
  combat::GAMEPLAY_STATE GamePlay_State_Return() const override { return state; }
  void GameOver_Init() override {}
  void Option_Button_Event() override { state = combat::GAMEPLAY_STATE::GAME_PAUSE; }
  void Zombie_Wander_State_Change() override {}
  void Option_UI_Panel_Delegate(int) override {}
  void GameOver_UI_Panel_Delegate(int) override {}
  void Scenario_Result_UI_Delegate(int) override {}
  void Broken_Arrow_Button_Event() override {}
  void Recover_Button_Event() override {}
  float HeadShot_Percent_Return() const override { return 0.0f; }
  bool Boss_Stage_Check_Return() const override { return false; }
  int Game_Mode_Return() const override { return 0; }
};

// A zombie standing still with a body and a head collider, counting its hits.
class StandingZombie : public engine::Component, public zombies::ZOMBIE_Calls {
 public:
  int hits = 0, head_shots = 0, hp = 1000000;
  data::ZOMBIE_TYPE type = data::ZOMBIE_TYPE::NORMAL;
  void Zombie_Init(const zombies::ZOMBIE_INIT_DATA&) override {}
  void Zombie_Damage_Operation(const zombies::ZOMBIE_HIT_DATA& h) override {
    ++hits;
    head_shots += h.Head_Shot_Check ? 1 : 0;
  }
  int Zombie_HP_NOW_Return() const override { return hp; }
  int Zombie_HP_MAX_Return() const override { return 1000000; }
  bool Zombie_Dead_Check() const override { return hp <= 0; }
  data::ZOMBIE_TYPE Zombie_Type_Return() const override { return type; }
  zombies::ZOMBIE_ACTION_STATE Zombie_Action_State_Return() const override {
    return zombies::ZOMBIE_ACTION_STATE::IDLE;
  }
  void Wander_State_Change() override {}
  void Operation_Set(bool) override {}
  void Navi_Move_Stop() override {}
  void HP_Bar_View_Set() override {}
  void Grenade_Area_Set(bool) override {}
  void Barrel_Area_Set(bool) override {}
  engine::GameObject* Atk_Target_OJ_Return() override { return nullptr; }
};

// The flying boss's shape (a tall body capsule, a head on top) crossing the
// view far away: to and fro along x at its patrol speed.
class FlyingBoss : public StandingZombie {
 public:
  float speed = 3.0f;       // [Units: m/s] the second boss's patrol speed
  float half_span = 10.0f;  // [Units: m]
  float direction = 1.0f;
  void update() override {
    glm::vec3& p = object().transform().position;
    p.x += direction * speed * world().time().delta_time();
    if (std::abs(p.x) > half_span) direction = p.x > 0.0f ? -1.0f : 1.0f;
  }
};

class Controls : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    if (HasFatalFailure()) return;
    game::register_game_components();
    record().User_Coin = 1000000;  // reloads are always affordable
    auto& r = engine::Resources::instance();
    hud_object_ = r.instantiate(world_, r.load_template("2_GamePlay_Prefab/GAMEPLAY_UI_Panel"));
    rig_ = r.instantiate(world_, r.load_template("2_GamePlay_Prefab/PLAYER"));
    ASSERT_NE(hud_object_, nullptr);
    ASSERT_NE(rig_, nullptr);
    stage_ = &world_.create(combat::kGamePlayObjectName).add_component<StateOnlyStage>();
    player_ = rig_->get_component<combat::PLAYER_Script>();
    ASSERT_NE(player_, nullptr);
    Frame();
    hud_object_->get_component<combat::GAMEPLAY_UI_Script>()->UI_Init(nullptr);
    Frame();
    shot_ = engine::ui::system().find_button(world_, "Shot_Button");
    ASSERT_NE(shot_, nullptr);
    shot_at_ = shot_->object().get_component<engine::ui::RectTransform>()->screen_rect().center();
  }
  void TearDown() override {
    engine::input().set_synthetic_enabled(true);
    combat::PLAYER_Script::Autoplay_All = false;
    world_.time().set_time_scale(1.0f);
    PlayerTest::TearDown();
  }

  // One frame in the app's order: the interface reads the frame's input, the
  // game steps, physics, the layout the player sees; then the next frame's
  // input opens (the synthetic player feeds there), ready for a test's own.
  void Frame(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      engine::ui::system().process_input(world_, engine::input());
      world_.step_frame();
      physics_.step();
      engine::ui::system().layout(world_, 1280, 720);
      engine::input().begin_frame();
    }
  }

  StandingZombie& Make_Zombie(glm::vec3 at) {
    engine::GameObject& root = world_.create("Zombie");
    root.transform().position = at;
    auto& z = root.add_component<StandingZombie>();
    engine::GameObject& body = world_.create("Body", &root);
    auto& c = body.add_component<engine::Collider>();
    c.shape = engine::Collider::Shape::box;
    c.size = {0.7f, 1.5f, 0.5f};
    c.center = {0, 0.75f, 0};
    engine::GameObject& head = world_.create("Head_Collider", &root);
    head.set_tag("Head_OJ");
    head.transform().position = {0, 1.7f, 0};
    auto& h = head.add_component<engine::Collider>();
    h.shape = engine::Collider::Shape::sphere;
    h.radius = 0.16f;
    return z;
  }

  FlyingBoss& Make_Flying_Boss(glm::vec3 at) {
    engine::GameObject& root = world_.create("Boss");
    root.transform().position = at;
    auto& z = root.add_component<FlyingBoss>();
    z.type = data::ZOMBIE_TYPE::BOSS_2;
    engine::GameObject& body = world_.create("Ragdoll_Root", &root);
    auto& c = body.add_component<engine::Collider>();
    c.shape = engine::Collider::Shape::capsule;
    c.radius = 0.494f;
    c.height = 2.945f;
    c.center = {0, 1.472f, 0};
    engine::GameObject& head = world_.create("Head_Collider", &root);
    head.set_tag("Head_OJ");
    head.transform().position = {0, 3.23f, 0};
    auto& h = head.add_component<engine::Collider>();
    h.shape = engine::Collider::Shape::sphere;
    h.radius = 0.304f;
    return z;
  }

  engine::GameObject* hud_object_ = nullptr;
  engine::GameObject* rig_ = nullptr;
  StateOnlyStage* stage_ = nullptr;
  engine::ui::Button* shot_ = nullptr;
  glm::vec2 shot_at_{0.0f};
};

// --- the built-in player ------------------------------------------------------------------

TEST_F(Controls, TheBuiltInPlayerCannotFireWithoutInjectedInput) {
  StandingZombie& z = Make_Zombie({3.5f, 0, 12});
  combat::WEAPON_Script* w = player_->Use_Weapon_Script();
  ASSERT_NE(w, nullptr);
  const int magazine = w->Magazine_NOW;
  const float yaw = player_->Aim_Yaw;
  engine::input().set_synthetic_enabled(false);
  player_->Autoplay = true;
  Frame(300);
  auto* autoplay = rig_->get_component<combat::PLAYER_Autoplay>();
  ASSERT_NE(autoplay, nullptr) << "the rig carries the built-in player once it is on";
  EXPECT_EQ(z.hits, 0);
  EXPECT_EQ(w->Magazine_NOW, magazine);
  EXPECT_FLOAT_EQ(player_->Aim_Yaw, yaw) << "nothing turned the view";
  EXPECT_TRUE(engine::input().touches().empty());
  EXPECT_FALSE(player_->Shot_Button_Check);
}

TEST_F(Controls, TheBuiltInPlayerDragsOntoTheHeadAndHoldsTheFireButton) {
  StandingZombie& z = Make_Zombie({3.5f, 0, 12});
  combat::WEAPON_Script* w = player_->Use_Weapon_Script();
  w->Critical_Percent = -1.0f;
  player_->Autoplay = true;
  bool dragged = false, held = false;
  int first_turn = -1;
  const float yaw = player_->Aim_Yaw;
  for (int f = 0; f < 900 && z.head_shots < 3; ++f) {
    Frame();
    dragged = dragged || player_->Touch_fingerId == combat::PLAYER_Autoplay::kAim_Finger;
    held = held || (shot_->pressed() && player_->Shot_Button_Check);
    if (first_turn < 0 && std::abs(player_->Aim_Yaw - yaw) > 0.01f) first_turn = f;
  }
  EXPECT_TRUE(dragged) << "the view turned by a finger on the left half";
  EXPECT_TRUE(held) << "fire came from a finger on the HUD's fire button";
  // A person needs a moment to notice the zombie before the thumb moves.
  EXPECT_GE(first_turn, static_cast<int>(combat::PLAYER_Autoplay::kReaction_Min * 60.0f) - 1);
  EXPECT_GT(z.hits, 0);
  EXPECT_GE(z.head_shots, 3) << "it aims at the head";
  EXPECT_GT(player_->Aim_Yaw, 10.0f);
  EXPECT_LT(player_->Aim_Yaw, 25.0f);
}

TEST_F(Controls, TheBuiltInPlayerLetsGoWhenTheStagePauses) {
  Make_Zombie({0.0f, 0, 12});
  player_->Autoplay = true;
  for (int f = 0; f < 600 && !shot_->pressed(); ++f) Frame();
  ASSERT_TRUE(shot_->pressed());
  stage_->state = combat::GAMEPLAY_STATE::GAME_PAUSE;
  world_.time().set_time_scale(0.0f);
  Frame(3);
  EXPECT_FALSE(shot_->pressed());
  EXPECT_FALSE(player_->Shot_Button_Check);
  EXPECT_TRUE(engine::input().touches().empty()) << "every finger is off the glass";
}

TEST_F(Controls, TheBuiltInPlayerTopsUpItsMagazineWhenNothingIsClose) {
  Make_Zombie({0.0f, 0, -30});  // behind: out of the view's reach, and far
  combat::WEAPON_Script* w = player_->Use_Weapon_Script();
  w->Magazine_NOW = w->Magazine_MAX / 5;
  player_->Autoplay = true;
  bool reloading = false;
  for (int f = 0; f < 240 && !reloading; ++f) {
    Frame();
    reloading = player_->Shooting_State == combat::SHOOTING_STATE::RELOAD;
  }
  EXPECT_TRUE(reloading) << "it tapped the reload button";
  // A full magazine is left alone.
  for (int f = 0; f < 600 && player_->Shooting_State != combat::SHOOTING_STATE::IDLE; ++f) Frame();
  EXPECT_EQ(w->Magazine_NOW, w->Magazine_MAX);
  Frame(120);
  EXPECT_EQ(player_->Shooting_State, combat::SHOOTING_STATE::IDLE);
}

TEST_F(Controls, TheBuiltInPlayerTakesTheSecondWeaponAgainstABoss) {
  StandingZombie& boss = Make_Zombie({0.0f, 0, 15});
  boss.type = data::ZOMBIE_TYPE::BOSS_1;
  ASSERT_EQ(player_->Use_Weapon_Slot_Kind, combat::WEAPON_SLOT_KIND::SLOT_1);
  player_->Autoplay = true;
  for (int f = 0; f < 600 && player_->Use_Weapon_Slot_Kind != combat::WEAPON_SLOT_KIND::SLOT_2; ++f) Frame();
  EXPECT_EQ(player_->Use_Weapon_Slot_Kind, combat::WEAPON_SLOT_KIND::SLOT_2);
  EXPECT_EQ(player_->Use_Weapon_Index, record().User_Weapon_Slot[1]);
}

// Forty metres out the head is a speck and the shotgun's pellets scatter
// wide: a player fights the flying boss with the rifle, aimed at the body and
// a little ahead of its flight.
TEST_F(Controls, TheBuiltInPlayerLandsItsHitsOnAFarFlyingBoss) {
  FlyingBoss& boss = Make_Flying_Boss({0.0f, 0, 40});
  record().User_Weapon_Slot = {1000, 3000};  // the rifle and the pump shotgun a new player has
  player_->Autoplay = true;
  Frame(20 * 60);
  EXPECT_EQ(player_->Use_Weapon_Slot_Kind, combat::WEAPON_SLOT_KIND::SLOT_1) << "the rifle, not the shotgun";
  // Twenty seconds of the rifle with its reloads land about 44 hits; aimed at
  // the head with the shotgun the same twenty seconds landed 12.
  EXPECT_GE(boss.hits, 30);
}

// --- the fire button lets go -------------------------------------------------------------------

enum class LetGo { pause, focus_lost, touch_cancelled, lifted_off_the_button };

class FireButton : public Controls, public ::testing::WithParamInterface<LetGo> {};

TEST_P(FireButton, NothingKeepsFiringAfterTheFingerOrTheGameIsGone) {
  combat::WEAPON_Script* w = player_->Use_Weapon_Script();
  ASSERT_NE(w, nullptr);
  engine::input().inject_touch(2, engine::TouchPhase::began, shot_at_.x, shot_at_.y);
  Frame(30);
  ASSERT_TRUE(player_->Shot_Button_Check);
  switch (GetParam()) {
    case LetGo::pause:
      // The pause freezes time; the finger may well stay on the glass.
      stage_->state = combat::GAMEPLAY_STATE::GAME_PAUSE;
      world_.time().set_time_scale(0.0f);
      Frame(5);
      EXPECT_FALSE(player_->Shot_Button_Check);
      stage_->state = combat::GAMEPLAY_STATE::GAME_PLAY;
      world_.time().set_time_scale(1.0f);
      player_->Touch_Init();  // the resume step
      break;
    case LetGo::focus_lost:
      engine::input().inject_focus(false);
      Frame();
      engine::input().inject_focus(true);
      break;
    case LetGo::touch_cancelled:
      engine::input().inject_touch(2, engine::TouchPhase::cancelled, shot_at_.x, shot_at_.y);
      break;
    case LetGo::lifted_off_the_button:
      engine::input().inject_touch(2, engine::TouchPhase::moved, 900.0f, 80.0f);
      Frame();
      engine::input().inject_touch(2, engine::TouchPhase::ended, 900.0f, 80.0f);
      break;
  }
  Frame(3);
  EXPECT_FALSE(player_->Shot_Button_Check);
  // The reload an empty magazine starts by itself aside, not one more round goes.
  const int magazine = w->Magazine_NOW;
  Frame(120);
  EXPECT_EQ(w->Magazine_NOW, magazine);
  EXPECT_NE(player_->Shooting_State, combat::SHOOTING_STATE::SHOOTING);
}

INSTANTIATE_TEST_SUITE_P(Ways, FireButton,
                         ::testing::Values(LetGo::pause, LetGo::focus_lost, LetGo::touch_cancelled,
                                           LetGo::lifted_off_the_button));

// --- a drag never flips the view ----------------------------------------------------------------

TEST(AimDragLimits, OneLongStrokeStopsAtTheLimitItHeadsFor) {
  struct Stroke {
    glm::vec2 to;           // the finger's end from an anchor at (400, 400), straight ahead
    float pitch, yaw;       // [degrees] where the view must stop
  } strokes[] = {
      {{400, -20000}, 285.0f, 0.0f},  // far up: the upper pitch limit (-75)
      {{400, 20000}, 75.0f, 0.0f},    // far down: the lower one
      {{20000, 400}, 0.0f, 55.0f},    // far right: the right yaw limit
      {{-20000, 400}, 0.0f, 305.0f},  // far left: the left one (-55)
      {{400, -1300}, 285.0f, 0.0f},   // a little over one turn up: the wrap would have looked down
  };
  for (const Stroke& s : strokes) {
    combat::Aim_Drag_Anchor anchor{{400, 400}, 0.0f, 0.0f};
    glm::vec2 previous{0, 0};
    glm::vec2 a = combat::Aim_From_Drag(anchor, s.to, 1.0f, 720.0f, {-30, -10}, previous);
    EXPECT_FLOAT_EQ(a.x, s.pitch) << s.to.x << "," << s.to.y;
    EXPECT_FLOAT_EQ(a.y, s.yaw) << s.to.x << "," << s.to.y;
  }
}

TEST_F(Controls, AFlickFarUpwardOnTheGlassHoldsTheUpperLimit) {
  record().Player_Rotation_Speed = 2.0f;
  player_->Char_Rotation_Speed_Init();
  engine::input().inject_touch(3, engine::TouchPhase::began, 300, 600);
  Frame();
  for (float y = 598; y > -9000; y -= 400) {
    engine::input().inject_touch(3, engine::TouchPhase::moved, 300, y);
    Frame();
    ASSERT_TRUE(player_->Aim_Pitch >= 285.0f - 1e-3f || player_->Aim_Pitch <= 1e-3f) << player_->Aim_Pitch;
  }
  EXPECT_FLOAT_EQ(player_->Aim_Pitch, 285.0f);
}

}  // namespace
}  // namespace player_test
