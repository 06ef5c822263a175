// Driving the interface in tests the way a player does: a finger on a
// button's centre, the back key, and counting what is on screen. The caller
// steps its own frame afterwards (fixtures differ in what a frame holds).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace test_support {

// The active button of that object name, after a 1280x720 layout; nullptr when none.
inline engine::ui::Button* Find_Button(engine::World& world, const std::string& name) {
  auto& ui = engine::ui::system();
  ui.layout(world, 1280, 720);
  return ui.find_button(world, name);
}

// A finger down on the button's centre, moved by `drag` when given, lifted
// there. False when there is no such button.
inline bool Tap_Button(engine::World& world, const std::string& name, int finger,
                       std::optional<glm::vec2> drag = std::nullopt) {
  engine::ui::Button* b = Find_Button(world, name);
  if (!b) return false;
  const glm::vec2 p = b->object().get_component<engine::ui::RectTransform>()->screen_rect().center();
  const glm::vec2 end = p + drag.value_or(glm::vec2(0.0f));
  auto& ui = engine::ui::system();
  auto& in = engine::input();
  in.begin_frame();
  in.inject_touch(finger, engine::TouchPhase::began, p.x, p.y);
  ui.process_input(world, in);
  if (drag) {
    in.begin_frame();
    in.inject_touch(finger, engine::TouchPhase::moved, end.x, end.y);
    ui.process_input(world, in);
  }
  in.begin_frame();
  in.inject_touch(finger, engine::TouchPhase::ended, end.x, end.y);
  ui.process_input(world, in);
  return true;
}

// The back key pressed and released, and one frame stepped.
inline void Press_Back_Key(engine::World& world) {
  engine::input().begin_frame();
  engine::input().inject_key(engine::Key::escape, true);
  engine::input().inject_key(engine::Key::escape, false);
  world.step_frame();
  world.flush_destroyed();
  engine::input().begin_frame();
}

// Live (not destroyed) objects of that name anywhere in the world.
inline int Count_Live(const engine::World& world, const std::string& name) {
  int n = 0;
  std::vector<engine::GameObject*> stack(world.roots().begin(), world.roots().end());
  while (!stack.empty()) {
    engine::GameObject* o = stack.back();
    stack.pop_back();
    if (o->destroyed()) continue;
    if (o->name() == name) ++n;
    stack.insert(stack.end(), o->children().begin(), o->children().end());
  }
  return n;
}

}  // namespace test_support
