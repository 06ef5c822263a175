// Every panel, the HUD and the two scenes' interfaces laid out in every
// interface language at the window sizes players use, with the real fonts'
// measures: no label's letters may leave its box or the window, no label may
// need cutting, a label kept to one line never wraps, and no two buttons a
// player sees at once may overlap.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/localize.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/ui.h"
#include "game/game_components.h"
#include "save/user_save_data_script.h"
#include "tests/support/game_test.h"

namespace {

namespace ui = engine::ui;
using core::Localize;
using core::Localizer;
using core::SystemLanguage;

struct WindowSize {
  int width, height;
};
constexpr WindowSize kSizes[] = {{1024, 768}, {1280, 720}, {1280, 800}, {2340, 1080}};

// What one screen of interface is built from: a template by resource path,
// or the canvas of a scene file.
struct Screen {
  std::string path;   // "1_MainMenu_Prefab/SCENARIO_UI_Panel" or "scenes/1_MainMenu_Scene"
  bool scene = false;
};

std::vector<Screen> Every_Screen() {
  std::vector<Screen> out;
  const std::filesystem::path root(engine::assets::root());
  for (const char* folder : {"0_FirstScene_Prefab", "1_MainMenu_Prefab", "2_GamePlay_Prefab", "8_UI_Img_Prefab",
                             "90_Common_Prefab"}) {
    for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
      if (entry.path().extension() != ".json") continue;
      // Sprite sheets' atlases sit beside their pictures; they are not templates.
      if (std::filesystem::exists(std::filesystem::path(entry.path()).replace_extension(".png"))) continue;
      out.push_back({std::string(folder) + "/" + entry.path().stem().string(), false});
    }
  }
  out.push_back({"scenes/0_First_Scene", true});
  out.push_back({"scenes/1_MainMenu_Scene", true});
  std::sort(out.begin(), out.end(), [](const Screen& a, const Screen& b) { return a.path < b.path; });
  return out;
}

std::string Path_Of(const engine::GameObject& o) {
  std::string p = o.name();
  for (const engine::GameObject* q = o.parent(); q && q->parent(); q = q->parent()) p = q->name() + "/" + p;
  return p;
}

bool Inside(const ui::Rect& r, const WindowSize& w) {
  constexpr float kSlack = 1.0f;  // [Units: px] rounding of the layout
  return r.pos.x >= -kSlack && r.pos.y >= -kSlack && r.pos.x + r.size.x <= w.width + kSlack &&
         r.pos.y + r.size.y <= w.height + kSlack;
}

// Labels that keep to one line and shrink instead: a chapter tab's name, a
// star's condition on its row and the lobby's shop buttons, whose second line
// would sit on the rim of their frame.
bool Keeps_To_One_Line(const std::string& name) {
  static constexpr std::string_view kPrefixes[] = {"Chapter_Text_", "Mission_Text_", "Shop_Weapon_Button_Text",
                                                   "Shop_Goods_Button_Text", "Exp_Tag_Text"};
  for (std::string_view p : kPrefixes)
    if (name.starts_with(p)) return true;
  return false;
}

bool In_Scroll_List(const engine::GameObject& o) {
  for (const engine::GameObject* q = o.parent(); q; q = q->parent())
    if (q->get_component<ui::ScrollRect>()) return true;
  return false;
}

bool Is_Ancestor(const engine::GameObject& a, const engine::GameObject& b) {
  for (const engine::GameObject* q = b.parent(); q; q = q->parent())
    if (q == &a) return true;
  return false;
}

