/*
 * Checks the conversions of the save record: to JSON and back, its dates to text and to a 64-bit
 * form, and the whole record to encrypted Base64 text and back. Most tests start from
 * filled_record(), whose values the reader accepts as they are, and then compare, spoil or encrypt
 * it. From_Json_Text has three outcomes that the tests keep apart: a clean record, a record with a
 * list of repairs, and a refusal with an error text. The fake platform supplies the zone offset,
 * which the date tests move while the moment stays the same.
 */
#include "save/save_game_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "data/game_const.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "save/encryption_tools.h"

namespace {

using namespace save;
using namespace std::chrono;

// Needs neither a store nor a world, because the conversions work on values; only the platform is
// installed, for the zone offset that dates depend on.
class RecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::set_quiet(true);
    engine::set_platform(&platform_);
  }
  // Uninstalls the platform before the member it points to is destroyed.
  void TearDown() override { engine::set_platform(nullptr); }
  engine::FakePlatform platform_;
};

// A record with something in every field and collection.
SAVE_GAME_DATA filled_record() {
  // Values set here must stay inside the ranges the reader accepts, such as hit points up to 8 and
  // volumes up to 1, because the round-trip and shape tests expect this record to need no repair.
  // Defense_HP_Recover_Time is left unset so that the JSON test can see how a missing date is
  // written.
  SAVE_GAME_DATA r;
  r.Intro = true;
  r.User_Coin = 123456;
  r.User_DCoin = 7;
  r.User_Gold = 99;
  r.User_Level = 12;
  r.User_Exp = 345.25f;
  r.User_HP = 3;
  r.Defense_HP = 8;
  r.Car_HP = 6;
  // The extra ticks are 0.1234567 seconds, which uses all seven decimal places of the text form; a
  // writer that rounds to milliseconds would break the round trip.
  r.HP_Recover_Time = DateTime(sys_days(year{2026} / 3 / 10) + hours(10) + Ticks(1234567));
  r.Last_Game_Time = r.HP_Recover_Time;
  r.Last_Stage_Difficulty = STAGE_DIFFICULTY::HARD;
  r.User_Weapon_Slot = {1003, 3001};
  r.Car_Weapon_Slot = {23, 21, 0};
  r.Attendance_State[0] = ATTENDANCE_STATE::COMPLETE;
  r.Attendance_State[1] = ATTENDANCE_STATE::UNLOCK;
  r.Sound_SE_Volume = 0.3f;
  r.Language_Index = SystemLanguage::ChineseTraditional;
  r.User_ID = "ABCDEF012345";
  r.User_Name = "Player00042";
  r.Last_Backup_Date = DateTime_To_Binary(*r.HP_Recover_Time);
  r.Blood_Type = BLOOD_TYPE::GREEN;
  r.FPS = FPS_TYPE::FPS60;
  r.New_Defense_Mode = false;
  // The braces fill Buy_State, Level and New_Mark in that order.
  r.Weapon_Save_Data[1003] = {WEAPON_BUY_STATE::BUYOK, 4, false};
  r.Weapon_Save_Data[11] = {WEAPON_BUY_STATE::UNLOCK, 1, true};
  r.Stage_Clear_Save_Data[1].Detail_Data[STAGE_DIFFICULTY::EASY] = {STAGE_CLEAR_STATE::CLEAR, {true, false, true}};
  // An entry that holds only defaults must survive as well: the reader may not treat it as absent.
  r.Stage_Clear_Save_Data[1].Detail_Data[STAGE_DIFFICULTY::HELL] = {};
  r.Defense_Clear_Save_Data[2].Detail_Data[STAGE_DIFFICULTY::NORMAL] = {STAGE_CLEAR_STATE::UNLOCK, {}};
  r.Mission_Save_Data[5] = {MISSION_CLEAR_STATE::COMPLETE, 17};
  r.Chapter_Save_Data[7].Detail_Data[STAGE_DIFFICULTY::EASY] = {CHAPTER_CLEAR_STATE::REWARD_OK};
  r.Defense_Chapter_Save_Data[5].Detail_Data[STAGE_DIFFICULTY::EASY] = {CHAPTER_CLEAR_STATE::COMPLETE};
  r.Pass_Save_Data[3].Detail_Data[STAGE_DIFFICULTY::HARD] = {PASS_STATE::CLEAR};
  r.DPass_Save_Data[4].Detail_Data[STAGE_DIFFICULTY::EASY] = {PASS_STATE::REWARD_OK};
  return r;
}

