// What shots and explosions leave behind: every effect the game makes by path
// exists, shows something, and removes itself; blood takes the chosen colour.
#include "tests/zombies/zombie_fixture.h"

#include "combat/gameplay_ui_script.h"
#include "combat/player_components.h"
#include "combat/weapon_effects.h"
#include "engine/ui.h"
#include "engine/render_components.h"

namespace zombie_test {
namespace {

int Meshes_Showing(const engine::GameObject& root) {
  std::vector<engine::MeshRenderer*> meshes;
  root.get_components_in_children(meshes, false);
  int n = 0;
  for (auto* m : meshes) n += m->object().active_in_hierarchy() && m->color.a > 0.01f ? 1 : 0;
  return n;
}

TEST_F(ZombieTest, EveryHitEffectShowsThenRemovesItself) {
  struct Case {
    const char* path;
    float gone_within;  // [Units: s]
  };
  const Case cases[] = {
      {"6_Effect_Prefab/HIT_BLOOD_ZOMBIE_EFFECT", 1.0f}, {"6_Effect_Prefab/BulletHole", 7.0f},
      {"6_Effect_Prefab/MachineGunBulletHole", 4.0f},    {"6_Effect_Prefab/ZOMBIE_THROW_HIT_EFFECT", 1.0f},
      {"6_Effect_Prefab/GasExplosion", 2.0f},            {"6_Effect_Prefab/Explosion_Zombie", 2.0f},
      {"6_Effect_Prefab/Explosion_Turret", 2.0f},        {"6_Effect_Prefab/SMOKE_EFFECT", 5.0f},
  };
  auto& res = engine::Resources::instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    engine::TemplateHandle t = res.load_template(c.path);
    ASSERT_TRUE(t);
    engine::GameObject* o = res.instantiate(world_, t);
    ASSERT_NE(o, nullptr);
    // Made on a wall facing the player, as a shot's hit point and normal place it.
    o->transform().position = {0, 1, 5};
    o->transform().rotation = glm::quat(glm::vec3(0, 1, 0), glm::vec3(0, 0, -1));
    engine::Ref<engine::GameObject> ref(o);
    world_.step_frame();
    ASSERT_TRUE(ref);
    EXPECT_GT(Meshes_Showing(*ref), 0);
    for (const engine::GameObject* p : ref->children()) {
      const glm::vec3 at = p->world_position();
      EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
    }
    Step_Seconds(c.gone_within);
    EXPECT_FALSE(ref) << "still there after " << c.gone_within << " s";
  }
}

TEST_F(ZombieTest, BloodTakesTheChosenColour) {
  struct Case {
    save::BLOOD_TYPE blood;
    bool red;
  };
  auto& res = engine::Resources::instance();
  for (const Case& c : {Case{save::BLOOD_TYPE::RED, true}, Case{save::BLOOD_TYPE::GREEN, false}}) {
    save::USER_SAVE_DATA_Script::i().Save_Game_Data.Blood_Type = c.blood;
    engine::GameObject* o = res.instantiate(world_, res.load_template("6_Effect_Prefab/HIT_BLOOD_ZOMBIE_EFFECT"));
    ASSERT_NE(o, nullptr);
    world_.step_frame();
    engine::GameObject* red = o->find_child("RedBlood");
    engine::GameObject* green = o->find_child("GreenBlood");
    ASSERT_TRUE(red && green);
    EXPECT_EQ(red->active_self(), c.red);
    EXPECT_EQ(green->active_self(), !c.red);
    auto* burst = (c.red ? red : green)->get_component<combat::Effect_Burst>();
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->Particles_Showing(), burst->Count);
    // A call before the first frame wins over the save.
    engine::GameObject* o2 = res.instantiate(world_, res.load_template("6_Effect_Prefab/HIT_BLOOD_ZOMBIE_EFFECT"));
    auto* option = o2->get_component<combat::BLOOD_OPTION_Script>();
    ASSERT_NE(option, nullptr);
    if (c.red) option->Effect_Initialize_Green(); else option->Effect_Initialize_Red();
    world_.step_frame();
    EXPECT_EQ(o2->find_child("RedBlood")->active_self(), !c.red);
    o->destroy();
    o2->destroy();
    world_.step_frame();
  }
}

// The particles fall and fade; after their life none shows.
TEST_F(ZombieTest, BurstParticlesFallAndFade) {
  engine::GameObject& o = world_.create("Burst");
  auto& b = o.add_component<combat::Effect_Burst>();
  world_.step_frame();
  ASSERT_EQ(b.Particles_Showing(), b.Count);
  Step_Seconds(b.Life + 0.05f);
  EXPECT_EQ(b.Particles_Showing(), 0);
  // Shown again (a pooled effect), it bursts again.
  o.set_active(false);
  o.set_active(true);
  EXPECT_EQ(b.Particles_Showing(), b.Count);
}

}  // namespace
}  // namespace zombie_test

namespace zombie_test {
namespace {

// The screamer's scream shows the HUD's overlay: it throbs, then is gone;
// making the screamer shows nothing.
TEST_F(ZombieTest, AScreamThrobsTheScreenOverlayThenItGoes) {
  auto& res = engine::Resources::instance();
  engine::GameObject* hud_object = res.instantiate(world_, res.load_template("2_GamePlay_Prefab/GAMEPLAY_UI_Panel"));
  ASSERT_NE(hud_object, nullptr);
  auto* hud = hud_object->get_component<combat::GAMEPLAY_UI_Script>();
  ASSERT_NE(hud, nullptr);
  ASSERT_TRUE(hud->Scream_Overlay_OJ);
  stage_.hud = hud;  // the zombie reaches the HUD through its stage
  ZOMBIE_Script& z = Make(6, {0, 0, 12});
  world_.step_frame();
  EXPECT_FALSE(hud->Scream_Overlay_Showing()) << "being made is not a scream";
  EXPECT_EQ(stage_.scream_overlays, 0);
  ASSERT_TRUE(z.Screamer_UI_Img_OJ);
  // The screamer restarts its overlay part on each scream.
  z.Screamer_UI_Img_OJ->set_active(false);
  z.Screamer_UI_Img_OJ->set_active(true);
  EXPECT_TRUE(hud->Scream_Overlay_Showing());
  EXPECT_TRUE(hud->Scream_Overlay_OJ->active_self());
  EXPECT_EQ(stage_.scream_overlays, 1);
  float brightest = 0.0f, faintest = 1.0f;
  auto* img = hud->Scream_Overlay_OJ->get_component<engine::ui::Image>();
  ASSERT_NE(img, nullptr);
  for (int i = 0; i < 60; ++i) {
    world_.step_frame();
    brightest = std::max(brightest, img->color.a);
    faintest = std::min(faintest, img->color.a);
  }
  EXPECT_GT(brightest, 0.3f);
  EXPECT_LT(faintest, brightest - 0.2f) << "it throbs";
  Step_Seconds(combat::GAMEPLAY_UI_Script::kScream_Overlay_Time);
  EXPECT_FALSE(hud->Scream_Overlay_Showing());
  EXPECT_FALSE(hud->Scream_Overlay_OJ->active_self());
}

}  // namespace
}  // namespace zombie_test
