/*
 * Lays out, draws and drives a world's canvas interface: images, text, buttons, sliders and scroll
 * lists. Each draw first lays out the active canvases, storing screen rectangles in their
 * RectTransforms, then walks the same trees to paint them. process_input turns touches into press,
 * move and release, and pad or key input into navigate; these work with the rectangles of the last
 * layout, so they see widgets where it put them. Text is broken into lines by TextBreaker, and
 * layout_text caches the result on the label. The list of canvases is shared and rebuilt by
 * collect on every layout or lookup.
 */
#include "engine/ui.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <unordered_map>

#include "engine/fields.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/render_components.h"
#include "engine/resources.h"
#include "engine/world.h"

namespace engine::ui {
namespace {

Align align_of(const std::string& s, Align fallback) {
  static const std::pair<const char*, Align> names[] = {
      {"upper_left", Align::upper_left},     {"upper_center", Align::upper_center}, {"upper_right", Align::upper_right},
      {"middle_left", Align::middle_left},   {"middle_center", Align::middle_center}, {"middle_right", Align::middle_right},
      {"lower_left", Align::lower_left},     {"lower_center", Align::lower_center}, {"lower_right", Align::lower_right}};
  // The comparison is exact; a name that is not in the table leaves the caller's fallback in
  // place.
  for (const auto& [n, a] : names) {
    if (s == n) return a;
  }
  return fallback;
}

// Sprite sheets: "<sheet>.json" beside "<sheet>.png" lists named rectangles.
//   {"image": "8_UI_Img_Prefab/UI", "sprites": {"Heart": [x, y, w, h], ...}}
struct SpriteRef {
  // 0 marks a sprite that could not be loaded; draw then paints a plain rectangle instead.
  TextureId texture = 0;
  // Left, top, right and bottom as fractions of the texture: [32, 0, 32, 64] in a 128 by 64
  // texture becomes 0.25, 0, 0.5, 1.
  glm::vec4 uv{0, 0, 1, 1};
  // Stays zero for a texture that is not cut from a sheet, and draw then ignores the image's
  // border.
  glm::vec2 px{0.0f};  // the sprite's size in texture pixels
  glm::ivec2 texture_px{0};  // the whole texture's size when it was read
};

// Two caches: sprites_ holds texture ids and is tied to one renderer, while sheets_ holds only
// parsed JSON and outlives a change of renderer. A reference from get is meant for immediate use:
// a later get may overwrite the entry, or clear the map when the renderer differs.
class SpriteCache {
 public:
  bool has(const std::string& sheet, const std::string& name) {
    const Json& atlas = sheet_of(sheet);
    return atlas.is_object() && atlas.contains("sprites") && atlas["sprites"].contains(name);
  }
  const SpriteRef& get(Renderer& renderer, const std::string& sprite) {
    // Texture ids belong to one renderer: a new one (a window opened again)
    // starts the cache afresh, and an id that no longer names the texture it
    // was read from is read again.
    if (&renderer != owner_) {
      sprites_.clear();
      owner_ = &renderer;
    }
    auto it = sprites_.find(sprite);
    // A failed load is also kept, as texture 0, so a missing image is not looked up again on every
    // draw.
    if (it != sprites_.end() && (!it->second.texture || renderer.texture_size(it->second.texture) == it->second.texture_px)) {
      return it->second;
    }
    SpriteRef ref;
    // The last slash separates sheet and sprite: "ui/main/Heart" is looked up as "Heart" in the
    // sheet "ui/main".
    size_t slash = sprite.rfind('/');
    if (slash != std::string::npos) {
      std::string sheet = sprite.substr(0, slash), name = sprite.substr(slash + 1);
      const Json& atlas = sheet_of(sheet);
      if (atlas.is_object() && atlas.contains("sprites") && atlas["sprites"].contains(name)) {
        TextureId tex = renderer.load_texture(atlas.value("image", sheet));
        glm::ivec2 ts = renderer.texture_size(tex);
        const Json& r = atlas["sprites"][name];
        // A rectangle that is not an array of four leaves ref.texture at 0, so the lookup goes on
        // to the plain texture below.
        if (tex && ts.x > 0 && r.is_array() && r.size() == 4) {
          float x = r[0].get<float>(), y = r[1].get<float>(), w = r[2].get<float>(), h = r[3].get<float>();
          ref.texture = tex;
          ref.uv = {x / ts.x, y / ts.y, (x + w) / ts.x, (y + h) / ts.y};
          ref.px = {w, h};
        }
      }
    }
    // No sheet sprite was found: the whole string is tried as the path of a texture of its own,
    // with the full 0 to 1 uv range.
    if (!ref.texture) ref.texture = renderer.load_texture(sprite);
    if (ref.texture) ref.texture_px = renderer.texture_size(ref.texture);
    return sprites_[sprite] = ref;
  }