TEST_F(RecordTest, MembersInDeclarationOrderWithEnumNames) {
  // The ordered JSON type keeps members in the order they were added; a type that sorts its keys
  // would make the comparison below meaningless.
  engine::OrderedJson j = To_Json(filled_record());
  std::vector<std::string> names;
  for (auto it = j.begin(); it != j.end(); ++it) names.push_back(it.key());
  const std::vector<std::string> expected{
      "Intro", "User_Coin", "User_DCoin", "User_Gold", "User_Level", "User_Exp", "User_Grenade", "User_Recovery",
      "User_HP", "Defense_HP", "Car_HP", "HP_Recover_Time", "Defense_HP_Recover_Time", "Last_Game_Time",
      "Last_Stage_Difficulty", "Last_Defense_Difficulty", "User_Weapon_Slot", "User_Defense_Slot",
      "Car_Weapon_Slot", "Attendance_State", "Attendance_Day", "AD_Shop_Count", "AD_Health_Count",
      "AD_Defense_Health_Count", "AD_Package", "Sound_SE_Volume", "Sound_BG_Volume", "Player_Rotation_Speed",
      "Screen_Resolution", "Push_Event", "Language_Index", "User_ID", "User_Name", "GDPR_Complete_Check",
      "Last_Backup_Date", "Blood_Type", "FPS", "Vibration", "New_Bonus_Stage", "New_Defense_Mode", "Bonus_Count",
      "Tutorial_Index", "Update_Check", "Weapon_Save_Data", "Stage_Clear_Save_Data", "Defense_Clear_Save_Data",
      "Mission_Save_Data", "Chapter_Save_Data", "Defense_Chapter_Save_Data", "Pass_Save_Data", "DPass_Save_Data"};
  // The whole list is compared, so a member that is added, renamed, dropped or moved fails here
  // until the expected list follows.
  EXPECT_EQ(names, expected);

  EXPECT_EQ(j["Last_Stage_Difficulty"], "HARD");
  EXPECT_EQ(j["Language_Index"], "ChineseTraditional");
  EXPECT_EQ(j["Blood_Type"], "GREEN");
  EXPECT_EQ(j["FPS"], "FPS60");
  // Only two days were given a state, yet all 14 are written.
  EXPECT_EQ(j["Attendance_State"].size(), 14u);
  EXPECT_EQ(j["Attendance_State"][0], "COMPLETE");
  EXPECT_EQ(j["User_Weapon_Slot"], engine::OrderedJson::parse("[1003, 3001]"));
  // Comparing dumped text also pins the member order inside the nested objects, which comparing
  // JSON values by name would not.
  EXPECT_EQ(j["Weapon_Save_Data"]["1003"].dump(), R"({"Buy_State":"BUYOK","Level":4,"New_Mark":false})");
  EXPECT_EQ(j["Stage_Clear_Save_Data"]["1"]["Detail_Data"]["EASY"].dump(),
            R"({"Clear_State":"CLEAR","Clear_Star":[true,false,true]})");
  EXPECT_EQ(j["Chapter_Save_Data"]["7"]["Detail_Data"]["EASY"]["Chapter_Clear_State"], "REWARD_OK");
  EXPECT_EQ(j["DPass_Save_Data"]["4"]["Detail_Data"]["EASY"]["Pass_State"], "REWARD_OK");
  // A date without a value is written as null and keeps its place among the names; the same holds
  // for a text without a value in the next line.
  EXPECT_TRUE(j["Defense_HP_Recover_Time"].is_null());
  EXPECT_TRUE(To_Json(SAVE_GAME_DATA{})["User_ID"].is_null());
  // Unlike the other dates, this one is stored in its binary form as a number.
  EXPECT_TRUE(j["Last_Backup_Date"].is_number_integer());
}