class PanelLayoutTest : public test_support::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    game::register_game_components();
    renderer_ = engine::create_null_renderer(true);
    canvas_ = engine::Resources::instance().build(
        world_, engine::Json::parse(R"({"name": "Canvas_Camera_Type", "components": [{"type": "Rect", "stretch": true},
                                         {"type": "Canvas"}]})"),
        nullptr);
  }
  void TearDown() override {
    Localize::SetLanguage(SystemLanguage::English);
    GameTest::TearDown();
  }

  // The screen's objects under the test canvas.
  engine::GameObject* Build(const Screen& screen) {
    if (!screen.scene) {
      return engine::Resources::instance().instantiate(world_, engine::Resources::instance().load_template(screen.path),
                                                       canvas_);
    }
    std::ifstream in(engine::assets::file(screen.path, ".json"));
    const engine::Json scene = engine::Json::parse(in, nullptr, false);
    for (const engine::Json& node : scene.value("objects", engine::Json::array())) {
      if (node.value("name", "") == "Canvas_Camera_Type") {
        engine::Json holder = node;
        holder["name"] = "Scene_Canvas";
        holder["components"] = engine::Json::array({engine::Json{{"type", "Rect"}, {"stretch", true}}});
        return engine::Resources::instance().build(world_, holder, canvas_);
      }
    }
    return nullptr;
  }

  // Every label of the tree shown in the current language, then checked at
  // each size; the faults found are appended as lines.
  void Check(const Screen& screen, engine::GameObject& root, const char* language, std::vector<std::string>& faults) {
    std::vector<Localizer*> localizers;
    root.get_components_in_children(localizers, true);
    for (Localizer* l : localizers) l->OnChangeLanguage();
    std::vector<ui::Text*> labels;
    root.get_components_in_children(labels, true);
    std::vector<ui::Button*> buttons;
    root.get_components_in_children(buttons, false);
    for (const WindowSize& size : kSizes) {
      const std::string where = std::string(language) + " " + std::to_string(size.width) + "x" +
                                std::to_string(size.height) + " " + screen.path + " ";
      ui::system().layout(world_, size.width, size.height, true);
      renderer_->begin_frame(size.width, size.height);
      for (ui::Text* label : labels) {
        if (label->text.empty() || !label->enabled()) continue;
        const ui::TextLayout& layout = ui::system().text_layout(*renderer_, *label);
        const ui::Rect& box = label->object().get_component<ui::RectTransform>()->screen_rect();
        if (!layout.fits || layout.cut) {
          faults.push_back(where + Path_Of(label->object()) + ": \"" + label->text + "\" needs " +
                           std::to_string(int(layout.ink.x)) + "x" + std::to_string(int(layout.ink.y)) + " px in " +
                           std::to_string(int(box.size.x)) + "x" + std::to_string(int(box.size.y)) +
                           (layout.cut ? " (cut)" : ""));
        }
        if (Keeps_To_One_Line(label->object().name()) && layout.lines.size() > 1) {
          faults.push_back(where + Path_Of(label->object()) + ": \"" + label->text + "\" wraps onto " +
                           std::to_string(layout.lines.size()) + " lines");
        }
        if (!In_Scroll_List(label->object()) && !Inside(box, size)) {
          faults.push_back(where + Path_Of(label->object()) + ": off the window");
        }
      }
      // Buttons as the panel opens: only the ones a player sees at once.
      ui::system().layout(world_, size.width, size.height, false);
      for (size_t i = 0; i < buttons.size(); ++i) {
        for (size_t j = i + 1; j < buttons.size(); ++j) {
          const engine::GameObject& a = buttons[i]->object();
          const engine::GameObject& b = buttons[j]->object();
          if (!a.active_in_hierarchy() || !b.active_in_hierarchy() || Is_Ancestor(a, b) || Is_Ancestor(b, a)) continue;
          const ui::Rect& ra = a.get_component<ui::RectTransform>()->screen_rect();
          const ui::Rect& rb = b.get_component<ui::RectTransform>()->screen_rect();
          const float w = std::min(ra.pos.x + ra.size.x, rb.pos.x + rb.size.x) - std::max(ra.pos.x, rb.pos.x);
          const float h = std::min(ra.pos.y + ra.size.y, rb.pos.y + rb.size.y) - std::max(ra.pos.y, rb.pos.y);
          if (w > 1.0f && h > 1.0f) faults.push_back(where + Path_Of(a) + " overlaps " + Path_Of(b));
        }
      }
    }
  }

  std::unique_ptr<engine::Renderer> renderer_;
  engine::GameObject* canvas_ = nullptr;
};

TEST_F(PanelLayoutTest, EveryLabelFitsItsBoxInEveryLanguageAndWindow) {
  const std::vector<Screen> screens = Every_Screen();
  ASSERT_GT(screens.size(), 30u);
  // The real fonts measure, not the estimate of one width for every letter.
  renderer_->begin_frame(1280, 720);
  ASSERT_LT(renderer_->measure_text("iiii", 28).x, renderer_->measure_text("WWWW", 28).x);
  std::vector<std::string> faults;
  int labels_checked = 0;
  for (SystemLanguage language : save::USER_SAVE_DATA_Script::Language_List()) {
    Localize::SetLanguage(language);
    const std::string name(core::Language_Name(language));
    for (const Screen& screen : screens) {
      engine::GameObject* root = Build(screen);
      if (!root) {
        faults.push_back(screen.path + ": could not be built");
        continue;
      }
      if (root->get_component<ui::RectTransform>()) {
        std::vector<ui::Text*> labels;
        root->get_components_in_children(labels, true);
        labels_checked += static_cast<int>(labels.size());
        Check(screen, *root, name.c_str(), faults);
      }
      world_.destroy(root);
      world_.flush_destroyed();
    }
  }
  EXPECT_GT(labels_checked, 1000);
  std::string report;
  for (size_t i = 0; i < faults.size() && i < 80; ++i) report += faults[i] + "\n";
  EXPECT_TRUE(faults.empty()) << faults.size() << " layout faults, the first:\n" << report;
}

}  // namespace