 private:
  const Json& sheet_of(const std::string& sheet) {
    auto it = sheets_.find(sheet);
    if (it != sheets_.end()) return it->second;
    Json atlas;
    if (Resources::instance().exists(sheet, ".json")) {
      // Parsing without exceptions yields a discarded value for malformed JSON. That and a missing
      // sheet are both stored as null, which fails is_object in the callers and is not read again.
      if (auto text = assets::read_text(sheet, ".json")) atlas = Json::parse(*text, nullptr, false);
    }
    return sheets_[sheet] = atlas.is_discarded() ? Json() : atlas;
  }
  std::unordered_map<std::string, SpriteRef> sprites_;
  std::unordered_map<std::string, Json> sheets_;
  const Renderer* owner_ = nullptr;
};

SpriteCache& sprite_cache() {
  static SpriteCache cache;
  return cache;
}

// The search begins at `o` itself, so a graphic that sits directly on a button finds that button.
// A disabled component is passed over and the search goes on upward; a null `o` gives null.
template <typename T>
T* in_parents(GameObject* o) {
  for (; o; o = o->parent()) {
    if (auto* t = o->get_component<T>(); t && t->enabled()) return t;
  }
  return nullptr;
}

// Starts at the parent because press_down and click call the listeners on the button's own object
// themselves. Only the nearest listener is returned, so one further up does not hear the button.
ButtonListener* listener_above(GameObject& o) {
  for (GameObject* p = o.parent(); p; p = p->parent()) {
    for (const auto& c : p->components()) {
      if (auto* l = dynamic_cast<ButtonListener*>(c.get()); l && c->active_and_enabled()) return l;
    }
  }
  return nullptr;
}

// Depth-first in sibling order: the draw order and, reversed, the hit order.
template <typename Fn>
void walk(GameObject& o, const Fn& fn) {
  // An inactive or destroyed object cuts off its whole subtree. A return inside `fn` ends only the
  // visit to that one object; its children are still walked.
  if (!o.active_self() || o.destroyed()) return;
  fn(o);
  for (GameObject* c : o.children()) walk(*c, fn);
}

}  // namespace

// Needs no renderer, since it reads only the sheet's JSON and loads no texture.
bool sprite_in_sheet(const std::string& sheet, const std::string& name) { return sprite_cache().has(sheet, name); }

void RectTransform::stretch() {
  anchor_min = {0, 0};
  anchor_max = {1, 1};
  anchored_position = {0, 0};
  size_delta = {0, 0};
}

void RectTransform::load_fields(const Json& f) {
  anchor_min = fields::vec2(f, "anchor_min", anchor_min);
  anchor_max = fields::vec2(f, "anchor_max", anchor_max);
  // "anchor" is a shorthand that sets both corners to one point and wins over anchor_min and
  // anchor_max.
  if (f.contains("anchor")) anchor_min = anchor_max = fields::vec2(f, "anchor", anchor_min);
  pivot = fields::vec2(f, "pivot", pivot);
  anchored_position = fields::vec2(f, "position", anchored_position);
  size_delta = fields::vec2(f, "size", size_delta);
  // Applied last, so it overrides the anchors, position and size read above; the pivot is kept.
  if (f.value("stretch", false)) stretch();
}

namespace {
// Every awake canvas of every world, in the order they woke.
std::vector<Canvas*>& all_canvases() {
  static std::vector<Canvas*> list;
  return list;
}
// Runs from both on_destroy and the destructor, so no dangling pointer stays in the list; the
// second call finds nothing to remove.
void forget_canvas(Canvas* c) {
  auto& list = all_canvases();
  list.erase(std::remove(list.begin(), list.end(), c), list.end());
}
}  // namespace

void Canvas::awake() {
  auto& list = all_canvases();
  // A canvas listed twice would be laid out and drawn twice.
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}
void Canvas::on_destroy() { forget_canvas(this); }
Canvas::~Canvas() { forget_canvas(this); }

void Canvas::load_fields(const Json& f) {
  mode = f.value("mode", std::string("camera")) == "overlay" ? Mode::overlay : Mode::camera;
  sort_order = f.value("sort_order", 0);
  reference = fields::vec2(f, "reference", reference);
}

void Graphic::load_graphic_fields(const Json& f) {
  if (f.contains("color")) color = color_from_json(f["color"], color);
  raycast_target = f.value("raycast", raycast_target);
}

void Image::load_fields(const Json& f) {
  load_graphic_fields(f);
  sprite = f.value("sprite", sprite);
  std::string fill = f.value("fill_method", std::string("none"));
  // An unknown method name counts as none, which shows the full image.
  fill_method = fill == "horizontal" ? FillMethod::horizontal : fill == "vertical" ? FillMethod::vertical : FillMethod::none;
  fill_amount = std::clamp(f.value("fill_amount", fill_amount), 0.0f, 1.0f);
  fill_from_end = f.value("fill_from_end", fill_from_end);
  border = std::max(0.0f, f.value("border", border));
}

void Text::load_fields(const Json& f) {
  load_graphic_fields(f);
  text = f.value("text", text);
  font_size = f.value("font_size", font_size);
  align = align_of(f.value("align", std::string()), align);
  wrap = f.value("wrap", wrap);
  best_fit = f.value("best_fit", best_fit);
  min_font_size = std::max(0.0f, f.value("min_font_size", min_font_size));
}

void Button::load_fields(const Json& f) { interactable = f.value("interactable", interactable); }

void Slider::set_value(float v) {
  // Clamping before the comparison means that dragging on past either end does not fire the
  // callback again. std::clamp requires min_value not to exceed max_value.
  v = std::clamp(v, min_value, max_value);
  if (v == value) return;
  value = v;
  if (on_value_changed) on_value_changed(value);
}

void Slider::load_fields(const Json& f) {
  min_value = f.value("min", min_value);
  max_value = f.value("max", max_value);
  // Written directly rather than through set_value, so loading does not call on_value_changed.
  value = std::clamp(f.value("value", value), min_value, max_value);
  interactable = f.value("interactable", interactable);
}

void Toggle::set_is_on(bool on) {
  if (on == is_on) return;
  is_on = on;
  if (on_value_changed) on_value_changed(is_on);
}

void Toggle::load_fields(const Json& f) {
  is_on = f.value("is_on", is_on);
  interactable = f.value("interactable", interactable);
}

float ScrollRect::normalized(bool along_x) const {
  int i = along_x ? 0 : 1;
  // Both sizes come from the last layout, in canvas units. Content of 900 in a view of 300 has a
  // range of 600, so an offset of 150 gives 0.25; content that fits gives 0.
  float range = content_size_[i] - view_size_[i];
  return range > 0.0f ? std::clamp(offset[i] / range, 0.0f, 1.0f) : 0.0f;
}

void ScrollRect::set_normalized(bool along_x, float t) {
  int i = along_x ? 0 : 1;
  float range = std::max(0.0f, content_size_[i] - view_size_[i]);
  offset[i] = std::clamp(t, 0.0f, 1.0f) * range;
}

void ScrollRect::load_fields(const Json& f) {
  horizontal = f.value("horizontal", horizontal);
  vertical = f.value("vertical", vertical);
}

namespace {

std::optional<glm::vec4> Hex_Colour(std::string_view hex) {
  if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
  // Six digits leave alpha at 1: "FF8000" becomes 1, 0.502, 0, 1. One bad digit rejects the whole
  // colour.
  glm::vec4 c(1.0f);
  for (size_t k = 0; k < hex.size() / 2; ++k) {
    int v = 0;
    for (size_t d = 0; d < 2; ++d) {
      const char ch = hex[2 * k + d];
      const int n = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
      if (n < 0) return std::nullopt;
      v = v * 16 + n;
    }
    c[static_cast<int>(k)] = static_cast<float>(v) / 255.0f;
  }
  return c;
}

// The tag starting at `s[i]` ('<'): its length and what it does, or 0 when it is not one of ours.
struct Tag {
  size_t length = 0;
  enum Kind { COLOR, SIZE, BOLD } kind = BOLD;
  bool closing = false;
  glm::vec4 color{1.0f};
  float size = 0.0f;
};

// `length` is set only at the very end, so every earlier return reports "not a tag" and the caller
// shows the characters as written.
Tag Read_Tag(std::string_view s, size_t i) {
  Tag t;
  const size_t close = s.find('>', i);
  if (close == std::string_view::npos) return t;
  std::string_view body = s.substr(i + 1, close - i - 1);
  t.closing = !body.empty() && body[0] == '/';
  if (t.closing) body.remove_prefix(1);
  if (body == "b") {
    t.kind = Tag::BOLD;
  } else if (t.closing && (body == "color" || body == "size")) {
    t.kind = body == "color" ? Tag::COLOR : Tag::SIZE;
  } else if (!t.closing && body.rfind("color=#", 0) == 0) {
    auto c = Hex_Colour(body.substr(7));
    if (!c) return t;
    t.kind = Tag::COLOR;
    t.color = *c;
  } else if (!t.closing && body.rfind("size=", 0) == 0) {
    const std::string n(body.substr(5));
    char* end = nullptr;
    const float v = std::strtof(n.c_str(), &end);
    // The number has to fill the rest of the tag, so "size=12px" is refused; writing the test as
    // !(v > 0) also refuses NaN.
    if (n.empty() || end != n.c_str() + n.size() || !(v > 0.0f) || v > 512.0f) return t;
    t.kind = Tag::SIZE;
    t.size = v;
  } else {
    return t;
  }
  t.length = close - i + 1;
  return t;
}

}  // namespace

bool Has_Rich_Text(std::string_view text) {
  for (size_t i = text.find('<'); i != std::string_view::npos; i = text.find('<', i + 1))
    if (Read_Tag(text, i).length) return true;
  return false;
}

std::vector<TextRun> Rich_Text_Runs(std::string_view text, glm::vec4 color, float font_size) {
  std::vector<TextRun> runs;
  // Colours and sizes are stacks with the label's own style at the bottom. A closing tag pops back
  // to the enclosing style but leaves that base entry, so an unmatched closing tag changes nothing
  // and back() is valid at any time.
  std::vector<glm::vec4> colors{color};
  std::vector<float> sizes{font_size};
  int bold = 0;
  std::string pending;
  auto flush = [&] {
    if (pending.empty()) return;
    TextRun run{pending, colors.back(), sizes.back(), bold > 0};
    // Neighbours of equal style are joined, so "<b>a</b><b>b</b>" gives the single bold run "ab".
    if (!runs.empty() && runs.back().color == run.color && runs.back().font_size == run.font_size && runs.back().bold == run.bold)
      runs.back().text += pending;
    else
      runs.push_back(std::move(run));
    pending.clear();
  };
  for (size_t i = 0; i < text.size();) {
    const Tag tag = text[i] == '<' ? Read_Tag(text, i) : Tag{};
    if (!tag.length) {
      pending += text[i++];
      continue;
    }
    // The text gathered so far belongs to the old style, so it must be written out before the tag
    // changes it.
    flush();
    switch (tag.kind) {
      case Tag::COLOR:
        if (!tag.closing) colors.push_back(tag.color);
        else if (colors.size() > 1) colors.pop_back();
        break;
      case Tag::SIZE:
        if (!tag.closing) sizes.push_back(tag.size);
        else if (sizes.size() > 1) sizes.pop_back();
        break;
      case Tag::BOLD: bold = std::max(0, bold + (tag.closing ? -1 : 1)); break;
    }
    i += tag.length;
  }
  flush();
  return runs;
}

void UiModelView::load_fields(const Json& f) {
  source = f.value("source", source);
  view.fov = std::clamp(f.value("fov", view.fov), 5.0f, 120.0f);
  view.radius = std::max(f.value("radius", view.radius), 0.01f);
  view.pitch = std::clamp(f.value("pitch", view.pitch), -80.0f, 80.0f);
}

GameObject* UiModelView::Target() {
  // The object is looked up by name on first use and again once the reference is empty, so a
  // source that appears later is still found.
  if (!target_ && !source.empty()) target_ = Ref<GameObject>(world().find(source));
  return target_.get();
}

void register_ui_components() {
  auto& r = ComponentRegistry::instance();
  r.add<UiModelView>("UiModelView");
  // The name used in data is "Rect", not the class name.
  r.add<RectTransform>("Rect");
  r.add<Canvas>("Canvas");
  r.add<Image>("Image");
  r.add<Text>("Text");
  r.add<Button>("Button");
  r.add<Slider>("Slider");
  r.add<Toggle>("Toggle");
  r.add<ScrollRect>("ScrollRect");
}

// --- layout -----------------------------------------------------------------

void UiSystem::layout_node(GameObject& o, const Rect& parent, float scale, bool include_hidden) {
  // An object without a RectTransform hands its parent's rectangle on to its children unchanged.
  Rect own = parent;
  if (auto* rt = o.get_component<RectTransform>()) {
    glm::vec2 a0 = parent.pos + rt->anchor_min * parent.size;
    glm::vec2 a1 = parent.pos + rt->anchor_max * parent.size;
    // Anchors are fractions of the parent, while size_delta and anchored_position are canvas units
    // times `scale`. In an 800 by 600 parent at scale 1, with anchors and pivot at 0.5, size (200,
    // 100) and position (0, 50), the pivot lands at (400, 350) and the rectangle starts at (300,
    // 300).
    glm::vec2 size = (a1 - a0) + rt->size_delta * scale;
    glm::vec2 s(o.transform().scale.x, o.transform().scale.y);
    // The position below is worked out from the scaled size, so the object grows and shrinks
    // around its pivot.
    size *= s;
    glm::vec2 pivot_at = a0 + (a1 - a0) * rt->pivot + rt->anchored_position * scale;
    own.pos = pivot_at - rt->pivot * size;
    own.size = glm::max(size, glm::vec2(0.0f));
    if (auto* scroll = o.get_component<ScrollRect>(); scroll && !o.children().empty()) {
      scroll->view_size_ = own.size / scale;
    }
    rt->screen_rect_ = own;
  }
  Rect content_parent = own;
  // Only the first child that is laid out moves with the scroll offset; its siblings stay in the
  // unshifted rectangle.
  if (auto* scroll = o.get_component<ScrollRect>()) content_parent.pos -= scroll->offset * scale;
  bool first = true;
  for (GameObject* c : o.children()) {
    if (!c->active_self() && !include_hidden) continue;
    layout_node(*c, first && o.get_component<ScrollRect>() ? content_parent : own, scale, include_hidden);
    if (first) {
      // Read after the child's own layout, because its rectangle is what measures the content. It
      // is stored in canvas units like view_size_, so that scroll offsets do not depend on the
      // window size.
      if (auto* scroll = o.get_component<ScrollRect>()) {
        if (auto* crt = c->get_component<RectTransform>()) scroll->content_size_ = crt->screen_rect().size / scale;
      }
    }
    first = false;
  }
}

void UiSystem::collect(World& world) {
  // canvases_ is refilled by layout, hit_test, the find functions and focus_candidates; calling
  // one of them from inside a loop over it would invalidate that loop.
  canvases_.clear();
  for (Canvas* c : all_canvases()) {
    if (&c->world() == &world && !c->object().destroyed() && c->active_and_enabled()) canvases_.push_back(c);
  }
  // Camera canvases come before overlay ones, then lower sort_order first. The stable sort keeps
  // canvases of equal order in the order they woke.
  std::stable_sort(canvases_.begin(), canvases_.end(), [](const Canvas* a, const Canvas* b) {
    if (a->mode != b->mode) return a->mode == Canvas::Mode::camera;
    return a->sort_order < b->sort_order;
  });
}

void UiSystem::layout(World& world, int width, int height, bool include_hidden) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  collect(world);
  for (Canvas* canvas : canvases_) {
    // The smaller of the two ratios: a 4:3 or 16:10 window keeps the whole
    // reference frame inside (more room below), a wide one gains width.
    canvas->scale_ = std::min(static_cast<float>(width_) / std::max(1.0f, canvas->reference.x),
                              static_cast<float>(height_) / std::max(1.0f, canvas->reference.y));
    // The canvas size in its own units: a reference of 800 by 600 in a 1600 by 900 window gives
    // min(2, 1.5) = 1.5 and a canvas of about 1067 by 600.
    canvas->size_ = glm::vec2(static_cast<float>(width_), static_cast<float>(height_)) / canvas->scale_;
    Rect screen{{0, 0}, {static_cast<float>(width_), static_cast<float>(height_)}};
    GameObject& root = canvas->object();
    // The root covers the whole screen whatever its own anchors say.
    if (auto* rt = root.get_component<RectTransform>()) rt->screen_rect_ = screen;
    for (GameObject* c : root.children()) {
      if (c->active_self() || include_hidden) layout_node(*c, screen, canvas->scale_, include_hidden);
    }
  }
}