TEST_F(RecordTest, DatesAreLocalIsoTextWithOffset) {
  platform_.set_utc_offset_seconds(9 * 3600);
  DateTime t = DateTime(sys_days(year{2026} / 3 / 10) + hours(10) + Ticks(1234567));
  std::string text = Format_DateTime(t);
  // 10:00 UTC is 19:00 at an offset of nine hours, and the fraction keeps its seven digits.
  EXPECT_EQ(text, "2026-03-10T19:00:00.1234567+09:00");
  EXPECT_EQ(Parse_DateTime(text), t);
  EXPECT_EQ(Parse_DateTime("2026-03-10T10:00:00.1234567Z"), t);
  // 05:30 at minus 4:30 is 10:00 UTC, so the offset in the text decides and the device's nine
  // hours play no part.
  EXPECT_EQ(Parse_DateTime("2026-03-10T05:30:00.1234567-04:30"), t);
  // Without an offset the text is local time.
  EXPECT_EQ(Parse_DateTime("2026-03-10T19:00:00.1234567"), t);
  // The refused texts include month 13, 30 February, a date without a time, hour 25, an offset
  // without its colon and a decimal point with no digits after it. None may be rounded to a nearby
  // valid date.
  for (const char* bad : {"", "2026-13-01T00:00:00", "2026-02-30T00:00:00", "2026-03-10", "2026-03-10T25:00:00",
                          "2026-03-10T10:00:00+0900", "2026-03-10T10:00:00.", "yesterday"}) {
    EXPECT_FALSE(Parse_DateTime(bad)) << bad;
  }
  platform_.set_utc_offset_seconds(-5 * 3600);
  EXPECT_EQ(Format_DateTime(t), "2026-03-10T05:00:00.1234567-05:00");
}

TEST_F(RecordTest, BinaryDateFormRestoresTheMoment) {
  // 42 ticks are 4.2 microseconds, so the lowest bits of the number must survive too.
  DateTime t = DateTime(sys_days(year{2026} / 3 / 10) + hours(10) + Ticks(42));
  int64_t b = DateTime_To_Binary(t);
  EXPECT_LT(b, 0);  // the local-kind flag is the sign bit
  EXPECT_EQ(DateTime_From_Binary(b), t);
  platform_.set_utc_offset_seconds(3 * 3600);  // the moment does not depend on the zone
  EXPECT_EQ(DateTime_From_Binary(b), t);
  // A kind-less reading is local wall time.
  int64_t wall_ticks = (t + hours(3)).time_since_epoch().count() + 621'355'968'000'000'000;
  // The zone is still plus three hours and the reading was built as t plus three hours, so
  // decoding has to take the offset off again to reach t.
  EXPECT_EQ(DateTime_From_Binary(wall_ticks), t);
}

TEST_F(RecordTest, JsonRoundTripKeepsEverything) {
  SAVE_GAME_DATA r = filled_record();
  std::string error;
  std::vector<std::string> repairs;
  auto back = From_Json_Text(To_Json_Text(r), &error, &repairs);
  ASSERT_TRUE(back) << error;
  // An empty list shows that the writer produces only values and names that the reader takes as
  // they are.
  EXPECT_TRUE(repairs.empty());
  EXPECT_EQ(*back, r);
}

