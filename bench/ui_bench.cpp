// The interface's share of a frame.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/input.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace {

using namespace engine;

// A screen of 200 elements: 40 rows of a button with an icon, a label, a
// counter and a bar, the way a shop or mission list is built.
void build_screen(World& world) {
  auto& canvas = world.create("Canvas");
  canvas.add_component<ui::RectTransform>();
  canvas.add_component<ui::Canvas>();
  for (int row = 0; row < 40; ++row) {
    auto& item = world.create("Item_" + std::to_string(row), &canvas);
    auto& rt = item.add_component<ui::RectTransform>();
    rt.anchor_min = rt.anchor_max = {0.5f, 0.0f};
    rt.anchored_position = {0.0f, 20.0f + 17.0f * row};
    rt.size_delta = {900.0f, 16.0f};
    item.add_component<ui::Image>();
    item.add_component<ui::Button>();
    const char* parts[] = {"Icon", "Label", "Count", "Bar"};
    for (int p = 0; p < 4; ++p) {
      auto& part = world.create(parts[p], &item);
      auto& prt = part.add_component<ui::RectTransform>();
      prt.anchor_min = prt.anchor_max = {0.1f + 0.25f * p, 0.5f};
      prt.size_delta = {200.0f, 14.0f};
      if (p == 0 || p == 3) {
        part.add_component<ui::Image>().fill_method = p == 3 ? ui::FillMethod::horizontal : ui::FillMethod::none;
      } else {
        part.add_component<ui::Text>().text = p == 1 ? "Kill 100 zombies" : "37 / 100";
      }
    }
  }
}

void BM_UiFrame200Elements(benchmark::State& state) {
  ManualClock clock;
  World world(&clock);
  build_screen(world);
  auto renderer = create_null_renderer();
  Input input;
  ui::UiSystem ui;
  float y = 100.0f;
  for (auto _ : state) {
    input.begin_frame();
    input.inject_touch(0, TouchPhase::began, 640.0f, y);
    input.inject_touch(0, TouchPhase::ended, 640.0f, y);
    y = y > 700.0f ? 100.0f : y + 7.0f;
    ui.process_input(world, input);  // on the layout of the frame before, as in the game
    renderer->begin_frame(1280, 720);
    ui.draw(world, *renderer);
    renderer->end_frame();
  }
}
BENCHMARK(BM_UiFrame200Elements)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
