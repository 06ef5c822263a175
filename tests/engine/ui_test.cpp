/*
 * Drives the interface without a window or a real finger. Tests build a small tree of objects in a
 * World, have UiSystem lay it out for a given window size, then read the resulting screen
 * rectangles or feed touches through Input. Touches are matched against the last layout, so a
 * layout has to come before them. The later tests turn tagged text into styled runs, and record
 * the draw calls of one label to check where each run lands.
 */
#include <gtest/gtest.h>

#include "engine/input.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace {

using namespace engine;
using namespace engine::ui;

// A component as well as a listener, so it can be attached to an ancestor of the buttons and hear
// their clicks. The names are kept in click order, so a test can see which button clicked and how
// often.
struct Panel : Component, ButtonListener {
  std::vector<std::string> pressed;
  void on_button_up(Button& b) override { pressed.push_back(b.object().name()); }
};

class UiTest : public ::testing::Test {
 protected:
  UiTest() { register_ui_components(); }
  GameObject& canvas(Canvas::Mode mode = Canvas::Mode::camera) {
    auto& c = world.create("Canvas");
    c.add_component<RectTransform>();
    c.add_component<Canvas>().mode = mode;
    return c;
  }
  // Both anchors share one point, so the size delta is the box's whole size. Positions count from
  // that point to the box's centre with y growing downward: anchor {1, 0} at {-60, 60} with size
  // 100 covers x 1170 to 1270 and y 10 to 110 in a 1280x720 window.
  GameObject& box(GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                  bool button = true) {
    auto& o = world.create(name, &parent);
    auto& rt = o.add_component<RectTransform>();
    rt.anchor_min = rt.anchor_max = anchor;
    rt.anchored_position = pos;
    rt.size_delta = size;
    o.add_component<Image>();
    if (button) o.add_component<Button>();
    return o;
  }
  // Plays one frame with a single event of finger 0. The tests use phase 0 to press, 1 to drag, 3
  // to release and 4 to cancel. Positions are screen pixels, and nothing is laid out here.
  void touch(int phase, glm::vec2 p) {
    input.begin_frame();
    input.inject_touch(0, static_cast<TouchPhase>(phase), p.x, p.y);
    ui.process_input(world, input);
  }
  // Declared before the world, which is given its address: members are built in this order and
  // destroyed in reverse, so the clock outlives the world.
  ManualClock clock;
  World world{&clock};
  Input input;
  UiSystem ui;
};

TEST_F(UiTest, AnchorsLayOutForPhoneAndDesktopWindows) {
  auto& c = canvas();
  auto& corner = box(c, "Top_Right", {1, 0}, {-60, 60}, {100, 100});
  auto& full = box(c, "Full", {0, 0}, {0, 0}, {0, 0}, false);
  full.get_component<RectTransform>()->stretch();
  struct Case {
    int w, h;
    Rect corner;
  };
  // Scaled by height: 720 high is 1:1, 1080 high is 1.5x; 21:9 only adds width.
  const Case cases[] = {{1280, 720, {{1170, 10}, {100, 100}}},
                        {1920, 1080, {{1755, 15}, {150, 150}}},
                        {2520, 1080, {{2355, 15}, {150, 150}}}};
  // At 2520x1080 the scale is 1.5, so the canvas is 1680 units wide. The corner box starts at 1680
  // - 60 - 50 = 1570 units, which is 2355 px.
  for (const auto& k : cases) {
    ui.layout(world, k.w, k.h);
    const Rect& r = corner.get_component<RectTransform>()->screen_rect();
    EXPECT_FLOAT_EQ(r.pos.x, k.corner.pos.x) << k.w;
    EXPECT_FLOAT_EQ(r.pos.y, k.corner.pos.y) << k.w;
    EXPECT_FLOAT_EQ(r.size.x, k.corner.size.x) << k.w;
    EXPECT_FLOAT_EQ(full.get_component<RectTransform>()->screen_rect().size.x, static_cast<float>(k.w));
  }
}

