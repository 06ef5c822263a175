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
  for (const auto& [n, a] : names) {
    if (s == n) return a;
  }
  return fallback;
}

// Sprite sheets: "<sheet>.json" beside "<sheet>.png" lists named rectangles.
//   {"image": "8_UI_Img_Prefab/UI", "sprites": {"Heart": [x, y, w, h], ...}}
struct SpriteRef {
  TextureId texture = 0;
  glm::vec4 uv{0, 0, 1, 1};
  glm::vec2 px{0.0f};  // the sprite's size in texture pixels
  glm::ivec2 texture_px{0};  // the whole texture's size when it was read
};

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
    if (it != sprites_.end() && (!it->second.texture || renderer.texture_size(it->second.texture) == it->second.texture_px)) {
      return it->second;
    }
    SpriteRef ref;
    size_t slash = sprite.rfind('/');
    if (slash != std::string::npos) {
      std::string sheet = sprite.substr(0, slash), name = sprite.substr(slash + 1);
      const Json& atlas = sheet_of(sheet);
      if (atlas.is_object() && atlas.contains("sprites") && atlas["sprites"].contains(name)) {
        TextureId tex = renderer.load_texture(atlas.value("image", sheet));
        glm::ivec2 ts = renderer.texture_size(tex);
        const Json& r = atlas["sprites"][name];
        if (tex && ts.x > 0 && r.is_array() && r.size() == 4) {
          float x = r[0].get<float>(), y = r[1].get<float>(), w = r[2].get<float>(), h = r[3].get<float>();
          ref.texture = tex;
          ref.uv = {x / ts.x, y / ts.y, (x + w) / ts.x, (y + h) / ts.y};
          ref.px = {w, h};
        }
      }
    }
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

template <typename T>
T* in_parents(GameObject* o) {
  for (; o; o = o->parent()) {
    if (auto* t = o->get_component<T>(); t && t->enabled()) return t;
  }
  return nullptr;
}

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
  if (!o.active_self() || o.destroyed()) return;
  fn(o);
  for (GameObject* c : o.children()) walk(*c, fn);
}

}  // namespace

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
  if (f.contains("anchor")) anchor_min = anchor_max = fields::vec2(f, "anchor", anchor_min);
  pivot = fields::vec2(f, "pivot", pivot);
  anchored_position = fields::vec2(f, "position", anchored_position);
  size_delta = fields::vec2(f, "size", size_delta);
  if (f.value("stretch", false)) stretch();
}

namespace {
// Every awake canvas of every world, in the order they woke.
std::vector<Canvas*>& all_canvases() {
  static std::vector<Canvas*> list;
  return list;
}
void forget_canvas(Canvas* c) {
  auto& list = all_canvases();
  list.erase(std::remove(list.begin(), list.end(), c), list.end());
}
}  // namespace

void Canvas::awake() {
  auto& list = all_canvases();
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
}

void Button::load_fields(const Json& f) { interactable = f.value("interactable", interactable); }

void Slider::set_value(float v) {
  v = std::clamp(v, min_value, max_value);
  if (v == value) return;
  value = v;
  if (on_value_changed) on_value_changed(value);
}

