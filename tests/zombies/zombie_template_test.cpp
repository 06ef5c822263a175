// Every zombie the tables name has a template that holds what the zombie
// code looks for; and a zombie on a stage with a navigation mesh walks by
// its agent.
#include "tests/zombies/zombie_fixture.h"

#include "data/data_tables.h"
#include "engine/animation.h"
#include "engine/figure.h"
#include "engine/navigation.h"
#include "engine/physics.h"
#include "engine/render_components.h"

namespace zombie_test {
namespace {

using S = ZOMBIE_ACTION_STATE;

// The animation states a zombie of that kind plays in Scenario.
std::vector<std::string> Required_States(const ZOMBIE_Script& z) {
  using T = data::ZOMBIE_TYPE;
  std::vector<std::string> names = {"IDLE", "WALK_" + std::to_string(z.Ani_Walk_Index), "BEHIT",
                                    "DEATH_" + std::to_string(z.Ani_Die_Index)};
  switch (z.Zombie_Type) {
    case T::BOSS_1:
      names.insert(names.end(), {"BOSS_HOWL", "ATTACK_LEFT", "ATTACK_RIGHT", "BOSS_BEHIT"});
      break;
    case T::BOSS_2:
      names.insert(names.end(), {"FLY", "ATTACK"});
      break;
    case T::RUSH:
      names.insert(names.end(), {"RUSH_IDLE", "RUSH_HOWL", "RUSH", "BACK_STEP"});
      break;
    default:
      names.insert(names.end(), {"ATTACK_" + std::to_string(z.Ani_Atk_Index), "WANDER", "JUMP_END",
                                 "JUMP_START_" + std::to_string(z.Ani_Jump_Start_Index), "CLIMB_1",
                                 "HEAD_DEATH_" + std::to_string(z.Ani_Head_Death_Index)});
      break;
  }
  return names;
}

// The top of the body collider above the zombie's feet: a standing capsule,
// or the box of a four-legged body.
float Body_Top(const engine::Collider& body) {
  const float half = body.shape == engine::Collider::Shape::box ? body.size.y * 0.5f
                     : body.shape == engine::Collider::Shape::sphere ? body.radius
                                                                      : body.height * 0.5f;
  return body.object().world_position().y + body.center.y + half;
}

TEST_F(ZombieTest, EveryTableZombieHasATemplateWithBodyHeadAndItsAnimations) {
  const auto& tables = data::DataTables::instance().Data_CSVTable();
  ASSERT_FALSE(tables.Zombie_Attribute.empty());
  const int zombie_layer = core::layers::NameToLayer("ZOMBIE_Layer");
  for (const auto& row : tables.Zombie_Attribute) {
    SCOPED_TRACE("Zombie_" + std::to_string(row.Index));
    ZOMBIE_Script& z = Make(row.Index, {0, 0, 30});
    EXPECT_EQ(z.Zombie_Type, row.Zombie_Type);
    EXPECT_EQ(z.object().layer(), zombie_layer);
    std::vector<engine::Collider*> colliders;
    z.object().get_components_in_children(colliders, true);
    int heads = 0, bodies = 0;
    for (engine::Collider* c : colliders) {
      EXPECT_EQ(c->object().layer(), zombie_layer);
      if (c->object().tag() == zombies::kHeadTag) {
        ++heads;
        // The head collider rides on the figure's head bone.
        ASSERT_NE(c->object().parent(), nullptr);
        EXPECT_EQ(c->object().parent()->name(), "Head");
        EXPECT_GT(c->object().world_position().y, 0.8f * Body_Top(*z.Ragdoll_Root_OJ->get_component<engine::Collider>()));
      }
      if (c->object().get_component<engine::RigidBody>()) ++bodies;
    }
    EXPECT_EQ(heads, 1);
    EXPECT_EQ(bodies, 1);
    ASSERT_NE(z.Animator_Component, nullptr);
    EXPECT_EQ(z.Animator_Component->validate(Required_States(z)), std::vector<std::string>{});
    if (row.Zombie_Type == data::ZOMBIE_TYPE::BOSS_1) {
      EXPECT_EQ(z.Boss_1_Left_Arm_OJ.size(), 1u);
      EXPECT_EQ(z.Boss_1_Right_Arm_OJ.size(), 1u);
      EXPECT_EQ(z.Boss_1_Right_Effect_OJ.size(), 1u);
    }
    if (row.Atk_Throw_Index != 0) {
      ASSERT_NE(z.Throw_Start_OJ, nullptr);
      engine::GameObject* shot = z.Throw_OJ_Make(row.Atk_Throw_Index);
      ASSERT_NE(shot, nullptr) << "projectile " << row.Atk_Throw_Index;
      EXPECT_NE(shot->get_component<engine::Collider>(), nullptr) << "the player can shoot it down";
      shot->destroy();
    }
    z.object().destroy();
    world_.step_frame();
  }
}

// A player tells the kinds apart at a glance: every ordinary Scenario kind is
// drawn as a figure kind of its own, never another kind's recoloured.
TEST_F(ZombieTest, EveryOrdinaryKindHasAFigureOfItsOwn) {
  std::map<std::string, std::string> owner;  // figure kind -> zombie name
  for (const auto& row : data::DataTables::instance().Data_CSVTable().Zombie_Attribute) {
    if (row.Zombie_Type == data::ZOMBIE_TYPE::BOSS_1 || row.Zombie_Type == data::ZOMBIE_TYPE::BOSS_2) continue;
    ZOMBIE_Script& z = Make(row.Index, {0, 0, 30});
    auto* figure = z.object().get_component_in_children<engine::Figure>(true);
    ASSERT_NE(figure, nullptr) << row.Name;
    const auto [it, fresh] = owner.emplace(figure->params.kind, row.Name);
    EXPECT_TRUE(fresh) << row.Name << " is drawn as " << it->first << ", the figure of " << it->second;
    z.object().destroy();
    world_.step_frame();
  }
  EXPECT_EQ(owner.size(), 11u);
}

TEST_F(ZombieTest, OnAMeshTheAgentWalksTheZombieAroundAWall) {
  engine::Navigation navigation(world_);
  engine::GameObject& ground = world_.create("Ground");
  ground.add_component<engine::NavSurface>();
  ground.transform().scale = {40, 1, 40};
  ground.add_component<engine::MeshRenderer>().kind = engine::MeshKind::plane;
  engine::GameObject& wall = world_.create("Wall", &ground);
  wall.transform().position = {0, 0.5f, 5.0f / 40.0f};  // local to the 40 m ground: 5 m out
  wall.transform().scale = {6.0f / 40.0f, 1.0f, 0.5f / 40.0f};
  wall.add_component<engine::MeshRenderer>().kind = engine::MeshKind::box;
  ASSERT_TRUE(navigation.build());

  ZOMBIE_Script& z = Make(3, {0, 0, 10});  // a runner, 3.2 m/s
  auto step = [&] {
    world_.step_frame();
    navigation.step();
  };
  int steps = 0;
  float min_abs_x_near_wall = 100.0f;
  while (z.Zombie_Action_State != S::ATK && steps < 60 * 20) {
    step();
    ++steps;
    const glm::vec3 p = z.object().world_position();
    if (std::abs(p.z - 5.0f) < 0.3f) min_abs_x_near_wall = std::min(min_abs_x_near_wall, std::abs(p.x));
  }
  ASSERT_EQ(z.Zombie_Action_State, S::ATK);
  ASSERT_NE(z.Navi_Agent_Component, nullptr);
  EXPECT_GT(min_abs_x_near_wall, 2.9f) << "went round the 6 m wall, not through it";
  EXPECT_LE(glm::distance(z.object().world_position(), glm::vec3(0.0f)), z.Zombie_Atk_Distance + 0.1f);
  EXPECT_FALSE(z.Navi_Agent_Component->enabled()) << "stopped to attack";
}

}  // namespace
}  // namespace zombie_test
