/*
 * Checks that a data folder's lock has one holder: a second lock object is refused with a one-line
 * message until the first releases it, and the lock file grants nothing to group or others.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/data_lock.h"

namespace {

TEST(DataFolderLock, OneHolderAtATime) {
  // The process id keeps parallel test runs in separate folders.
  auto dir = std::filesystem::temp_directory_path() / ("holdout_lock_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string error;
  app::DataFolderLock first, second;
  ASSERT_TRUE(first.acquire(dir.string(), error)) << error;
  EXPECT_FALSE(second.acquire(dir.string(), error));
  EXPECT_NE(error.find("another game is already running"), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
  first.release();
  EXPECT_TRUE(second.acquire(dir.string(), error)) << error;
  auto perms = std::filesystem::status(dir / app::DataFolderLock::kFileName).permissions();
  EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none);
  std::filesystem::remove_all(dir);
}

}  // namespace