// --- hit testing and input -----------------------------------------------------

GameObject* UiSystem::hit_test(World& world, glm::vec2 p) {
  collect(world);
  GameObject* hit = nullptr;
  // Later canvases and later siblings are on top: keep the last hit.
  for (Canvas* canvas : canvases_) {
    walk(canvas->object(), [&](GameObject& o) {
      auto* rt = o.get_component<RectTransform>();
      // Leaves only this object: a child that reaches outside its parent's rectangle can still be
      // hit.
      if (!rt || !rt->screen_rect().contains(p)) return;
      for (const auto& c : o.components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (g && g->raycast_target && g->enabled()) {
          hit = &o;
          return;
        }
      }
    });
  }
  return hit;
}

Button* UiSystem::find_button(World& world, const std::string& name) {
  collect(world);
  Button* found = nullptr;
  for (Canvas* canvas : canvases_) {
    walk(canvas->object(), [&](GameObject& o) {
      if (o.name() != name) return;
      // Among buttons of the same name the last one in draw order wins, which is the one on top.
      if (auto* b = o.get_component<Button>(); b && b->enabled() && b->interactable) found = b;
    });
  }
  return found;
}

const TextLayout& UiSystem::text_layout(Renderer& renderer, const Text& label) {
  const auto* rt = label.object().get_component<RectTransform>();
  const Canvas* canvas = in_parents<Canvas>(&label.object());
  static const Rect kNoBox;
  // Passes the same kind of box and scale as draw does, so an unchanged label gets its cached
  // layout back.
  return layout_text(renderer, label, rt ? rt->screen_rect() : kNoBox, canvas ? canvas->scale() : 1.0f);
}

