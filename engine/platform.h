// Device facts and device services the game asks the phone for: language,
// country, device id, model, OS, app version, screen, wall clock, the
// monotonic since-boot clock with the identity of the boot, network
// reachability, opening a link and vibration.
//
// DesktopPlatform answers from the Linux desktop (environment, /proc, the
// data folder); FakePlatform answers whatever a test sets, with clocks that
// move only when the test moves them. Game code reaches the current one
// through engine::platform().
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using WallClock = std::chrono::system_clock;
using WallTime = WallClock::time_point;

// The parts of a POSIX locale name such as "pt_BR.UTF-8@euro".
struct LocaleParts {
  std::string language;   // lower case, "pt"; empty for "C", "POSIX" or nothing
  std::string territory;  // upper case, "BR"; empty when absent or malformed
};
LocaleParts parse_locale(std::string_view locale);

// Two ASCII letters in upper case, or empty when `text` is not a country code.
std::string normalize_country(std::string_view text);

// Only http, https and mailto addresses, and file:// ones of the game's own
// documents (<asset folder>/docs/), without spaces or control characters,
// may be handed to the system's opener.
bool is_openable_url(std::string_view url);

// A local date-time broken down, with its offset from UTC.
struct LocalDateTime {
  int year = 1970, month = 1, day = 1;  // month 1-12, day 1-31
  int hour = 0, minute = 0, second = 0;
  int millisecond = 0;
  int utc_offset_seconds = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Device facts ---------------------------------------------------------
  virtual std::string locale() const = 0;  // "ko_KR.UTF-8"
  std::string language() const { return parse_locale(locale()).language; }
  // Two upper-case letters, or empty when unknown.
  virtual std::string device_country() const = 0;
  // Stable for the device: the same on every run.
  virtual std::string device_id() = 0;
  virtual std::string device_model() const = 0;
  virtual std::string os_name() const = 0;
  virtual std::string app_version() const = 0;

  // Screen: set by the app when the window or the render size changes.
  void set_screen(int width, int height, float dpi) {
    screen_width_ = width;
    screen_height_ = height;
    screen_dpi_ = dpi;
  }
  // The size the game asks frames to be rendered at (the resolution
  // setting); the window keeps its own size. 0 x 0: the window's size.
  void set_render_size(int width, int height) {
    render_width_ = width;
    render_height_ = height;
  }
  int render_width() const { return render_width_; }
  int render_height() const { return render_height_; }
  int screen_width() const { return screen_width_; }    // [Units: px]
  int screen_height() const { return screen_height_; }  // [Units: px]
  float screen_dpi() const { return screen_dpi_; }      // [Units: dots per inch]

  // Clocks ---------------------------------------------------------------
  virtual WallTime wall_now() const = 0;
  // Offset of the device's local time zone from UTC at that moment.
  virtual int utc_offset_seconds(WallTime at) const = 0;
  LocalDateTime local_now() const { return to_local(wall_now()); }
  LocalDateTime to_local(WallTime at) const;
  // [Units: ms] since the device booted; ignores date changes, restarts at 0
  // on a reboot.
  virtual int64_t since_boot_ms() const = 0;
  // Different on every boot, the same for the whole of one boot.
  virtual std::string boot_id() const = 0;

  // Services -------------------------------------------------------------
  virtual bool network_reachable() const = 0;
  // Hands an address is_openable_url allows to the system; false for anything
  // else or when the opener cannot be started.
  virtual bool open_link(const std::string& url) = 0;
  // Asks for a vibration. The renderer may show pending requests as a shake.
  virtual void vibrate(int milliseconds);
  int vibration_count() const { return vibration_count_; }
  // The longest request since the last take, then none; 0 when none.
  int take_vibration_request() {
    int ms = pending_vibration_ms_;
    pending_vibration_ms_ = 0;
    return ms;
  }

 private:
  int screen_width_ = 1280;
  int screen_height_ = 720;
  float screen_dpi_ = 96.0f;
  int render_width_ = 0;
  int render_height_ = 0;
  int vibration_count_ = 0;
  int pending_vibration_ms_ = 0;
};

