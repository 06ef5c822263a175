// The interface layer: canvases, rectangles with anchors, images, texts,
// buttons, sliders, toggles and scroll lists, laid out for any window size,
// drawn by the renderer and hit-tested the same way headless and rendered.
//
// Coordinates are canvas units with the origin at the top-left and +y down.
// A canvas scales its reference resolution to the window by the smaller of
// the width and height ratios: phones are held sideways, so 16:9 to 21:9
// gain width, and a 4:3 or 16:10 window gains height with nothing cut off. A rectangle's place
// comes from its anchors in the parent (0..1 from the top-left), its pivot,
// its anchored position and its size delta, as templates write them:
//   {"type": "Rect", "anchor_min": [0, 0], "anchor_max": [1, 1], "pivot": [0.5, 0.5],
//    "position": [0, 0], "size": [0, 0]}
//
// Sibling order is draw order (later siblings on top) and the order the
// back key walks. Buttons report the pressed object's name to every
// ButtonListener on their own object and to the nearest one above them.
//
// Gamepad and arrow keys move a highlighted focus between the active buttons
// of the top-most panel (the last child of the top-most canvas that holds
// any), by screen position; A (or Enter) presses the focused button as a
// finger would: down when it goes down, the click when it comes up. B is the
// back key (the input maps it to escape). A touch hides the highlight.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/objects.h"
#include "engine/render.h"

namespace engine {

class Input;
class World;

namespace ui {

struct Rect {
  glm::vec2 pos{0.0f};   // top-left
  glm::vec2 size{0.0f};
  bool contains(glm::vec2 p) const {
    return p.x >= pos.x && p.y >= pos.y && p.x < pos.x + size.x && p.y < pos.y + size.y;
  }
  glm::vec2 center() const { return pos + size * 0.5f; }
};

class RectTransform final : public Component {
 public:
  glm::vec2 anchor_min{0.5f}, anchor_max{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 anchored_position{0.0f};  // [Units: canvas units] pivot offset from the anchor point
  glm::vec2 size_delta{100.0f};       // [Units: canvas units] size beyond the anchor box

  // Window pixels, from the last layout pass.
  const Rect& screen_rect() const { return screen_rect_; }
  // Fill the parent: anchors 0..1, no offsets.
  void stretch();
  void load_fields(const Json& f) override;

 private:
  friend class UiSystem;
  Rect screen_rect_;
};

class Canvas final : public Component {
 public:
  enum class Mode : uint8_t { camera, overlay };  // overlay canvases draw after camera ones
  Mode mode = Mode::camera;
  int sort_order = 0;
  glm::vec2 reference{1280.0f, 720.0f};  // [Units: canvas units]
  float scale() const { return scale_; }  // window pixels per canvas unit
  glm::vec2 size() const { return size_; }  // canvas units
  void load_fields(const Json& f) override;
  // Canvases list themselves, so a frame's layout and hit tests need not
  // look through every component of the world to find them.
  void awake() override;
  void on_destroy() override;
  ~Canvas() override;