void Slider::load_fields(const Json& f) {
  min_value = f.value("min", min_value);
  max_value = f.value("max", max_value);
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
  std::vector<glm::vec4> colors{color};
  std::vector<float> sizes{font_size};
  int bold = 0;
  std::string pending;
  auto flush = [&] {
    if (pending.empty()) return;
    TextRun run{pending, colors.back(), sizes.back(), bold > 0};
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
  if (!target_ && !source.empty()) target_ = Ref<GameObject>(world().find(source));
  return target_.get();
}

void register_ui_components() {
  auto& r = ComponentRegistry::instance();
  r.add<UiModelView>("UiModelView");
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

void UiSystem::layout_node(GameObject& o, const Rect& parent, float scale) {
  Rect own = parent;
  if (auto* rt = o.get_component<RectTransform>()) {
    glm::vec2 a0 = parent.pos + rt->anchor_min * parent.size;
    glm::vec2 a1 = parent.pos + rt->anchor_max * parent.size;
    glm::vec2 size = (a1 - a0) + rt->size_delta * scale;
    glm::vec2 s(o.transform().scale.x, o.transform().scale.y);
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
  if (auto* scroll = o.get_component<ScrollRect>()) content_parent.pos -= scroll->offset * scale;
  bool first = true;
  for (GameObject* c : o.children()) {
    if (!c->active_self()) continue;
    layout_node(*c, first && o.get_component<ScrollRect>() ? content_parent : own, scale);
    if (first) {
      if (auto* scroll = o.get_component<ScrollRect>()) {
        if (auto* crt = c->get_component<RectTransform>()) scroll->content_size_ = crt->screen_rect().size / scale;
      }
    }
    first = false;
  }
}

void UiSystem::collect(World& world) {
  canvases_.clear();
  for (Canvas* c : all_canvases()) {
    if (&c->world() == &world && !c->object().destroyed() && c->active_and_enabled()) canvases_.push_back(c);
  }
  std::stable_sort(canvases_.begin(), canvases_.end(), [](const Canvas* a, const Canvas* b) {
    if (a->mode != b->mode) return a->mode == Canvas::Mode::camera;
    return a->sort_order < b->sort_order;
  });
}

void UiSystem::layout(World& world, int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  collect(world);
  for (Canvas* canvas : canvases_) {
    // The smaller of the two ratios: a 4:3 or 16:10 window keeps the whole
    // reference frame inside (more room below), a wide one gains width.
    canvas->scale_ = std::min(static_cast<float>(width_) / std::max(1.0f, canvas->reference.x),
                              static_cast<float>(height_) / std::max(1.0f, canvas->reference.y));
    canvas->size_ = glm::vec2(static_cast<float>(width_), static_cast<float>(height_)) / canvas->scale_;
    Rect screen{{0, 0}, {static_cast<float>(width_), static_cast<float>(height_)}};
    GameObject& root = canvas->object();
    if (auto* rt = root.get_component<RectTransform>()) rt->screen_rect_ = screen;
    for (GameObject* c : root.children()) {
      if (c->active_self()) layout_node(*c, screen, canvas->scale_);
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
      if (auto* b = o.get_component<Button>(); b && b->enabled() && b->interactable) found = b;
    });
  }
  return found;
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
  for (const auto& c : b.object().components()) {
    if (auto* l = dynamic_cast<ButtonListener*>(c.get()); l && c->enabled()) l->on_button_down(b);
  }
  if (auto* l = listener_above(b.object())) l->on_button_down(b);
}

void UiSystem::slide(Slider& slider, glm::vec2 p) {
  auto* rt = slider.object().get_component<RectTransform>();
  if (!rt || rt->screen_rect().size.x <= 0) return;
  float t = std::clamp((p.x - rt->screen_rect().pos.x) / rt->screen_rect().size.x, 0.0f, 1.0f);
  slider.set_value(slider.min_value + t * (slider.max_value - slider.min_value));
}

void UiSystem::move(int id, glm::vec2 p) {
  for (auto& pr : presses_) {
    if (pr.touch_id != id) continue;
    glm::vec2 d = p - pr.last;
    pr.last = p;
    if (Slider* s = pr.slider.get()) {
      slide(*s, p);
      continue;
    }
    if (!pr.dragging && glm::length(p - pr.start) >= drag_threshold && pr.scroll) {
      // A drag inside a scroll list scrolls it and no longer clicks.
      pr.dragging = true;
      if (Button* b = pr.button.get()) b->pressed_ = false;
      pr.button = nullptr;
    }
    if (pr.dragging) {
      if (ScrollRect* sc = pr.scroll.get()) {
        Canvas* canvas = in_parents<Canvas>(&sc->object());
        float scale = canvas ? canvas->scale() : 1.0f;
        glm::vec2 step = -d / scale;
        if (!sc->horizontal) step.x = 0;
        if (!sc->vertical) step.y = 0;
        glm::vec2 range = glm::max(sc->content_size_ - sc->view_size_, glm::vec2(0.0f));
        sc->offset = glm::clamp(sc->offset + step, glm::vec2(0.0f), range);
      }
    }
  }
}

void UiSystem::click(Button& b) {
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
    Press pr = presses_[i];
    if (pr.touch_id != id) continue;
    presses_.erase(presses_.begin() + static_cast<long>(i));
    Button* b = pr.button.get();
    if (!b) return;
    b->pressed_ = false;
    if (cancelled || !b->interactable || !b->active_and_enabled()) return;
    GameObject* hit = hit_test(world, p);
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
        glm::vec2 step = sc->vertical ? glm::vec2(0, -wheel.y * 60.0f) : glm::vec2(-wheel.y * 60.0f, 0);
        sc->offset = glm::clamp(sc->offset + step, glm::vec2(0.0f), range);
      }
    }
  }
}


