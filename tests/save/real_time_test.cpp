/*
 * Checks that a stored start moment and the platform's since-boot reading together undo a change
 * of the device clock. A correction is the real time, taken as the start plus the since-boot time
 * that has passed, minus what the device clock says now. The wall clock and the since-boot reading
 * must therefore be set before Start_Time_Save, which records both. After that, set_device_time()
 * moves only the wall clock, while reboot() breaks the link between the two readings and makes the
 * correction zero.
 */
#include "save/real_time_script.h"

#include <gtest/gtest.h>

#include "save_fixture.h"

namespace {

using namespace save;
using namespace std::chrono;
using save_test::SaveFixture;

class RealTimeTest : public SaveFixture {
 protected:
  // Looks the script up on every call, so a test can go on using it after restart() has replaced
  // the world.
  REAL_TIME_Script& clock() { return REAL_TIME_Script::i(); }
  // The fake device's day at a local time of day.
  DateTime at(int hour) { return DateTime(sys_days(year{2026} / 3 / 10) + hours(hour)); }
  void set_device_time(int hour) { platform_.set_wall(time_point_cast<engine::WallClock::duration>(at(hour))); }
};

TEST_F(RealTimeTest, CorrectionUndoesADeviceClockChange) {
  set_device_time(10);
  platform_.set_since_boot_ms(5'000'000);
  ASSERT_TRUE(clock().Start_Time_Save("AD_Free_Date", Now()));

  // One real hour later the player has set the device clock to 09:00.
  platform_.advance(hours(1));
  set_device_time(9);
  restart();  // and the game was started again
  // The start was 10:00 and one hour has passed, so it is really 11:00; the device says 09:00,
  // which gives plus 2 hours. restart() drops unflushed entries, so this also needs
  // Start_Time_Save to have flushed its own.
  Ticks correction = clock().Start_Range_TimeSpan("AD_Free_Date");
  EXPECT_EQ(duration_cast<minutes>(correction), hours(2));
  EXPECT_EQ(Now() + correction, at(11));

  // Moving the clock forward is undone the same way.
  set_device_time(20);
  // 20:00 on the device against a real 11:00 gives minus 9 hours.
  EXPECT_EQ(Now() + clock().Start_Range_TimeSpan("AD_Free_Date"), at(11));
}

TEST_F(RealTimeTest, NoCorrectionWithoutAStartOrAfterAReboot) {
  EXPECT_EQ(clock().Start_Range_TimeSpan("AD_Free_Date"), Ticks::zero());

  set_device_time(10);
  platform_.set_since_boot_ms(60'000);
  ASSERT_TRUE(clock().Start_Time_Save("AD_Free_Date", Now()));
  platform_.advance(minutes(30));
  set_device_time(8);
  // There is a correction before the reboots (10:30 against 08:00), so the zeros below come from
  // the reboots alone.
  EXPECT_NE(clock().Start_Range_TimeSpan("AD_Free_Date"), Ticks::zero());

  struct Case {
    const char* what;
    int64_t uptime_ms;
  } reboots[] = {
      {"shorter uptime than at the start", 1'000},
      {"longer uptime than at the start", 9'000'000},  // the reading alone would look like the same boot
  };
  for (const Case& c : reboots) {
    SCOPED_TRACE(c.what);
    // The new boot name differs from the one stored with the start. That alone must decide:
    // 9,000,000 ms is above the 1,860,000 ms the old boot had reached.
    platform_.reboot(std::string("boot-") + c.what, c.uptime_ms);
    EXPECT_EQ(clock().Start_Range_TimeSpan("AD_Free_Date"), Ticks::zero());
  }
}

TEST_F(RealTimeTest, StampsWithoutABootFallBackToTheReadings) {
  set_device_time(10);
  platform_.set_since_boot_ms(600'000);
  ASSERT_TRUE(clock().Start_Time_Save("K", Now()));
  clock().DeleteKey_Data(std::string("K") + REAL_TIME_Script::kBootSuffix);  // written by an older build
  platform_.advance(minutes(10));
  set_device_time(9);
  // Really 10:10, and the device says 09:00: 70 minutes.
  EXPECT_EQ(duration_cast<minutes>(clock().Start_Range_TimeSpan("K")), minutes(70));
  platform_.reboot("boot-2", 1'000);  // reading went back: a reboot
  EXPECT_EQ(clock().Start_Range_TimeSpan("K"), Ticks::zero());
}

TEST_F(RealTimeTest, StoredMomentsAndTypedEntries) {
  set_device_time(14);
  EXPECT_EQ(clock().Start_Time_Load("Never_Written"), Now());
  EXPECT_EQ(clock().Target_Time_Load("Never_Written"), Now());

  ASSERT_TRUE(clock().Start_Time_Save("AD_Free_Date", at(10)));
  ASSERT_TRUE(clock().Target_Time_Save("AD_Free_Date", at(10) + minutes(1440)));
  restart();
  EXPECT_EQ(clock().Start_Time_Load("AD_Free_Date"), at(10));
  EXPECT_EQ(clock().Target_Time_Load("AD_Free_Date"), at(10) + hours(24));
  EXPECT_EQ(prefs_.type_of("AD_Free_Date_Elapsed_Real_Time"), engine::Prefs::Type::Text);
  // The reading is stored as text yet loads as a number, and it still matches because the fake
  // clock has not moved.
  EXPECT_EQ(clock().Load_LONG_Data("AD_Free_Date_Elapsed_Real_Time"), platform_.since_boot_ms());

  // Needs more than 32 bits, so a value narrowed to int on the way would show.
  clock().Save_Set_Data("n", int64_t{1} << 50);
  clock().Save_Set_Data("i", 7);
  clock().Save_Set_Data("f", 2.5f);
  clock().Save_Set_Data("s", std::string_view("x"));
  clock().Save_Set_Data("e", std::string_view(""));
  ASSERT_TRUE(clock().Save_Data());
  EXPECT_EQ(clock().Load_LONG_Data("n"), int64_t{1} << 50);
  EXPECT_EQ(clock().Load_INT_Data("i"), 7);
  EXPECT_FLOAT_EQ(clock().Load_FLOAT_Data("f"), 2.5f);
  EXPECT_EQ(clock().Load_STRING_Data("s"), "x");
  EXPECT_EQ(clock().Load_LONG_Data("e"), 0);
  EXPECT_EQ(clock().Load_LONG_Data("absent"), 0);
  EXPECT_EQ(clock().Load_LONG_Data("s"), 0);  // not a number: 0, logged

  // A damaged start reads as none: no correction, the current time.
  clock().Save_Set_Data("AD_Free_Date", std::string_view("garbage"));
  EXPECT_EQ(clock().Start_Range_TimeSpan("AD_Free_Date"), Ticks::zero());
  EXPECT_EQ(clock().Start_Time_Load("AD_Free_Date"), Now());
  clock().DeleteAll_Data();
  EXPECT_EQ(prefs_.size(), 0u);
}

TEST_F(RealTimeTest, ElapsedRealTimeIsThePlatformSinceBootClock) {
  platform_.set_since_boot_ms(123'456);
  EXPECT_EQ(clock().ElapsedRealTime(), 123'456);
  platform_.advance(milliseconds(44));
  EXPECT_EQ(clock().ElapsedRealTime(), 123'500);
}

}  // namespace