 private:
  friend class UiSystem;
  float scale_ = 1.0f;
  glm::vec2 size_{1280.0f, 720.0f};
};

// Anything drawn; raycast targets catch touches.
class Graphic : public Component {
 public:
  glm::vec4 color{1.0f};
  bool raycast_target = true;
  void load_graphic_fields(const Json& f);
};

enum class FillMethod : uint8_t { none, horizontal, vertical };

class Image final : public Graphic {
 public:
  std::string sprite;  // "sheet/name" in a sprite sheet, or a texture path; empty: a plain colour box
  FillMethod fill_method = FillMethod::none;
  float fill_amount = 1.0f;  // [Limit: 0..1] share shown from the left or bottom
  bool fill_from_end = false;
  // [Units: sprite px, drawn as canvas units] nine-slice: corners this wide keep their size, edges
  // and middle stretch; 0 stretches the whole sprite.
  float border = 0.0f;
  void set_sprite(std::string name) { sprite = std::move(name); }
  void load_fields(const Json& f) override;
};

enum class Align : uint8_t { upper_left, upper_center, upper_right, middle_left, middle_center, middle_right,
                             lower_left, lower_center, lower_right };

// Rich text in a label: "<color=#rrggbb>" (or #rrggbbaa), "<size=n>" (n in
// canvas units) and "<b>" each open a style that the matching closing tag
// ("</color>", "</size>", "</b>") ends; styles nest. A tag that is not one of
// these, or is malformed, stays in the text as written. The label draws its
// runs side by side on shared lines, wrapping between words as plain text does.
struct TextRun {
  std::string text;
  glm::vec4 color{1.0f};
  float font_size = 28.0f;  // [Units: canvas units]
  bool bold = false;
};
// The runs of `text` for a label of that colour and size; consecutive runs
// differ in style. Text without tags is one run.
std::vector<TextRun> Rich_Text_Runs(std::string_view text, glm::vec4 color, float font_size);
// Whether the text holds any of the tags above.
bool Has_Rich_Text(std::string_view text);

// A label's text broken into lines for one box: pieces of one style each,
// placed on lines, at the font size best fit chose. Pixels.
struct TextLayout {
  struct Piece {
    uint32_t run = 0;  // index into `runs`
    std::string text;
    float x = 0.0f;     // from the line's left end
    float width = 0.0f, height = 0.0f;
  };
  struct Line {
    uint32_t first = 0, count = 0;  // pieces
    float width = 0.0f, height = 0.0f;
  };
  std::vector<TextRun> runs;  // at the label's design size, in canvas units
  std::vector<Piece> pieces;
  std::vector<Line> lines;
  float factor = 1.0f;        // share of the design size drawn
  glm::vec2 extent{0.0f};     // the widest line; the lines' heights together
  glm::vec2 ink{0.0f};        // what the letters need: the width, and the lines' spacing with one em for the last
  bool fits = true;           // the letters lie inside the box
  bool cut = false;           // lines or letters were left out and the text ends in an ellipsis
};

class Text final : public Graphic {
 public:
  Text() { raycast_target = false; }
  std::string text;
  float font_size = 28.0f;  // [Units: canvas units]
  Align align = Align::middle_center;
  // Break lines at the rectangle's width: between words, and between the
  // letters of Chinese and Japanese (never before closing punctuation or
  // small kana, never after opening punctuation); a word wider than the box
  // breaks between its letters.
  bool wrap = true;
  // A text too big for its box is drawn at the largest size that fits, down
  // to `min_font_size`; what still does not fit at that size is cut and ends
  // in an ellipsis. Off: drawn at `font_size` whatever it covers.
  bool best_fit = true;
  float min_font_size = 0.0f;  // [Units: canvas units] 0: kBest_Fit_Floor of font_size
  static constexpr float kBest_Fit_Floor = 0.6f;  // [Limit: 0.1..1] share of the design size
  void set_text(std::string value) { text = std::move(value); }
  void load_fields(const Json& f) override;

 private:
  friend const TextLayout& layout_text(Renderer& renderer, const Text& label, const Rect& box, float scale);
  // The last layout and what it was made for: a label whose text, box and
  // scale stay the same is not measured again.
  struct LayoutKey {
    std::string text;
    glm::vec2 box{-1.0f};
    float scale = 0.0f, font_size = 0.0f, min_font_size = 0.0f;
    bool wrap = false, best_fit = false;
    const Renderer* renderer = nullptr;
    bool operator==(const LayoutKey&) const = default;
  };
  mutable LayoutKey layout_key_;
  mutable TextLayout layout_;
};

// How a label lays out in `box` (window pixels) at `scale` pixels per canvas
// unit, as it is drawn; remembered on the label until one of them changes.
const TextLayout& layout_text(Renderer& renderer, const Text& label, const Rect& box, float scale);



class Button;

// Implemented by panel scripts (and the click-sound component) to hear
// which button was pressed.
class ButtonListener {
 public:
  virtual ~ButtonListener() = default;
  virtual void on_button_down(Button& button) {}
  virtual void on_button_up(Button& button) = 0;
};

class Button final : public Component {
 public:
  bool interactable = true;
  glm::vec4 pressed_tint{0.78f, 0.78f, 0.78f, 1.0f};
  glm::vec4 disabled_tint{0.55f, 0.55f, 0.55f, 0.8f};
  std::function<void()> on_click;  // in addition to the listeners
  bool pressed() const { return pressed_; }
  void load_fields(const Json& f) override;

 private:
  friend class UiSystem;
  bool pressed_ = false;
};

class Slider final : public Component {
 public:
  float value = 0.0f, min_value = 0.0f, max_value = 1.0f;
  bool interactable = true;
  std::function<void(float)> on_value_changed;
  void set_value(float v);
  void load_fields(const Json& f) override;
};

class Toggle final : public Component {
 public:
  bool is_on = false;
  bool interactable = true;
  std::function<void(bool)> on_value_changed;
  void set_is_on(bool on);
  void load_fields(const Json& f) override;
};

// Scrolls its first child (the content) by dragging or the wheel.
class ScrollRect final : public Component {
 public:
  bool horizontal = false, vertical = true;
  glm::vec2 offset{0.0f};  // [Units: canvas units] content moved by this much (positive: content scrolled up/left)
  // [0, 1] position: 0 at the start, 1 at the end.
  float normalized(bool along_x) const;
  void set_normalized(bool along_x, float t);
  void load_fields(const Json& f) override;