// The save skips reading its own text back unless the record is out of
// shape: the quick check must see every value the reader repairs, and
// nothing it would not.
TEST_F(RecordTest, TheShapeCheckAgreesWithTheReaderOnWhatNeedsRepair) {
  const SAVE_GAME_DATA good = filled_record();
  // The clean side of the agreement: neither a filled record nor a default one may be reported, or
  // ordinary saves would take the slow path.
  ASSERT_FALSE(Record_Out_Of_Shape(good));
  ASSERT_FALSE(Record_Out_Of_Shape(SAVE_GAME_DATA{}));
  struct Case {
    const char* what;
    std::function<void(SAVE_GAME_DATA&)> change;
  };
  // Each case spoils one thing in a fresh copy of the good record, so a failure points at the one
  // rule on which the two checks disagree. A new range rule in the reader needs a case here and a
  // matching test in Record_Out_Of_Shape.
  const Case cases[] = {
      {"negative coins", [](SAVE_GAME_DATA& r) { r.User_Coin = -1; }},
      {"negative gold", [](SAVE_GAME_DATA& r) { r.User_Gold = -5; }},
      {"level above the most", [](SAVE_GAME_DATA& r) { r.User_Level = SAVE_GAME_DATA::kMostLevel + 1; }},
      {"hit points above 8", [](SAVE_GAME_DATA& r) { r.User_HP = 9; }},
      {"Defense hit points below 0", [](SAVE_GAME_DATA& r) { r.Defense_HP = -1; }},
      {"car armour above its most", [](SAVE_GAME_DATA& r) { r.Car_HP = data::GameConst::Defense_Car_MAX_HP + 1; }},
      {"day 32", [](SAVE_GAME_DATA& r) { r.Attendance_Day = 32; }},
      {"resolution 6", [](SAVE_GAME_DATA& r) { r.Screen_Resolution = 6; }},
      {"negative tutorial step", [](SAVE_GAME_DATA& r) { r.Tutorial_Index = -1; }},
      {"volume above 1", [](SAVE_GAME_DATA& r) { r.Sound_BG_Volume = 1.5f; }},
      {"experience not a number", [](SAVE_GAME_DATA& r) { r.User_Exp = std::nanf(""); }},
      {"negative experience", [](SAVE_GAME_DATA& r) { r.User_Exp = -1.0f; }},
      {"difficulty without a name", [](SAVE_GAME_DATA& r) { r.Last_Stage_Difficulty = static_cast<STAGE_DIFFICULTY>(9); }},
      {"attendance day without a name", [](SAVE_GAME_DATA& r) { r.Attendance_State[3] = static_cast<ATTENDANCE_STATE>(7); }},
      {"date past year 9999", [](SAVE_GAME_DATA& r) { r.HP_Recover_Time = DateTime(sys_days(year(10000) / 1 / 1)); }},
      {"weapon level 0", [](SAVE_GAME_DATA& r) { r.Weapon_Save_Data[1000].Level = 0; }},
      {"mission count below 0", [](SAVE_GAME_DATA& r) { r.Mission_Save_Data[5].Clear_Count = -3; }},
      {"stage state without a name",
       [](SAVE_GAME_DATA& r) { r.Stage_Clear_Save_Data[2].Detail_Data[STAGE_DIFFICULTY::EASY].Clear_State = static_cast<STAGE_CLEAR_STATE>(5); }},
      {"pass keyed by a nameless difficulty",
       [](SAVE_GAME_DATA& r) { r.DPass_Save_Data[1].Detail_Data[static_cast<STAGE_DIFFICULTY>(8)] = {}; }},
      {"too many missions",
       [](SAVE_GAME_DATA& r) {
         // The loop runs up to and including the limit, so it adds one entry more than allowed.
         // Keys from 100000 do not collide with mission 5, which the record already holds.
         for (int m = 0; m <= static_cast<int>(SAVE_GAME_DATA::kMostMapEntries); ++m) r.Mission_Save_Data[100000 + m] = {};
       }},
  };
  for (const Case& c : cases) {
    SAVE_GAME_DATA r = good;
    c.change(r);
    std::vector<std::string> repairs;
    // The writer must still produce readable JSON for a spoiled record, even with an experience
    // that is not a number; the repair is the reader's work. A null error pointer is accepted.
    ASSERT_TRUE(From_Json_Text(To_Json_Text(r), nullptr, &repairs)) << c.what;
    EXPECT_FALSE(repairs.empty()) << c.what << ": the reader repairs it";
    EXPECT_TRUE(Record_Out_Of_Shape(r)) << c.what;
  }
}

TEST_F(RecordTest, MissingMembersKeepConstructorDefaultsAndCollectionsAreReplaced) {
  std::vector<std::string> repairs;
  auto r = From_Json_Text(R"({"User_Coin": 5, "Stage_Clear_Save_Data": {"3": {"Detail_Data": {}}},
                              "Unknown_Member": [1, 2]})",
                          nullptr, &repairs);
  ASSERT_TRUE(r);
  // A member name the record does not know is skipped without counting as a repair, and so is a
  // member that is missing.
  EXPECT_TRUE(repairs.empty());
  EXPECT_EQ(r->User_Coin, 5);
  EXPECT_TRUE(r->New_Defense_Mode);  // constructor default
  EXPECT_TRUE(r->New_Bonus_Stage);
  EXPECT_EQ(r->FPS, FPS_TYPE::FPS30);
  // The map holds just what the text gave: stage 3 alone, and its empty Detail_Data is not filled
  // up with difficulties.
  ASSERT_EQ(r->Stage_Clear_Save_Data.size(), 1u);
  EXPECT_TRUE(r->Stage_Clear_Save_Data.at(3).Detail_Data.empty());
}

