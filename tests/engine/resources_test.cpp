/*
 * Tests how JSON files become live objects: templates into object trees, scenes into a world's
 * content, and scenes prepared ahead into filled caches. A small component records what it was
 * given and when it woke, which exposes the order of loading. The asset root and the caches are
 * shared by the whole process, so both fixtures save the root, point it at their own data, empty
 * the caches and undo this afterwards. The first fixture reads checked-in test data; the second
 * writes its own files, so that it can delete them between preparing a scene and building it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "engine/animation.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scenes.h"
#include "engine/world.h"

namespace {

// Shows whether the fields were loaded before awake: awake copies the angle it sees. A copy still
// at -1 means awake has not run.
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
// Makes the type known by name, so that "type": "Test_Hinge" in JSON creates one.
HOLDOUT_COMPONENT(Test_Hinge);

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_root_ = engine::assets::root();
    engine::assets::set_root(HOLDOUT_TEST_DATA);
    // Cleared after the root changes, since templates are cached by a path relative to it and an
    // entry from another root could answer instead.
    engine::Resources::instance().clear_cache();
  }
  void TearDown() override {
    engine::assets::set_root(saved_root_);
    engine::Resources::instance().clear_cache();
  }
  std::string saved_root_;
  // Must come before world_, which keeps to this clock by address.
  engine::ManualClock clock_;
  engine::World world_{&clock_};
};

TEST_F(ResourcesTest, TemplatesInstantiateWithFieldsBeforeAwake) {
  auto tmpl = engine::Resources::instance().load_template("Test_Prefab/Door");
  ASSERT_TRUE(tmpl);
  // The second load has to return the very same handle, not an equal copy.
  EXPECT_EQ(engine::Resources::instance().load_template("Test_Prefab/Door"), tmpl) << "cached";
  engine::GameObject* door = engine::Resources::instance().instantiate(world_, tmpl);
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->tag(), "DOOR");
  EXPECT_EQ(door->layer(), 3);
  EXPECT_EQ(door->transform().position, glm::vec3(1, 2, 3));
  auto* hinge = door->get_component<Test_Hinge>();
  ASSERT_NE(hinge, nullptr);
  // 45.5 comes from the template file. Had awake run before load_fields, the copy would be 0.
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
    // Two loads per path but one more error: the second failure is silent, so code that asks again
    // does not flood the log.
    EXPECT_EQ(engine::log::error_count(), before + 1) << path;
  }
  EXPECT_EQ(engine::Resources::instance().instantiate(world_, nullptr), nullptr);
}

TEST_F(ResourcesTest, SceneChangeReplacesAllButSurvivors) {
  engine::SceneManager scenes(world_);
  auto& hub = world_.create("Hub");
  // Only marked objects outlive a scene change; Old_Thing is left unmarked to show the difference.
  world_.keep_across_scenes(&hub);
  world_.create("Old_Thing");
  ASSERT_TRUE(scenes.load("Yard"));
  EXPECT_EQ(scenes.active_scene(), "Yard");
  EXPECT_EQ(world_.find("Old_Thing"), nullptr);
  EXPECT_NE(world_.find("Hub"), nullptr);
  ASSERT_NE(world_.find("Back_Door"), nullptr);
  EXPECT_EQ(world_.find("Back_Door")->transform().position, glm::vec3(0, 0, -9)) << "scene values override the template";
  EXPECT_NE(world_.find("Front_Door"), nullptr);
  // The fallback of 0.0 differs from the expected 0.5, so a missing setting fails the check.
  EXPECT_DOUBLE_EQ(scenes.settings().value("fog", 0.0), 0.5);
  EXPECT_FALSE(scenes.load("Broken"));
  EXPECT_FALSE(scenes.load("../Yard"));
  EXPECT_EQ(scenes.active_scene(), "Yard") << "a failed load keeps the scene";
}

TEST_F(ResourcesTest, BackgroundLoadHoldsAtNinetyPercentUntilAllowed) {
  engine::SceneManager scenes(world_);
  world_.create("Old_Thing");
  auto op = scenes.load_async("Yard");
  // Set before the first update, so activation cannot happen before the hold is in place.
  op->allow_activation = false;
  // Repeated updates show that progress stays at 0.9 instead of creeping on to completion.
  for (int i = 0; i < 5; ++i) scenes.update();
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->done);
  EXPECT_NE(world_.find("Old_Thing"), nullptr) << "the old scene stays until activation";
  op->allow_activation = true;
  // One update after permission is enough to swap the scenes.
  scenes.update();
  EXPECT_TRUE(op->done);
  EXPECT_FLOAT_EQ(op->progress, 1.0f);
  EXPECT_EQ(world_.find("Old_Thing"), nullptr);
  // A scene that cannot be found ends at once, without an update. Both flags are set, so code
  // waiting only for done does not wait forever.
  auto failed = scenes.load_async("No_Such_Scene");
  EXPECT_TRUE(failed->done && failed->failed);
}

// A scene prepared ahead leaves its templates and its animators' controllers
// in their caches: the build that follows reads no file for them (here the
// files are gone by then) and makes the same objects.
class PrepareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_root_ = engine::assets::root();
    // The process id keeps test processes that run at the same time out of each other's folder.
    root_ = std::filesystem::temp_directory_path() / ("holdout_prepare_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root_);
    // Both children use the Walker template, which nests Legs. Runner also adds an Animator of its
    // own on top of what the template brings.
    write("scenes/Street.json", R"({"objects": [
      {"name": "Crowd", "components": [{"type": "Test_Hinge", "angle": 1}], "children": [
        {"name": "Walker", "template": "Test_Prefab/Walker"},
        {"name": "Runner", "template": "Test_Prefab/Walker",
         "components": [{"type": "Animator", "controller": "Animation/Runner"}]}]}]})");
    write("Test_Prefab/Walker.json", R"({"name": "Walker", "children": [
      {"name": "Legs", "template": "Test_Prefab/Legs"}]})");
    write("Test_Prefab/Legs.json", R"({"name": "Legs",
      "components": [{"type": "Animator", "controller": "Animation/Walk"}, {"type": "Test_Hinge", "angle": 2}]})");
    write("Animation/Walk.json", R"({"default_state": "WALK", "clips": {}, "states": {}})");
    // Has nothing but a base, so its default state can only come from Walk.
    write("Animation/Runner.json", R"({"base": "Animation/Walk"})");
    engine::assets::set_root(root_.string());
    engine::Resources::instance().clear_cache();
    // Controllers live in a cache apart from the templates, so clearing one does not clear the
    // other.
    engine::clear_animation_cache();
  }
  void TearDown() override {
    engine::assets::set_root(saved_root_);
    engine::Resources::instance().clear_cache();
    engine::clear_animation_cache();
    std::filesystem::remove_all(root_);
  }
  void write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories((root_ / path).parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete when write
    // returns.
    std::ofstream(root_ / path) << text;
  }
  std::string saved_root_;
  std::filesystem::path root_;
};

TEST_F(PrepareTest, VisitsEveryComponentThroughNestedTemplates) {
  std::ifstream in(root_ / "scenes/Street.json");
  engine::Json scene = engine::Json::parse(in);
  std::vector<std::pair<std::string, float>> seen;
  // Visits an object's own components before its children's, but a template's whole tree before
  // the components added where it is used. Animators have no angle and are recorded as 0.
  engine::Resources::instance().prepare(scene["objects"][0], [&](const std::string& type, const engine::Json& f) {
    seen.emplace_back(type, f.value("angle", 0.0f));
  });
  const std::vector<std::pair<std::string, float>> expected = {
      {"Test_Hinge", 1}, {"Animator", 0}, {"Test_Hinge", 2},  // the crowd, then the walker's legs
      {"Animator", 0}, {"Test_Hinge", 2}, {"Animator", 0}};    // the runner's legs, then its own animator
  // Order and repeats both count: Legs is reached through two uses of Walker and must be reported
  // both times, even though its file is cached after the first.
  EXPECT_EQ(seen, expected);
}

TEST_F(PrepareTest, APreparedSceneBuildsFromTheCaches) {
  // Needs no world: it only fills the caches that the load below draws on.
  ASSERT_TRUE(engine::SceneManager::prepare("Street"));
  // Only the scene file itself is read again by the build.
  for (const char* gone : {"Test_Prefab/Walker.json", "Test_Prefab/Legs.json", "Animation/Walk.json", "Animation/Runner.json"}) {
    ASSERT_TRUE(std::filesystem::remove(root_ / gone)) << gone;
  }
  engine::ManualClock clock;
  engine::World world(&clock);
  // Animator has to be registered before the load creates objects that name it.
  engine::register_animation_components();
  engine::SceneManager scenes(world);
  // Taken after the deletions, so a build that went looking for one of the removed files would
  // raise the count.
  const int errors = engine::log::error_count();
  ASSERT_TRUE(scenes.load("Street"));
  EXPECT_EQ(engine::log::error_count(), errors) << "nothing was missing";
  engine::GameObject* runner = world.find("Runner");
  ASSERT_NE(runner, nullptr);
  ASSERT_NE(runner->find_child("Legs"), nullptr);
  // These legs come from a template nested inside another, so both levels were served from the
  // cache.
  auto* legs = runner->find_child("Legs")->get_component<engine::Animator>();
  ASSERT_NE(legs, nullptr);
  ASSERT_TRUE(legs->controller());
  EXPECT_EQ(legs->controller()->default_state, "WALK");
  auto* own = runner->get_component<engine::Animator>();
  ASSERT_NE(own, nullptr);
  ASSERT_TRUE(own->controller()) << "a controller and its base both came from the cache";
  EXPECT_EQ(own->controller()->default_state, "WALK");
  EXPECT_NE(world.find("Walker"), nullptr);
}

TEST_F(PrepareTest, AMissingSceneIsReportedOnce) {
  const int errors = engine::log::error_count();
  EXPECT_FALSE(engine::SceneManager::prepare("No_Such_Street"));
  EXPECT_FALSE(engine::SceneManager::prepare("../Street"));
  // One error for the absent scene and one for the path that climbs out of the scene folder.
  EXPECT_EQ(engine::log::error_count(), errors + 2);
}

}  // namespace