Text* UiSystem::find_text(World& world, const std::string& name) {
  collect(world);
  Text* found = nullptr;
  for (Canvas* canvas : canvases_) {
    walk(canvas->object(), [&](GameObject& o) {
      if (o.name() != name) return;
      if (auto* t = o.get_component<Text>(); t && t->enabled()) found = t;
    });
  }
  return found;
}

void UiSystem::press(World& world, int id, glm::vec2 p) {
  // A finger id starts again only after its last touch ended; when that end
  // never reached us (the world changed under it), the old press is dropped.
  for (size_t i = presses_.size(); i-- > 0;) {
    if (presses_[i].touch_id != id) continue;
    if (Button* b = presses_[i].button.get()) b->pressed_ = false;
    presses_.erase(presses_.begin() + static_cast<long>(i));
  }
  Press pr;
  pr.touch_id = id;
  pr.start = pr.last = p;
  GameObject* hit = hit_test(world, p);
  pr.target = hit;
  if (hit) {
    // One touch may hold a button, a slider and a scroll list at once; move later decides which of
    // them it drives.
    if (auto* b = in_parents<Button>(hit); b && b->interactable) {
      pr.button = b;
      press_down(*b);
    }
    if (auto* s = in_parents<Slider>(hit); s && s->interactable) {
      pr.slider = s;
      slide(*s, p);
    }
    pr.scroll = in_parents<ScrollRect>(hit);
  }
  presses_.push_back(pr);
}

void UiSystem::press_down(Button& b) {
  b.pressed_ = true;
  // Listeners on the button's own object hear the press first, then the nearest one above it.
  // navigate uses the same path for the pad and keys.
  for (const auto& c : b.object().components()) {
    if (auto* l = dynamic_cast<ButtonListener*>(c.get()); l && c->enabled()) l->on_button_down(b);
  }
  if (auto* l = listener_above(b.object())) l->on_button_down(b);
}

void UiSystem::slide(Slider& slider, glm::vec2 p) {
  auto* rt = slider.object().get_component<RectTransform>();
  if (!rt || rt->screen_rect().size.x <= 0) return;
  // Only x counts: a bar starting at 100 and 200 wide, touched at 150, gives 0.25, which is 2.5 on
  // a range of 0 to 10. The check above keeps a bar without width out of the division.
  float t = std::clamp((p.x - rt->screen_rect().pos.x) / rt->screen_rect().size.x, 0.0f, 1.0f);
  slider.set_value(slider.min_value + t * (slider.max_value - slider.min_value));
}

void UiSystem::move(int id, glm::vec2 p) {
  for (auto& pr : presses_) {
    if (pr.touch_id != id) continue;
    glm::vec2 d = p - pr.last;
    pr.last = p;
    // A slider keeps the touch to itself, so dragging one inside a scroll list does not scroll the
    // list.
    if (Slider* s = pr.slider.get()) {
      slide(*s, p);
      continue;
    }
    // The threshold is measured from the first touch point and in screen pixels, not canvas units.
    // Without a scroll list above it a press does not become a drag, and its button may still
    // click.
    if (!pr.dragging && glm::length(p - pr.start) >= drag_threshold && pr.scroll) {
      // A drag inside a scroll list scrolls it and no longer clicks.
      pr.dragging = true;
      if (Button* b = pr.button.get()) b->pressed_ = false;
      // With no button left on the press, release returns before it can click.
      pr.button = nullptr;
    }
    if (pr.dragging) {
      if (ScrollRect* sc = pr.scroll.get()) {
        Canvas* canvas = in_parents<Canvas>(&sc->object());
        float scale = canvas ? canvas->scale() : 1.0f;
        // Content follows the finger, so the offset moves the opposite way: 30 pixels up at scale
        // 1.5 adds 20 canvas units.
        glm::vec2 step = -d / scale;
        if (!sc->horizontal) step.x = 0;
        if (!sc->vertical) step.y = 0;
        glm::vec2 range = glm::max(sc->content_size_ - sc->view_size_, glm::vec2(0.0f));
        // An offset stays between 0 and the part of the content that does not fit the view;
        // content smaller than the view cannot move.
        sc->offset = glm::clamp(sc->offset + step, glm::vec2(0.0f), range);
      }
    }
  }
}

void UiSystem::click(Button& b) {
  // on_click may destroy the button, so a reference is held across the call and checked before `b`
  // is used again.
  Ref<Button> alive(&b);
  if (b.on_click) b.on_click();
  if (!alive) return;
  // Copy: a listener may destroy the panel, which is deferred, so pointers stay valid.
  for (const auto& c : b.object().components()) {
    if (auto* l = dynamic_cast<ButtonListener*>(c.get()); l && c->enabled()) l->on_button_up(b);
  }
  if (auto* l = listener_above(b.object())) l->on_button_up(b);
}

void UiSystem::release(World& world, int id, glm::vec2 p, bool cancelled) {
  for (size_t i = 0; i < presses_.size(); ++i) {
    // Copied and erased before anything else, because a click runs callbacks that may lead back to
    // presses_.
    Press pr = presses_[i];
    if (pr.touch_id != id) continue;
    presses_.erase(presses_.begin() + static_cast<long>(i));
    Button* b = pr.button.get();
    if (!b) return;
    b->pressed_ = false;
    if (cancelled || !b->interactable || !b->active_and_enabled()) return;
    GameObject* hit = hit_test(world, p);
    // The finger must come up over the same button, with nothing on top of it that takes the
    // touch; sliding off first lets go without a click.
    if (hit && in_parents<Button>(hit) == b) click(*b);
    return;
  }
}

void UiSystem::process_input(World& world, const Input& input) {
  for (const Touch& t : input.touches()) {
    switch (t.phase) {
      case TouchPhase::began: press(world, t.id, t.position); break;
      case TouchPhase::moved: move(t.id, t.position); break;
      case TouchPhase::stationary: break;
      case TouchPhase::ended: release(world, t.id, t.position, false); break;
      case TouchPhase::cancelled: release(world, t.id, t.position, true); break;
    }
  }
  navigate(world, input);
  glm::vec2 wheel = input.wheel();
  if (wheel.y != 0.0f) {
    if (GameObject* hit = hit_test(world, input.pointer())) {
      if (auto* sc = in_parents<ScrollRect>(hit)) {
        glm::vec2 range = glm::max(sc->content_size_ - sc->view_size_, glm::vec2(0.0f));
        // A wheel step of -1 adds 60 canvas units to the offset. A list that does not scroll
        // vertically turns the same wheel into sideways movement.
        glm::vec2 step = sc->vertical ? glm::vec2(0, -wheel.y * 60.0f) : glm::vec2(-wheel.y * 60.0f, 0);
        sc->offset = glm::clamp(sc->offset + step, glm::vec2(0.0f), range);
      }
    }
  }
}


// --- focus navigation ----------------------------------------------------------

namespace {

// Asks for a rectangle with an area, so a button that passes can be given to centre_of, which uses
// the RectTransform without checking it.
bool usable(const Button& b) {
  if (!b.enabled() || !b.interactable || !b.object().active_in_hierarchy()) return false;
  auto* rt = b.object().get_component<RectTransform>();
  return rt && rt->screen_rect().size.x > 0.0f && rt->screen_rect().size.y > 0.0f;
}

glm::vec2 centre_of(const Button& b) { return b.object().get_component<RectTransform>()->screen_rect().center(); }

// A panel with a raycast graphic over (nearly) the whole screen takes every
// touch, so the panels under it are out of reach even when it has no buttons.
bool blocks_below(GameObject& panel, glm::vec2 screen) {
  auto* rt = panel.get_component<RectTransform>();
  if (!rt) return false;
  glm::vec2 size = rt->screen_rect().size;
  // Both sides must reach 90 percent: on a 1000 by 500 screen, at least 900 by 450.
  if (size.x < screen.x * 0.9f || size.y < screen.y * 0.9f) return false;
  for (const auto& c : panel.components()) {
    auto* g = dynamic_cast<Graphic*>(c.get());
    if (g && g->raycast_target && g->enabled()) return true;
  }
  return false;
}

// Stick pushes count past this; the d-pad and keys are whole presses.
constexpr float kStickPush = 0.5f;
// A held direction steps again after this many frames, then every few.
constexpr int kRepeatDelay = 24, kRepeatEvery = 8;

}  // namespace

