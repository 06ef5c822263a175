// Renderer and input costs per frame. The GL cases need a display (run under
// Xvfb with LIBGL_ALWAYS_SOFTWARE=1 for software numbers) and are skipped
// without one.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/input.h"
#include "engine/render.h"
#include "engine/render_components.h"
#include "engine/window.h"
#include "engine/world.h"

namespace {

// A street's worth of objects: `count` meshes, one camera, one light.
void fill(engine::World& world, int count) {
  auto& cam = world.create("Camera");
  cam.transform().position = {0, 2, -10};
  cam.add_component<engine::Camera>().fog = true;
  world.create("Sun").add_component<engine::Light>();
  for (int i = 0; i < count; ++i) {
    auto& o = world.create("Prop");
    // Rows of 20, two units apart: i = 45 gives column 5 and row 2, so x = -5 and z = 4.
    o.transform().position = {float(i % 20) - 10.0f, 0.5f, float(i / 20) * 2.0f};
    auto& m = o.add_component<engine::MeshRenderer>();
    m.kind = i % 3 == 0 ? engine::MeshKind::sphere : engine::MeshKind::box;
  }
  // One frame runs here so that the callers time drawing alone, not the start of the new
  // components.
  world.step_frame();
}

void BM_NullRendererFrame(benchmark::State& state) {
  engine::ManualClock clock;
  engine::World world(&clock);
  fill(world, int(state.range(0)));
  auto renderer = engine::create_null_renderer();
  for (auto _ : state) {
    renderer->begin_frame(1280, 720);
    renderer->draw_world(world);
    renderer->end_frame();
  }
  // Counts objects, not frames, so the reported rate is per mesh: 500 for each iteration.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NullRendererFrame)->Arg(500);

// Ten touches moving each frame plus a few keys: the input side of a frame.
void BM_InputFrame(benchmark::State& state) {
  engine::Input input;
  // The touches begin once, before the timing, and are not ended, so each move in the loop belongs
  // to a finger already down.
  for (int id = 0; id < 10; ++id) input.inject_touch(id, engine::TouchPhase::began, 0, 0);
  float x = 0;
  for (auto _ : state) {
    input.begin_frame();
    x += 1.0f;
    for (int id = 0; id < 10; ++id) input.inject_touch(id, engine::TouchPhase::moved, x, float(id));
    // The key follows the parity of x: down at 1, up at 2, so it changes state between frames.
    input.inject_key(engine::Key::w, (int(x) & 1) != 0);
    benchmark::DoNotOptimize(input.touch(9));
  }
}
BENCHMARK(BM_InputFrame);

struct Gl {
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::Renderer> renderer;
  ~Gl() {
    // The renderer goes before the window because its GL objects need the window's context to be
    // released.
    renderer.reset();
    window.reset();
  }
};

Gl* gl() {
  // Built on the first call and then shared by both GL benchmarks. A failed attempt is kept too,
  // so the second benchmark skips without trying again.
  static Gl* g = [] {
    auto* out = new Gl;
    const char* display = std::getenv("DISPLAY");
    if (display && *display) out->window = engine::Window::create("bench", 640, 360);
    // Needs the window's GL context, so it comes second. Without a window the renderer stays null,
    // which is why callers test only the renderer.
    if (out->window) out->renderer = engine::create_gl_renderer();
    return out;
  }();
  return g;
}

void BM_GlWorldFrame(benchmark::State& state) {
  if (!gl()->renderer) {
    state.SkipWithError("no display with OpenGL 3.3");
    return;
  }
  engine::ManualClock clock;
  engine::World world(&clock);
  fill(world, int(state.range(0)));
  auto& r = *gl()->renderer;
  for (auto _ : state) {
    r.begin_frame(640, 360);
    r.draw_world(world);
    r.end_frame();
    // The swap is inside the timed loop, so presenting the frame counts towards its cost.
    gl()->window->swap();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GlWorldFrame)->Arg(200)->Unit(benchmark::kMillisecond);

// Twenty unchanged interface lines a frame: all from the text cache.
void BM_GlCachedText(benchmark::State& state) {
  if (!gl()->renderer) {
    state.SkipWithError("no display with OpenGL 3.3");
    return;
  }
  auto& r = *gl()->renderer;
  const std::string lines[4] = {"Coin 7,000", "Stage 12", "Ammo 30 / 120", "HP 100"};
  for (auto _ : state) {
    r.begin_frame(640, 360);
    for (int i = 0; i < 20; ++i) r.draw_text(lines[i % 4], {10.0f, 16.0f * float(i)}, 16.0f + float(i % 2) * 4, {1, 1, 1, 1});
    r.end_frame();
  }
  state.counters["cache"] = r.stats().text_cache_size;
}
BENCHMARK(BM_GlCachedText)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
