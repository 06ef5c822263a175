/*
 * Answers questions about the machine from environment variables, /proc, /sys, system clocks and a
 * small id file, and hands checked links to the desktop's opener. Text from outside passes through
 * small parsers that yield an empty string for unusable input, so a caller can try its next
 * source. The device id and boot id are worked out once and then kept for the run. The desktop and
 * fake platforms share one link check. Callers get the current platform through a global pointer,
 * with a desktop instance standing in while none is set.
 */
#include "engine/platform.h"

#include <fcntl.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/log.h"
#include "engine/resources.h"

namespace engine {
namespace {

constexpr const char* kDeviceIdFile = "device_id";
constexpr size_t kDeviceIdBytes = 16;  // 32 hex digits
constexpr size_t kMaxUrlLength = 4096;

// Unset and set-but-empty variables both give an empty string, which lets callers treat them alike
// and move on.
std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// A file that cannot be opened gives an empty string, the same as a blank first line. Trailing
// white space is cut, so an id written with a newline reads back exactly as it was made.
std::string read_first_line(const char* path) {
  std::ifstream in(path);
  std::string line;
  if (in) std::getline(in, line);
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
  return line;
}

bool is_device_id(const std::string& id) {
  // The accepted range is wider than the 32 digits made here, so a stored id of another length
  // from 16 to 64 is kept rather than replaced.
  if (id.size() < 16 || id.size() > 64) return false;
  for (char c : id) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

std::string random_hex(size_t bytes) {
  std::random_device rd;
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(bytes * 2);
  for (size_t i = 0; i < bytes; ++i) {
    // Each draw supplies one byte, written as two digits with leading zeros kept: 0x0a becomes
    // "0a". The result is therefore exactly twice `bytes` long.
    unsigned v = rd() & 0xffu;
    out.push_back(digits[v >> 4]);
    out.push_back(digits[v & 0xf]);
  }
  return out;
}

// Writes `text` to a fresh temporary file next to `target` and links it into
// place only when no target exists, so two instances starting together agree
// on one id. Returns the id now stored, or empty when nothing could be written.
std::string store_device_id(const std::filesystem::path& target, const std::string& id, bool replace) {
  std::filesystem::path tmp = target;
  tmp += ".tmp." + std::to_string(::getpid()) + "." + random_hex(4);
  // O_EXCL makes the open fail if the name is already taken, so a temporary file of another
  // process is never overwritten. Mode 0600 limits the file to its owner.
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return {};
  std::string line = id + "\n";
  // The data is flushed to disk before the file gets its final name, so the target does not appear
  // under that name with a half-written id.
  bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) && ::fsync(fd) == 0;
  ::close(fd);
  std::string stored;
  if (ok) {
    // A damaged file has to be overwritten, which rename does in one step. Otherwise link is used
    // because it fails with EEXIST instead of replacing an id that another instance has just
    // stored.
    if (replace) {
      if (::rename(tmp.c_str(), target.c_str()) == 0) stored = id;
    } else if (::link(tmp.c_str(), target.c_str()) == 0) {
      stored = id;
    } else if (errno == EEXIST) {
      stored = read_first_line(target.c_str());  // another instance was first
    }
  }
  ::unlink(tmp.c_str());
  return stored;
}

}  // namespace

// --- free helpers --------------------------------------------------------------

LocaleParts parse_locale(std::string_view locale) {
  LocaleParts parts;
  // "language[_territory][.codeset][@modifier]"
  size_t end = locale.find_first_of(".@");
  // For "pt_BR.UTF-8@euro" the cut falls at index 5, leaving "pt_BR"; the separator at 2 then
  // gives "pt" and "BR". With no match, `end` is npos and substr keeps the whole text.
  std::string_view name = locale.substr(0, end);
  size_t sep = name.find_first_of("_-");
  std::string_view lang = name.substr(0, sep);
  if (lang == "C" || lang == "POSIX") return parts;
  if (lang.size() < 2 || lang.size() > 3) return parts;
  for (char c : lang) {
    if (!std::isalpha(static_cast<unsigned char>(c))) return parts;
    parts.language.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  // A territory that is not two letters, as in "es_419", comes back empty while the language
  // stays.
  if (sep != std::string_view::npos) parts.territory = normalize_country(name.substr(sep + 1));
  return parts;
}

std::string normalize_country(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  if (text.size() != 2) return {};
  std::string out;
  for (char c : text) {
    // isalpha depends on the C locale and may accept bytes above 0x7f, so those are refused
    // separately to keep the result ASCII.
    if (!std::isalpha(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80) return {};
    out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  return out;
}

bool is_openable_url(std::string_view url) {
  if (url.empty() || url.size() > kMaxUrlLength) return false;
  for (char c : url) {
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;  // spaces and control characters
  }
  auto starts_with_nocase = [&](std::string_view prefix) {
    if (url.size() <= prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    }
    return true;
  };
  if (starts_with_nocase("http://") || starts_with_nocase("https://") || starts_with_nocase("mailto:")) return true;
  // Local files only from the game's own documents.
  std::error_code ec;
  const std::string docs = "file://" + (std::filesystem::absolute(assets::root(), ec) / "docs").lexically_normal().string() + "/";
  // The prefix is compared with case, and its closing slash keeps a sibling such as "docs2" from
  // matching. A literal ".." is refused because "docs/../x" would pass the prefix test yet name
  // something outside the folder.
  return url.size() > docs.size() && url.compare(0, docs.size(), docs) == 0 && url.find("..") == std::string_view::npos;
}

// --- Platform -------------------------------------------------------------------

LocalDateTime Platform::to_local(WallTime at) const {
  using namespace std::chrono;
  int offset = utc_offset_seconds(at);
  // The offset is added to the instant itself, after which the UTC calendar types give local
  // fields. At 23:30 UTC with an offset of 3600 the sum is 00:30 on the next day, so the date
  // rolls over without special handling.
  auto local = time_point_cast<milliseconds>(at) + seconds(offset);
  // floor rounds towards the past, so `rest` stays between zero and one day even for times before
  // 1970.
  auto day = floor<days>(local);
  year_month_day ymd{sys_days(day.time_since_epoch())};
  auto rest = local - day;
  LocalDateTime out;
  out.year = static_cast<int>(ymd.year());
  out.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  out.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  out.hour = static_cast<int>(duration_cast<hours>(rest).count());
  out.minute = static_cast<int>(duration_cast<minutes>(rest).count() % 60);
  out.second = static_cast<int>(duration_cast<seconds>(rest).count() % 60);
  out.millisecond = static_cast<int>(rest.count() % 1000);
  out.utc_offset_seconds = offset;
  return out;
}

void Platform::vibrate(int milliseconds) {
  if (milliseconds <= 0) return;
  ++vibration_count_;
  // Requests merge by maximum, not by sum: 50, 200 and 100 before a take leave 200 pending, while
  // the count rises by 3.
  if (milliseconds > pending_vibration_ms_) pending_vibration_ms_ = milliseconds;
}

// --- DesktopPlatform --------------------------------------------------------------

DesktopPlatform::DesktopPlatform(std::string data_dir) : data_dir_(std::move(data_dir)) {}

std::string DesktopPlatform::locale() const {
  // The same precedence as the C library: LC_ALL, then LC_MESSAGES, then LANG.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    std::string v = env(name);
    if (!v.empty()) return v;
  }
  return "C";
}

std::string DesktopPlatform::device_country() const {
  // Each source is normalised before it is accepted, so a malformed setting such as "USA" falls
  // through to the next source instead of being returned.
  if (std::string c = normalize_country(country_setting_); !c.empty()) return c;
  if (std::string c = normalize_country(env("HOLDOUT_COUNTRY")); !c.empty()) return c;
  return parse_locale(locale()).territory;
}

std::string DesktopPlatform::device_id() {
  if (!device_id_.empty()) return device_id_;
  if (data_dir_.empty()) {
    device_id_ = random_hex(kDeviceIdBytes);
    log::warn("platform: no data folder, the device id {} lasts for this run only", device_id_);
    return device_id_;
  }
  std::error_code ec;
  std::filesystem::create_directories(data_dir_, ec);
  std::filesystem::path file = std::filesystem::path(data_dir_) / kDeviceIdFile;
  // Errors from creating the folder are not checked at that point; they show up later as an empty
  // result from storing the id.
  std::string stored = read_first_line(file.c_str());
  if (is_device_id(stored)) return device_id_ = stored;

  // Reaching this point with an existing file means its first line was no valid id, and that
  // selects replacement over first-writer-wins.
  bool damaged = std::filesystem::exists(file, ec);
  if (damaged) log::warn("platform: {} does not hold a device id; making a new one", file.string());
  std::string fresh = random_hex(kDeviceIdBytes);
  // The result can differ from `fresh` when another instance stored its id first; that one is
  // adopted so both report the same id.
  stored = store_device_id(file, fresh, damaged);
  if (!is_device_id(stored)) {
    log::error("platform: cannot keep a device id in {}; using {} for this run", file.string(), fresh);
    stored = fresh;
  }
  return device_id_ = stored;
}

std::string DesktopPlatform::device_model() const {
  std::string product = read_first_line("/sys/devices/virtual/dmi/id/product_name");
  return product.empty() ? std::string("Linux Desktop") : product;
}

std::string DesktopPlatform::os_name() const {
  struct utsname u {};
  if (::uname(&u) != 0) return "Linux";
  return std::string(u.sysname) + " " + u.release;
}

std::string DesktopPlatform::app_version() const {
#ifdef HOLDOUT_VERSION
  return HOLDOUT_VERSION;
#else
  return "1.0.0";
#endif
}

WallTime DesktopPlatform::wall_now() const { return WallClock::now() + passed_ + wall_only_; }

int DesktopPlatform::utc_offset_seconds(WallTime at) const {
  // The offset is looked up for `at`, not for now, so daylight saving follows the date asked
  // about. A failed conversion counts as UTC.
  time_t t = WallClock::to_time_t(at);
  struct tm local {};
  if (!::localtime_r(&t, &local)) return 0;
  return static_cast<int>(local.tm_gmtoff);
}

int64_t DesktopPlatform::since_boot_ms() const {
  struct timespec ts {};
  // CLOCK_BOOTTIME includes time spent suspended; CLOCK_MONOTONIC, the fallback, does not on
  // Linux.
  if (::clock_gettime(CLOCK_BOOTTIME, &ts) != 0) ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000 + passed_.count();
}

std::string DesktopPlatform::boot_id() const {
  static const std::string id = [] {
    std::string v = read_first_line("/proc/sys/kernel/random/boot_id");
    if (v.empty()) {
      // Without a boot identity every run counts as a new boot, which only
      // ever gives up a correction, never invents one.
      v = "unknown-" + random_hex(8);
      log::warn("platform: no boot id available; using {}", v);
    }
    return v;
  }();
  return id;
}

bool DesktopPlatform::open_link(const std::string& url) {
  if (!is_openable_url(url)) {
    log::warn("platform: refusing to open '{}' (only http, https, mailto and local file links)", url);
    return false;
  }
  // Fork twice so the opener is never left as our zombie, and exec with the
  // address as one argument: no shell ever sees it.
  pid_t child = ::fork();
  if (child < 0) {
    log::error("platform: cannot start xdg-open: {}", std::strerror(errno));
    return false;
  }
  if (child == 0) {
    pid_t grandchild = ::fork();
    if (grandchild == 0) {
      int devnull = ::open("/dev/null", O_RDWR);
      // The opener's input and output are detached from the game's terminal; its error stream is
      // left connected.
      if (devnull >= 0) {
        ::dup2(devnull, STDIN_FILENO);
        ::dup2(devnull, STDOUT_FILENO);
      }
      char* const argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
      ::execvp("xdg-open", argv);
      ::_exit(127);
    }
    ::_exit(grandchild < 0 ? 1 : 0);
  }
  int status = 0;
  // The first child exits right after its own fork, so this wait is short and does not last as
  // long as the opener. A signal may interrupt it, hence the retry.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // Status 0 means the second fork succeeded.
  bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!ok) log::error("platform: could not hand '{}' to xdg-open", url);
  return ok;
}

// --- FakePlatform -------------------------------------------------------------------

FakePlatform::FakePlatform() {
  using namespace std::chrono;
  // 2026-03-10 10:00:00 UTC: a fixed, ordinary day.
  wall_ = WallTime(sys_days(year{2026} / March / 10) + hours(10));
}

// Applies the same check as the desktop, then records the address instead of launching anything,
// so tests see which links would have been handed over.
bool FakePlatform::open_link(const std::string& url) {
  if (!is_openable_url(url)) return false;
  opened_.push_back(url);
  return true;
}

// --- the global -----------------------------------------------------------------------

namespace {
Platform* g_platform = nullptr;
}

Platform& platform() {
  if (g_platform) return *g_platform;
  // Built on the first call made without a platform set, and kept until exit. Its empty data
  // folder means nothing is written to disk for the device id.
  static DesktopPlatform fallback("");
  return fallback;
}

// The pointer is borrowed, not owned: the object must outlive its use here. Passing null brings
// the fallback back.
void set_platform(Platform* platform) { g_platform = platform; }

}  // namespace engine