void UiSystem::focus_candidates(World& world, std::vector<Button*>& out) {
  out.clear();
  collect(world);
  const glm::vec2 screen(static_cast<float>(width_), static_cast<float>(height_));
  // From the top canvas down, stopping at the first panel that offers a usable button, so the
  // focus cannot wander from a popup to what lies under it.
  for (size_t ci = canvases_.size(); ci-- > 0;) {
    GameObject& root = canvases_[ci]->object();
    if (!root.active_in_hierarchy() || !canvases_[ci]->enabled()) continue;
    // The canvas's children are its panels, later ones on top. A button that
    // is itself a child of the canvas belongs to the canvas's own layer (a HUD
    // lays its buttons out that way): everything from there down is one panel.
    const auto& panels = root.children();
    auto collect_from = [&](GameObject& o) {
      walk(o, [&](GameObject& d) {
        if (auto* b = d.get_component<Button>(); b && usable(*b)) out.push_back(b);
      });
    };
    for (size_t i = panels.size(); i-- > 0;) {
      GameObject* panel = panels[i];
      if (!panel->active_self() || panel->destroyed()) continue;
      if (panel->get_component<Button>()) {
        // Takes this child and everything below it in the canvas, because buttons laid directly on
        // the canvas share one layer.
        for (size_t j = 0; j <= i; ++j) collect_from(*panels[j]);
        if (!out.empty()) return;
        continue;
      }
      collect_from(*panel);
      // A covering panel without usable buttons ends the search with an empty list, and move_focus
      // then clears the focus.
      if (!out.empty() || blocks_below(*panel, screen)) return;
    }
  }
}

void UiSystem::clear_focus() {
  // A button held down by the pad or a key is let go here without a click.
  if (Button* b = focus_pressed_.get()) b->pressed_ = false;
  focus_pressed_ = nullptr;
  focus_ = nullptr;
  focus_visible_ = false;
}

bool UiSystem::move_focus(World& world, Direction direction) {
  focus_candidates(world, candidates_);
  if (candidates_.empty()) {
    clear_focus();
    return false;
  }
  Button* current = focus_.get();
  // The focused button may still exist yet be out of reach, for example under a panel opened
  // since; the focus then starts again in the new list.
  bool present = current && std::find(candidates_.begin(), candidates_.end(), current) != candidates_.end();
  if (!present || !focus_visible_) {
    // The first step shows where the focus is: the button it was on, else the
    // first one in reading order (top row first, then from the left).
    if (!present) {
      current = candidates_.front();
      for (Button* b : candidates_) {
        glm::vec2 c = centre_of(*b), best = centre_of(*current);
        float row_gap = c.y - best.y;
        // Centres within 8 pixels in height count as one row: of (300, 100) and (100, 105) the
        // second wins, being further left.
        if (row_gap < -8.0f || (std::abs(row_gap) <= 8.0f && c.x < best.x)) current = b;
      }
    }
    focus_ = current;
    focus_visible_ = true;
    return true;
  }
  // The order is up, down, left, right and has to match both the Direction enum and kWays in
  // navigate, which casts its index.
  static const glm::vec2 kDirs[] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
  const glm::vec2 dir = kDirs[static_cast<int>(direction)];
  const glm::vec2 from = centre_of(*current);
  Button* best = nullptr;
  float best_score = 0.0f;
  for (Button* b : candidates_) {
    if (b == current) continue;
    glm::vec2 d = centre_of(*b) - from;
    float along = glm::dot(d, dir);
    if (along <= 1.0f) continue;  // not that way
    float across = std::abs(d.x * dir.y - d.y * dir.x);
    // Straight ahead wins over nearer but far off to the side.
    float score = along + 2.0f * across;
    if (!best || score < best_score) {
      best = b;
      best_score = score;
    }
  }
  // With nothing that way, the focus and a button being held stay as they are.
  if (!best) return false;
  if (Button* held = focus_pressed_.get()) {
    held->pressed_ = false;  // moving away lets go without a click, as a finger sliding off
    focus_pressed_ = nullptr;
  }
  focus_ = best;
  return true;
}

void UiSystem::navigate(World& world, const Input& input) {
  for (const Touch& t : input.touches()) {
    // A touch only hides the frame; focus_ is kept, so the next direction press brings it back on
    // the same button if that is still reachable.
    if (t.phase == TouchPhase::began) focus_visible_ = false;
  }
  // One direction a frame: the d-pad and arrow keys on their press, the stick
  // on its push and again while held.
  int pressed = -1;
  const std::pair<PadButton, Key> kWays[] = {{PadButton::dpad_up, Key::up},
                                             {PadButton::dpad_down, Key::down},
                                             {PadButton::dpad_left, Key::left},
                                             {PadButton::dpad_right, Key::right}};
  for (int i = 0; i < 4; ++i) {
    if (input.pad_pressed(kWays[i].first) || input.key_pressed(kWays[i].second)) pressed = i;
  }
  int stick = -1;
  if (input.pad_connected()) {
    float x = input.pad_axis(PadAxis::left_x), y = input.pad_axis(PadAxis::left_y);
    if (std::max(std::abs(x), std::abs(y)) >= kStickPush) {
      // A positive y is a push upwards. On an exact diagonal the vertical direction wins.
      stick = std::abs(y) >= std::abs(x) ? (y > 0.0f ? 0 : 1) : (x < 0.0f ? 2 : 3);
    }
  }
  if (stick >= 0 && stick == nav_direction_) {
    ++nav_held_frames_;
    // The count is 0 on the frame of the push, so a held stick steps at once and then again at 24,
    // 32, 40 and so on.
    bool repeat = nav_held_frames_ >= kRepeatDelay && (nav_held_frames_ - kRepeatDelay) % kRepeatEvery == 0;
    if (repeat && pressed < 0) pressed = stick;
  } else {
    // A new direction restarts the count and steps immediately. Letting the stick return to the
    // middle stores -1, so the next push counts as new even in the same direction.
    nav_held_frames_ = 0;
    nav_direction_ = stick;
    if (stick >= 0 && pressed < 0) pressed = stick;
  }
  if (pressed >= 0) move_focus(world, static_cast<Direction>(pressed));

  Button* focus = focus_.get();
  // Checked after the move and before the press, so a button that was hidden or disabled in the
  // meantime cannot be pressed.
  if (focus && !usable(*focus)) {
    clear_focus();
    focus = nullptr;
  }
  if (input.pad_pressed(PadButton::a) || input.key_pressed(Key::enter)) {
    if (focus && focus_visible_) {
      focus_pressed_ = focus;
      press_down(*focus);
    } else {
      // Nothing is held after this, so the release that follows does not click.
      move_focus(world, Direction::down);  // shows the focus first
    }
  }
  if (input.pad_released(PadButton::a) || input.key_released(Key::enter)) {
    if (Button* b = focus_pressed_.get()) {
      // Cleared before the click, since its callbacks may move or clear the focus.
      focus_pressed_ = nullptr;
      b->pressed_ = false;
      if (usable(*b)) click(*b);
    }
  }
}

// --- drawing -----------------------------------------------------------------

