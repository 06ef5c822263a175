// The reliability suite: the real game binary against the ways a player's
// progress gets lost. SIGKILLs at random moments of stage and lobby runs,
// a store that cannot be written, two games on one data folder, and bad
// command lines and files, each of which must end in a clear answer.
//
// The short form runs in CI; tools/reliability.sh runs the long form with
// HOLDOUT_RELIABILITY_KILLS (and the CSV fuzz with HOLDOUT_FUZZ_SEEDS).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <functional>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/json.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "save/encryption_tools.h"
#include "save/user_save_data_script.h"
#include "tests/support/run_binary.h"

namespace reliability_test {

namespace fs = std::filesystem;

struct Outcome {
  int exit_code = -1;
  bool timed_out = false;
  std::string out, err;
  std::string last_line() const {
    std::istringstream in(out);
    std::string line, last;
    while (std::getline(in, line))
      if (!line.empty()) last = line;
    return last;
  }
};

std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Starts the game with `args`; `limit_file_bytes` > 0 caps the files it may
// write (a disk that fills up).
pid_t spawn(const std::vector<std::string>& args, const std::string& out, const std::string& err,
            const std::vector<std::string>& env = {}, long limit_file_bytes = 0) {
  pid_t pid = ::fork();
  if (pid != 0) return pid;
  int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(o, 1);
  ::dup2(e, 2);
  for (const std::string& kv : env) ::putenv(const_cast<char*>(kv.c_str()));
  if (limit_file_bytes > 0) {
    ::signal(SIGXFSZ, SIG_IGN);  // a write past the cap fails instead of killing
    rlimit r{static_cast<rlim_t>(limit_file_bytes), static_cast<rlim_t>(limit_file_bytes)};
    ::setrlimit(RLIMIT_FSIZE, &r);
  }
  std::vector<char*> argv{const_cast<char*>(HOLDOUT_BINARY)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::execv(HOLDOUT_BINARY, argv.data());
  ::_exit(127);
}

// Runs to the end, killed after `timeout_s` (a hang is a failure, not a stuck suite).
Outcome run(const std::vector<std::string>& args, const std::string& scratch, const std::vector<std::string>& env = {},
        long limit_file_bytes = 0, double timeout_s = 60) {
  const std::string out = scratch + "/out.txt", err = scratch + "/err.txt";
  pid_t pid = spawn(args, out, err, env, limit_file_bytes);
  Outcome r;
  int status = 0;
  auto start = std::chrono::steady_clock::now();
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > timeout_s) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      r.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = slurp(out);
  r.err = slurp(err);
  return r;
}

int env_count(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::max(1, std::atoi(v)) : fallback;
}

// The stored record as `save dump` prints it; null when it cannot, with the
// dump's own words in `why`.
engine::Json dump(const std::string& data, const std::string& scratch, std::string* why = nullptr) {
  Outcome d = run({"save", "dump", "--data-dir", data}, scratch);
  if (d.exit_code != 0) {
    if (why) *why = "exit " + std::to_string(d.exit_code) + (d.timed_out ? ", timed out" : "") + ": " + d.err;
    return engine::Json();
  }
  return engine::Json::parse(d.out, nullptr, false);
}

int cleared_stages(const engine::Json& record) {
  int n = 0;
  if (!record.contains("Stage_Clear_Save_Data")) return 0;
  for (const auto& [stage, entry] : record["Stage_Clear_Save_Data"].items())
    for (const auto& [difficulty, detail] : entry["Detail_Data"].items())
      if (detail.value("Clear_State", "") == "CLEAR") ++n;
  return n;
}

void edit_record(const std::string& data, const std::function<void(engine::Json&)>& edit);

// Hit points refill over real time, which a fast loop does not wait for:
// the test hands them back so every stage run can start.
void refill_hit_points(const std::string& data, const engine::Json& record) {
  if (record.value("User_HP", 0) >= 1) return;
  edit_record(data, [](engine::Json& r) { r["User_HP"] = 8; });
}

// --- the kill loop ------------------------------------------------------------------------

// Kills stage and lobby runs at random moments; every next start must find a
// record that reads, is the same player's, and has not lost progress: cleared
// stages and experience never go back.
TEST(Reliability, KillsAtRandomMomentsNeverLoseProgress) {
  const int kills = env_count("HOLDOUT_RELIABILITY_KILLS", 8);
  const std::string scratch = test_support::Fresh_Dir("rel", "kills");
  const std::string data = scratch + "/data";
  Outcome first = run({"--headless", "--fast", "--frames", "30", "--data-dir", data}, scratch);
  ASSERT_EQ(first.exit_code, 0) << first.err;
  engine::Json before = dump(data, scratch);
  ASSERT_TRUE(before.is_object());
  const std::string player = before["User_Name"];

  std::mt19937 rng(2026);
  std::uniform_int_distribution<int> delay_ms(20, 1800);
  int killed = 0, finished = 0;
  for (int k = 0; k < kills; ++k) {
    std::vector<std::string> args{"--headless", "--fast", "--autoplay", "--data-dir", data, "--seed",
                                  std::to_string(k + 1)};
    if (k % 3 == 2) {
      args.insert(args.end(), {"--frames", "900"});  // start screen and lobby
    } else {
      args.insert(args.end(), {"--stage", "scenario:" + std::to_string(1 + k % 2) + ":EASY"});
    }
    refill_hit_points(data, before);
    if (k % 3 != 2) before = dump(data, scratch);
    pid_t pid = spawn(args, scratch + "/out.txt", scratch + "/err.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    (WIFSIGNALED(status) ? killed : finished) += 1;

    std::string why;
    engine::Json after = dump(data, scratch, &why);
    ASSERT_TRUE(after.is_object()) << "kill " << k << ": the record does not read: " << why;
    ASSERT_EQ(after["User_Name"], player) << "kill " << k << ": the record was reset";
    EXPECT_GE(cleared_stages(after), cleared_stages(before)) << "kill " << k;
    EXPECT_GE(after["User_Exp"].get<double>() + 1000.0 * after["User_Level"].get<double>(),
              before["User_Exp"].get<double>() + 1000.0 * before["User_Level"].get<double>())
        << "kill " << k;
    EXPECT_EQ(after["First_Load_Check"], nullptr) << "the flag is no record member";
    before = after;
  }
  std::printf("[reliability] %d runs: %d killed, %d finished first; %d stages cleared at the end\n", kills, killed,
              finished, cleared_stages(before));
  // A deterministic replay of one clear from the surviving record: the next
  // uninterrupted run adds to it and stores it.
  refill_hit_points(data, before);
  Outcome replay = run({"--headless", "--fast", "--autoplay", "--stage", "scenario:1:EASY", "--seed", "1", "--data-dir", data},
                   scratch);
  ASSERT_EQ(replay.exit_code, 0) << replay.err;
  engine::Json last = dump(data, scratch);
  EXPECT_GE(cleared_stages(last), std::max(1, cleared_stages(before)));
  EXPECT_EQ(last["User_Name"], player);
}

// --- a store that cannot be written -------------------------------------------------------------

TEST(Reliability, ADiskThatFillsDuringPlayIsReported) {
  const std::string scratch = test_support::Fresh_Dir("rel", "full");
  const std::string data = scratch + "/data";
  ASSERT_EQ(run({"--headless", "--fast", "--frames", "30", "--data-dir", data}, scratch).exit_code, 0);
  // Room for what the folder already holds, none for a growing journal.
  Outcome r = run({"--headless", "--fast", "--autoplay", "--stage", "scenario:1:EASY", "--data-dir", data}, scratch, {},
              36 * 1024);
  EXPECT_EQ(r.exit_code, 3) << r.err;
  auto summary = engine::Json::parse(r.last_line(), nullptr, false);
  ASSERT_TRUE(summary.is_object()) << r.out;
  EXPECT_EQ(summary["save"], "failed");
  EXPECT_GT(summary["save_failures"].get<int>(), 0);
  EXPECT_NE(r.err.find("progress of this run could not be stored"), std::string::npos) << r.err;
}

// --- one game per data folder ---------------------------------------------------------------------

TEST(Reliability, ASecondGameOnTheSameFolderIsTurnedAway) {
  const std::string scratch = test_support::Fresh_Dir("rel", "lock");
  const std::string data = scratch + "/data";
  pid_t first = spawn({"--headless", "--seconds", "30", "--data-dir", data}, scratch + "/first_out.txt",
                      scratch + "/first_err.txt");
  // Wait until the first game holds the folder and has stored its record.
  Outcome second;
  for (int i = 0; i < 400; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    if (fs::exists(data + "/prefs.sqlite") && dump(data, scratch).is_object()) break;
  }
  second = run({"--headless", "--fast", "--frames", "10", "--data-dir", data}, scratch);
  EXPECT_EQ(second.exit_code, 4);
  EXPECT_NE(second.err.find("another game is already running"), std::string::npos) << second.err;
  EXPECT_EQ(std::count(second.err.begin(), second.err.end(), '\n'), 1) << second.err;
  EXPECT_TRUE(dump(data, scratch).is_object()) << "save dump works beside a running game";
  ::kill(first, SIGKILL);
  ::waitpid(first, nullptr, 0);
  // The lock went with the killed game.
  EXPECT_EQ(run({"--headless", "--fast", "--frames", "10", "--data-dir", data}, scratch).exit_code, 0);
}

// --- stored values at their limits ------------------------------------------------------------------

// Rewrites the stored record (and its last good copy) the way an edited or
// damaged store might hold it.
void edit_record(const std::string& data, const std::function<void(engine::Json&)>& edit) {
  engine::Prefs prefs;
  ASSERT_TRUE(prefs.open_in_folder(data));
  auto text = save::EncryptionTools::Decrypt_Text(prefs.get_string(save::USER_SAVE_DATA_Script::kSaveKey), nullptr);
  ASSERT_TRUE(text);
  engine::Json record = engine::Json::parse(*text);
  edit(record);
  const std::string stored = save::EncryptionTools::Encrypt_Text(record.dump(), nullptr);
  prefs.set_string(save::USER_SAVE_DATA_Script::kSaveKey, stored);
  prefs.set_string(save::USER_SAVE_DATA_Script::kLastGoodKey, stored);
  ASSERT_TRUE(prefs.flush());
}

TEST(Reliability, StoredValuesAtTheirLimitsPlayAStageToItsEnd) {
  engine::log::set_quiet(true);
  const std::string scratch = test_support::Fresh_Dir("rel", "limits");
  struct Case {
    const char* what;
    std::function<void(engine::Json&)> edit;
    int exit_code;
    const char* result;  // of the stage; nullptr when it must not start
  } cases[] = {
      {"coins at the largest int", [](engine::Json& r) { r["User_Coin"] = INT_MAX; }, 0, "clear"},
      {"a level beyond play", [](engine::Json& r) { r["User_Level"] = INT_MAX; }, 0, "clear"},
      {"a weapon level beyond its table",
       [](engine::Json& r) { r["Weapon_Save_Data"]["1000"]["Level"] = INT_MAX; r["Weapon_Save_Data"]["3000"]["Level"] = INT_MAX; },
       0, "clear"},
      {"no hit points left", [](engine::Json& r) { r["User_HP"] = 0; r["HP_Recover_Time"] = "2999-01-01T00:00:00Z"; }, 1,
       nullptr},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string data = scratch + "/data" + std::to_string(++n);
    ASSERT_EQ(run({"--headless", "--fast", "--frames", "30", "--data-dir", data}, scratch).exit_code, 0);
    edit_record(data, c.edit);
    Outcome r = run({"--headless", "--fast", "--autoplay", "--stage", "scenario:1:EASY", "--seed", "1", "--data-dir", data},
                scratch, {}, 0, 120);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, c.exit_code) << r.err.substr(r.err.size() > 2000 ? r.err.size() - 2000 : 0);
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << "a sanitizer report";
    if (c.result) {
      auto summary = engine::Json::parse(r.last_line(), nullptr, false);
      ASSERT_TRUE(summary.is_object()) << r.out;
      EXPECT_EQ(summary["result"], c.result);
    } else {
      EXPECT_NE(r.err.find("no hit points left"), std::string::npos) << r.err;
    }
    engine::Json after = dump(data, scratch);
    ASSERT_TRUE(after.is_object());
    EXPECT_GE(after["User_Coin"].get<int64_t>(), 0);
  }
}

// --- damaged tables -----------------------------------------------------------------------------------

// A boss table damaged in two ways: stage 7's row gone, and an interval of
// 0 on every other row. The check rejects it, and the boss stage says so
// and ends at once instead of running forever.
TEST(Reliability, DamagedBossTablesAreRejectedAndTheStageEnds) {
  const std::string scratch = test_support::Fresh_Dir("rel", "boss");
  const fs::path assets = fs::path(scratch) / "assets";
  const fs::path shipped = fs::path(HOLDOUT_SOURCE_ASSETS);
  fs::create_directories(assets / "Data_CSV");
  for (const auto& entry : fs::directory_iterator(shipped)) {
    if (entry.path().filename() != "Data_CSV") fs::create_directory_symlink(entry.path(), assets / entry.path().filename());
  }
  for (const auto& entry : fs::directory_iterator(shipped / "Data_CSV")) {
    if (entry.path().filename() != "Scenario_Boss_Data.csv") fs::create_symlink(entry.path(), assets / "Data_CSV" / entry.path().filename());
  }
  std::istringstream rows(slurp((shipped / "Data_CSV" / "Scenario_Boss_Data.csv").string()));
  std::ofstream damaged(assets / "Data_CSV" / "Scenario_Boss_Data.csv");
  int line_no = 0;
  for (std::string line; std::getline(rows, line); ++line_no) {
    if (line_no >= 2 && line.rfind("7,", 0) == 0) continue;
    if (line_no >= 2) line = line.substr(0, line.rfind(',')) + ",0";
    damaged << line << "\n";
  }
  damaged.close();
  const std::vector<std::string> env{"HOLDOUT_ASSETS=" + assets.string()};
  Outcome check = run({"tables", "check"}, scratch, env);
  EXPECT_EQ(check.exit_code, 1) << check.out;
  EXPECT_NE(check.out.find("Scenario stage key 7 is a boss stage without"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("boss escort interval 5"), std::string::npos) << check.out;

  Outcome stage = run({"--headless", "--fast", "--autoplay", "--stage", "scenario:7:EASY", "--data-dir", scratch + "/data"},
                      scratch, env, 0, 60);
  EXPECT_FALSE(stage.timed_out);
  EXPECT_EQ(stage.exit_code, 0) << stage.err;
  auto summary = engine::Json::parse(stage.last_line(), nullptr, false);
  ASSERT_TRUE(summary.is_object()) << stage.out;
  EXPECT_EQ(summary["result"], "data_missing");
  EXPECT_LT(summary["sim_seconds"].get<double>(), 10.0) << "ends at once";
  EXPECT_NE(stage.err.find("cannot be played"), std::string::npos);
}

// --- bad inputs -------------------------------------------------------------------------------------------

TEST(Reliability, BadInputsGetAOneLineErrorAndExit2) {
  const std::string scratch = test_support::Fresh_Dir("rel", "inputs");
  const std::string data = scratch + "/data";
  const std::string folder = scratch + "/a_folder";
  fs::create_directories(folder);
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
  } cases[] = {
      {{"--stage", "scenario:4294967297:EASY"}, {}},
      {{"--seconds", "inf"}, {}},
      {{"--seconds", "1e308"}, {}},
      {{"--seconds", "0x10"}, {}},
      {{"--seconds", "nan"}, {}},
      {{"--frames", "9223372036854775807"}, {}},
      {{"--size", "1280x720junk"}, {}},
      {{"--script", folder}, {}},
      {{"--script", "/dev/zero"}, {}},
      {{"--script", scratch + "/none.txt"}, {}},
      {{"--frames", "10"}, {"HOLDOUT_ASSETS=/nonexistent"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"--headless", "--fast", "--data-dir", data};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string what;
    for (const auto& a : c.args) what += a + " ";
    for (const auto& e : c.env) what += e + " ";
    SCOPED_TRACE(what);
    Outcome r = run(args, scratch, c.env, 0, 20);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 2) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
  }
}

TEST(Reliability, OddButValidFilesDoNotStopTheGame) {
  const std::string scratch = test_support::Fresh_Dir("rel", "odd");
  const std::string data = scratch + "/data";
  fs::create_directories(data);
  // A script saved by an editor that writes a byte-order mark.
  const std::string script = scratch + "/bom.txt";
  std::ofstream(script) << "\xEF\xBB\xBFwait 0.5\nexpect scene 0_First_Scene\n";
  Outcome bom = run({"--headless", "--fast", "--script", script, "--data-dir", data}, scratch);
  EXPECT_EQ(bom.exit_code, 0) << bom.err;
  // A script writes its shots only under its own folder or the data folder.
  for (const std::string& shot : {std::string("../elsewhere.png"), fs::temp_directory_path().string() + "/x.png"}) {
    std::ofstream(script) << "wait 0.1\nscreenshot " << shot << "\n";
    Outcome refused = run({"--headless", "--fast", "--script", script, "--data-dir", data}, scratch);
    EXPECT_EQ(refused.exit_code, 1) << shot;
    EXPECT_NE(refused.err.find("refused"), std::string::npos) << refused.err;
  }
  std::ofstream(script) << "wait 0.1\nscreenshot shots/fine.png\nscreenshot " << data << "/also_fine.png\n";
  EXPECT_EQ(run({"--headless", "--fast", "--script", script, "--data-dir", data}, scratch).exit_code, 0);
  // A script named without its folder, run from that folder, shoots beside itself.
  std::ofstream(scratch + "/bare.txt") << "wait 0.1\nscreenshot bare.png\n";
  const fs::path here = fs::current_path();
  fs::current_path(scratch);
  Outcome bare = run({"--headless", "--fast", "--script", "bare.txt", "--data-dir", data}, scratch);
  fs::current_path(here);
  EXPECT_EQ(bare.exit_code, 0) << bare.err;
  // The remote configuration is a FIFO nobody writes to: the start screen goes on.
  ASSERT_EQ(::mkfifo((data + "/remote_config.json").c_str(), 0600), 0);
  Outcome fifo = run({"--headless", "--fast", "--frames", "600", "--data-dir", data}, scratch, {}, 0, 30);
  EXPECT_FALSE(fifo.timed_out);
  EXPECT_EQ(fifo.exit_code, 0) << fifo.err;
}

}  // namespace reliability_test