// 4:3 and 16:10 windows scale by width, so the reference frame's corners
// stay inside and the extra room goes below; wide windows scale by height.
TEST_F(UiTest, NarrowWindowsKeepEveryElementInside) {
  auto& c = canvas();
  // The box's centre is 100 units in from the edge and its half width is 100, so it touches the
  // edge exactly. That is why the bounds below allow 0.01 px for rounding.
  auto& right = box(c, "Right_Edge", {1, 0.5f}, {-100, 0}, {200, 100});
  auto& left = box(c, "Left_Edge", {0, 0.5f}, {100, 0}, {200, 100});
  struct Case {
    int w, h;
    float scale;
  };
  // The scale is the smaller of width / 1280 and height / 720. For 1024x768 that is 0.8 against
  // 1.07, for 2340x1080 it is 1.5 against 1.83.
  for (const Case& k : {Case{1024, 768, 0.8f}, Case{1280, 800, 1.0f}, Case{1280, 720, 1.0f}, Case{2340, 1080, 1.5f},
                        Case{800, 800, 0.625f}}) {
    ui.layout(world, k.w, k.h);
    EXPECT_FLOAT_EQ(c.get_component<Canvas>()->scale(), k.scale) << k.w << "x" << k.h;
    for (GameObject* o : {&right, &left}) {
      const Rect& r = o->get_component<RectTransform>()->screen_rect();
      EXPECT_GE(r.pos.x, -0.01f) << o->name() << " " << k.w << "x" << k.h;
      EXPECT_LE(r.pos.x + r.size.x, static_cast<float>(k.w) + 0.01f) << o->name() << " " << k.w << "x" << k.h;
      EXPECT_FLOAT_EQ(r.size.x, 200.0f * k.scale);
    }
  }
}

TEST_F(UiTest, LaterSiblingsAndOverlayCanvasesCatchTouchesFirst) {
  auto& cam = canvas();
  auto& a = box(cam, "A", {0.5f, 0.5f}, {0, 0}, {200, 200});
  // A covers x 540 to 740 and B 590 to 790, so the probe at x 640 lies in both and only their
  // order decides.
  auto& b = box(cam, "B", {0.5f, 0.5f}, {50, 0}, {200, 200});
  ui.layout(world, 1280, 720);
  EXPECT_EQ(ui.hit_test(world, {640, 360}), &b);
  // Only the order changes, not the rectangles, so no new layout is needed before the next probe.
  a.set_as_last_sibling();
  EXPECT_EQ(ui.hit_test(world, {640, 360}), &a);
  auto& over = canvas(Canvas::Mode::overlay);
  auto& top = box(over, "Top", {0.5f, 0.5f}, {0, 0}, {20, 20});
  // The new box has no screen rectangle until it is laid out.
  ui.layout(world, 1280, 720);
  EXPECT_EQ(ui.hit_test(world, {640, 360}), &top);
  top.set_active(false);
  EXPECT_EQ(ui.hit_test(world, {640, 360}), &a);
  EXPECT_EQ(ui.hit_test(world, {5, 5}), nullptr);
}

TEST_F(UiTest, ClickNeedsPressAndReleaseOnTheSameButton) {
  auto& c = canvas();
  auto& panel = world.create("Panel", &c);
  // Filling the canvas puts the panel's centre at (640, 360), so the buttons cover y 320 to 400
  // and 520 to 600.
  panel.add_component<RectTransform>().stretch();
  auto& listener = panel.add_component<Panel>();
  box(panel, "Start_Button", {0.5f, 0.5f}, {0, 0}, {200, 80});
  box(panel, "Exit_Button", {0.5f, 0.5f}, {0, 200}, {200, 80});
  ui.layout(world, 1280, 720);
  touch(0, {640, 360});
  touch(3, {640, 360});
  touch(0, {640, 360});
  touch(3, {640, 560});  // slid off onto another button
  touch(0, {640, 560});
  touch(4, {640, 560});  // cancelled (focus lost)
  // Three presses, but only the first was released on its own button, so there is one entry.
  EXPECT_EQ(listener.pressed, (std::vector<std::string>{"Start_Button"}));
  world.find("Start_Button")->get_component<Button>()->interactable = false;
  touch(0, {640, 360});
  touch(3, {640, 360});
  EXPECT_EQ(listener.pressed.size(), 1u) << "a disabled button does not click";
  // The lookup passes over a button that is not interactable, though the object still exists.
  EXPECT_EQ(ui.find_button(world, "Start_Button"), nullptr);
  EXPECT_NE(ui.find_button(world, "Exit_Button"), nullptr);
}