namespace {

// --- text layout ---------------------------------------------------------------

uint32_t decode_utf8(std::string_view s, size_t i, size_t& len) {
  auto c = static_cast<unsigned char>(s[i]);
  // A byte that cannot start a character has length 1 and stands for itself. The length is cut to
  // what is left of the text but is at least 1, so callers stay in bounds and move on; `i` must
  // lie inside `s`.
  len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  len = std::min(len, s.size() - i);
  // The mask keeps the payload bits of the lead byte, 0x1F for two bytes: C3 A9 gives 3 << 6 |
  // 0x29 = 0xE9.
  uint32_t cp = len == 1 ? c : (c & (0x7F >> len));
  for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  return cp;
}

// Letters of scripts written without spaces between words: a line may break
// between any two of them.
bool breaks_between_letters(uint32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x2FFF) || (cp >= 0x3000 && cp <= 0x30FF) || (cp >= 0x3400 && cp <= 0x4DBF) ||
         (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
         (cp >= 0x31F0 && cp <= 0x31FF);
}

// Closing punctuation, small kana and the long-vowel mark never start a line.
bool no_break_before(uint32_t cp) {
  static constexpr std::u32string_view kClosers =
      U"、。，．・：；？！ー）」』】〕〉》〙〗〟’”ゝゞ々ヽヾぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ"
      U"ㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ！），．：；？］｝｣､%)]},.!?:;…";
  return kClosers.find(static_cast<char32_t>(cp)) != std::u32string_view::npos;
}

// Opening punctuation never ends a line.
bool no_break_after(uint32_t cp) {
  static constexpr std::u32string_view kOpeners = U"（「『【〔〈《〘〖〝‘“（［｛｢([{";
  return kOpeners.find(static_cast<char32_t>(cp)) != std::u32string_view::npos;
}

// Marks drawn on the letter before them: a line never breaks before one.
bool is_combining(uint32_t cp) {
  return (cp >= 0x0300 && cp <= 0x036F) || cp == 0x0E31 || (cp >= 0x0E34 && cp <= 0x0E3A) ||
         (cp >= 0x0E47 && cp <= 0x0E4E) || cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F);
}

// Lays out `label` with every size times `factor`. Atoms are the stretches
// between break chances (a space ends one and belongs to it); lines fill
// greedily; an atom wider than the box breaks between letters.
class TextBreaker {
 public:
  // out.runs must be filled before run is called. run cuts each run into atoms with atom_end,
  // place decides where each goes, and push_piece and end_line build the pieces and lines that
  // measure_block sums up. The label, box and output are held by reference and must outlive the
  // breaker.
  TextBreaker(Renderer& r, const Text& label, const Rect& box, float scale, TextLayout& out)
      : r_(r), label_(label), box_(box), scale_(scale), out_(out) {}

  // `letter_breaks`: a word wider than the box may break between letters
  // (else it overflows, and best fit looks for a smaller size first).
  void run(float factor, bool letter_breaks = true) {
    letter_breaks_ = letter_breaks;
    last_cp_ = 0;
    out_.factor = factor;
    // Lines and pieces are rebuilt from nothing while the runs stay, so best fit can call this
    // again with other factors.
    out_.pieces.clear();
    out_.lines.assign(1, TextLayout::Line{});
    out_.cut = false;
    for (uint32_t k = 0; k < out_.runs.size(); ++k) {
      const std::string& s = out_.runs[k].text;
      size_t i = 0;
      while (i < s.size()) {
        if (s[i] == '\n') {
          last_cp_ = 0;
          end_line(k);
          // A line records where its pieces start, so it has to be opened after the last line's
          // pieces are in place.
          out_.lines.push_back({static_cast<uint32_t>(out_.pieces.size()), 0, 0.0f, 0.0f});
          ++i;
          continue;
        }
        const size_t end = atom_end(k, i);
        place(k, i, end);
        i = end;
      }
    }
    end_line(out_.runs.empty() ? 0 : static_cast<uint32_t>(out_.runs.size() - 1));
    measure_block();
  }

  // Drops the lines below the box and ends the last one kept in "…",
  // shortened letter by letter until it fits.
  void cut_to_box() {
    const float em = line_em();
    size_t keep = out_.lines.size();
    while (keep > 1 && spacing(keep) + em > box_.size.y + 0.5f) --keep;
    const bool dropped = keep < out_.lines.size();
    out_.lines.resize(keep);
    TextLayout::Line& last = out_.lines.back();
    out_.pieces.resize(last.first + last.count);
    if (!dropped && last.width <= box_.size.x + 0.5f) return measure_block();
    out_.cut = true;
    static constexpr std::string_view kEllipsis = "\u2026";
    while (last.count > 0) {
      TextLayout::Piece& p = out_.pieces.back();
      while (!p.text.empty() && p.text.back() == ' ') p.text.pop_back();
      const float size = size_of(p.run);
      std::string shown = p.text + std::string(kEllipsis);
      float w = r_.measure_text(shown, size).x;
      if (p.x + w <= box_.size.x + 0.5f || p.text.empty()) {
        // The ellipsis does not fit even after this piece lost all its letters, so the piece goes
        // and the one before it is shortened. A last remaining piece takes the ellipsis even if
        // that is too wide, which ends the loop.
        if (p.text.empty() && p.x + w > box_.size.x + 0.5f && last.count > 1) {
          out_.pieces.pop_back();
          --last.count;
          continue;
        }
        p.text = std::move(shown);
        p.width = w;
        last.width = p.x + w;
        break;
      }
      // Steps back over continuation bytes to the lead byte, so a whole character is removed and
      // none is split.
      size_t cut = p.text.size();
      do --cut;
      while (cut > 0 && (static_cast<unsigned char>(p.text[cut]) & 0xC0) == 0x80);
      p.text.resize(cut);
    }
    measure_block();
  }

 private:
  float size_of(uint32_t run) const { return out_.runs[run].font_size * out_.factor * scale_; }
  float line_em() const { return label_.font_size * out_.factor * scale_; }
  // Measures a fixed sample, so the height depends on the size alone and not on which letters a
  // piece contains.
  float height_of(float size) { return r_.measure_text("Ag", size).y; }

  // Height taken by the first n lines' spacing (lines before the last one).
  float spacing(size_t n) const {
    float h = 0.0f;
    for (size_t l = 0; l + 1 < n; ++l) h += out_.lines[l].height;
    return h;
  }

  // The end of the atom starting at i in run k.
  size_t atom_end(uint32_t k, size_t i) const {
    const std::string& s = out_.runs[k].text;
    size_t len = 0;
    uint32_t prev = decode_utf8(s, i, len);
    // Takes at least one character, which is what lets the loop in run come to an end.
    size_t j = i + len;
    if (prev == ' ') return j;
    while (j < s.size() && s[j] != '\n') {
      const uint32_t cp = decode_utf8(s, j, len);
      if (cp == ' ') {
        // Spaces stay with the word before them.
        while (j < s.size() && s[j] == ' ') ++j;
        return j;
      }
      // Without wrapping only spaces and line ends divide the text; place then keeps all atoms of
      // the line together.
      if (!label_.wrap) {
        prev = cp;
        j += len;
        continue;
      }
      if ((breaks_between_letters(prev) || breaks_between_letters(cp)) && !no_break_before(cp) &&
          !no_break_after(prev) && !is_combining(cp)) {
        return j;
      }
      prev = cp;
      j += len;
    }
    return j;
  }

  // The width of the text without its trailing spaces.
  float trimmed_width(std::string_view t, float size) {
    size_t n = t.size();
    while (n > 0 && t[n - 1] == ' ') --n;
    return n == t.size() ? r_.measure_text(t, size).x : r_.measure_text(t.substr(0, n), size).x;
  }

