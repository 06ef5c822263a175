// A screenshot is always a new file: a link planted where it goes is
// replaced, never written through.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/render_detail.h"

namespace {

namespace fs = std::filesystem;

TEST(ScreenshotFile, ALinkInItsPlaceIsReplacedNotFollowed) {
  const fs::path dir = fs::temp_directory_path() / ("holdout_shot_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path victim = dir / "victim.txt";
  std::ofstream(victim) << "keep me";
  fs::create_symlink(victim, dir / "shot.png");
  const std::vector<uint8_t> rgb(4 * 4 * 3, 200);
  ASSERT_TRUE(engine::render_detail::write_png((dir / "shot.png").string(), 4, 4, rgb.data()));
  EXPECT_FALSE(fs::is_symlink(dir / "shot.png"));
  EXPECT_GT(fs::file_size(dir / "shot.png"), 8u);
  std::stringstream kept;
  kept << std::ifstream(victim).rdbuf();
  EXPECT_EQ(kept.str(), "keep me");
  // Writing again replaces the earlier shot.
  EXPECT_TRUE(engine::render_detail::write_png((dir / "shot.png").string(), 4, 4, rgb.data()));
  fs::remove_all(dir);
}

}  // namespace
