// The real program in a window under Xvfb: what a player would see after a
// few frames, judged by image statistics. Skipped without a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "image_stats.h"

namespace engine {
namespace {

class AppScreenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    dir_ = std::filesystem::temp_directory_path() / ("holdout_shot_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Runs holdout in a window and returns the screenshot it wrote.
  Image shoot(const std::string& scene) {
    std::string png = (dir_ / (scene + ".png")).string();
    std::string cmd = "ASAN_OPTIONS=detect_leaks=0 " + std::string(HOLDOUT_BINARY) + " --scene " + scene +
                      " --frames 30 --size 1280x720 --screenshot " + png + " --data-dir " + dir_.string() +
                      " >/dev/null 2>&1";
    int rc = std::system(cmd.c_str());
    EXPECT_EQ(rc, 0) << cmd;
    return load(png);
  }
  std::filesystem::path dir_;
};

TEST_F(AppScreenshot, EngineYardShowsLitGeometryUnderATitleLine) {
  Image img = shoot("Engine_Replay");
  ASSERT_EQ(img.w, 1280);
  ASSERT_EQ(img.h, 720);
  // The title line: light text on a dark bar along the top.
  EXPECT_GT(img.count_bright(0, 0, 640, 64, 0.7f), 300);
  // The ground in the lower half is lit green-grey, not the sky's blue.
  glm::vec3 ground = img.mean(0.1f, 0.8f, 0.9f, 0.95f);
  glm::vec3 sky = img.mean(0.0f, 0.12f, 0.1f, 0.2f);
  EXPECT_GT(ground.g, ground.b) << "ground";
  EXPECT_GT(sky.b, sky.r) << "sky";
  // The yellow box: some strongly yellow pixels in the middle band.
  int yellow = 0;
  for (int y = img.h / 3; y < img.h * 2 / 3; ++y) {
    for (int x = 0; x < img.w; ++x) {
      glm::vec3 c = img.at(x, y);
      yellow += c.r > 0.5f && c.g > 0.4f && c.b < 0.3f;
    }
  }
  EXPECT_GT(yellow, 500);
}

TEST_F(AppScreenshot, EveryLanguagesScriptDrawsItsLine) {
  Image img = shoot("Font_Test");
  ASSERT_EQ(img.w, 1280);
  // Nine lines, 70 px apart from y = 20: English, Korean, Japanese, both
  // Chinese scripts, Thai, Vietnamese, Russian, Turkish.
  for (int row = 0; row < 9; ++row) {
    int y0 = 20 + row * 70;
    int lit = img.count_bright(30, y0, 1230, y0 + 60, 0.6f);
    EXPECT_GT(lit, 400) << "line " << row;
  }
}

}  // namespace
}  // namespace engine