  void place(uint32_t k, size_t begin, size_t end) {
    const std::string& s = out_.runs[k].text;
    const float size = size_of(k);
    std::string_view atom(s.data() + begin, end - begin);
    // Spaces at the end do not count towards the fit, so a word that just fits is not pushed down
    // by the space after it.
    float w_trim = trimmed_width(atom, size);
    TextLayout::Line* line = &out_.lines.back();
    // Where a style changes inside a word ("Lv.<b>10</b>") the word stays whole.
    size_t first_len = 0;
    const uint32_t first = decode_utf8(atom, 0, first_len);
    const bool may_break = last_cp_ == 0 || last_cp_ == ' ' ||
                           ((breaks_between_letters(last_cp_) || breaks_between_letters(first)) &&
                            !no_break_before(first) && !no_break_after(last_cp_) && !is_combining(first));
    // Only a line that already has something on it is broken; otherwise a word wider than the box
    // would leave a blank line above itself.
    if (label_.wrap && may_break && line->count > 0 && line_x_ + w_trim > box_.size.x + 0.5f) {
      new_line(k);
      line = &out_.lines.back();
    }
    last_cp_ = last_code_point(atom);
    // An atom wider than a whole line breaks between its letters.
    while (label_.wrap && letter_breaks_ && w_trim > box_.size.x + 0.5f && atom.size() > 1) {
      size_t take = 0, len = 0;
      for (size_t j = 0; j < atom.size(); j += len) {
        decode_utf8(atom, j, len);
        size_t next = j + len;
        while (next < atom.size()) {
          size_t l2 = 0;
          if (!is_combining(decode_utf8(atom, next, l2))) break;
          next += l2;
        }
        // At least one letter, with its combining marks, is taken even if the box is narrower than
        // that, so each round uses up some of the atom.
        if (take > 0 && line_x_ + r_.measure_text(atom.substr(0, next), size).x > box_.size.x + 0.5f) break;
        take = next;
        len = next - j;
      }
      if (take == 0 || take >= atom.size()) break;
      push_piece(k, atom.substr(0, take), size);
      new_line(k);
      atom.remove_prefix(take);
      w_trim = trimmed_width(atom, size);
    }
    push_piece(k, atom, size);
  }

  static uint32_t last_code_point(std::string_view t) {
    if (t.empty()) return 0;
    size_t i = t.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80) --i;
    size_t len = 0;
    return decode_utf8(t, i, len);
  }

  void push_piece(uint32_t k, std::string_view t, float size) {
    TextLayout::Line& line = out_.lines.back();
    // Pieces of one style side by side on a line are drawn as one.
    if (line.count > 0 && out_.pieces.back().run == k) {
      TextLayout::Piece& p = out_.pieces.back();
      p.text.append(t);
      // The joined text is measured as a whole, since the widths of its parts need not add up to
      // the same value.
      p.width = r_.measure_text(p.text, size).x;
      line_x_ = p.x + p.width;
    } else {
      TextLayout::Piece p{k, std::string(t), line_x_, r_.measure_text(t, size).x, height_of(size)};
      line_x_ += p.width;
      out_.pieces.push_back(std::move(p));
      ++line.count;
    }
    line.height = std::max(line.height, out_.pieces.back().height);
  }

  void new_line(uint32_t k) {
    end_line(k);
    out_.lines.push_back({static_cast<uint32_t>(out_.pieces.size()), 0, 0.0f, 0.0f});
  }

  // The line's width leaves out its trailing spaces; an empty line is as
  // tall as the label's text.
  void end_line(uint32_t k) {
    TextLayout::Line& line = out_.lines.back();
    if (line.count > 0) {
      TextLayout::Piece& p = out_.pieces.back();
      line.width = p.x + trimmed_width(p.text, size_of(p.run));
    } else {
      line.width = 0.0f;
      line.height = height_of(out_.runs.empty() ? line_em() : size_of(k));
    }
    // This is where the next line's x goes back to 0; run does not reset it, so every line has to
    // be closed here.
    line_x_ = 0.0f;
  }

  // A line box holds spacing above and below its letters: the letters need
  // about one em, so the last line counts one em, the others their height.
  void measure_block() {
    out_.extent = glm::vec2(0.0f);
    for (const TextLayout::Line& l : out_.lines) {
      out_.extent.x = std::max(out_.extent.x, l.width);
      out_.extent.y += l.height;
    }
    float em = 0.0f;
    const TextLayout::Line& last = out_.lines.back();
    for (uint32_t p = last.first; p < last.first + last.count; ++p) em = std::max(em, size_of(out_.pieces[p].run));
    if (em == 0.0f) em = line_em();
    out_.ink = {out_.extent.x, spacing(out_.lines.size()) + em};
    out_.fits = out_.ink.x <= box_.size.x + 0.5f && out_.ink.y <= box_.size.y + 0.5f;
  }

  Renderer& r_;
  const Text& label_;
  const Rect& box_;
  float scale_;
  TextLayout& out_;
  float line_x_ = 0.0f;
  uint32_t last_cp_ = 0;  // the last letter placed; 0 at a line's start
  bool letter_breaks_ = true;
};

}  // namespace

