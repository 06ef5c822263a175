/*
 * Drives the player's shot path from the bare damage arithmetic up to whole frames of firing. The
 * first tests call Zombie_Hit_Build and Critical_Roll directly, with no world. The later ones
 * build the fixture's player rig, place a RecordingZombie in front of it and read back the hits
 * that arrive. Objects are created first and stepped once before the shot, so that the ray meets
 * colliders physics already knows. The random generator is shared state, which is why tests that
 * depend on rolls reseed it or rule criticals out.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio.h"
#include "tests/combat/player_fixture.h"

namespace player_test {
namespace {

// One row for Zombie_Hit_Build. The first four numbers fill Hit_Weapon_Numbers in its own order,
// `roll` is compared with crit_percent, and `damage` and `shown` are the expected Damage_Value and
// Damage_View. The two are separate numbers that go through the same multipliers.
struct HitCase {
  float atk, view, crit_percent, crit_damage;
  bool head;
  float roll;
  int damage, shown;
  bool critical;
};

class HitRecord : public ::testing::TestWithParam<HitCase> {};

TEST_P(HitRecord, HeadShotDoublesAndTheCriticalMultiplies) {
  const HitCase& c = GetParam();
  combat::Hit_Weapon_Numbers w{c.atk, c.view, c.crit_percent, c.crit_damage, data::WEAPON_TYPE::RIFLE};
  zombies::ZOMBIE_HIT_DATA hit = combat::Zombie_Hit_Build(w, c.head, c.roll, false);
  EXPECT_EQ(hit.Damage_Value, c.damage);
  EXPECT_EQ(hit.Damage_View, c.shown);
  EXPECT_EQ(hit.Head_Shot_Check, c.head);
  EXPECT_EQ(hit.Critical_Check, c.critical);
}

// Last row traced: 33 doubled for the head is 66, times 1.55 is 102.3, cut to 102; the shown
// number goes 13, 26, 40.3, cut to 40. Cutting must come after both multipliers. The 7 and 3 row
// gives 10.85 and 4.65, so rounding to nearest would fail it with 11 and 5.
INSTANTIATE_TEST_SUITE_P(Cases, HitRecord,
                         ::testing::Values(HitCase{10, 4, 5, 1.5f, false, 50, 10, 4, false},
                                           HitCase{10, 4, 5, 1.5f, true, 50, 20, 8, false},
                                           HitCase{10, 4, 5, 1.5f, false, 3, 15, 6, true},
                                           HitCase{10, 4, 5, 1.5f, true, 3, 30, 12, true},   // head-shot critical: 30
                                           HitCase{10, 4, 5, 1.5f, false, 5, 15, 6, true},   // the roll equal to the chance counts
                                           HitCase{7, 3, 0, 1.55f, false, 0, 10, 4, true},   // 0 % still crits on a roll of 0
                                           HitCase{33, 13, 5, 1.55f, true, 1, 102, 40, true}));  // truncated towards zero

// The weapon's 50 must not reach Damage_Value, which comes from the fixed bonus constant instead.
// The shown number still follows the weapon: 20 doubled for the head is 40. A roll of 99 against a
// chance of 0 keeps the critical out of both.
TEST(HitRecordBonus, BonusHitsDealTheFixedDamageButShowTheWeaponNumber) {
  combat::Hit_Weapon_Numbers w{50, 20, 0, 1.5f, data::WEAPON_TYPE::MACHINE_GUN};
  zombies::ZOMBIE_HIT_DATA hit = combat::Zombie_Hit_Build(w, true, 99, true);
  EXPECT_EQ(hit.Damage_Value, data::GameConst::Bonus_Mode_Player_Head_Atk);
  EXPECT_EQ(hit.Damage_View, 40);
}

TEST(CriticalRoll, SeededRollsRepeatAndHitTheChance) {
  engine::random().reseed(1234);
  std::vector<float> first;
  for (int i = 0; i < 100; ++i) first.push_back(combat::Critical_Roll());
  // Going back to the same seed must replay the same hundred values. Any other use of the
  // generator between the reseed and the loop would shift the sequence and fail here.
  engine::random().reseed(1234);
  for (int i = 0; i < 100; ++i) ASSERT_FLOAT_EQ(combat::Critical_Roll(), first[i]);
  engine::random().reseed(99);
  int criticals = 0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    float r = combat::Critical_Roll();
    ASSERT_GE(r, 0.0f);
    ASSERT_LE(r, 100.0f);
    // The roll counts when it is equal to the chance, the same inclusive rule the table above
    // checks with a roll of 5 against 5 %.
    criticals += 25.0f >= r ? 1 : 0;
  }
  // With 20000 rolls at 25 % the standard deviation of the share is about 0.003, so 0.015 leaves
  // roughly five of them. The seed is fixed, so the outcome does not vary from run to run.
  EXPECT_NEAR(criticals / static_cast<double>(n), 0.25, 0.015);
}

// A zombie that records the hits it takes.
class RecordingZombie : public engine::Component, public zombies::ZOMBIE_Calls {
 public:
  std::vector<zombies::ZOMBIE_HIT_DATA> hits;
  // Falls by Damage_Value without a floor and may go negative, which is why the dead check tests
  // for zero or less. Tests that fire for several frames raise it to 100000 so the target stays
  // alive.
  int hp = 100;
  void Zombie_Init(const zombies::ZOMBIE_INIT_DATA&) override {}
  void Zombie_Damage_Operation(const zombies::ZOMBIE_HIT_DATA& h) override {
    hits.push_back(h);
    hp -= h.Damage_Value;
  }
  int Zombie_HP_NOW_Return() const override { return hp; }
  int Zombie_HP_MAX_Return() const override { return 100; }
  bool Zombie_Dead_Check() const override { return hp <= 0; }
  data::ZOMBIE_TYPE Zombie_Type_Return() const override { return data::ZOMBIE_TYPE::NORMAL; }
  zombies::ZOMBIE_ACTION_STATE Zombie_Action_State_Return() const override {
    return zombies::ZOMBIE_ACTION_STATE::IDLE;
  }
  void Wander_State_Change() override {}
  void Operation_Set(bool) override {}
  void Navi_Move_Stop() override {}
  void HP_Bar_View_Set() override { bar_shown = true; }
  void Grenade_Area_Set(bool) override {}
  void Barrel_Area_Set(bool) override {}
  engine::GameObject* Atk_Target_OJ_Return() override { return nullptr; }
  bool bar_shown = false;
};

class ShotDispatch : public PlayerTest {
 protected:
  // The zombie component sits on the root while the collider and its tag sit on a child, so a hit
  // has to find its way from the part up to the zombie. The box is one unit wide and centred on
  // the root, which puts its near face half a unit in front of `at`. Step once afterwards before
  // shooting. The reference is good only while the object exists.
  RecordingZombie& Make_Zombie(const char* part_tag, glm::vec3 at) {
    engine::GameObject& root = world_.create("Zombie");
    root.transform().position = at;
    auto& z = root.add_component<RecordingZombie>();
    engine::GameObject& part = world_.create("Part", &root);
    part.set_tag(part_tag);
    auto& c = part.add_component<engine::Collider>();
    c.shape = engine::Collider::Shape::box;
    c.size = {1, 1, 1};
    return z;
  }
};

TEST_F(ShotDispatch, AHitOnTheHeadColliderReachesTheZombieDoubled) {
  Make_Player();
  Step();
  RecordingZombie& z = Make_Zombie("Head_OJ", {0, 0, 10});
  Step();
  engine::random().reseed(7);
  combat::WEAPON_Script* w = player_->Use_Weapon_Script();
  // Zero would not do: a chance of 0 still crits on a roll of exactly 0, whereas -1 lies below the
  // whole 0 to 100 range.
  w->Critical_Percent = -1.0f;  // no critical, so the head shot alone shows
  // The fixture injects a 1280 by 720 screen, so this point is its centre and the ray runs
  // straight down the aim.
  player_->Shot_Hit_Check_Operation({640, 360});
  ASSERT_EQ(z.hits.size(), 1u);
  EXPECT_TRUE(z.hits[0].Head_Shot_Check);
  EXPECT_EQ(z.hits[0].Damage_Value, static_cast<int>(2 * w->Atk_Power));
  EXPECT_EQ(z.hits[0].Tag_Name, "Head_OJ");
  EXPECT_EQ(z.hits[0].Hit_Player_Script, player_);
  // The box is centred at z = 10 and one unit deep, so the ray enters at 10 - 0.5 = 9.5. The
  // position is the entry point on the collider, not the zombie's origin.
  EXPECT_NEAR(z.hits[0].Shot_Hit_Pos.z, 9.5f, 0.05f);
  EXPECT_TRUE(player_->First_Zombie_Shot_Check);
}

TEST_F(ShotDispatch, ABodyHitIsNotAHeadShotAndAMissHitsNothing) {
  Make_Player();
  Step();
  RecordingZombie& z = Make_Zombie("Untagged", {0, 0, 10});
  Step();
  combat::WEAPON_Script* w = player_->Use_Weapon_Script();
  w->Critical_Percent = -1.0f;
  player_->Shot_Hit_Check_Operation({640, 360});
  ASSERT_EQ(z.hits.size(), 1u);
  // Same set-up as the head test apart from the part's tag, so the tag of the collider that was
  // struck decides whether the damage doubles.
  EXPECT_FALSE(z.hits[0].Head_Shot_Check);
  EXPECT_EQ(z.hits[0].Damage_Value, static_cast<int>(w->Atk_Power));
  player_->Shot_Hit_Check_Operation({5, 5});  // far off to the corner
  EXPECT_EQ(z.hits.size(), 1u);
}

TEST_F(ShotDispatch, AShotgunBlastIsFiveSeparateHits) {
  // Slots are filled before Make_Player so the rig comes up with weapon 3000 in hand instead of
  // the fixture's 1000.
  record().User_Weapon_Slot = {3000, 1000};
  Make_Player();
  Step();
  RecordingZombie& z = Make_Zombie("Untagged", {0, 0, 4});
  z.hp = 100000;
  Step();
  player_->Shot_Button_Check = true;
  // The loop ends after the first frame that brings a hit. Finding the full bullet count at that
  // point shows that the whole blast lands within one frame and that no pellet is merged with
  // another.
  for (int i = 0; i < 30 && z.hits.empty(); ++i) Step();
  EXPECT_EQ(z.hits.size(), static_cast<size_t>(data::GameConst::ShotGun_Bullet_Count));
}

TEST_F(ShotDispatch, TheBuiltInPlayerTurnsOntoAZombieAndShootsIt) {
  Make_Player();
  Step();
  // A zombie off to the right and a little below the eye, 12 m out.
  RecordingZombie& z = Make_Zombie("Untagged", {5, 0, 11});
  z.hp = 100000;
  // Makes the part three units tall around a centre 1.2 above the root, so it spans -0.3 to 2.7 in
  // height and covers the eye line. Size and centre change after the collider was added, hence the
  // rebuild that follows.
  z.object().find_child("Part")->get_component<engine::Collider>()->size = {1, 3, 1};
  z.object().find_child("Part")->get_component<engine::Collider>()->center = {0, 1.2f, 0};
  z.object().find_child("Part")->get_component<engine::Collider>()->rebuild();
  player_->Autoplay = true;
  player_->Use_Weapon_Script()->Critical_Percent = -1.0f;
  for (int i = 0; i < 60 && z.hits.empty(); ++i) Step();
  ASSERT_FALSE(z.hits.empty());
  // Straight at the zombie the yaw is atan(5 / 11), about 24 degrees. The box's corners lie
  // between about 21 and 28, so the range 15 to 30 allows a shot fired slightly before or after
  // the aim settles.
  EXPECT_GT(player_->Aim_Yaw, 15.0f);
  EXPECT_LT(player_->Aim_Yaw, 30.0f);
}

// What a player hears of a shot: the bullet's thud on a body, its crack on a
// wall, and after a shotgun blast the pump racking the next shell.
TEST_F(ShotDispatch, HitsOnBodiesAndWallsAndTheShotgunsPumpAreHeard) {
  engine::NullAudio audio;  // before any clip is loaded: clips belong to their backend
  engine::set_audio(&audio);
  const char* kBody = "14_Sound_File/SE/Sound_Bullet_Impact_Body";
  const char* kWall = "14_Sound_File/SE/Sound_Bullet_Impact_Wall";
  const char* kPump = "14_Sound_File/SE/Sound_Shotgun_Pump";
  record().User_Weapon_Slot = {3000, 1000};  // the shotgun in hand
  Make_Player();
  Step();
  RecordingZombie& z = Make_Zombie("Untagged", {0, 0, 10});
  z.hp = 100000;
  Step();
  player_->Shot_Hit_Check_Operation({640, 360});
  EXPECT_EQ(audio.effect_count(kBody), 1);
  EXPECT_EQ(audio.effect_count(kWall), 0);
  // The zombie has to go before the wall is tested, as both stand at z = 10 and the ray must have
  // only the wall to strike. `z` must not be used after this.
  z.object().destroy();
  engine::GameObject& wall = world_.create("Wall");
  wall.transform().position = {0, 0, 10};
  wall.set_tag("Map_OJ");
  wall.add_component<engine::Collider>().size = {4, 4, 1};
  Step();
  player_->Shot_Hit_Check_Operation({640, 360});
  EXPECT_EQ(audio.effect_count(kWall), 1);
  EXPECT_EQ(audio.effect_count(kBody), 1) << "a wall is no body";
  // Both shots so far called the hit check directly and never fired the weapon, so no pump may
  // have sounded. The trigger is held only from here on.
  EXPECT_EQ(audio.effect_count(kPump), 0);
  player_->Shot_Button_Check = true;
  for (int i = 0; i < 30 && audio.effect_count(kPump) == 0; ++i) Step();
  EXPECT_EQ(audio.effect_count(kPump), 1) << "one blast, one pump";
  player_->Shot_Button_Check = false;
  // The backend is a local of this test, so it is taken out before it goes out of scope; otherwise
  // the engine would keep a pointer to a dead object.
  engine::set_audio(nullptr);
}

}  // namespace
}  // namespace player_test
