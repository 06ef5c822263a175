/*
 * Provides the game's online services from local files: a remote version check, event logging, a
 * push topic and gifts sent by push message. Firebase_Init loads the stored gifts and starts a
 * worker that reads the remote configuration; update() then polls for the result and hands the
 * version answer to the callback. Message files in the inbox are added to a gift map, which is
 * stored encrypted together with the names of the messages already taken. The gift popup later
 * pays that map into the player's save and empties it. The game thread shares just the fetch state
 * with the worker.
 */
#include "services/firebase_sdk_script.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include "core/link_script.h"
#include "core/scene_helpers.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "save/encryption_tools.h"
#include "save/user_save_data_script.h"
#include "services/analytics.h"
#include "services/local_files.h"

namespace services {
namespace fs = std::filesystem;

// What the remote-configuration worker hands back to the game thread.
struct Fetch_State {
  // Guards the fields below. The worker and the game thread each hold a shared pointer to this
  // state, so it outlives whichever side lets go first.
  std::mutex mutex;
  std::condition_variable changed;
  bool done = false;
  bool present = false;          // the file exists
  std::optional<std::string> text;  // its content when it could be read
};

namespace {

using core::helpers::record;

// Strips spaces and control characters from both ends and returns a view into the caller's text.
// The unsigned cast keeps UTF-8 bytes from 0x80 up from comparing as negative and being cut off.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

// The whole trimmed text must be a number that fits 64 bits: " 12 " gives 12, while "12x", "1.5",
// "+5" and blank text give nothing.
std::optional<int64_t> Parse_Integer(std::string_view s) {
  s = Trim(s);
  if (s.empty()) return std::nullopt;
  int64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// Accepts 5 and "5" alike; a JSON number written as 5.0 is a float and gives nothing.
std::optional<int64_t> Json_Integer(const engine::Json& v) {
  if (v.is_number_integer()) return v.get<int64_t>();
  if (v.is_string()) return Parse_Integer(v.get<std::string>());
  return std::nullopt;
}

// Adds in 64 bits, where two int-sized values cannot overflow, then clamps: INT_MAX plus 5 stays
// INT_MAX.
int Saturating_Add(int a, int64_t b) {
  return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(a) + b, INT_MIN, INT_MAX));
}

// [Units: ms] a simulated network delay of the remote configuration (a test setting).
int Config_Delay_Ms() {
  const char* v = std::getenv("HOLDOUT_REMOTE_CONFIG_DELAY_MS");
  if (!v) return 0;
  auto n = Parse_Integer(v);
  // Text that is not an integer means no delay; numbers are held to 0 to 600000, ten minutes at
  // most.
  return n ? static_cast<int>(std::clamp<int64_t>(*n, 0, 600'000)) : 0;
}

// A free function, since the gate is a plain function pointer. The exists() test comes first so
// that i() is not called without an instance.
bool Gate() { return FIREBASE_SDK_Script::exists() && FIREBASE_SDK_Script::i().Event_Available_Check(); }

}  // namespace

// Tests for difference, not order: installed "1.3" against remote "1.2" counts as outdated just as
// the reverse does. Only surrounding blanks are ignored.
bool Remote_Version_Outdated(std::string_view installed, std::string_view remote) {
  return Trim(installed) != Trim(remote);
}

// --- Services singleton -----------------------------------------------------------------

void FIREBASE_SDK_Script::awake() {}

void FIREBASE_SDK_Script::on_destroy() {
  // Without a gate, later events are written unconditionally. Dropping fetch_ does not stop a
  // running worker, which keeps its own share of the state.
  Set_Analytics_Gate(nullptr);
  fetch_.reset();
}

bool FIREBASE_SDK_Script::Network_Connect_Check() const { return engine::platform().network_reachable(); }

// Evaluated afresh on each call, so losing the network closes logging at once even after a
// successful start.
bool FIREBASE_SDK_Script::Event_Available_Check() const {
  return Network_Connect_Check() && Firebase_Available_Check &&
         core::DEFINE_Script::Define_DEVICE == core::DEFINE_DEVICE::DEVICE;
}

// Each path either queues an answer or starts a fetch whose poll will queue one, so the start
// screen is not left waiting. Where the version cannot be checked, the answer is "not outdated".
void FIREBASE_SDK_Script::Firebase_Init(bool _Debug_Check, std::function<void(bool)> versionCallback) {
  VersionCB = std::move(versionCallback);
  Debug_Check = _Debug_Check;
  init_done_ = true;
  Set_Analytics_Gate(&Gate);
  // Must run before any inbox read: messages are compared with the loaded names and added to the
  // loaded map, and loading afterwards would replace both.
  FIREBASE_GIFT_Script::Firebase_Gift_Load();
  if (core::DEFINE_Script::Define_DEVICE != core::DEFINE_DEVICE::DEVICE) {
    engine::log::info("Debug Build ON");
    Version_Answer(false);
    return;
  }
  if (!Network_Connect_Check()) {
    engine::log::info("Network_Connect_Check false");
    Version_Answer(false);
    return;
  }
  // The local services are always there once the device is online.
  Firebase_Available_Check = true;
  const std::string folder = Service_Folder();
  if (folder.empty()) {
    engine::log::warn("InitRemoteConfig false");
    Version_Answer(false);
    return;
  }
  const std::string path = (fs::path(folder) / kRemoteConfigFile).string();
  std::error_code ec;
  // Looks at the link itself, so a symbolic link with a missing target still takes the fetch path;
  // the worker then follows it and reports the file as absent.
  if (!fs::exists(fs::symlink_status(path, ec))) {
    // No remote configuration is set: nothing to fetch, so the start screen
    // has its answer at the next frame instead of waiting out a fetch.
    Remote_GameVersion = core::Link_Script::i().Application_Version();
    engine::log::info("Current Version {}", Remote_GameVersion);
    Version_Answer(false);
    Push_Inbox_Read();
    return;
  }
  auto state = std::make_shared<Fetch_State>();
  fetch_ = state;
  fetch_started_ = world().time().unscaled_time();
  const int delay = Config_Delay_Ms();
  // A worker reads the file so a slow disk (or a slow network, simulated)
  // never holds a frame; the game thread takes the answer in update().
  std::thread([state, path, delay] {
    // The thread is detached and captures copies, never this object, so it may finish after the
    // singleton is gone.
    if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    std::error_code ec;
    const bool present = fs::exists(path, ec);
    std::optional<std::string> text = present ? Read_Small_File(path, kMaxConfigBytes) : std::nullopt;
    // Taken after the delay and the read, so the game thread never waits on this lock for the
    // length of a file access.
    std::lock_guard lock(state->mutex);
    state->present = present;
    state->text = std::move(text);
    state->done = true;
    state->changed.notify_all();
  }).detach();
  Push_Inbox_Read();
}

void FIREBASE_SDK_Script::update() {
  // Runs before the poll, so an answer the poll queues in this frame reaches the callback in the
  // next one.
  Deliver_Answer();
  if (fetch_) Remote_Config_Poll();
  if (!Firebase_Available_Check) return;
  const double now = world().time().unscaled_time();
  // Measured in unscaled time, so a changed or stopped game time scale does not affect how often
  // the inbox is looked at.
  if (now - inbox_polled_ >= kInboxPollInterval) Push_Inbox_Read();
}

// Leaves fetch_ in place while the worker is still busy and releases it on every outcome, so each
// fetch queues one answer.
void FIREBASE_SDK_Script::Remote_Config_Poll() {
  const double waited = world().time().unscaled_time() - fetch_started_;
  // The answer comes no sooner than a real service's, and always at the same
  // frame when the file is at hand, so seeded runs stay the same.
  if (waited < kFirstAnswerDelay) return;
  bool done = false, present = false;
  std::optional<std::string> text;
  {
    // The results are copied out under the lock; parsing and logging then run without holding it.
    std::unique_lock lock(fetch_->mutex);
    // A file at hand is read in far less than this; the one short wait keeps
    // the answer on the same frame from run to run.
    if (!first_wait_done_) {
      first_wait_done_ = true;
      // The wait gives up the lock, so the worker can publish meanwhile. The predicate covers a
      // worker that was done before the wait began and any spurious wake-up.
      fetch_->changed.wait_for(lock, std::chrono::milliseconds(kFirstAnswerWaitMs), [&] { return fetch_->done; });
    }
    done = fetch_->done;
    present = fetch_->present;
    text = fetch_->text;
  }
  if (!done) {
    if (waited >= kFetchTimeout) {
      engine::log::warn("FetchAsync false (no answer within {} s)", kFetchTimeout);
      // A worker finishing after this writes into a state that nobody reads any more, so a late
      // result cannot change the answer.
      fetch_.reset();
      Version_Answer(false);
    }
    return;
  }
  fetch_.reset();
  const std::string installed = core::Link_Script::i().Application_Version();
  if (!present) {
    // No remote value: the default is the installed version.
    Remote_GameVersion = installed;
    engine::log::info("Current Version {}", installed);
    Version_Answer(false);
    return;
  }
  // The file was there but gave no content, unlike the case above, so Remote_GameVersion keeps its
  // earlier value.
  if (!text) {
    engine::log::warn("FetchAsync false");
    Version_Answer(false);
    return;
  }
  // Parsing with exceptions turned off yields a discarded value for malformed text, which is
  // tested next.
  engine::Json json = engine::Json::parse(*text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    engine::log::warn("ActivateAsync false (the remote configuration is not a JSON object)");
    Version_Answer(false);
    return;
  }
  // Starting from the installed version makes a configuration without the version key compare as
  // equal, hence not outdated.
  std::string remote = installed;
  if (auto it = json.find(kGameVersionKey); it != json.end()) {
    if (!it->is_string()) {
      engine::log::warn("ActivateAsync false (GameVersion is not text)");
      Version_Answer(false);
      return;
    }
    remote = it->get<std::string>();
  }
  Remote_GameVersion = std::string(Trim(remote));
  if (Remote_Version_Outdated(installed, remote)) {
    Version_Answer(true);
    return;
  }
  engine::log::info("Current Version {}", remote);
  Version_Answer(false);
}

void FIREBASE_SDK_Script::Version_Answer(bool outdated) {
  // Answered from the next frame's update, never inside the caller's own
  // start-up, like a service's answer.
  pending_answer_ = outdated;
}

void FIREBASE_SDK_Script::Deliver_Answer() {
  // The optional separates "no answer yet" from an answer of false.
  if (!pending_answer_) return;
  const bool outdated = *pending_answer_;
  pending_answer_.reset();
  // The answer and the callback are both cleared before the call, so the callback runs once and
  // may itself start Firebase_Init again without its new callback being wiped.
  auto cb = std::move(VersionCB);
  VersionCB = nullptr;
  if (cb) cb(outdated);
}

void FIREBASE_SDK_Script::Firebase_LogEvent(std::string_view Event_Name) {
  // Returns before any JSON is built; Analytics_Event asks the gate again for callers that go to
  // it directly.
  if (!Event_Available_Check()) return;
  Analytics_Event(Event_Name);
}

void FIREBASE_SDK_Script::Firebase_LogEvent(std::string_view Event_Name, std::string_view Parameter_Name,
                                            int Parameter_Value) {
  if (!Event_Available_Check()) return;
  engine::Json params = engine::Json::object();
  params[std::string(Parameter_Name)] = Parameter_Value;
  Analytics_Event(Event_Name, params);
}

void FIREBASE_SDK_Script::Firebase_LogEvent(std::string_view Event_Name, std::string_view Parameter_Name,
                                            std::string_view Parameter_Value) {
  if (!Event_Available_Check()) return;
  engine::Json params = engine::Json::object();
  params[std::string(Parameter_Name)] = std::string(Parameter_Value);
  Analytics_Event(Event_Name, params);
}

void FIREBASE_SDK_Script::Firebase_LogEvent(std::string_view Event_Name, std::string_view Parameter_Name_1,
                                            std::string_view Parameter_Name_2, std::string_view Parameter_Name_3) {
  if (!Event_Available_Check()) return;
  engine::Json params = engine::Json::object();
  // The names are the information and the value is a constant marker: a, b, c give
  // {"a":1,"b":1,"c":1}. Equal names collapse into one key.
  for (std::string_view n : {Parameter_Name_1, Parameter_Name_2, Parameter_Name_3}) params[std::string(n)] = 1;
  Analytics_Event(Event_Name, params);
}

void FIREBASE_SDK_Script::Analytics_User_Property(std::string_view name, std::string_view value) {
  // This line is not sent through Analytics_Event and so bypasses its gate, which makes the check
  // here the one that applies.
  if (!Event_Available_Check()) return;
  Append_Json_Line(kAnalyticsFileName, {{"user_property", std::string(name)}, {"value", std::string(value)}});
}

// A missing folder, unreadable file or unexpected JSON shape gives an empty list, and entries that
// are not text are skipped, so callers need no error handling.
std::vector<std::string> FIREBASE_SDK_Script::Subscribed_Topics() const {
  std::vector<std::string> topics;
  const std::string folder = Service_Folder();
  if (folder.empty()) return topics;
  auto text = Read_Small_File((fs::path(folder) / kTopicsFile).string(), 4096);
  if (!text) return topics;
  engine::Json json = engine::Json::parse(*text, nullptr, false);
  if (json.is_object() && json.contains("topics") && json["topics"].is_array()) {
    for (const auto& t : json["topics"]) {
      if (t.is_string()) topics.push_back(t.get<std::string>());
    }
  }
  return topics;
}

void FIREBASE_SDK_Script::Push_Topic_Subscribe(bool on) {
  const std::string topic = Push_Type_Text[FIREBASE_PUSH_TYPE::EVENT_PUSH];
  Analytics_User_Property(topic, Push_Property_Text[on ? FIREBASE_PUSH_PROPERTY::ON : FIREBASE_PUSH_PROPERTY::OFF]);
  const std::string folder = Service_Folder();
  if (folder.empty()) return;
  std::vector<std::string> topics = Subscribed_Topics();
  // Removing the topic first serves both directions: switching off is then complete, and switching
  // on twice still leaves one entry. Other topics in the file are kept.
  topics.erase(std::remove(topics.begin(), topics.end(), topic), topics.end());
  if (on) topics.push_back(topic);
  engine::Json json = {{"topics", topics}, {"token_registration", on}};
  if (!Write_File_Atomic((fs::path(folder) / kTopicsFile).string(), json.dump())) {
    engine::log::warn("push: the topic subscription could not be stored");
  }
  engine::log::info("push: {} the topic {}", on ? "subscribed to" : "unsubscribed from", topic);
}

void FIREBASE_SDK_Script::Firebase_Push_Send() {
  if (!Event_Available_Check()) return;
  // Sends the player's saved setting, so the record has to hold the new choice before this is
  // called.
  Push_Topic_Subscribe(record().Push_Event);
}

// --- Push inbox -----------------------------------------------------------------------------

std::string FIREBASE_SDK_Script::Inbox_Path() const {
  const std::string folder = Service_Folder();
  return folder.empty() ? std::string() : (fs::path(folder) / kInboxFolder).string();
}

// Handles the waiting messages in file-name order and returns how many were processed, refused
// ones included. Messages already on the taken list are cleaned up without being counted.
int FIREBASE_SDK_Script::Push_Inbox_Read() {
  // Stamped before the early returns, so a missing inbox is also looked for just once per
  // interval.
  if (core::has_world()) inbox_polled_ = world().time().unscaled_time();
  if (!Firebase_Available_Check) return 0;
  const std::string inbox = Inbox_Path();
  std::error_code ec;
  if (inbox.empty() || !fs::is_directory(inbox, ec)) return 0;
  // The paths are collected first because files are removed and renamed below, and changing a
  // directory while iterating over it gives unspecified results.
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(inbox, ec)) {
    if (entry.is_regular_file(ec) && entry.path().extension() == ".json") files.push_back(entry.path());
  }
  // Directory order is unspecified; sorting makes the order of processing repeatable.
  std::sort(files.begin(), files.end());
  int taken = 0;
  for (const fs::path& file : files) {
    const std::string name = file.filename().string();
    const auto& done = FIREBASE_GIFT_Script::Taken_Messages;
    // The file name identifies a message, so senders must not reuse a recent one: a second file
    // with a remembered name is deleted without paying.
    if (std::find(done.begin(), done.end(), name) != done.end()) {
      fs::remove(file, ec);  // paid before a kill got in the way of removing it
      continue;
    }
    std::optional<std::string> text = Read_Small_File(file.string(), kMaxMessageBytes);
    // An unreadable file counts as not accepted and is set aside like a refused one.
    bool accepted = text && Message_Received(*text, name);
    if (!text) engine::log::warn("push: message {} is unreadable or larger than {} bytes", name, kMaxMessageBytes);
    ++taken;
    if (accepted) {
      fs::remove(file, ec);
      continue;
    }
    // The folder lies inside the inbox, but the scan takes regular files and does not descend, so
    // refused messages are not read again.
    const fs::path aside = fs::path(inbox) / kRejectedFolder;
    fs::create_directories(aside, ec);
    fs::rename(file, aside / name, ec);
    // If the file cannot be moved it is deleted, or else it would be refused again at every poll.
    if (ec) fs::remove(file, ec);
    engine::log::warn("push: message {} was refused and moved to {}", name, (aside / name).string());
  }
  return taken;
}

// Works in three stages: check everything, add the gifts in memory, then store them. False means
// the message itself is at fault: too large, not a JSON object, or holding bad data or a bad
// amount.
bool FIREBASE_SDK_Script::Message_Received(std::string_view text, std::string_view message_name) {
  if (text.size() > kMaxMessageBytes) {
    engine::log::warn("push: a message of {} bytes is too large", text.size());
    return false;
  }
  engine::Json json = engine::Json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    engine::log::warn("push: message {} is not a JSON object", message_name);
    return false;
  }
  if (auto n = json.find("notification"); n != json.end() && n->is_object()) {
    // Missing fields and fields that are not text read as empty, so the notification part can
    // never cause a refusal.
    auto field = [&](const char* k) { return n->contains(k) && (*n)[k].is_string() ? (*n)[k].get<std::string>() : ""; };
    engine::log::info("push: title '{}', body '{}', channel '{}', sender '{}', link '{}'", field("title"), field("body"),
                      field("channel"), field("sender"), field("link"));
  }
  // Every amount is checked before any is added: a message is applied whole or not at all.
  std::vector<std::pair<int, int>> pairs;
  if (auto d = json.find("data"); d != json.end()) {
    if (!d->is_object()) {
      engine::log::warn("push: message {} has data that is not an object", message_name);
      return false;
    }
    for (auto it = d->begin(); it != d->end(); ++it) {
      std::optional<int64_t> kind = Parse_Integer(it.key());
      // An unknown key is skipped while a bad amount refuses the message: {"x":3,"1":5} gives 5 of
      // kind 1, but {"1":5,"2":0} gives nothing at all.
      if (!kind || *kind < INT_MIN || *kind > INT_MAX) {
        engine::log::info("push: data key '{}' is not a gift kind; ignored", it.key());
        continue;
      }
      std::optional<int64_t> amount = Json_Integer(it.value());
      if (!amount || *amount <= 0 || *amount > FIREBASE_GIFT_Script::kMaxGiftAmount) {
        engine::log::warn("push: message {} gives kind {} an amount that is not 1..{}", message_name, *kind,
                          FIREBASE_GIFT_Script::kMaxGiftAmount);
        return false;
      }
      // Keys are trimmed when parsed, so "1" and " 1" both arrive as kind 1, and their amounts add
      // up.
      pairs.emplace_back(static_cast<int>(*kind), static_cast<int>(*amount));
    }
  }
  // Copies for undoing both changes together if the store cannot be written.
  const auto before = FIREBASE_GIFT_Script::Firbase_Gift_Data;
  const auto taken_before = FIREBASE_GIFT_Script::Taken_Messages;
  for (const auto& [kind, amount] : pairs) FIREBASE_GIFT_Script::Firebase_Gift_Init(kind, amount);
  auto& taken = FIREBASE_GIFT_Script::Taken_Messages;
  // Recorded even for a message without gifts, so that one is not processed twice either.
  if (!message_name.empty()) taken.emplace_back(message_name);
  // Drops the oldest names from the front: with a limit of 3, a fourth name pushes out the first.
  if (taken.size() > FIREBASE_GIFT_Script::kTakenMessagesKept) {
    taken.erase(taken.begin(), taken.end() - static_cast<std::ptrdiff_t>(FIREBASE_GIFT_Script::kTakenMessagesKept));
  }
  // Gifts and taken names are saved by the same call, so a stored gift comes with the record that
  // prevents paying it again.
  if (!FIREBASE_GIFT_Script::Firebase_Gift_Save()) {
    FIREBASE_GIFT_Script::Firbase_Gift_Data = before;
    FIREBASE_GIFT_Script::Taken_Messages = taken_before;
    engine::log::error("push: the gifts of message {} could not be stored; it stays in the inbox", message_name);
    return true;  // not the message's fault: keep it out of the rejected folder
  }
  if (!pairs.empty()) engine::log::info("push: message {} brought {} gift(s)", message_name, pairs.size());
  return true;
}