const TextLayout& layout_text(Renderer& renderer, const Text& label, const Rect& box, float scale) {
  Text::LayoutKey& key = label.layout_key_;
  TextLayout& out = label.layout_;
  // Only the size of the box is compared, because piece positions are relative to the line: a
  // label that merely moves, as in a scroll list, keeps its layout. The result lives in the label
  // and is overwritten by its next new layout.
  if (key.box == box.size && key.scale == scale && key.font_size == label.font_size &&
      key.min_font_size == label.min_font_size && key.wrap == label.wrap && key.best_fit == label.best_fit &&
      key.renderer == &renderer && key.text == label.text) {
    return out;
  }
  key = {label.text, box.size, scale, label.font_size, label.min_font_size, label.wrap, label.best_fit, &renderer};
  out.runs = Has_Rich_Text(label.text) ? Rich_Text_Runs(label.text, label.color, label.font_size)
                                       : std::vector<TextRun>{TextRun{label.text, label.color, label.font_size, false}};
  TextBreaker breaker(renderer, label, box, scale, out);
  if (!label.best_fit) {
    breaker.run(1.0f);
    return out;
  }
  // Shrinking comes before breaking a word between its letters.
  breaker.run(1.0f, false);
  if (out.fits || label.text.empty()) return out;
  // The largest whole pixel size that fits, between the floor and the design size.
  const float design_px = label.font_size * scale;
  // A set minimum is capped at the design size, so best fit does not enlarge text.
  const float floor_size = label.min_font_size > 0.0f ? std::min(label.min_font_size, label.font_size)
                                                       : label.font_size * Text::kBest_Fit_Floor;
  int lo = std::max(1, static_cast<int>(std::ceil(floor_size * scale))), hi = static_cast<int>(std::floor(design_px));
  int best = 0;
  // Binary search over whole pixels, on the basis that a size below a fitting one fits too. From
  // 20 to 40, 30 is tried first; if it fits the search goes on in 31 to 40, otherwise in 20 to 29.
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    breaker.run(static_cast<float>(mid) / design_px, false);
    if (out.fits) {
      best = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  if (best > 0) {
    // `out` holds the last size tried, which need not be the best one, so that one is laid out
    // again.
    breaker.run(static_cast<float>(best) / design_px, false);
    return out;
  }
  // Not even the smallest size fits: words may now break between letters, and what still runs over
  // is cut.
  breaker.run(std::max(1.0f, std::ceil(floor_size * scale)) / design_px);
  breaker.cut_to_box();
  return out;
}

namespace {

void draw_text_block(Renderer& r, const Text& t, const Rect& box, float scale, glm::vec4 tint) {
  if (t.text.empty()) return;
  const TextLayout& layout = layout_text(r, t, box, scale);
  // Relies on Align listing the upper, middle and lower rows in turn, each as left, center, right.
  const int col = static_cast<int>(t.align) % 3, row = static_cast<int>(t.align) / 3;
  const float total = layout.extent.y;
  float y = box.pos.y + (row == 0 ? 0.0f : row == 1 ? (box.size.y - total) * 0.5f : box.size.y - total);
  // Styled runs carry their own colours; the label's tint (a pressed or
  // disabled button) still darkens them.
  const glm::vec4 label_tint = t.color.a > 0.0f ? tint / glm::max(t.color, glm::vec4(1e-4f)) : glm::vec4(1.0f);
  for (const TextLayout::Line& line : layout.lines) {
    const float x = box.pos.x + (col == 0 ? 0.0f : col == 1 ? (box.size.x - line.width) * 0.5f : box.size.x - line.width);
    for (uint32_t i = line.first; i < line.first + line.count; ++i) {
      const TextLayout::Piece& p = layout.pieces[i];
      const TextRun& run = layout.runs[p.run];
      const float size = run.font_size * layout.factor * scale;
      // Smaller pieces sit on the line's baseline, not its top.
      const glm::vec2 at{std::round(x + p.x), std::round(y + line.height - p.height)};
      const glm::vec4 c = run.color == t.color ? tint : run.color * label_tint;
      r.draw_text(p.text, at, size, c);
      // Bold is the same text drawn again slightly to the right: 2 pixels at size 48, and at least
      // 1.
      if (run.bold) r.draw_text(p.text, at + glm::vec2(std::max(1.0f, std::round(size / 24.0f)), 0.0f), size, c);
    }
    y += line.height;
  }
}

// Nine quads: corners keep `border` canvas units (at most half the box), edges
// stretch along one axis, the middle along both. Fills shrink the box itself.
void draw_nine_slice(Renderer& r, const Rect& box, const SpriteRef& sprite, float border, float scale, glm::vec4 color) {
  // Limited to half the box, so opposite corners meet instead of overlapping in a small one.
  glm::vec2 b(std::min(border * scale, box.size.x * 0.5f), std::min(border * scale, box.size.y * 0.5f));
  // The border as a share of the sprite's own uv range: 8 of 32 pixels in a sprite spanning 0.25
  // to 0.5 is 0.0625. The caller makes sure that sprite.px is above zero.
  glm::vec2 bu(std::min(border, sprite.px.x * 0.5f) / sprite.px.x * (sprite.uv.z - sprite.uv.x),
               std::min(border, sprite.px.y * 0.5f) / sprite.px.y * (sprite.uv.w - sprite.uv.y));
  const float xs[4] = {box.pos.x, box.pos.x + b.x, box.pos.x + box.size.x - b.x, box.pos.x + box.size.x};
  const float ys[4] = {box.pos.y, box.pos.y + b.y, box.pos.y + box.size.y - b.y, box.pos.y + box.size.y};
  const float us[4] = {sprite.uv.x, sprite.uv.x + bu.x, sprite.uv.z - bu.x, sprite.uv.z};
  const float vs[4] = {sprite.uv.y, sprite.uv.y + bu.y, sprite.uv.w - bu.y, sprite.uv.w};
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      glm::vec2 size(xs[i + 1] - xs[i], ys[j + 1] - ys[j]);
      if (size.x <= 0.0f || size.y <= 0.0f) continue;
      r.draw_image({xs[i], ys[j]}, size, sprite.texture, color, {us[i], vs[j], us[i + 1], vs[j + 1]});
    }
  }
}

}  // namespace

void UiSystem::draw(World& world, Renderer& renderer) {
  // Before the renderer knows its size, the one from the last layout is used.
  layout(world, renderer.width() > 0 ? renderer.width() : width_, renderer.height() > 0 ? renderer.height() : height_);
  for (Canvas* canvas : canvases_) {
    float scale = canvas->scale();
    walk(canvas->object(), [&](GameObject& o) {
      auto* rt = o.get_component<RectTransform>();
      if (!rt) return;
      const Rect& r = rt->screen_rect();
      glm::vec4 tint(1.0f);
      // The tint comes from a Button on this same object; graphics on its children keep their own
      // colours.
      if (auto* b = o.get_component<Button>()) {
        if (!b->interactable) tint = b->disabled_tint;
        else if (b->pressed()) tint = b->pressed_tint;
      }
      if (auto* img = o.get_component<Image>(); img && img->enabled()) {
        Rect shown = r;
        glm::vec4 uv{0, 0, 1, 1};
        float f = img->fill_method == FillMethod::none ? 1.0f : std::clamp(img->fill_amount, 0.0f, 1.0f);
        glm::vec4 color = img->color * tint;
        // An image with zero alpha is not drawn, yet hit_test does not look at colour, so it can
        // still catch touches.
        if (color.a > 0.0f && f > 0.0f) {
          const SpriteRef* sprite = img->sprite.empty() ? nullptr : &sprite_cache().get(renderer, img->sprite);
          if (sprite) uv = sprite->uv;
          // Size and uv are cut together, so the picture is cropped and not squeezed. At 0.25 a
          // 200 wide image shows 50 pixels, with uv 0 to 0.25, or 0.75 to 1 and moved right by 150
          // when it fills from the end.
          if (img->fill_method == FillMethod::horizontal) {
            shown.size.x *= f;
            if (img->fill_from_end) shown.pos.x += r.size.x - shown.size.x;
            float u = img->fill_from_end ? uv.z - (uv.z - uv.x) * f : uv.x + (uv.z - uv.x) * f;
            (img->fill_from_end ? uv.x : uv.z) = u;
          } else if (img->fill_method == FillMethod::vertical) {
            // Vertical fills grow from the bottom.
            shown.size.y *= f;
            shown.pos.y += r.size.y - shown.size.y;
            uv.y = uv.w - (uv.w - uv.y) * f;
          }
          if (sprite && sprite->texture && img->border > 0.0f && sprite->px.x > 0.0f && sprite->px.y > 0.0f) {
            draw_nine_slice(renderer, shown, *sprite, img->border, scale, color);
          } else if (sprite && sprite->texture) {
            renderer.draw_image(shown.pos, shown.size, sprite->texture, color, uv);
          } else {
            renderer.draw_rect(shown.pos, shown.size, color);
          }
        }
      }
      if (auto* model = o.get_component<UiModelView>(); model && model->enabled()) {
        if (GameObject* target = model->Target()) renderer.draw_model(*target, model->view, r.pos, r.size);
      }
      if (auto* text = o.get_component<Text>(); text && text->enabled()) {
        draw_text_block(renderer, *text, r, scale, text->color * tint);
      }
    });
  }
  // The focus frame goes over everything, so it shows even on a covered edge.
  if (Button* b = focused(); b && b->object().active_in_hierarchy()) {
    if (auto* rt = b->object().get_component<RectTransform>()) {
      Canvas* canvas = in_parents<Canvas>(&b->object());
      float w = focus_outline * (canvas ? canvas->scale() : 1.0f);
      Rect r = rt->screen_rect();
      // The frame lies outside the button's rectangle. The side strips are shortened by the two
      // horizontal ones, so the corners are not painted twice, which would show with a translucent
      // colour.
      r.pos -= glm::vec2(w);
      r.size += glm::vec2(2.0f * w);
      renderer.draw_rect(r.pos, {r.size.x, w}, focus_color);
      renderer.draw_rect({r.pos.x, r.pos.y + r.size.y - w}, {r.size.x, w}, focus_color);
      renderer.draw_rect({r.pos.x, r.pos.y + w}, {w, r.size.y - 2.0f * w}, focus_color);
      renderer.draw_rect({r.pos.x + r.size.x - w, r.pos.y + w}, {w, r.size.y - 2.0f * w}, focus_color);
    }
  }
}

UiSystem& system() {
  // One instance serves all worlds, so presses, focus and the last screen size carry over from one
  // to the next.
  static UiSystem s;
  return s;
}

}  // namespace engine::ui
