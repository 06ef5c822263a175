// The start of the game in a window under Xvfb, judged as a player sees it:
// the consent dialog, the start screen with its gauge, the lobby and the
// scene-move panel into the first stage. Skipped without a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "image_stats.h"

namespace engine {
namespace {

TEST(StartScreens, ConsentStartScreenSceneMoveAndLobbyAreDrawn) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  auto dir = std::filesystem::temp_directory_path() / ("holdout_start_shots_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  auto shot = [&](const char* name) { return (dir / name).string(); };
  std::string script = shot("walk.txt");
  std::ofstream(script) << "wait 1.5\nscreenshot " << shot("consent.png") << "\nwait 0.1\ntap Agree_Button\nwait 4\n"
                        << "screenshot " << shot("start.png") << "\nwait 0.1\ntap Touch_Screen_Button\nwait 1.5\n"
                        << "expect scene 1_MainMenu_Scene\nscreenshot " << shot("lobby.png") << "\nwait 0.1\n"
                        << "tap Scenario_Mode_Button\nwait 0.5\ntap Start_Button\nwait 0.3\nscreenshot " << shot("move.png")
                        << "\nwait 0.3\n";
  std::string cmd = "ASAN_OPTIONS=detect_leaks=0 HOLDOUT_COUNTRY=DE LANG=en_US.UTF-8 " + std::string(HOLDOUT_BINARY) +
                    " --no-tutorial --size 1280x720 --seconds 9 --script " + script + " --data-dir " + dir.string() + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

  Image consent = load(shot("consent.png"));
  ASSERT_EQ(consent.w, 1280);
  // The green agree button left of centre, light text in the dialog.
  glm::vec3 agree = consent.mean(0.3f, 0.63f, 0.46f, 0.7f);
  EXPECT_GT(agree.g, agree.r + 0.1f) << "agree button";
  EXPECT_GT(consent.count_bright(300, 220, 980, 300, 0.7f), 800) << "the question";

  Image start = load(shot("start.png"));
  // The orange title across the upper middle and the gold touch line below.
  glm::vec3 title = start.mean(0.25f, 0.24f, 0.75f, 0.34f);
  EXPECT_GT(title.r, title.b + 0.15f) << "title logo";
  EXPECT_GT(start.count_bright(420, 590, 860, 630, 0.6f), 400) << "touch to start";

  Image lobby = load(shot("lobby.png"));
  // Currency bar numbers along the top, the orange Scenario card on the right.
  EXPECT_GT(lobby.count_bright(540, 20, 1120, 70, 0.7f), 400) << "currency bar";
  glm::vec3 card = lobby.mean(0.68f, 0.15f, 0.84f, 0.37f);
  EXPECT_GT(card.r, card.b + 0.2f) << "Scenario card";

  Image move = load(shot("move.png"));
  // The loading picture fills the screen above a caption band with a gauge.
  glm::vec3 picture = move.mean(0.1f, 0.1f, 0.9f, 0.6f);
  glm::vec3 band = move.mean(0.1f, 0.72f, 0.9f, 0.88f);
  EXPECT_GT(picture.r + picture.g + picture.b, band.r + band.g + band.b) << "picture above a dark band";
  EXPECT_GT(move.count_bright(60, 530, 800, 630, 0.6f), 600) << "title and tip";
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
