#include "engine/prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "engine/log.h"
#include "tests/support/kill_child.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::set_quiet(true);
    dir_ = fs::temp_directory_path() /
           ("holdout_prefs_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string dir() const { return dir_.string(); }

  fs::path dir_;
};

TEST_F(PrefsTest, TypedValuesSurviveReopen) {
  {
    engine::Prefs p;
    ASSERT_TRUE(p.open_in_folder(dir()));
    p.set_string("name", "Player00042");
    p.set_string("numberish", "123");  // text that looks like a number stays text
    p.set_int("big", int64_t{1} << 40);
    p.set_int("negative", -7);
    p.set_float("volume", 0.25);
    p.set_string("empty", "");
    ASSERT_TRUE(p.flush());
  }
  EXPECT_TRUE(fs::exists(dir_ / engine::Prefs::kFileName));
  engine::Prefs p;
  ASSERT_TRUE(p.open_in_folder(dir()));
  EXPECT_EQ(p.get_string("name"), "Player00042");
  EXPECT_EQ(p.get_string("numberish"), "123");
  EXPECT_EQ(p.type_of("numberish"), engine::Prefs::Type::Text);
  EXPECT_EQ(p.get_int("big"), int64_t{1} << 40);
  EXPECT_EQ(p.get_int("negative"), -7);
  EXPECT_DOUBLE_EQ(p.get_float("volume"), 0.25);
  EXPECT_TRUE(p.has_key("empty"));
  EXPECT_EQ(p.get_string("empty", "x"), "");
  // Wrong type or missing key: the default.
  EXPECT_EQ(p.get_int("name", 9), 9);
  EXPECT_EQ(p.get_string("big", "d"), "d");
  EXPECT_DOUBLE_EQ(p.get_float("missing", 1.5), 1.5);
  EXPECT_FALSE(p.has_key("missing"));
}

TEST_F(PrefsTest, UnflushedChangesAreNotStored) {
  {
    engine::Prefs p;
    ASSERT_TRUE(p.open_in_folder(dir()));
    p.set_int("a", 1);
    ASSERT_TRUE(p.flush());
    p.set_int("a", 2);
    p.set_int("b", 3);
    EXPECT_EQ(p.pending_changes(), 2u);
  }
  engine::Prefs p;
  ASSERT_TRUE(p.open_in_folder(dir()));
  EXPECT_EQ(p.get_int("a"), 1);
  EXPECT_FALSE(p.has_key("b"));
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAll) {
  {
    engine::Prefs p;
    ASSERT_TRUE(p.open_in_folder(dir()));
    p.set_int("keep", 1);
    p.set_int("drop", 2);
    p.set_string("other", "x");
    ASSERT_TRUE(p.flush());
    p.delete_key("drop");
    EXPECT_FALSE(p.has_key("drop"));
    ASSERT_TRUE(p.flush());
  }
  {
    engine::Prefs p;
    ASSERT_TRUE(p.open_in_folder(dir()));
    EXPECT_FALSE(p.has_key("drop"));
    EXPECT_EQ(p.get_int("keep"), 1);
    p.delete_all();
    p.set_string("after", "y");  // a set after delete_all lands in the same flush
    EXPECT_EQ(p.size(), 1u);
    ASSERT_TRUE(p.flush());
  }
  engine::Prefs p;
  ASSERT_TRUE(p.open_in_folder(dir()));
  EXPECT_EQ(p.size(), 1u);
  EXPECT_EQ(p.get_string("after"), "y");
}

