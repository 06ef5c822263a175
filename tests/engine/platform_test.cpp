/*
 * Exercises the platform layer in three parts: the pure parsers for links, locales and country
 * codes, the desktop implementation, and the hand-driven fake. Parsers are checked with tables of
 * input and expected result. The desktop tests work on real process state, namely environment
 * variables and a folder under the temp directory, so they put back or delete what they touch. The
 * fake's clocks stand still between calls, which allows exact comparisons where the desktop test
 * can only check bounds.
 */
#include "engine/platform.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/log.h"
#include "engine/resources.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(PlatformUrl, OnlyPlainWebAndMailLinksOpen) {
  struct Case {
    const char* url;
    bool ok;
  } cases[] = {
      {"https://example.com/support", true},
      {"http://example.com", true},
      {"file://host/x", false},
      {"HTTPS://EXAMPLE.COM", true},
      {"mailto:help@example.com?subject=Varnel2%20%5BUSER_ID%5D", true},
      {"", false},
      {"https://", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"--help", false},
      {"https://example.com/a b", false},  // a space would split nothing, but is not a URL
      {"https://example.com/\n--version", false},
      {"ftp://example.com", false},
      {"xhttps://example.com", false},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::is_openable_url(c.url), c.ok) << c.url;
  // The 5000 letters would be fine in a short link, so length (5008 characters with the scheme) is
  // the ground for refusal.
  EXPECT_FALSE(engine::is_openable_url("https://" + std::string(5000, 'a')));
  // The game's own documents open; nothing else on the disk does.
  const std::string docs = "file://" + (std::filesystem::absolute(engine::assets::root()) / "docs").lexically_normal().string();
  EXPECT_TRUE(engine::is_openable_url(docs + "/Terms_of_Service_en.html"));
  // This string still begins with the docs folder, so a bare prefix comparison would accept it;
  // the dot-dot steps have to count.
  EXPECT_FALSE(engine::is_openable_url(docs + "/../../etc/passwd"));
}

TEST(PlatformLocale, LanguageAndTerritory) {
  struct Case {
    const char* locale;
    const char* language;
    const char* territory;
  } cases[] = {
      {"ko_KR.UTF-8", "ko", "KR"},
      {"pt_BR", "pt", "BR"},
      {"de_DE@euro", "de", "DE"},
      {"zh_TW.Big5", "zh", "TW"},
      {"en", "en", ""},
      {"fr-ca", "fr", "CA"},
      {"C", "", ""},
      {"POSIX", "", ""},
      {"C.UTF-8", "", ""},
      {"", "", ""},
      {"x_YY", "", ""},
      {"en_USA.UTF-8", "en", ""},
      {"12_34", "", ""},
  };
  // The two parts are judged separately: "en_USA.UTF-8" keeps "en" and loses only its three-letter
  // territory, while "x_YY" loses both because its language is unusable. "fr-ca" shows that a
  // hyphen also separates and that the territory is upper-cased.
  for (const Case& c : cases) {
    engine::LocaleParts p = engine::parse_locale(c.locale);
    EXPECT_EQ(p.language, c.language) << c.locale;
    EXPECT_EQ(p.territory, c.territory) << c.locale;
  }
}

TEST(PlatformLocale, CountryCodes) {
  EXPECT_EQ(engine::normalize_country("kr"), "KR");
  // Surrounding blanks and newlines are dropped before the two-letter rule applies.
  EXPECT_EQ(engine::normalize_country(" de \n"), "DE");
  EXPECT_EQ(engine::normalize_country("deu"), "");
  EXPECT_EQ(engine::normalize_country("1a"), "");
  EXPECT_EQ(engine::normalize_country(""), "");
}

