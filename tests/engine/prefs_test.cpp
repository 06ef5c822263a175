#include "engine/prefs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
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

// The stores a killed writer leaves behind, as a read-only look (save dump)
// meets them: each reads the last committed flush whole, and neither the
// store nor its journal changes by being read.
TEST_F(PrefsTest, AReadOnlyLookAtAKilledWritersStoreReadsItAndChangesNothing) {
  const std::string file = (dir_ / engine::Prefs::kFileName).string();
  const std::string journal = file + "-wal", index = file + "-shm";
  auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // The journal index as another process holds it while it rebuilds the
  // index from the journal (SQLite's lock bytes: the writer, checkpoint and
  // recovery locks at 120-122, the shared "in use" lock at 128).
  auto rebuilding = [&](const std::function<void()>& ready) {
    const int fd = ::open(index.c_str(), O_RDWR);
    if (fd < 0) ::_exit(3);
    const char zeros[96] = {};
    if (::pwrite(fd, zeros, sizeof zeros, 0) != static_cast<ssize_t>(sizeof zeros)) ::_exit(4);
    struct flock in_use{}, rebuild{};
    in_use.l_type = F_RDLCK;
    in_use.l_whence = SEEK_SET;
    in_use.l_start = 128;
    in_use.l_len = 1;
    rebuild.l_type = F_WRLCK;
    rebuild.l_whence = SEEK_SET;
    rebuild.l_start = 120;
    rebuild.l_len = 3;
    if (::fcntl(fd, F_SETLK, &in_use) != 0 || ::fcntl(fd, F_SETLK, &rebuild) != 0) ::_exit(5);
    ready();
    for (;;) ::pause();
  };
  struct Case {
    const char* what;
    std::function<void()> then;  // what happens to the files after the kill
    bool other_process_rebuilds;
  } cases[] = {
      {"as the killed writer left it", [] {}, false},
      {"without its journal index", [&] { fs::remove(index); }, false},
      {"while another process rebuilds its journal index", [] {}, true},
  };
  std::mt19937 rng(904);
  std::uniform_int_distribution<int> delay_us(200, 20000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    test_support::KilledChild writer = test_support::Kill_After(
        [&](const std::function<void()>& ready) {
          engine::Prefs p;
          if (!p.open_in_folder(dir())) ::_exit(3);
          for (int64_t g = 1;; ++g) {
            for (int i = 0; i < 8; ++i) p.set_int("k" + std::to_string(i), g);
            p.set_string("text", std::string(3000, 'a' + static_cast<char>(g % 26)));
            if (!p.flush()) ::_exit(4);
            if (g == 3) ready();  // a journal with several flushes in it
          }
        },
        std::chrono::microseconds(delay_us(rng)));
    ASSERT_TRUE(writer.got_going && writer.killed) << "status " << writer.status;
    ASSERT_TRUE(fs::exists(journal)) << "the killed writer left its journal";
    c.then();
    std::optional<test_support::Child> other;
    if (c.other_process_rebuilds) {
      other.emplace(rebuilding);
      ASSERT_TRUE(other->got_going());
    }
    const std::string store_before = bytes(file), journal_before = bytes(journal);

    engine::Prefs look;
    ASSERT_TRUE(look.open_read_only(file));
    const int64_t g = look.get_int("k0", -1);
    EXPECT_GE(g, 3);
    for (int i = 1; i < 8; ++i) EXPECT_EQ(look.get_int("k" + std::to_string(i), -1), g) << "key " << i;
    EXPECT_EQ(look.get_string("text"), std::string(3000, 'a' + static_cast<char>(g % 26)));
    look.set_int("k0", -5);
    EXPECT_FALSE(look.flush()) << "a read-only look never writes";
    look.close();
    EXPECT_TRUE(bytes(file) == store_before) << "the store changed";
    EXPECT_TRUE(bytes(journal) == journal_before) << "its journal changed";
    if (other) other->kill();

    // The next start of the game reads the same flush.
    engine::Prefs game;
    ASSERT_TRUE(game.open_in_folder(dir()));
    EXPECT_EQ(game.get_int("k0", -1), g);
  }
}

}  // namespace