// The Linux desktop. The device id lives in <data_dir>/device_id; with an
// empty data folder a random id is made for this run only.
class DesktopPlatform final : public Platform {
 public:
  explicit DesktopPlatform(std::string data_dir);

  std::string locale() const override;
  // The setting, else $HOLDOUT_COUNTRY, else the territory of the locale.
  std::string device_country() const override;
  void set_country(std::string country) { country_setting_ = std::move(country); }
  std::string device_id() override;
  std::string device_model() const override;
  std::string os_name() const override;
  std::string app_version() const override;

  WallTime wall_now() const override;
  int utc_offset_seconds(WallTime at) const override;
  int64_t since_boot_ms() const override;
  std::string boot_id() const override;
  // Desktop settings for playing "later": `passed` moves both clocks (time
  // went by), `wall_only` moves only the wall clock (the date was changed).
  void set_clock_shift(std::chrono::milliseconds passed, std::chrono::milliseconds wall_only) {
    passed_ = passed;
    wall_only_ = wall_only;
  }

  // The desktop has no reachability signal; it is a setting, on by default.
  bool network_reachable() const override { return network_reachable_; }
  void set_network_reachable(bool reachable) { network_reachable_ = reachable; }
  bool open_link(const std::string& url) override;

 private:
  std::string data_dir_;
  std::string device_id_;  // read or made on first use
  std::string country_setting_;
  bool network_reachable_ = true;
  std::chrono::milliseconds passed_{0}, wall_only_{0};
};

// Every answer set by the test; the clocks move only through advance(),
// set_wall() and reboot().
class FakePlatform final : public Platform {
 public:
  FakePlatform();

  std::string locale() const override { return locale_; }
  std::string device_country() const override { return country_; }
  std::string device_id() override { return device_id_; }
  std::string device_model() const override { return model_; }
  std::string os_name() const override { return os_; }
  std::string app_version() const override { return version_; }
  WallTime wall_now() const override { return wall_; }
  int utc_offset_seconds(WallTime) const override { return utc_offset_; }
  int64_t since_boot_ms() const override { return since_boot_ms_; }
  std::string boot_id() const override { return boot_id_; }
  bool network_reachable() const override { return network_; }
  bool open_link(const std::string& url) override;

  void set_locale(std::string v) { locale_ = std::move(v); }
  void set_country(std::string v) { country_ = std::move(v); }
  void set_device_id(std::string v) { device_id_ = std::move(v); }
  void set_device_model(std::string v) { model_ = std::move(v); }
  void set_os_name(std::string v) { os_ = std::move(v); }
  void set_app_version(std::string v) { version_ = std::move(v); }
  void set_network_reachable(bool v) { network_ = v; }
  void set_utc_offset_seconds(int v) { utc_offset_ = v; }

  // Real time passes: both clocks move.
  void advance(std::chrono::milliseconds ms) {
    wall_ += ms;
    since_boot_ms_ += ms.count();
  }
  // The player changes the device date: only the wall clock moves.
  void set_wall(WallTime t) { wall_ = t; }
  // The device restarts: a new boot identity and a fresh uptime.
  void reboot(std::string new_boot_id, int64_t uptime_ms) {
    boot_id_ = std::move(new_boot_id);
    since_boot_ms_ = uptime_ms;
  }
  void set_since_boot_ms(int64_t ms) { since_boot_ms_ = ms; }

  const std::vector<std::string>& opened_links() const { return opened_; }

 private:
  std::string locale_ = "en_US.UTF-8";
  std::string country_ = "US";
  std::string device_id_ = "0123456789abcdef0123456789abcdef";
  std::string model_ = "Fake Phone";
  std::string os_ = "FakeOS 1.0";
  std::string version_ = "1.0.0";
  WallTime wall_;
  int utc_offset_ = 0;
  int64_t since_boot_ms_ = 60'000;
  std::string boot_id_ = "boot-1";
  bool network_ = true;
  std::vector<std::string> opened_;
};

// The platform game code talks to. Until the app sets one, a DesktopPlatform
// without a data folder answers.
Platform& platform();
void set_platform(Platform* platform);

}  // namespace engine