// The environment is process-wide; each case restores what it changed.
class EnvGuard {
 public:
  // Copies the value, since a later setenv may invalidate the pointer getenv returned. had_ tells
  // a variable that was unset from one set to an empty string.
  explicit EnvGuard(const char* name) : name_(name) {
    if (const char* v = std::getenv(name)) old_ = v, had_ = true;
  }
  ~EnvGuard() { had_ ? ::setenv(name_, old_.c_str(), 1) : ::unsetenv(name_); }
  // A null value removes the variable.
  void set(const char* v) { v ? ::setenv(name_, v, 1) : ::unsetenv(name_); }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST(PlatformDesktop, CountryFromSettingEnvironmentOrLocale) {
  // The guards must exist before the first change, as each remembers the value found at
  // construction.
  EnvGuard all("LC_ALL"), messages("LC_MESSAGES"), lang("LANG"), country("HOLDOUT_COUNTRY");
  all.set(nullptr);
  messages.set(nullptr);
  lang.set("it_IT.UTF-8");
  country.set(nullptr);
  engine::DesktopPlatform p("");
  EXPECT_EQ(p.language(), "it");
  EXPECT_EQ(p.device_country(), "IT");
  all.set("ja_JP.UTF-8");  // LC_ALL wins over LANG
  // The same object gives a new answer, so the environment is read on each call and not held from
  // construction.
  EXPECT_EQ(p.language(), "ja");
  EXPECT_EQ(p.device_country(), "JP");
  country.set("gb");
  EXPECT_EQ(p.device_country(), "GB");
  country.set("not a country");  // ignored, back to the locale
  EXPECT_EQ(p.device_country(), "JP");
  p.set_country("fr");
  EXPECT_EQ(p.device_country(), "FR");
}

TEST(PlatformDesktop, DeviceIdIsMadeOnceAndKept) {
  engine::log::set_quiet(true);
  // The process id keeps parallel runs apart; the removal clears leftovers from an earlier process
  // with the same id.
  fs::path dir = fs::temp_directory_path() / ("holdout_platform_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  std::string first;
  {
    // The inner scope destroys this object first, so b can only learn the id from the folder.
    engine::DesktopPlatform a(dir.string());
    first = a.device_id();
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(a.device_id(), first);
  }
  engine::DesktopPlatform b(dir.string());
  EXPECT_EQ(b.device_id(), first);

  // Another folder is another device.
  engine::DesktopPlatform c((dir / "other").string());
  EXPECT_NE(c.device_id(), first);

  // A damaged file is replaced by a fresh id that then stays.
  std::ofstream(dir / "device_id") << "not hex!";
  // The temporary stream closes at the end of its statement, so the bad text is on disk before d
  // looks for an id.
  engine::DesktopPlatform d(dir.string());
  std::string fresh = d.device_id();
  EXPECT_EQ(fresh.size(), 32u);
  EXPECT_NE(fresh, first);
  EXPECT_EQ(engine::DesktopPlatform(dir.string()).device_id(), fresh);
  fs::remove_all(dir);
}

TEST(PlatformDesktop, ClocksAndFacts) {
  engine::DesktopPlatform p("");
  int64_t a = p.since_boot_ms();
  EXPECT_GT(a, 0);
  // Two calls can fall in the same millisecond, hence not strictly greater.
  EXPECT_GE(p.since_boot_ms(), a);
  EXPECT_FALSE(p.boot_id().empty());
  EXPECT_EQ(p.boot_id(), p.boot_id());
  EXPECT_EQ(p.app_version(), HOLDOUT_VERSION);
  EXPECT_FALSE(p.os_name().empty());
  EXPECT_TRUE(p.network_reachable());
  p.set_network_reachable(false);
  EXPECT_FALSE(p.network_reachable());
  EXPECT_FALSE(p.open_link("file:///etc/passwd"));
}

TEST(PlatformFake, ClocksMoveOnlyByHand) {
  engine::FakePlatform p;
  engine::WallTime start = p.wall_now();
  int64_t boot = p.since_boot_ms();
  EXPECT_EQ(p.wall_now(), start);
  p.advance(1500ms);
  EXPECT_EQ(p.wall_now() - start, 1500ms);
  EXPECT_EQ(p.since_boot_ms() - boot, 1500);

  // A date change moves the wall clock only.
  p.set_wall(start - 24h);
  EXPECT_EQ(p.since_boot_ms() - boot, 1500);

  // A reboot: new identity, fresh uptime, wall clock untouched.
  std::string old_boot = p.boot_id();
  p.reboot("boot-2", 5000);
  EXPECT_NE(p.boot_id(), old_boot);
  EXPECT_EQ(p.since_boot_ms(), 5000);
  // set_wall is absolute, so the earlier 1500 ms no longer shows here.
  EXPECT_EQ(p.wall_now(), start - 24h);
}

TEST(PlatformFake, LocalTimeUsesTheOffset) {
  engine::FakePlatform p;  // 2026-03-10 10:00:00 UTC
  // 10:00 plus 9 hours is 19:00 on the same day.
  p.set_utc_offset_seconds(9 * 3600);
  engine::LocalDateTime t = p.local_now();
  EXPECT_EQ(t.year, 2026);
  EXPECT_EQ(t.month, 3);
  EXPECT_EQ(t.day, 10);
  EXPECT_EQ(t.hour, 19);
  // 10:00 minus 11 hours crosses midnight, giving 23:00 on the 9th.
  p.set_utc_offset_seconds(-11 * 3600);
  t = p.local_now();
  EXPECT_EQ(t.day, 9);
  EXPECT_EQ(t.hour, 23);
  EXPECT_EQ(t.utc_offset_seconds, -11 * 3600);
}

TEST(PlatformFake, LinksVibrationAndTheGlobal) {
  engine::FakePlatform p;
  EXPECT_TRUE(p.open_link("https://example.com"));
  EXPECT_FALSE(p.open_link("sms:123"));
  // ASSERT ends the test here on a mismatch, so the index below never reads an empty list.
  ASSERT_EQ(p.opened_links().size(), 1u);
  EXPECT_EQ(p.opened_links()[0], "https://example.com");

  p.vibrate(100);
  p.vibrate(300);
  p.vibrate(0);  // not a request
  EXPECT_EQ(p.vibration_count(), 2);
  // Taking the request also clears it, so the second take yields 0.
  EXPECT_EQ(p.take_vibration_request(), 300);
  EXPECT_EQ(p.take_vibration_request(), 0);

  engine::set_platform(&p);
  EXPECT_EQ(&engine::platform(), &p);
  // The global refers to a local object, so it must be reset before p goes out of scope.
  // platform() still returns a reference afterwards, to some other object.
  engine::set_platform(nullptr);
  EXPECT_NE(&engine::platform(), &p);
}

}  // namespace