// --- focus navigation ----------------------------------------------------------

namespace {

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
        for (size_t j = 0; j <= i; ++j) collect_from(*panels[j]);
        if (!out.empty()) return;
        continue;
      }
      collect_from(*panel);
      if (!out.empty() || blocks_below(*panel, screen)) return;
    }
  }
}

void UiSystem::clear_focus() {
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
  bool present = current && std::find(candidates_.begin(), candidates_.end(), current) != candidates_.end();
  if (!present || !focus_visible_) {
    // The first step shows where the focus is: the button it was on, else the
    // first one in reading order (top row first, then from the left).
    if (!present) {
      current = candidates_.front();
      for (Button* b : candidates_) {
        glm::vec2 c = centre_of(*b), best = centre_of(*current);
        float row_gap = c.y - best.y;
        if (row_gap < -8.0f || (std::abs(row_gap) <= 8.0f && c.x < best.x)) current = b;
      }
    }
    focus_ = current;
    focus_visible_ = true;
    return true;
  }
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
      stick = std::abs(y) >= std::abs(x) ? (y > 0.0f ? 0 : 1) : (x < 0.0f ? 2 : 3);
    }
  }
  if (stick >= 0 && stick == nav_direction_) {
    ++nav_held_frames_;
    bool repeat = nav_held_frames_ >= kRepeatDelay && (nav_held_frames_ - kRepeatDelay) % kRepeatEvery == 0;
    if (repeat && pressed < 0) pressed = stick;
  } else {
    nav_held_frames_ = 0;
    nav_direction_ = stick;
    if (stick >= 0 && pressed < 0) pressed = stick;
  }
  if (pressed >= 0) move_focus(world, static_cast<Direction>(pressed));

  Button* focus = focus_.get();
  if (focus && !usable(*focus)) {
    clear_focus();
    focus = nullptr;
  }
  if (input.pad_pressed(PadButton::a) || input.key_pressed(Key::enter)) {
    if (focus && focus_visible_) {
      focus_pressed_ = focus;
      press_down(*focus);
    } else {
      move_focus(world, Direction::down);  // shows the focus first
    }
  }
  if (input.pad_released(PadButton::a) || input.key_released(Key::enter)) {
    if (Button* b = focus_pressed_.get()) {
      focus_pressed_ = nullptr;
      b->pressed_ = false;
      if (usable(*b)) click(*b);
    }
  }
}

// --- drawing -----------------------------------------------------------------

