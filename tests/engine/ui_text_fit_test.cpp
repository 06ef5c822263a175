// Labels that fit their box: best fit shrinks a text down to its floor, a text
// still too long is cut with an ellipsis, and Chinese and Japanese lines
// break between letters while keeping punctuation with its neighbour.
// Measured by the null renderer's estimate: 0.6 em a letter, lines 1.17 em.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace {

using namespace engine;
using namespace engine::ui;

std::string Line_Text(const TextLayout& layout, const TextLayout::Line& line) {
  std::string s;
  for (uint32_t i = line.first; i < line.first + line.count; ++i) s += layout.pieces[i].text;
  return s;
}

class TextFitTest : public ::testing::Test {
 protected:
  TextFitTest() { register_ui_components(); }
  Text& Label(const std::string& text, float font_size, bool best_fit = true, bool wrap = true) {
    Text& t = world.create("Label").add_component<Text>();
    t.text = text;
    t.font_size = font_size;
    t.best_fit = best_fit;
    t.wrap = wrap;
    return t;
  }
  ManualClock clock;
  World world{&clock};
  std::unique_ptr<Renderer> renderer = create_null_renderer();
};

TEST_F(TextFitTest, BestFitPicksTheLargestSizeThatFitsAboveTheFloor) {
  struct Case {
    const char* text;
    glm::vec2 box;
    float font_size;
    int lines;
    float drawn_size;  // [Units: px]
    bool cut;
  };
  const Case cases[] = {
      {"Close", {100, 30}, 20, 1, 20, false},                 // fits as designed
      {"Hello world again", {100, 30}, 20, 2, 14, false},     // two lines at 14 px; one line would need 9
      {"Schliessen", {100, 40}, 20, 1, 16, false},            // one long word shrinks before it breaks
      {"Hello world again and again", {100, 15}, 20, 1, 12, true},  // at the floor, one line and an ellipsis
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Text& t = Label(c.text, c.font_size);
    const TextLayout& l = layout_text(*renderer, t, Rect{{0, 0}, c.box}, 1.0f);
    EXPECT_EQ(static_cast<int>(l.lines.size()), c.lines);
    EXPECT_FLOAT_EQ(l.factor * c.font_size, c.drawn_size);
    EXPECT_EQ(l.cut, c.cut);
    EXPECT_TRUE(l.fits);
    EXPECT_LE(l.ink.x, c.box.x + 0.5f);
    if (c.cut) {
      const std::string last = Line_Text(l, l.lines.back());
      EXPECT_EQ(last.substr(last.size() - 3), "\u2026");
    }
  }
}

TEST_F(TextFitTest, WithoutBestFitTheTextKeepsItsSizeAndOverflows) {
  Text& t = Label("Hello world again", 20, false);
  const TextLayout& l = layout_text(*renderer, t, Rect{{0, 0}, {100, 30}}, 1.0f);
  EXPECT_FLOAT_EQ(l.factor, 1.0f);
  EXPECT_FALSE(l.fits);
  EXPECT_FALSE(l.cut);
}

TEST_F(TextFitTest, ChineseAndJapaneseBreakBetweenLettersButNotBeforeClosingMarks) {
  // 12 px a letter at 20 px: nine letters a line in 108 px.
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      // "。" would start the second line: the letter before it moves down with it.
      {"あいうえおかきくけ。こ", {"あいうえおかきく", "け。こ"}},
      // An opening bracket never ends a line.
      {"あいうえおかきく「けこ」", {"あいうえおかきく", "「けこ」"}},
      // Small kana and the long-vowel mark stay with the letter before them.
      {"テストテストテストーです", {"テストテストテス", "トーです"}},
      {"关闭关闭关闭关闭关闭", {"关闭关闭关闭关闭关", "闭"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Text& t = Label(c.text, 20, false);
    const TextLayout& l = layout_text(*renderer, t, Rect{{0, 0}, {108, 200}}, 1.0f);
    std::vector<std::string> got;
    for (const TextLayout::Line& line : l.lines) got.push_back(Line_Text(l, line));
    EXPECT_EQ(got, c.lines);
    EXPECT_TRUE(l.fits);
  }
}

TEST_F(TextFitTest, AWordWiderThanTheBoxBreaksBetweenLetters) {
  Text& t = Label("Kapitelbelohnung", 20, false);
  const TextLayout& l = layout_text(*renderer, t, Rect{{0, 0}, {60, 200}}, 1.0f);
  ASSERT_EQ(l.lines.size(), 4u);  // five letters of 12 px a line
  EXPECT_EQ(Line_Text(l, l.lines[0]), "Kapit");
  for (const TextLayout::Line& line : l.lines) EXPECT_LE(line.width, 60.0f);
}

TEST_F(TextFitTest, ANewTextOrBoxIsLaidOutAgain) {
  Text& t = Label("Close", 20);
  EXPECT_EQ(layout_text(*renderer, t, Rect{{0, 0}, {100, 30}}, 1.0f).lines.size(), 1u);
  t.text = "Hello world again";
  EXPECT_EQ(layout_text(*renderer, t, Rect{{0, 0}, {100, 30}}, 1.0f).lines.size(), 2u);
  EXPECT_FLOAT_EQ(layout_text(*renderer, t, Rect{{0, 0}, {400, 30}}, 1.0f).factor, 1.0f);
  // Twice the scale is twice the pixels: 408 px at 40 px no longer fit 400.
  EXPECT_LT(layout_text(*renderer, t, Rect{{0, 0}, {400, 60}}, 2.0f).factor, 1.0f);
}

TEST_F(TextFitTest, RichTextShrinksEveryRunTogether) {
  Text& t = Label("Lv.<size=40>10</size> <color=#ff0000>max</color>", 20);
  const TextLayout& l = layout_text(*renderer, t, Rect{{0, 0}, {100, 30}}, 1.0f);
  ASSERT_EQ(l.runs.size(), 4u);
  // 15 px and 30 px: the large run's em fills the 30 px box, 99 of 100 px wide.
  EXPECT_FLOAT_EQ(l.factor, 0.75f);
  EXPECT_TRUE(l.fits);
  EXPECT_EQ(l.lines.size(), 1u);
}

}  // namespace
