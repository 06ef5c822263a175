#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scenes.h"
#include "engine/world.h"

namespace {

struct Test_Hinge : engine::Component {
  float angle = 0;
  std::string label;
  float angle_at_awake = -1;
  void load_fields(const engine::Json& f) override {
    angle = f.value("angle", 0.0f);
    label = f.value("label", std::string());
  }
  void awake() override { angle_at_awake = angle; }
};
HOLDOUT_COMPONENT(Test_Hinge);

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_root_ = engine::assets::root();
    engine::assets::set_root(HOLDOUT_TEST_DATA);
    engine::Resources::instance().clear_cache();
  }
  void TearDown() override {
    engine::assets::set_root(saved_root_);
    engine::Resources::instance().clear_cache();
  }
  std::string saved_root_;
  engine::ManualClock clock_;
  engine::World world_{&clock_};
};

TEST_F(ResourcesTest, TemplatesInstantiateWithFieldsBeforeAwake) {
  auto tmpl = engine::Resources::instance().load_template("Test_Prefab/Door");
  ASSERT_TRUE(tmpl);
  EXPECT_EQ(engine::Resources::instance().load_template("Test_Prefab/Door"), tmpl) << "cached";
  engine::GameObject* door = engine::Resources::instance().instantiate(world_, tmpl);
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->tag(), "DOOR");
  EXPECT_EQ(door->layer(), 3);
  EXPECT_EQ(door->transform().position, glm::vec3(1, 2, 3));
  auto* hinge = door->get_component<Test_Hinge>();
  ASSERT_NE(hinge, nullptr);
  EXPECT_FLOAT_EQ(hinge->angle_at_awake, 45.5f);
  EXPECT_EQ(hinge->label, "north");
  engine::GameObject* handle = door->find_child("Handle");
  ASSERT_NE(handle, nullptr);
  EXPECT_FALSE(handle->active_self());
  EXPECT_FLOAT_EQ(handle->get_component<Test_Hinge>()->angle_at_awake, -1.0f) << "inactive: no awake yet";
}

TEST_F(ResourcesTest, MissingOrUnsafePathsGiveEmptyHandlesAndOneLogLine) {
  for (const char* path : {"Test_Prefab/Nothing", "../../etc/passwd", "/etc/passwd"}) {
    int before = engine::log::error_count();
    EXPECT_FALSE(engine::Resources::instance().load_template(path)) << path;
    EXPECT_FALSE(engine::Resources::instance().load_template(path)) << path;
    EXPECT_EQ(engine::log::error_count(), before + 1) << path;
  }
  EXPECT_EQ(engine::Resources::instance().instantiate(world_, nullptr), nullptr);
}

TEST_F(ResourcesTest, SceneChangeReplacesAllButSurvivors) {
  engine::SceneManager scenes(world_);
  auto& hub = world_.create("Hub");
  world_.keep_across_scenes(&hub);
  world_.create("Old_Thing");
  ASSERT_TRUE(scenes.load("Yard"));
  EXPECT_EQ(scenes.active_scene(), "Yard");
  EXPECT_EQ(world_.find("Old_Thing"), nullptr);
  EXPECT_NE(world_.find("Hub"), nullptr);
  ASSERT_NE(world_.find("Back_Door"), nullptr);
  EXPECT_EQ(world_.find("Back_Door")->transform().position, glm::vec3(0, 0, -9)) << "scene values override the template";
  EXPECT_NE(world_.find("Front_Door"), nullptr);
  EXPECT_DOUBLE_EQ(scenes.settings().value("fog", 0.0), 0.5);
  EXPECT_FALSE(scenes.load("Broken"));
  EXPECT_FALSE(scenes.load("../Yard"));
  EXPECT_EQ(scenes.active_scene(), "Yard") << "a failed load keeps the scene";
}

TEST_F(ResourcesTest, BackgroundLoadHoldsAtNinetyPercentUntilAllowed) {
  engine::SceneManager scenes(world_);
  world_.create("Old_Thing");
  auto op = scenes.load_async("Yard");
  op->allow_activation = false;
  for (int i = 0; i < 5; ++i) scenes.update();
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->done);
  EXPECT_NE(world_.find("Old_Thing"), nullptr) << "the old scene stays until activation";
  op->allow_activation = true;
  scenes.update();
  EXPECT_TRUE(op->done);
  EXPECT_FLOAT_EQ(op->progress, 1.0f);
  EXPECT_EQ(world_.find("Old_Thing"), nullptr);
  auto failed = scenes.load_async("No_Such_Scene");
  EXPECT_TRUE(failed->done && failed->failed);
}

}  // namespace
