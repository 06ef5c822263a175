// Gamepad focus: the d-pad, the left stick and the arrow keys move a
// highlighted focus between the buttons of the top-most panel by position; A
// presses like a finger; B is the back key.
#include <gtest/gtest.h>

#include "engine/input.h"
#include "engine/render.h"

#include <tuple>
#include "engine/ui.h"
#include "engine/world.h"

namespace {

using namespace engine;
using namespace engine::ui;

struct Listener : Component, ButtonListener {
  std::vector<std::string> downs, clicks;
  void on_button_down(Button& b) override { downs.push_back(b.object().name()); }
  void on_button_up(Button& b) override { clicks.push_back(b.object().name()); }
};

class UiNav : public ::testing::Test {
 protected:
  UiNav() {
    register_ui_components();
    input.inject_pad_connected(true);
  }
  GameObject& canvas(int sort = 0) {
    auto& c = world.create("Canvas");
    c.add_component<RectTransform>();
    c.add_component<Canvas>().sort_order = sort;
    return c;
  }
  GameObject& panel(GameObject& canvas, const std::string& name) {
    auto& p = world.create(name, &canvas);
    p.add_component<RectTransform>().stretch();
    last_listener = &p.add_component<Listener>();
    return p;
  }
  // A 100 x 60 button centred at a point of the 1280 x 720 canvas.
  Button& button(GameObject& parent, const std::string& name, glm::vec2 centre) {
    auto& o = world.create(name, &parent);
    auto& rt = o.add_component<RectTransform>();
    rt.anchor_min = rt.anchor_max = {0, 0};
    rt.anchored_position = centre;
    rt.size_delta = {100, 60};
    o.add_component<Image>();
    return o.add_component<Button>();
  }
  // One frame: the input opens, the test's pad or keys, the interface.
  template <typename Fn>
  void frame(Fn&& inject) {
    input.begin_frame();
    inject(input);
    ui.layout(world, 1280, 720);
    ui.process_input(world, input);
  }
  void pad(PadButton b) {
    frame([&](Input& in) { in.inject_pad_button(b, true); });
    frame([&](Input& in) { in.inject_pad_button(b, false); });
  }
  std::string focused() const { return ui.focused() ? ui.focused()->object().name() : std::string("(none)"); }