namespace {

// One word (with its trailing space) of a styled run, measured.
struct Piece {
  size_t run;
  std::string text;
  float width, height;
};

// Rich text: runs broken into words, laid out greedily on lines as wide as
// the box, each line as tall as its tallest piece, aligned like plain text.
void draw_rich_block(Renderer& r, const Text& t, const Rect& box, float scale, glm::vec4 tint) {
  const std::vector<TextRun> runs = Rich_Text_Runs(t.text, t.color, t.font_size);
  std::vector<std::vector<Piece>> lines(1);
  std::vector<float> widths(1, 0.0f), heights(1, 0.0f);
  auto new_line = [&] {
    lines.emplace_back();
    widths.push_back(0.0f);
    heights.push_back(0.0f);
  };
  for (size_t k = 0; k < runs.size(); ++k) {
    const float size = runs[k].font_size * scale;
    const std::string& s = runs[k].text;
    size_t i = 0;
    while (i < s.size()) {
      if (s[i] == '\n') {
        if (heights.back() == 0.0f) heights.back() = r.measure_text("Ag", size).y;
        new_line();
        ++i;
        continue;
      }
      size_t end = s.find_first_of(" \n", i);
      if (end != std::string::npos && s[end] == ' ') ++end;
      if (end == std::string::npos) end = s.size();
      Piece p{k, s.substr(i, end - i), 0.0f, 0.0f};
      const glm::vec2 m = r.measure_text(p.text, size);
      p.width = m.x;
      p.height = r.measure_text("Ag", size).y;
      if (t.wrap && !lines.back().empty() && widths.back() + p.width > box.size.x) new_line();
      widths.back() += p.width;
      heights.back() = std::max(heights.back(), p.height);
      lines.back().push_back(std::move(p));
      i = end;
    }
  }
  float total = 0.0f;
  for (float h : heights) total += h;
  const int col = static_cast<int>(t.align) % 3, row = static_cast<int>(t.align) / 3;
  float y = box.pos.y + (row == 0 ? 0.0f : row == 1 ? (box.size.y - total) * 0.5f : box.size.y - total);
  const glm::vec4 label_tint = t.color.a > 0.0f ? tint / glm::max(t.color, glm::vec4(1e-4f)) : glm::vec4(1.0f);
  for (size_t l = 0; l < lines.size(); ++l) {
    float x = box.pos.x + (col == 0 ? 0.0f : col == 1 ? (box.size.x - widths[l]) * 0.5f : box.size.x - widths[l]);
    for (const Piece& p : lines[l]) {
      const TextRun& run = runs[p.run];
      const float size = run.font_size * scale;
      // Smaller pieces sit on the line's baseline, not its top.
      const glm::vec2 at{std::round(x), std::round(y + heights[l] - p.height)};
      const glm::vec4 c = run.color * label_tint;
      r.draw_text(p.text, at, size, c);
      if (run.bold) r.draw_text(p.text, at + glm::vec2(std::max(1.0f, std::round(size / 24.0f)), 0.0f), size, c);
      x += p.width;
    }
    y += heights[l];
  }
}

void draw_text_block(Renderer& r, const Text& t, const Rect& box, float scale, glm::vec4 color) {
  if (t.text.empty()) return;
  if (Has_Rich_Text(t.text)) return draw_rich_block(r, t, box, scale, color);
  float size = t.font_size * scale;
  // Break into lines: explicit newlines, then words past the width.
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= t.text.size()) {
    size_t nl = t.text.find('\n', start);
    std::string para = t.text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!t.wrap || r.measure_text(para, size).x <= box.size.x) {
      lines.push_back(para);
    } else {
      std::string line;
      size_t i = 0;
      while (i < para.size()) {
        size_t sp = para.find(' ', i);
        std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i + 1);
        i = sp == std::string::npos ? para.size() : sp + 1;
        if (!line.empty() && r.measure_text(line + word, size).x > box.size.x) {
          lines.push_back(line);
          line.clear();
        }
        line += word;
      }
      if (!line.empty()) lines.push_back(line);
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  float line_h = r.measure_text("Ag", size).y;
  float total = line_h * static_cast<float>(lines.size());
  int col = static_cast<int>(t.align) % 3, row = static_cast<int>(t.align) / 3;
  float y = box.pos.y + (row == 0 ? 0.0f : row == 1 ? (box.size.y - total) * 0.5f : box.size.y - total);
  for (const auto& line : lines) {
    float w = r.measure_text(line, size).x;
    float x = box.pos.x + (col == 0 ? 0.0f : col == 1 ? (box.size.x - w) * 0.5f : box.size.x - w);
    r.draw_text(line, {std::round(x), std::round(y)}, size, color);
    y += line_h;
  }
}

// Nine quads: corners keep `border` canvas units (at most half the box), edges
// stretch along one axis, the middle along both. Fills shrink the box itself.
void draw_nine_slice(Renderer& r, const Rect& box, const SpriteRef& sprite, float border, float scale, glm::vec4 color) {
  glm::vec2 b(std::min(border * scale, box.size.x * 0.5f), std::min(border * scale, box.size.y * 0.5f));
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
  layout(world, renderer.width() > 0 ? renderer.width() : width_, renderer.height() > 0 ? renderer.height() : height_);
  for (Canvas* canvas : canvases_) {
    float scale = canvas->scale();
    walk(canvas->object(), [&](GameObject& o) {
      auto* rt = o.get_component<RectTransform>();
      if (!rt) return;
      const Rect& r = rt->screen_rect();
      glm::vec4 tint(1.0f);
      if (auto* b = o.get_component<Button>()) {
        if (!b->interactable) tint = b->disabled_tint;
        else if (b->pressed()) tint = b->pressed_tint;
      }
      if (auto* img = o.get_component<Image>(); img && img->enabled()) {
        Rect shown = r;
        glm::vec4 uv{0, 0, 1, 1};
        float f = img->fill_method == FillMethod::none ? 1.0f : std::clamp(img->fill_amount, 0.0f, 1.0f);
        glm::vec4 color = img->color * tint;
        if (color.a > 0.0f && f > 0.0f) {
          const SpriteRef* sprite = img->sprite.empty() ? nullptr : &sprite_cache().get(renderer, img->sprite);
          if (sprite) uv = sprite->uv;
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
  static UiSystem s;
  return s;
}

}  // namespace engine::ui