TEST_F(PrefsTest, OneFlushCommitsAllKeysOrNone) {
  engine::Prefs p;
  ASSERT_TRUE(p.open_in_folder(dir()));
  p.set_int("x", 1);
  p.set_int("y", 1);
  ASSERT_TRUE(p.flush());

  // Another connection holds the write lock, so the next flush cannot commit.
  const std::string file = (dir_ / engine::Prefs::kFileName).string();
  sqlite3* blocker = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &blocker), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(blocker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  p.set_int("x", 2);
  p.set_int("y", 2);
  p.set_string("z", "new");
  EXPECT_FALSE(p.flush());
  EXPECT_EQ(p.pending_changes(), 3u);  // kept for the next flush
  {
    engine::Prefs reread;
    ASSERT_TRUE(reread.open_in_folder(dir()));
    EXPECT_EQ(reread.get_int("x"), 1);
    EXPECT_EQ(reread.get_int("y"), 1);
    EXPECT_FALSE(reread.has_key("z"));
  }

  ASSERT_EQ(sqlite3_exec(blocker, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(blocker);
  ASSERT_TRUE(p.flush());
  engine::Prefs reread;
  ASSERT_TRUE(reread.open_in_folder(dir()));
  EXPECT_EQ(reread.get_int("x"), 2);
  EXPECT_EQ(reread.get_int("y"), 2);
  EXPECT_EQ(reread.get_string("z"), "new");
}

TEST_F(PrefsTest, MemoryStoreFlushesAndForgets) {
  engine::Prefs p;
  ASSERT_TRUE(p.open_memory());
  p.set_int("a", 5);
  EXPECT_TRUE(p.flush());
  EXPECT_EQ(p.get_int("a"), 5);
  engine::Prefs q;
  ASSERT_TRUE(q.open_memory());
  EXPECT_FALSE(q.has_key("a"));
}

TEST_F(PrefsTest, OpenFailuresAreReportedNotThrown) {
  // A folder where the file should be, and a file that is not a database.
  fs::create_directories(dir_ / "blocked" / engine::Prefs::kFileName);
  engine::Prefs p;
  int errors = engine::log::error_count();
  EXPECT_FALSE(p.open_in_folder((dir_ / "blocked").string()));
  EXPECT_GT(engine::log::error_count(), errors);
  p.set_int("a", 1);  // still usable in memory
  EXPECT_EQ(p.get_int("a"), 1);
  EXPECT_FALSE(p.flush());

}

TEST_F(PrefsTest, DamagedFileIsKeptAsideAndReplaced) {
  const std::string text = "this is not a database file, just some text long enough to look like a header.....";
  {
    std::FILE* f = std::fopen((dir_ / engine::Prefs::kFileName).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }
  int errors = engine::log::error_count();
  engine::Prefs p;
  ASSERT_TRUE(p.open_in_folder(dir()));
  EXPECT_GT(engine::log::error_count(), errors);
  EXPECT_EQ(p.size(), 0u);
  p.set_int("a", 1);
  EXPECT_TRUE(p.flush());
  // The damaged file is still there, untouched, under its new name.
  int aside = 0;
  for (const auto& entry : fs::directory_iterator(dir_)) {
    if (entry.path().filename().string().rfind("prefs.sqlite.damaged-", 0) != 0) continue;
    if (entry.path().string().find("-wal") != std::string::npos) continue;
    std::FILE* f = std::fopen(entry.path().c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char buf[256] = {};
    size_t n = std::fread(buf, 1, sizeof buf, f);
    std::fclose(f);
    EXPECT_EQ(std::string(buf, n), text);
    ++aside;
  }
  EXPECT_EQ(aside, 1);
  engine::Prefs again;
  ASSERT_TRUE(again.open_in_folder(dir()));
  EXPECT_EQ(again.get_int("a"), 1);
}

// A child process rewrites every key with one generation number per flush;
// the parent kills it at random moments. After each kill every key must show
// the same generation (one flush is all or nothing), and the generation never
// goes back (a committed flush is never lost).
TEST_F(PrefsTest, SigkillNeverLeavesHalfAFlush) {
  constexpr int kKeys = 24;
  constexpr int kKills = 30;
  auto key = [](int i) { return "k" + std::to_string(i); };

  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> delay_us(200, 25000);
  int64_t last_generation = 0;
  int changed_runs = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    test_support::KilledChild run = test_support::Kill_After(
        [&](const std::function<void()>& ready) {
          engine::Prefs p;
          if (!p.open_in_folder(dir())) ::_exit(3);
          int64_t g = p.get_int("k0", 0);
          for (;;) {
            ++g;
            for (int i = 0; i < kKeys; ++i) p.set_int(key(i), g);
            p.set_string("text", "gen " + std::to_string(g));
            p.set_float("float", static_cast<double>(g) + 0.5);
            if (!p.flush()) ::_exit(4);
            ready();
          }
        },
        std::chrono::microseconds(delay_us(rng)));
    ASSERT_TRUE(run.got_going) << "the writer never flushed, status " << run.status;
    ASSERT_TRUE(run.killed) << "the writer stopped by itself, status " << run.status;

    engine::Prefs p;
    ASSERT_TRUE(p.open_in_folder(dir()));
    int64_t g = p.get_int("k0", 0);
    for (int i = 0; i < kKeys; ++i) ASSERT_EQ(p.get_int(key(i), -1), g) << "key " << i << " after kill " << kill;
    if (g > 0) {
      EXPECT_EQ(p.get_string("text"), "gen " + std::to_string(g));
      EXPECT_DOUBLE_EQ(p.get_float("float"), static_cast<double>(g) + 0.5);
    }
    ASSERT_GE(g, last_generation) << "a committed flush was lost";
    if (g > last_generation) ++changed_runs;
    last_generation = g;
  }
  // Every run committed at least its first flush before the kill.
  EXPECT_EQ(changed_runs, kKills);
}

}  // namespace