TEST_F(UiTest, DraggingAListScrollsItInsteadOfClicking) {
  auto& c = canvas();
  auto& list = box(c, "List", {0.5f, 0.5f}, {0, 0}, {300, 300}, false);
  list.add_component<ScrollRect>();
  auto& content = world.create("Content", &list);
  auto& crt = content.add_component<RectTransform>();
  // Anchor and pivot both sit at the top centre, so the content hangs from the list's top edge at
  // y 210 and its extra height runs out below.
  crt.anchor_min = crt.anchor_max = {0.5f, 0.0f};
  crt.pivot = {0.5f, 0.0f};
  crt.size_delta = {300, 900};
  auto& listener = list.add_component<Panel>();
  auto& item = box(content, "Item_1", {0.5f, 0.0f}, {0, 60}, {280, 100});
  (void)item;
  ui.layout(world, 1280, 720);
  // The item covers y 220 to 320, so this press lands on a button and only the drag that follows
  // keeps it from clicking.
  touch(0, {640, 280});
  touch(1, {640, 180});
  touch(3, {640, 180});
  EXPECT_TRUE(listener.pressed.empty());
  auto* scroll = list.get_component<ScrollRect>();
  EXPECT_FLOAT_EQ(scroll->offset.y, 100.0f);
  ui.layout(world, 1280, 720);
  // The scroll range is the content less the visible part, 900 - 300 = 600.
  EXPECT_NEAR(scroll->normalized(false), 100.0f / 600.0f, 1e-5);
  touch(0, {640, 300});
  touch(1, {640, -5000});
  EXPECT_FLOAT_EQ(scroll->offset.y, 600.0f) << "clamped to the content";
}

TEST_F(UiTest, SlidersFollowTheTouchAndTemplatesBuildWidgets) {
  auto& c = canvas();
  auto& s = box(c, "Volume", {0.5f, 0.5f}, {0, 0}, {400, 40}, false);
  auto& slider = s.add_component<Slider>();
  // Starts outside the slider's range, so a callback that never ran would show.
  float seen = -1;
  slider.on_value_changed = [&](float v) { seen = v; };
  ui.layout(world, 1280, 720);
  // The track runs from x 440 to 840, and (540 - 440) / 400 = 0.25. The press alone sets the
  // value; the drag past the end below stops at 1.
  touch(0, {540, 360});
  EXPECT_FLOAT_EQ(seen, 0.25f);
  touch(1, {2000, 360});
  EXPECT_FLOAT_EQ(slider.value, 1.0f);
  Json node = Json::parse(R"({"name": "T", "components": [
      {"type": "Rect", "anchor": [0, 1], "pivot": [0, 1], "position": [10, -10], "size": [300, 50]},
      {"type": "Text", "text": "Ver 1.0", "font_size": 20, "align": "lower_left", "color": "#ff0000"}]})");
  GameObject* t = Resources::instance().build(world, node, &c);
  ASSERT_NE(t, nullptr);
  ui.layout(world, 1280, 720);
  EXPECT_EQ(ui.find_text(world, "T")->text, "Ver 1.0");
  // Anchor and pivot y of 1 mean the bottom edge, and -10 lifts the box off it, so its top is at
  // 660.
  EXPECT_FLOAT_EQ(t->get_component<RectTransform>()->screen_rect().pos.y, 720.0f - 10.0f - 50.0f);
  EXPECT_EQ(t->get_component<Text>()->color, glm::vec4(1, 0, 0, 1));
}

// --- rich text ------------------------------------------------------------------------------------