  ManualClock clock;
  World world{&clock};
  Input input;
  UiSystem ui;
  Listener* last_listener = nullptr;
};

// A 3 x 2 grid: the focus walks by screen position, not by creation order.
//   A(200,200)  B(640,200)  C(1080,200)
//   D(200,500)  E(640,520)  F(1080,480)
TEST_F(UiNav, FocusMovesByScreenPosition) {
  auto& c = canvas();
  auto& p = panel(c, "Panel");
  for (auto [n, x, y] : {std::tuple{"E", 640, 520}, {"C", 1080, 200}, {"A", 200, 200}, {"F", 1080, 480},
                         {"B", 640, 200}, {"D", 200, 500}}) {
    button(p, n, {static_cast<float>(x), static_cast<float>(y)});
  }
  EXPECT_EQ(focused(), "(none)") << "no highlight until the pad is used";
  struct Step {
    PadButton press;
    const char* then;
  } walk[] = {
      {PadButton::dpad_right, "A"},  // the first press shows the focus on the first in reading order
      {PadButton::dpad_right, "B"}, {PadButton::dpad_right, "C"},
      {PadButton::dpad_right, "C"},  // nothing further right: it stays
      {PadButton::dpad_down, "F"},   {PadButton::dpad_left, "E"},  {PadButton::dpad_left, "D"},
      {PadButton::dpad_up, "A"},     {PadButton::dpad_down, "D"},  {PadButton::dpad_right, "E"},
      {PadButton::dpad_up, "B"},
  };
  for (const Step& s : walk) {
    pad(s.press);
    EXPECT_EQ(focused(), s.then);
  }
  // The left stick and the arrow keys walk the same way.
  frame([](Input& in) { in.inject_pad_axis(PadAxis::left_x, -0.9f); });
  EXPECT_EQ(focused(), "A");
  frame([](Input&) {});  // still held: no second step yet
  EXPECT_EQ(focused(), "A");
  frame([](Input& in) { in.inject_pad_axis(PadAxis::left_x, 0.0f); });
  frame([](Input& in) { in.inject_key(Key::right, true); });
  frame([](Input& in) { in.inject_key(Key::right, false); });
  EXPECT_EQ(focused(), "B");
}

TEST_F(UiNav, HeldStickRepeatsAfterADelay) {
  auto& p = panel(canvas(), "Panel");
  for (int i = 0; i < 6; ++i) button(p, "B" + std::to_string(i), {100.0f + 200.0f * i, 360.0f});
  pad(PadButton::dpad_right);  // shows B0
  frame([](Input& in) { in.inject_pad_axis(PadAxis::left_x, 1.0f); });
  EXPECT_EQ(focused(), "B1");
  for (int f = 0; f < 23; ++f) frame([](Input&) {});
  EXPECT_EQ(focused(), "B1");
  frame([](Input&) {});
  EXPECT_EQ(focused(), "B2");
  for (int f = 0; f < 8; ++f) frame([](Input&) {});
  EXPECT_EQ(focused(), "B3");
}

TEST_F(UiNav, InactiveAndDisabledButtonsAreSkipped) {
  auto& p = panel(canvas(), "Panel");
  button(p, "Left", {200, 360});
  button(p, "Hidden", {500, 360}).object().set_active(false);
  button(p, "Locked", {800, 360}).interactable = false;
  button(p, "Right", {1100, 360});
  pad(PadButton::dpad_right);
  EXPECT_EQ(focused(), "Left");
  pad(PadButton::dpad_right);
  EXPECT_EQ(focused(), "Right");
  std::vector<Button*> reachable;
  ui.focus_candidates(world, reachable);
  EXPECT_EQ(reachable.size(), 2u);
  // A focused button that goes away takes the focus with it.
  world.find("Right")->set_active(false);
  frame([](Input&) {});
  EXPECT_EQ(focused(), "(none)");
}

TEST_F(UiNav, OnlyTheTopMostPanelIsReachable) {
  auto& c = canvas();
  auto& below = panel(c, "Hud");
  button(below, "Shot_Button", {1100, 500});
  Listener* hud = last_listener;
  auto& popup = panel(c, "Popup");  // a later sibling: on top
  button(popup, "Yes", {500, 400});
  button(popup, "No", {780, 400});
  Listener* pop = last_listener;
  pad(PadButton::dpad_down);
  EXPECT_EQ(focused(), "Yes");
  pad(PadButton::dpad_right);
  EXPECT_EQ(focused(), "No");
  pad(PadButton::dpad_right);
  EXPECT_EQ(focused(), "No") << "the panel underneath is out of reach";
  // A: down on the press, the click on the release, as a finger.
  frame([](Input& in) { in.inject_pad_button(PadButton::a, true); });
  EXPECT_EQ(pop->downs, std::vector<std::string>{"No"});
  EXPECT_TRUE(pop->clicks.empty());
  EXPECT_TRUE(ui.focused()->pressed());
  frame([](Input& in) { in.inject_pad_button(PadButton::a, false); });
  EXPECT_EQ(pop->clicks, std::vector<std::string>{"No"});
  EXPECT_FALSE(world.find("No")->get_component<Button>()->pressed());
  EXPECT_TRUE(hud->clicks.empty());
  // The popup closes: the focus moves on to what is left.
  popup.set_active(false);
  pad(PadButton::dpad_up);
  EXPECT_EQ(focused(), "Shot_Button");
  // A canvas drawn later is above every panel of this one.
  auto& top = canvas(5);
  auto& menu = panel(top, "Menu");
  button(menu, "Resume", {640, 300});
  pad(PadButton::dpad_up);
  EXPECT_EQ(focused(), "Resume");
}

// A HUD lays its buttons straight under its canvas, beside banners and
// counters that hold none: all of its buttons are one panel.
TEST_F(UiNav, ButtonsStraightUnderACanvasAreOnePanel) {
  auto& c = canvas();
  button(c, "Shot_Button", {1100, 560});
  button(c, "Reload_Button", {900, 600});
  auto& banner = world.create("Wave_UI_OJ", &c);
  banner.add_component<RectTransform>().size_delta = {600, 90};
  std::vector<Button*> reachable;
  ui.layout(world, 1280, 720);
  ui.focus_candidates(world, reachable);
  EXPECT_EQ(reachable.size(), 2u);
  pad(PadButton::dpad_up);
  pad(PadButton::dpad_left);
  EXPECT_EQ(focused(), "Reload_Button");
}

TEST_F(UiNav, MovingAwayWhileAIsHeldLetsGoWithoutAClick) {
  auto& p = panel(canvas(), "Panel");
  button(p, "One", {300, 360});
  button(p, "Two", {900, 360});
  pad(PadButton::dpad_left);
  frame([](Input& in) { in.inject_pad_button(PadButton::a, true); });
  frame([](Input& in) { in.inject_pad_button(PadButton::dpad_right, true); });
  EXPECT_EQ(focused(), "Two");
  EXPECT_FALSE(world.find("One")->get_component<Button>()->pressed());
  frame([](Input& in) { in.inject_pad_button(PadButton::a, false); });
  EXPECT_TRUE(last_listener->clicks.empty());
}

TEST_F(UiNav, BIsTheBackKeyAndATouchHidesTheHighlight) {
  auto& p = panel(canvas(), "Panel");
  button(p, "Only", {640, 360});
  frame([](Input& in) { in.inject_pad_button(PadButton::b, true); });
  EXPECT_TRUE(input.key_pressed(Key::escape));
  EXPECT_TRUE(input.key_held(Key::escape));
  frame([](Input& in) { in.inject_pad_button(PadButton::b, false); });
  EXPECT_TRUE(input.key_released(Key::escape));
  EXPECT_FALSE(input.key_held(Key::escape));
  pad(PadButton::dpad_up);
  EXPECT_EQ(focused(), "Only");
  frame([](Input& in) { in.inject_touch(4, TouchPhase::began, 50, 50); });
  EXPECT_EQ(focused(), "(none)");
  // The next pad press brings the highlight back where it was.
  frame([](Input& in) { in.inject_touch(4, TouchPhase::ended, 50, 50); });
  pad(PadButton::dpad_down);
  EXPECT_EQ(focused(), "Only");
}

// The highlight is drawn as a frame around the focused button.
class CountingRenderer : public Renderer {
 public:
  int rects = 0;
  glm::vec4 last_color{0.0f};
  void begin_frame(int w, int h) override {
    width_ = w;
    height_ = h;
  }
  void draw_world(const World&) override {}
  void draw_rect(glm::vec2, glm::vec2, glm::vec4 color) override {
    ++rects;
    last_color = color;
  }
  void draw_image(glm::vec2, glm::vec2, TextureId, glm::vec4, glm::vec4) override {}
  void draw_text(std::string_view, glm::vec2, float, glm::vec4) override {}
  glm::vec2 measure_text(std::string_view, float size) override { return {size, size}; }
  void end_frame() override {}
  bool screenshot(const std::string&) override { return false; }
  TextureId load_texture(std::string_view) override { return 0; }
  TextureId create_texture(int, int, const uint8_t*) override { return 0; }
  glm::ivec2 texture_size(TextureId) const override { return {0, 0}; }
};

TEST_F(UiNav, TheFocusIsDrawnAsAFrame) {
  auto& p = panel(canvas(), "Panel");
  button(p, "Only", {640, 360});
  CountingRenderer before;
  before.begin_frame(1280, 720);
  ui.draw(world, before);
  pad(PadButton::dpad_up);
  CountingRenderer after;
  after.begin_frame(1280, 720);
  ui.draw(world, after);
  EXPECT_EQ(after.rects, before.rects + 4);
  EXPECT_EQ(after.last_color, ui.focus_color);
}

}  // namespace
