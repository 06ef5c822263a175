// The platform stand-ins through the real binary: the version answer, a gift
// dropped into the push inbox, a backup on one device restored on a second
// that shares its cloud folder, a damaged cloud copy, and restores killed at
// random moments.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "engine/json.h"
#include "tests/support/run_binary.h"

// Plays scripted headless runs of the game binary and judges them by exit code, by the record that
// `save dump` prints and by the files left on disk. Each test works in its own root folder: a data
// folder inside it stands for one device, and runs started through the fixture's environment share
// its `cloud` subfolder, which is how a backup travels between devices. A device needs a first run
// into the lobby before the restore script can be played on it. The kill test starts the binary
// itself instead of using the common runner, because it needs the process id.
extern char** environ;

namespace platform_services_flow_test {

namespace fs = std::filesystem;

struct RunOutcome {
  int exit_code = -1;
  std::string out, last_line;
};

// Leak detection is off because a leak report at exit would turn a passing run's exit code into a
// failure in a sanitizer build.
RunOutcome run(const std::string& env, const std::string& args) {
  const test_support::BinaryRun b = test_support::Run_Binary(args, "ASAN_OPTIONS=detect_leaks=0 " + env);
  RunOutcome r;
  r.exit_code = b.exit_code;
  r.out = b.output;
  r.last_line = b.last_line;
  return r;
}

class ServicesFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id plus test name keeps parallel runs and neighbouring tests apart; a leftover
    // folder from an earlier process with the same id is cleared before use.
    root_ = fs::temp_directory_path() / ("holdout_services_flow_" + std::to_string(getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string Dir(const std::string& name) {
    fs::create_directories(root_ / name);
    return (root_ / name).string();
  }
  std::string Script(const std::string& name, const std::string& text) {
    const std::string path = (root_ / name).string();
    // The temporary stream closes at the end of this statement, so the script is completely on
    // disk before a game is started with it.
    std::ofstream(path) << text;
    return path;
  }
  // No test creates the cloud folder; the first backup has to bring it into being.
  std::string Env() const { return "HOLDOUT_COUNTRY=US LANG=en_US.UTF-8 HOLDOUT_CLOUD_DIR=" + (root_ / "cloud").string(); }
  RunOutcome Play(const std::string& dir, const std::string& script) {
    return run(Env(), "--headless --fast --no-tutorial --script " + script + " --data-dir " + dir);
  }
  engine::Json Dump(const std::string& dir) {
    RunOutcome r = run(Env(), "save dump --data-dir " + dir);
    // Parsing without exceptions: output that is no JSON gives a value whose is_object() is false,
    // which is what callers check, since the exit code is dropped here.
    engine::Json j = engine::Json::parse(r.out, nullptr, false);
    return j;
  }
  // A first start in a country without the consent dialog, into the lobby.
  // (A script ends with its last command, so each ends on an expectation.)
  static std::string To_Lobby() {
    return "wait 1.5\ntap Skip_Button\nwait 4\ntap Touch_Screen_Button\nwait 1.5\nexpect scene 1_MainMenu_Scene\n";
  }
  // There is no Skip_Button step as in To_Lobby, so this suits only a data folder that has been
  // started before.
  static std::string Restore() {
    return "wait 1.5\ntap Touch_Screen_Button\nwait 1.5\ntap Top_Option_Button\nwait 0.3\ntap Data_Load_Button\nwait 0.3\n"
           "tap Data_Load_OK_Button\nwait 1\nexpect scene 1_MainMenu_Scene\n";
  }

  fs::path root_;
};

TEST_F(ServicesFlow, AnotherRemoteVersionShowsTheUpdatePopup) {
  const std::string dir = Dir("update");
  std::ofstream(fs::path(dir) / "remote_config.json") << R"({"GameVersion": "99.0.0"})";
  RunOutcome r = Play(dir, Script("update.txt", "wait 1\nexpect text Info_Text A new version is available. Please update the game.\n"));
  EXPECT_EQ(r.exit_code, 0) << r.last_line;
}

TEST_F(ServicesFlow, AGiftInTheInboxIsPaidInTheLobbyAndAMalformedOneIsSetAside) {
  const std::string dir = Dir("gift");
  fs::create_directories(fs::path(dir) / "push_inbox");
  std::ofstream(fs::path(dir) / "push_inbox" / "gift_1.json") << R"({"notification": {"title": "Merry"}, "data": {"0": "500"}})";
  std::ofstream(fs::path(dir) / "push_inbox" / "gift_2.json") << R"({"data": {"0": "-500"}})";
  RunOutcome r = Play(dir, Script("gift.txt", To_Lobby() + "expect text Gift_Item_Value_Text_0 x 500\ntap OK_Button\nwait 0.5\n"));
  ASSERT_EQ(r.exit_code, 0) << r.last_line;
  engine::Json dump = Dump(dir);
  ASSERT_TRUE(dump.is_object());
  // The total contains the 500 of gift_1 alone; had the -500 of gift_2 been applied as well, it
  // would read 7000.
  EXPECT_EQ(dump["User_Coin"], 7500);
  EXPECT_FALSE(fs::exists(fs::path(dir) / "push_inbox" / "gift_1.json"));
  EXPECT_TRUE(fs::exists(fs::path(dir) / "push_inbox" / "rejected" / "gift_2.json"));
  std::ifstream log(fs::path(dir) / "holdout.log");
  std::string text((std::istreambuf_iterator<char>(log)), {});
  EXPECT_NE(text.find("gift_2.json was refused"), std::string::npos);
}

TEST_F(ServicesFlow, BackupOnOneDeviceRestoresOnAnotherAndADamagedCopyChangesNothing) {
  const std::string a = Dir("device_a"), b = Dir("device_b");
  RunOutcome backup = Play(a, Script("backup.txt", To_Lobby() + "tap Top_Option_Button\nwait 0.3\ntap Data_Save_Button\nwait 0.3\n"
                                                                "tap Data_Save_OK_Button\nwait 1\nexpect scene 1_MainMenu_Scene\n"));
  ASSERT_EQ(backup.exit_code, 0) << backup.last_line;
  ASSERT_TRUE(fs::exists(root_ / "cloud" / "Varnel2_SaveFile.json"));
  ASSERT_EQ(Play(b, Script("b_first.txt", To_Lobby())).exit_code, 0);
  const engine::Json before = Dump(b);
  // With equal ids the comparison after the restore could pass without anything having been
  // restored.
  ASSERT_NE(before["User_ID"], Dump(a)["User_ID"]) << "two devices, two players";
  RunOutcome restore = Play(b, Script("restore.txt", Restore()));
  ASSERT_EQ(restore.exit_code, 0) << restore.last_line;
  engine::Json da = Dump(a), db = Dump(b);
  // These times depend on when each device last ran, so they may differ although the restore
  // worked; everything else must match exactly.
  for (const char* volatile_field : {"Last_Game_Time", "HP_Recover_Time", "Defense_HP_Recover_Time"}) {
    da.erase(volatile_field);
    db.erase(volatile_field);
  }
  EXPECT_EQ(da, db);

  // A damaged copy: the error popup, the record as it was.
  std::ofstream(root_ / "cloud" / "Varnel2_SaveFile.json") << R"({"data": "AAAA", "played_time": 1})";
  // Taken after the cloud file is overwritten but before the next run. Device b holds device a's
  // record by now, so that is what must survive.
  const engine::Json kept = Dump(b);
  RunOutcome damaged = Play(b, Script("damaged.txt", Restore() + "expect text Info_Text Could not load your data. Check your connection and sign-in, then try again.\n"));
  EXPECT_EQ(damaged.exit_code, 0) << damaged.last_line;
  EXPECT_EQ(Dump(b)["User_ID"], kept["User_ID"]);
  EXPECT_EQ(Dump(b)["User_Coin"], kept["User_Coin"]);
}

TEST_F(ServicesFlow, ARestoreKilledAtAnyMomentLeavesTheOldRecordOrTheRestoredOne) {
  const std::string a = Dir("device_a"), b = Dir("device_b");
  ASSERT_EQ(Play(a, Script("backup.txt", To_Lobby() + "tap Top_Option_Button\nwait 0.3\ntap Data_Save_Button\nwait 0.3\n"
                                                      "tap Data_Save_OK_Button\nwait 1\nexpect scene 1_MainMenu_Scene\n")).exit_code, 0);
  ASSERT_EQ(Play(b, Script("b_first.txt", To_Lobby())).exit_code, 0);
  const std::string old_id = Dump(b)["User_ID"], restored_id = Dump(a)["User_ID"];
  ASSERT_NE(old_id, restored_id);
  const std::string pristine = (root_ / "device_b_before").string();
  fs::copy(b, pristine, fs::copy_options::recursive);
  const std::string script = Script("restore.txt", Restore());
  // How long a whole restore run takes here, to spread the kills over it.
  const auto t0 = std::chrono::steady_clock::now();
  // This timing run completes a restore on b, which is why even the first round has to begin by
  // putting the old folder back.
  Play(b, script);
  const auto whole = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
  // The fixed seed repeats the same draws, but the delays still scale with the measured run time.
  std::mt19937 rng(12345);
  const std::string binary = HOLDOUT_BINARY;
  for (int round = 0; round < 6; ++round) {
    // The device starts from its own record each time, so every kill meets a restore.
    fs::remove_all(b);
    fs::copy(pristine, b, fs::copy_options::recursive);
    std::vector<std::string> args = {binary, "--headless", "--fast", "--no-tutorial", "--script", script, "--data-dir", b};
    std::vector<char*> argv;
    // By reference, because argv must point into the strings held by `args`; pointers into loop
    // copies would dangle by the time of the spawn.
    for (auto& s : args) argv.push_back(s.data());
    argv.push_back(nullptr);
    // The child inherits this process's environment through `environ`, so the settings that Env()
    // passes as text elsewhere are set here directly.
    setenv("HOLDOUT_COUNTRY", "US", 1);
    setenv("HOLDOUT_CLOUD_DIR", (root_ / "cloud").c_str(), 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // Spawned without a shell in between, so the id belongs to the game itself and SIGKILL hits
    // it. The call returns an error number, with 0 for success.
    ASSERT_EQ(posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // A whole run of 3000 ms gives kills between 1000 and 3000 ms, leaving out the opening third,
    // where the script is still on its way to the restore.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<long>(whole / 3, whole)(rng)));
    // A game that has already finished stays unreaped until waitpid, so its id cannot have passed
    // to another process.
    kill(pid, SIGKILL);
    int status = 0;
    // Waiting makes sure the game is gone before the dump opens its folder; the status is not
    // examined, as killed and finished runs face the same checks.
    waitpid(pid, &status, 0);
    const engine::Json dump = Dump(b);
    ASSERT_TRUE(dump.is_object()) << "round " << round << ": the record must still read";
    const std::string id = dump.value("User_ID", std::string());
    EXPECT_TRUE(id == old_id || id == restored_id) << "round " << round << ": " << id;
  }
  // The variable would otherwise outlive this test and point later ones in the same process at a
  // folder TearDown removes.
  unsetenv("HOLDOUT_CLOUD_DIR");
}

}  // namespace platform_services_flow_test