TEST_F(RecordTest, OutOfShapeMembersAreRepairedOneByOne) {
  struct Case {
    const char* json;
    std::function<void(const SAVE_GAME_DATA&)> check;
  } cases[] = {
      {R"({"User_Coin": -50, "User_Gold": 10})", [](const SAVE_GAME_DATA& r) {
         // A negative amount is raised to 0, and the member after it is read as usual.
         EXPECT_EQ(r.User_Coin, 0);
         EXPECT_EQ(r.User_Gold, 10);
       }},
      {R"({"User_HP": 99, "Defense_HP": -1, "Car_HP": 20})", [](const SAVE_GAME_DATA& r) {
         EXPECT_EQ(r.User_HP, 8);
         EXPECT_EQ(r.Defense_HP, 0);
         EXPECT_EQ(r.Car_HP, 8);
       }},
      {R"({"User_Weapon_Slot": [1000, 3000, 1003], "Car_Weapon_Slot": [23]})", [](const SAVE_GAME_DATA& r) {
         // The third weapon does not fit the two slots and is cut off; the short car list is
         // filled up with zeros.
         EXPECT_EQ(r.User_Weapon_Slot, (std::array<int, 2>{1000, 3000}));
         EXPECT_EQ(r.Car_Weapon_Slot, (std::array<int, 3>{23, 0, 0}));
       }},
      {R"({"Attendance_State": ["COMPLETE", "UNLOCK"], "Blood_Type": "PURPLE", "FPS": "FPS60"})",
       [](const SAVE_GAME_DATA& r) {
         // Two of 14 days are given; they are kept and the rest stay LOCK.
         EXPECT_EQ(r.Attendance_State[0], ATTENDANCE_STATE::COMPLETE);
         EXPECT_EQ(r.Attendance_State[1], ATTENDANCE_STATE::UNLOCK);
         EXPECT_EQ(r.Attendance_State[13], ATTENDANCE_STATE::LOCK);
         EXPECT_EQ(r.Blood_Type, BLOOD_TYPE::OFF);  // unknown name: the default
         EXPECT_EQ(r.FPS, FPS_TYPE::FPS60);         // the next member still read
       }},
      {R"({"User_Coin": "lots", "Intro": 1, "User_Name": 5, "Language_Index": "Klingon", "User_Level": 3})",
       [](const SAVE_GAME_DATA& r) {
         // A value of the wrong JSON type leaves the member at its default. That is strict: the
         // number 1 does not count as true for Intro. User_Level behind all of them is still read.
         EXPECT_EQ(r.User_Coin, 0);
         EXPECT_FALSE(r.Intro);
         EXPECT_FALSE(r.User_Name);
         EXPECT_EQ(r.Language_Index, SystemLanguage::English);
         EXPECT_EQ(r.User_Level, 3);
       }},
      {R"({"User_Coin": 3000000000, "Sound_SE_Volume": 4.5, "HP_Recover_Time": "soon"})",
       [](const SAVE_GAME_DATA& r) {
         // 3,000,000,000 is above the int limit of 2,147,483,647. It is not pulled down to that
         // limit but falls back to the default 0, whereas the volume of 4.5 is pulled down to 1.
         EXPECT_EQ(r.User_Coin, 0);
         EXPECT_FLOAT_EQ(r.Sound_SE_Volume, 1.0f);
         EXPECT_FALSE(r.HP_Recover_Time);
       }},
      {R"({"Weapon_Save_Data": {"1000": {"Buy_State": "BUYOK", "Level": -3}, "x": {}, "11": 7, "12": {"Buy_State": "SOLD"}},
           "Stage_Clear_Save_Data": {"1": {"Detail_Data": {"EASY": {"Clear_State": "UNLOCK", "Clear_Star": [true]},
                                                          "MEDIUM": {}}}},
           "Mission_Save_Data": {"4": {"Clear_Count": -9}}})",
       [](const SAVE_GAME_DATA& r) {
         // Of four entries two remain: the key "x" is no number and the 7 under "11" is no object,
         // so both are dropped. Entry 12 is kept, and only its unknown state falls back to LOCK.
         ASSERT_EQ(r.Weapon_Save_Data.size(), 2u);
         EXPECT_EQ(r.Weapon_Save_Data.at(1000).Buy_State, WEAPON_BUY_STATE::BUYOK);
         // The lowest weapon level is 1, so minus 3 becomes 1 and not 0.
         EXPECT_EQ(r.Weapon_Save_Data.at(1000).Level, 1);
         EXPECT_EQ(r.Weapon_Save_Data.at(12).Buy_State, WEAPON_BUY_STATE::LOCK);
         const auto& easy = r.Stage_Clear_Save_Data.at(1).Detail_Data;
         // MEDIUM is no known difficulty name, so its entry is dropped while EASY beside it stays.
         ASSERT_EQ(easy.size(), 1u);
         EXPECT_EQ(easy.at(STAGE_DIFFICULTY::EASY).Clear_State, STAGE_CLEAR_STATE::UNLOCK);
         // One star was given; the two missing ones are read as not earned.
         EXPECT_EQ(easy.at(STAGE_DIFFICULTY::EASY).Clear_Star, (std::array<bool, 3>{true, false, false}));
         EXPECT_EQ(r.Mission_Save_Data.at(4).Clear_Count, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    std::string error;
    std::vector<std::string> repairs;
    auto r = From_Json_Text(c.json, &error, &repairs);
    ASSERT_TRUE(r) << error;
    // Every case has to report what it changed: a silent repair would hide damage from the log.
    EXPECT_FALSE(repairs.empty());
    c.check(*r);
  }
}

TEST_F(RecordTest, DocumentsThatAreNotRecordsAreRefused) {
  // A record must be one complete JSON object with nothing behind it. Valid JSON of another kind,
  // such as a list, a number or null, is refused as a whole and not repaired into a default
  // record, and the error says why.
  for (const char* text : {"", "[1, 2, 3]", "\"text\"", "42", "null", "{\"User_Coin\": ", "{} trailing"}) {
    std::string error;
    EXPECT_FALSE(From_Json_Text(text, &error, nullptr)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST_F(RecordTest, EncryptThenDecryptGivesAnEqualRecord) {
  SAVE_GAME_DATA r = filled_record();
  std::string a = EncryptionTools::Encrypt(r);
  ASSERT_FALSE(a.empty());
  // Cuts off the padding signs, so that what remains can be checked against the Base64 alphabet
  // and the padding counted: at most two signs, with a total length divisible by four.
  std::string body = a.substr(0, a.find_last_not_of('=') + 1);
  EXPECT_EQ(body.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"),
            std::string::npos);
  EXPECT_LE(a.size() - body.size(), 2u);
  EXPECT_EQ(a.size() % 4, 0u);
  EXPECT_EQ(EncryptionTools::Encrypt(r), a);  // fixed IV: the same text every time
  auto back = EncryptionTools::Decrypt(a);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, r);
  // The text is not the JSON in the clear.
  EXPECT_EQ(a.find("User_Coin"), std::string::npos);
}

TEST_F(RecordTest, CipherHelpers) {
  using B = Bytes;
  EXPECT_EQ(EncryptionTools::Base64_Encode(B{}), "");
  EXPECT_EQ(EncryptionTools::Base64_Encode(B{'f'}), "Zg==");
  EXPECT_EQ(EncryptionTools::Base64_Encode(B{'f', 'o'}), "Zm8=");
  EXPECT_EQ(EncryptionTools::Base64_Encode(B{'f', 'o', 'o'}), "Zm9v");
  // The bits 11111011 11111111 split into 62, 63 and 60, which are '+', '/' and '8'. This pair
  // therefore reaches the two letters that differ between the Base64 alphabets.
  EXPECT_EQ(EncryptionTools::Base64_Encode(B{0xfb, 0xff}), "+/8=");
  EXPECT_EQ(EncryptionTools::Base64_Decode("Zm9vYg=="), (B{'f', 'o', 'o', 'b'}));
  EXPECT_EQ(EncryptionTools::Base64_Decode("Zm9vYmE="), (B{'f', 'o', 'o', 'b', 'a'}));
  EXPECT_EQ(EncryptionTools::Base64_Decode("+/8="), (B{0xfb, 0xff}));
  EXPECT_EQ(EncryptionTools::Base64_Decode(""), B{});
  // Every length and every byte value comes back as it went in.
  B all;
  // 7 is odd, so i * 7 + 3 runs through all 256 byte values before it repeats; 300 bytes hold each
  // one at least once.
  for (int i = 0; i < 300; ++i) all.push_back(static_cast<uint8_t>(i * 7 + 3));
  // Lengths that leave a remainder of 0, 1 and 2 when divided by three, both short and long, since
  // that remainder decides the padding.
  for (size_t n : {size_t{1}, size_t{2}, size_t{3}, size_t{4}, size_t{5}, size_t{256}, size_t{299}, size_t{300}}) {
    const B part(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_EQ(EncryptionTools::Base64_Decode(EncryptionTools::Base64_Encode(part)), part) << n;
  }
  // Refused are lengths not divisible by four, a single letter before the padding, padding in the
  // middle of the text and a space. The decoder skips nothing.
  for (const char* bad : {"Zm9", "Zm9v!", "Z===", "Zg==Zg==", "Zm 9"}) {
    EXPECT_FALSE(EncryptionTools::Base64_Decode(bad)) << bad;
  }
  EXPECT_EQ(EncryptionTools::HexStringToByte("00ff1A7"), (B{0x00, 0xff, 0x1a}));  // odd digit ignored
  EXPECT_FALSE(EncryptionTools::HexStringToByte("zz"));
  EXPECT_EQ(EncryptionTools::ByteArrayToHexString(B{0x00, 0xab, 0x0f}), "00ab0f");
  // The settings are hexadecimal text: 64 digits make the 32 bytes of an AES-256 key and 32 digits
  // make the 16 bytes of an IV.
  EXPECT_EQ(EncryptionTools::key().size(), 64u);
  EXPECT_EQ(EncryptionTools::vec().size(), 32u);

  // AES-256-CBC, a known answer: NIST SP 800-38A F.2.5, first block.
  auto key = *EncryptionTools::HexStringToByte("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
  auto iv = *EncryptionTools::HexStringToByte("000102030405060708090a0b0c0d0e0f");
  auto plain = *EncryptionTools::HexStringToByte("6bc1bee22e409f96e93d7e117393172a");
  auto cipher = EncryptionTools::Encrypt(plain, key, iv);
  ASSERT_TRUE(cipher);
  ASSERT_EQ(cipher->size(), 32u);  // one block and one of padding
  // The plain text fills one block exactly, so a whole block of padding follows it. The published
  // answer has no padding, which is why only the first 16 bytes are compared.
  EXPECT_EQ(EncryptionTools::ByteArrayToHexString(B(cipher->begin(), cipher->begin() + 16)),
            "f58c4c04d6e5f1ba779eabfb5f7bfbd6");
  EXPECT_EQ(EncryptionTools::Decrypt(*cipher, key, iv), plain);
  auto wrong = key;
  wrong[0] ^= 1;
  std::string error;
  auto garbled = EncryptionTools::Decrypt(*cipher, wrong, iv, &error);
  // With a wrong key the padding check normally fails, but garbled bytes can end in valid padding
  // by chance. Either a refusal or different bytes is therefore accepted.
  EXPECT_TRUE(!garbled || *garbled != plain);
  // A key of 16 bytes is refused with an error and is not stretched to the 32 that this cipher
  // needs.
  EXPECT_FALSE(EncryptionTools::Encrypt(plain, B(16), iv, &error));
  EXPECT_FALSE(error.empty());
}

TEST_F(RecordTest, GenerateKeyAndIVPrintsFreshSettings) {
  testing::internal::CaptureStdout();
  EncryptionTools::GenerateKeyAndIV();
  EncryptionTools::GenerateKeyAndIV();
  std::string out = testing::internal::GetCapturedStdout();
  // The output is two lines, one for each call; this is where the second one starts.
  size_t second = out.find('\n') + 1;
  std::string first_line = out.substr(0, second - 1);
  ASSERT_EQ(first_line.size(), std::string("-DHOLDOUT_SAVE_KEY= -DHOLDOUT_SAVE_IV=").size() + 64 + 32);
  EXPECT_EQ(first_line.rfind("-DHOLDOUT_SAVE_KEY=", 0), 0u);
  // The option name with its equals sign takes 19 characters, and the 64 digits of the key follow.
  auto key = EncryptionTools::HexStringToByte(first_line.substr(19, 64));
  ASSERT_TRUE(key);
  EXPECT_EQ(key->size(), 32u);
  EXPECT_NE(out.substr(second, first_line.size()), first_line);  // random each time
}

}  // namespace