 private:
  friend class UiSystem;
  glm::vec2 content_size_{0.0f}, view_size_{0.0f};
};

// A 3D model drawn inside this rectangle (a shop's weapon preview): the
// object named `source` (one that lives outside the scene's view, such as a
// long-lived preview rig) is seen through a camera of its own, over this
// object's image and under its children and later siblings, at any window
// size. Headless, the null renderer only counts the meshes.
class UiModelView final : public Component {
 public:
  std::string source;  // object name, looked up once and remembered while it lives
  ModelView view;
  // JSON: "source", "fov", "radius", "pitch".
  void load_fields(const Json& f) override;
  GameObject* Target();

 private:
  Ref<GameObject> target_;
};

// Whether a sprite sheet ("8_UI_Img_Prefab/UI") lists a sprite of that name.
bool sprite_in_sheet(const std::string& sheet, const std::string& name);

// Adds Rect, Canvas, Image, Text, Button, Slider, Toggle and ScrollRect to
// the component registry. Safe to call more than once.
void register_ui_components();

class UiSystem {
 public:
  // Lays out every canvas for a window of that many pixels. `include_hidden`
  // places inactive objects too, where they would show when switched on
  // (a check of every label a panel can show).
  void layout(World& world, int width, int height, bool include_hidden = false);
  // Turns this frame's touches and wheel into presses, clicks, drags,
  // hit-testing against the last layout: what the player saw.
  void process_input(World& world, const Input& input);
  void draw(World& world, Renderer& renderer);

  // Topmost raycast target under a window point, or nullptr.
  GameObject* hit_test(World& world, glm::vec2 point);
  // The active, interactable button with that object name, topmost first.
  Button* find_button(World& world, const std::string& name);
  Text* find_text(World& world, const std::string& name);
  // The label as the last layout placed it: its box and its canvas's scale.
  const TextLayout& text_layout(Renderer& renderer, const Text& label);

  // Focus navigation ------------------------------------------------------------
  enum class Direction : uint8_t { up, down, left, right };
  // The buttons focus can reach now: active, interactable, of non-zero size,
  // in the top-most panel; in walk order.
  void focus_candidates(World& world, std::vector<Button*>& out);
  // Moves the focus one step (the first step only shows it on a button).
  // False when there was nowhere to go.
  bool move_focus(World& world, Direction direction);
  Button* focused() const { return focus_visible_ ? focus_.get() : nullptr; }
  void clear_focus();
  glm::vec4 focus_color{1.0f, 0.82f, 0.2f, 1.0f};
  float focus_outline = 4.0f;  // [Units: canvas units] width of the highlight frame
  // Pixels per canvas unit the drag threshold is measured in; set from the
  // screen density by the game.
  float drag_threshold = 10.0f;  // [Units: px]

 private:
  struct Press {
    int touch_id = -1;
    Ref<GameObject> target;  // what the touch began on
    Ref<Button> button;
    Ref<Slider> slider;
    Ref<ScrollRect> scroll;
    glm::vec2 start{0.0f}, last{0.0f};
    bool dragging = false;
  };
  static void layout_node(GameObject& o, const Rect& parent, float scale, bool include_hidden);
  void collect(World& world);
  void press(World& world, int id, glm::vec2 p);
  void move(int id, glm::vec2 p);
  void release(World& world, int id, glm::vec2 p, bool cancelled);
  void click(Button& button);
  void slide(Slider& slider, glm::vec2 p);
  void navigate(World& world, const Input& input);
  static void press_down(Button& button);

  Ref<Button> focus_;
  Ref<Button> focus_pressed_;  // held by A (or Enter) and not yet released
  bool focus_visible_ = false;
  int nav_held_frames_ = 0;    // frames the stick or d-pad has pointed the same way
  int nav_direction_ = -1;
  std::vector<Button*> candidates_;  // reused each frame
  std::vector<Canvas*> canvases_;  // sorted: camera before overlay, then sort order
  std::vector<Press> presses_;
  int width_ = 1280, height_ = 720;
};

UiSystem& system();

}  // namespace ui
}  // namespace engine