// --- Gift store -------------------------------------------------------------------------------

std::string FIREBASE_GIFT_Script::Stored_Text(const std::map<int, int>& gifts) {
  // Kinds become decimal text keys: kind 1 with 50 gives {"1":50}. An empty map still encrypts
  // "{}", and empty text is returned when encryption fails.
  engine::Json json = engine::Json::object();
  for (const auto& [kind, amount] : gifts) json[std::to_string(kind)] = amount;
  std::string error;
  std::string text = save::EncryptionTools::Encrypt_Text(json.dump(), &error);
  if (text.empty()) engine::log::error("gifts: cannot encrypt the gift map: {}", error);
  return text;
}

// Keeps two cases apart: empty text means no gifts were stored and gives an empty map, while text
// that cannot be decrypted or parsed gives nullopt so the caller can report it.
std::optional<std::map<int, int>> FIREBASE_GIFT_Script::From_Stored_Text(std::string_view text) {
  std::map<int, int> gifts;
  if (text.empty()) return gifts;
  std::string error;
  std::optional<std::string> plain = save::EncryptionTools::Decrypt_Text(text, &error);
  if (!plain) return std::nullopt;
  engine::Json json = engine::Json::parse(*plain, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return std::nullopt;
  for (auto it = json.begin(); it != json.end(); ++it) {
    std::optional<int64_t> kind = Parse_Integer(it.key());
    std::optional<int64_t> amount = Json_Integer(it.value());
    // A bad entry is skipped and the rest of the map survives, unlike an incoming message, which
    // is refused whole.
    if (!kind || !amount || *kind < INT_MIN || *kind > INT_MAX || *amount <= 0) continue;
    // Amounts beyond the int range are capped rather than wrapped.
    gifts[static_cast<int>(*kind)] = static_cast<int>(std::min<int64_t>(*amount, INT_MAX));
  }
  return gifts;
}

// Replaces whatever is in memory. An unreadable map is left untouched in the store until the next
// save writes over it.
void FIREBASE_GIFT_Script::Firebase_Gift_Load() {
  engine::Prefs& store = save::SAVE_Script::Store();
  auto gifts = From_Stored_Text(store.get_string(Save_Data_Name));
  if (!gifts) {
    engine::log::error("gifts: the stored gift map cannot be read; it starts empty");
    gifts.emplace();
  }
  Firbase_Gift_Data = std::move(*gifts);
  Taken_Messages.clear();
  // Text that is not a JSON array leaves the list of names empty.
  engine::Json taken = engine::Json::parse(store.get_string(kTakenMessagesKey), nullptr, false);
  if (taken.is_array()) {
    for (const auto& t : taken) {
      if (t.is_string()) Taken_Messages.push_back(t.get<std::string>());
    }
  }
}

// Changes memory only; Firebase_Gift_Save must follow for the gift to last. A new kind starts at
// 0, and a negative value cannot take the sum below it: 30 with -50 gives 0.
void FIREBASE_GIFT_Script::Firebase_Gift_Init(int Gift_Index, int Gift_Value) {
  int& sum = Firbase_Gift_Data[Gift_Index];
  sum = std::max(0, Saturating_Add(sum, Gift_Value));
}

bool FIREBASE_GIFT_Script::Firebase_Gift_Save() {
  engine::Prefs& store = save::SAVE_Script::Store();
  // Both values are set before the single flush, so they are written out together, and its result
  // is what the caller acts on.
  store.set_string(Save_Data_Name, Stored_Text(Firbase_Gift_Data));
  store.set_string(kTakenMessagesKey, engine::Json(Taken_Messages).dump());
  return store.flush();
}

void FIREBASE_GIFT_Script::Firebase_Gift_Clear() {
  // An empty map needs no write. The taken names stay when gifts are cleared, so cleared messages
  // cannot come back.
  if (Firbase_Gift_Data.empty()) return;
  Firbase_Gift_Data.clear();
  Firebase_Gift_Save();
}

// --- Gift popup -------------------------------------------------------------------------------

void FIREBASE_GIFT_UI_Script::awake() {
  // Emptied first so that running awake again does not append rows; UI_Init relies on index 0 to 2
  // matching the numbered children.
  Gift_Item_List_OJ.clear();
  Gift_Item_Value_Text.clear();
  for (int i = 0; i < 3; ++i) {
    Gift_Item_List_OJ.emplace_back(core::Panel_Child(object(), "Gift_Item_" + std::to_string(i)));
    Gift_Item_Value_Text.emplace_back(core::Panel_Child(object(), "Gift_Item_Value_Text_" + std::to_string(i)));
  }
}

// Pays the gifts as the popup opens, not when OK is pressed, so closing the game while it is
// showing loses nothing. The rows merely report what was stored.
void FIREBASE_GIFT_UI_Script::UI_Init(std::function<void()> Del_Void) {
  UI_Exit_Void = std::move(Del_Void);
  for (auto& row : Gift_Item_List_OJ) {
    if (engine::GameObject* o = row.get()) o->set_active(false);
  }
  auto& store = save::USER_SAVE_DATA_Script::i();
  save::SAVE_GAME_DATA& r = store.Save_Game_Data;
  // A full copy, because the loop below changes the live record before it is known whether the
  // save works.
  const save::SAVE_GAME_DATA before = r;
  int64_t shown[3] = {0, 0, 0};
  bool row_used[3] = {false, false, false};
  for (const auto& [kind, amount] : FIREBASE_GIFT_Script::Firbase_Gift_Data) {
    int row = 0;
    int paid = amount;
    switch (static_cast<FIREBASE_GIFT_TYPE>(kind)) {
      case FIREBASE_GIFT_TYPE::COIN: r.User_Coin = Saturating_Add(r.User_Coin, amount); row = 0; break;
      case FIREBASE_GIFT_TYPE::GOLD: r.User_Gold = Saturating_Add(r.User_Gold, amount); row = 1; break;
      case FIREBASE_GIFT_TYPE::GRENADE: r.User_Grenade = Saturating_Add(r.User_Grenade, amount); row = 2; break;
      default:
        // An unrecognised kind pays a fixed number of coins whatever its amount says, so a gift
        // meant for another kind is not lost.
        paid = kOtherKindCoins;
        r.User_Coin = Saturating_Add(r.User_Coin, kOtherKindCoins);
        row = 0;
        break;
    }
    // Rows are summed in 64 bits because several kinds can share the coin row: a coin gift of 500
    // and one unknown kind show 500 plus kOtherKindCoins.
    shown[row] += paid;
    row_used[row] = true;
  }
  // The map is emptied in memory before saving and put back from this copy on failure, so the
  // gifts can be paid at a later opening.
  const auto gifts_before = FIREBASE_GIFT_Script::Firbase_Gift_Data;
  FIREBASE_GIFT_Script::Firbase_Gift_Data.clear();
  // The payout and the emptied map reach the store in one flush: a kill
  // between them can neither pay twice nor lose the gifts.
  const bool stored = store.Save_Data_With([](engine::Prefs& prefs) {
    prefs.set_string(FIREBASE_GIFT_Script::Save_Data_Name, FIREBASE_GIFT_Script::Stored_Text({}));
  });
  if (!stored) {
    engine::log::error("gifts: the payout could not be stored; the gifts wait for the next lobby");
    r = before;
    FIREBASE_GIFT_Script::Firbase_Gift_Data = gifts_before;
  }
  for (int i = 0; i < 3; ++i) {
    // After a failed save no row is shown, since nothing was paid.
    if (!row_used[i] || !stored) continue;
    if (engine::GameObject* o = Gift_Item_List_OJ[static_cast<size_t>(i)].get()) o->set_active(true);
    core::Show_Plain_Text(Gift_Item_Value_Text[static_cast<size_t>(i)].get(),
                          "x " + core::Link_Script::String_Format(core::STRING_FORMAT::INTEGER_COMMA,
                                                                  static_cast<int>(std::min<int64_t>(shown[i], INT_MAX))));
  }
  object().set_as_last_sibling();
}

void FIREBASE_GIFT_UI_Script::Button_Up_Event(const std::string& name) {
  if (name != "OK_Button" && name != "Exit_Button") return;
  // Moved into a local before closing, so the call after Panel_Close does not depend on this
  // object's field, and a second press finds no callback to run.
  auto cb = std::move(UI_Exit_Void);
  UI_Exit_Void = nullptr;
  Panel_Close();
  if (cb) cb();
}

// Has to run before the gift popup is opened, since it makes the component creatable by name and
// ties the panel path to its set-up.
void register_firebase_components() {
  auto& r = engine::ComponentRegistry::instance();
  r.add<FIREBASE_GIFT_UI_Script>("FIREBASE_GIFT_UI_Script");
  core::Link_Script::Register_Panel(FIREBASE_GIFT_UI_Script::kPath, [](engine::GameObject& p, const engine::Json&, auto close) {
    if (auto* s = p.get_component<FIREBASE_GIFT_UI_Script>()) {
      // Starts the payout and wraps the panel's close function as the exit callback. If the
      // component is missing, UI_Init never runs, so the gift map stays unpaid and intact.
      s->UI_Init([close] {
        if (close) close(0);
      });
    } else {
      engine::log::error("gift popup has no FIREBASE_GIFT_UI_Script");
    }
  });
}

}  // namespace services