TEST(RichText, TagsBecomeStyledRunsAndAnythingElseStaysText) {
  // The colours are compared exactly: cc is 204, and 204 / 255 = 0.8.
  const glm::vec4 white(1.0f), gold(1.0f, 0.8f, 0.0f, 1.0f), red(1.0f, 0.0f, 0.0f, 1.0f);
  struct Case {
    const char* text;
    std::vector<TextRun> runs;
  };
  // Unknown tags and bad values stay as plain text and join the run around them, while an unclosed
  // tag holds to the end.
  const Case cases[] = {
      {"Clear EASY 1-7", {{"Clear EASY 1-7", white, 28.0f, false}}},
      {"Clear <color=#ffcc00>EASY 1-7</color>!", {{"Clear ", white, 28.0f, false}, {"EASY 1-7", gold, 28.0f, false},
                                                  {"!", white, 28.0f, false}}},
      {"<b>x<size=40>y<color=#ff0000>z</color></size></b>w",
       {{"x", white, 28.0f, true}, {"y", white, 40.0f, true}, {"z", red, 40.0f, true}, {"w", white, 28.0f, false}}},
      // A closing tag with nothing open to close only goes.
      {"a <i>b</i> <color=#zz0000>c</color> 3<5", {{"a <i>b</i> <color=#zz0000>c 3<5", white, 28.0f, false}}},
      {"<size=0>tiny</size>", {{"<size=0>tiny", white, 28.0f, false}}},
      {"open <b>to the end", {{"open ", white, 28.0f, false}, {"to the end", white, 28.0f, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::vector<TextRun> runs = Rich_Text_Runs(c.text, white, 28.0f);
    ASSERT_EQ(runs.size(), c.runs.size());
    for (size_t k = 0; k < runs.size(); ++k) {
      EXPECT_EQ(runs[k].text, c.runs[k].text) << k;
      EXPECT_EQ(runs[k].color, c.runs[k].color) << k;
      EXPECT_FLOAT_EQ(runs[k].font_size, c.runs[k].font_size) << k;
      EXPECT_EQ(runs[k].bold, c.runs[k].bold) << k;
    }
  }
  EXPECT_FALSE(Has_Rich_Text("3 < 5 and <i>"));
  // A lone closing tag counts, because it has to be removed before the text is drawn.
  EXPECT_TRUE(Has_Rich_Text("x</b>"));
}

// Records each line of text drawn.
class TextRecorder final : public Renderer {
 public:
  struct Line {
    std::string text;
    glm::vec2 at;
    float size;
    glm::vec4 color;
  };
  std::vector<Line> lines;
  void begin_frame(int w, int h) override {
    width_ = w;
    height_ = h;
  }
  void draw_world(const World&) override {}
  void draw_rect(glm::vec2, glm::vec2, glm::vec4) override {}
  void draw_image(glm::vec2, glm::vec2, TextureId, glm::vec4, glm::vec4) override {}
  void draw_text(std::string_view utf8, glm::vec2 at, float size, glm::vec4 color) override {
    // Copies the text, since a string_view does not keep its characters alive after the call.
    lines.push_back({std::string(utf8), at, size, color});
  }
  // Half an em for each byte, enough to make widths predictable: "EASY" at 40 px is 80 px wide.
  glm::vec2 measure_text(std::string_view utf8, float size) override { return {0.5f * size * float(utf8.size()), size}; }
  void end_frame() override {}
  bool screenshot(const std::string&) override { return false; }
  TextureId load_texture(std::string_view) override { return 0; }
  TextureId create_texture(int, int, const uint8_t*) override { return 0; }
  glm::ivec2 texture_size(TextureId) const override { return {0, 0}; }
};

TEST(RichText, OneLabelDrawsItsRunsSideBySideInTheirOwnStyles) {
  ManualClock clock;
  World world(&clock);
  register_ui_components();
  auto& canvas = world.create("Canvas");
  canvas.add_component<RectTransform>().stretch();
  canvas.add_component<Canvas>();
  auto& label = world.create("Label", &canvas);
  auto& rt = label.add_component<RectTransform>();
  // Wide enough for the whole text, about 180 px by the recorder's measure, so it stays on one
  // line.
  rt.size_delta = {1000.0f, 100.0f};
  auto& text = label.add_component<Text>();
  text.font_size = 20.0f;
  text.align = Align::middle_left;
  text.text = "Clear <color=#ffcc00><size=40>EASY</size></color> <b>now</b>";
  TextRecorder r;
  r.begin_frame(1280, 720);
  UiSystem ui;
  ui.draw(world, r);
  // "Clear ", "EASY", " ", "now" and its second, shifted stroke: one line, left to right.
  ASSERT_EQ(r.lines.size(), 5u);
  EXPECT_EQ(r.lines[0].text, "Clear ");
  EXPECT_EQ(r.lines[1].text, "EASY");
  EXPECT_FLOAT_EQ(r.lines[1].size, 40.0f);
  EXPECT_EQ(r.lines[1].color, glm::vec4(1.0f, 0.8f, 0.0f, 1.0f));
  EXPECT_EQ(r.lines[3].text, "now");
  EXPECT_EQ(r.lines[4].text, "now");
  EXPECT_GT(r.lines[4].at.x, r.lines[3].at.x) << "bold is a second stroke beside the first";
  EXPECT_GT(r.lines[1].at.x, r.lines[0].at.x);
  EXPECT_GT(r.lines[3].at.x, r.lines[1].at.x);
  // Text is placed by its top, so the 40 px run must start 20 px higher than the 20 px one.
  EXPECT_FLOAT_EQ(r.lines[0].at.y + 20.0f, r.lines[1].at.y + 40.0f) << "one baseline for both sizes";
}

}  // namespace
