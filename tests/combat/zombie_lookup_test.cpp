// Finding the zombie among an object's components: the answer per component
// class is remembered, so these check that what comes back is always what a
// cross-cast of that very component gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/world.h"
#include "tests/combat/stage_fixture.h"
#include "zombies/zombie_script.h"
#include "zombies/zombie_types.h"

namespace {

using stage_test::FakeZombie;

class Plain : public engine::Component {};
class OtherPlain : public engine::Component {
 public:
  int payload[7] = {};
};
// Another base first, so the zombie part sits at a different offset from the
// component part than in FakeZombie.
struct Padding {
  virtual ~Padding() = default;
  double pad[3] = {};
};
class ShiftedZombie : public Padding, public FakeZombie {};

enum class Kind { plain, other, fake, shifted, script };

engine::Component& Add(engine::GameObject& o, Kind k) {
  switch (k) {
    case Kind::plain: return o.add_component<Plain>();
    case Kind::other: return o.add_component<OtherPlain>();
    case Kind::fake: return o.add_component<FakeZombie>();
    case Kind::shifted: return o.add_component<ShiftedZombie>();
    case Kind::script: return o.add_component<zombies::ZOMBIE_Script>();
  }
  return o.add_component<Plain>();
}

TEST(ZombieLookup, TheFirstZombieComponentComesBackAsTheCastGivesIt) {
  struct Case {
    std::vector<Kind> components;
    int zombie;  // index of the component expected back, -1 for none
  };
  const std::vector<Case> cases = {
      {{}, -1},
      {{Kind::plain}, -1},
      {{Kind::plain, Kind::other}, -1},
      {{Kind::fake}, 0},
      {{Kind::plain, Kind::fake}, 1},
      {{Kind::other, Kind::plain, Kind::shifted}, 2},
      {{Kind::shifted, Kind::fake}, 0},
      {{Kind::fake, Kind::shifted}, 0},
      {{Kind::plain, Kind::shifted, Kind::other, Kind::fake}, 1},
      {{Kind::script}, 0},
      {{Kind::other, Kind::script, Kind::fake}, 1},
      {{Kind::plain, Kind::fake, Kind::script}, 1},
  };
  // Twice over, so the second round is answered from what the first learned.
  for (int round = 0; round < 2; ++round) {
    engine::ManualClock clock;
    engine::World world(&clock);
    for (size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE("round " + std::to_string(round) + ", case " + std::to_string(i));
      engine::GameObject& o = world.create("Z_" + std::to_string(i));
      std::vector<engine::Component*> made;
      for (Kind k : cases[i].components) made.push_back(&Add(o, k));
      zombies::ZOMBIE_Calls* expected =
          cases[i].zombie < 0 ? nullptr : dynamic_cast<zombies::ZOMBIE_Calls*>(made[static_cast<size_t>(cases[i].zombie)]);
      EXPECT_EQ(zombies::Zombie_On(o), expected);
      for (engine::Component* c : made) EXPECT_EQ(zombies::As_Zombie(*c), dynamic_cast<zombies::ZOMBIE_Calls*>(c));
    }
  }
}

TEST(ZombieLookup, EachObjectGetsItsOwnZombieAndItsOwnHitPoints) {
  engine::ManualClock clock;
  engine::World world(&clock);
  std::vector<engine::GameObject*> objects;
  for (int i = 0; i < 5; ++i) {
    engine::GameObject& o = world.create("Z_" + std::to_string(i));
    o.add_component<Plain>();
    auto& z = i % 2 ? static_cast<FakeZombie&>(o.add_component<ShiftedZombie>()) : o.add_component<FakeZombie>();
    z.hp_now = 10 * (i + 1);
    objects.push_back(&o);
  }
  for (int i = 0; i < 5; ++i) {
    zombies::ZOMBIE_Calls* z = zombies::Zombie_On(*objects[static_cast<size_t>(i)]);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->Zombie_HP_NOW_Return(), 10 * (i + 1));
  }
}

}  // namespace
