/*
 * Drives the one SoundManager instance against a recording audio device and checks what reaches
 * that device: which clip, on which channel and at what volume. The fixture gives each test a
 * fresh NullAudio and World, so the manager is built anew by a test's first sm() call and starts
 * with an empty clip cache. Tests then play or stop sounds by name and read the result either from
 * the device's call log or from the present state of its music channels. Whatever a test wants the
 * manager to pick up while it is being made has to be in place before that first sm().
 */
#include "core/sound_manager.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/audio.h"
#include "engine/json.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "save/user_save_data_script.h"

namespace {

using core::SOUND_BGM_INDEX;
using core::SoundManager;
using Kind = engine::NullAudio::Call::Kind;

class SoundManagerTest : public ::testing::Test {
 protected:
  // The audio device and the world are registered last but before any sm(), since making the
  // manager needs both of them.
  void SetUp() override {
    engine::log::set_quiet(true);
    engine::assets::set_root(HOLDOUT_SOURCE_ASSETS);
    engine::Resources::instance().clear_cache();
    engine::set_audio(&audio_);
    core::set_world(&world_);
  }
  // Scene objects go while the device and the world are still registered. Both pointers are then
  // cleared because the objects they name are members of this fixture and die with it.
  void TearDown() override {
    world_.destroy_scene_objects();
    core::set_world(nullptr);
    engine::set_audio(nullptr);
  }
  SoundManager& sm() { return SoundManager::i(); }
  // Returns copies in the order the calls were made, so a result is a snapshot: a test that plays
  // more sounds has to ask again to see them.
  std::vector<engine::NullAudio::Call> calls_of(Kind kind) const {
    std::vector<engine::NullAudio::Call> out;
    for (const auto& c : audio_.calls()) {
      if (c.kind == kind) out.push_back(c);
    }
    return out;
  }

  engine::NullAudio audio_;
  engine::ManualClock clock_;
  // Declared after the device and the clock, so it is destroyed before them; the world keeps a
  // pointer to the clock.
  engine::World world_{&clock_};
};

TEST_F(SoundManagerTest, MadeOnceFromItsTemplateAndKeptAcrossScenes) {
  SoundManager& first = sm();
  EXPECT_EQ(&sm(), &first);
  engine::GameObject& root = first.object();
  EXPECT_EQ(root.name(), "SOUND_MANAGER");
  EXPECT_TRUE(world_.survives_scenes(&root));
  ASSERT_TRUE(first.Audio_Source_SE);
  EXPECT_EQ(&first.Audio_Source_SE->object(), root.find_child("Audio_Source_SE"));
  // Each slot of the array must drive the music channel of the same number, because the later
  // tests read channel state by that index.
  for (int c = 0; c < SoundManager::kBGM_Channels; ++c) {
    ASSERT_TRUE(first.Audio_Source_BG[static_cast<size_t>(c)]) << c;
    EXPECT_EQ(first.Audio_Source_BG[static_cast<size_t>(c)]->music_channel(), c);
  }
  EXPECT_FLOAT_EQ(first.SE_Volume, 1.0f);
  EXPECT_FLOAT_EQ(first.BG_Volume, 1.0f);
  // Destroying only marks objects until the flush, so the check for the surviving manager comes
  // after both.
  world_.destroy_scene_objects();
  world_.flush_destroyed();
  EXPECT_TRUE(SoundManager::exists()) << "survives a scene change";
}

TEST_F(SoundManagerTest, PlayingTheSamePieceAgainRestartsIt) {
  sm().Sound_BG_Volume_Init(0.4f);
  sm().Sound_BG_Play(SOUND_BGM_INDEX::INDEX_1, "BGM_Lobby");
  sm().Sound_BG_Play(SOUND_BGM_INDEX::INDEX_1, "BGM_Lobby");
  auto music = calls_of(Kind::MUSIC);
  // Two log entries prove that a piece already playing is not skipped. INDEX_1 is channel 0 on the
  // device.
  ASSERT_EQ(music.size(), 2u) << "started twice from its beginning";
  for (const auto& c : music) {
    EXPECT_EQ(audio_.path_of(c.clip), "14_Sound_File/BGM/BGM_Lobby");
    EXPECT_EQ(c.channel, 0);
    EXPECT_FLOAT_EQ(c.volume, 0.4f);
  }
  EXPECT_TRUE(audio_.music(0).playing);
}

TEST_F(SoundManagerTest, AnEffectNamedLikeACachedPieceOfMusicPlaysThatMusicClip) {
  // The music load stores the clip under its bare name, and the effect looks in that same cache
  // before any folder. The effect therefore gets the clip from the BGM folder, not one from SE.
  sm().Sound_BG_Play(0, "BGM_BOSS");
  sm().Sound_SE_Play("BGM_BOSS");
  auto effects = calls_of(Kind::EFFECT);
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_EQ(audio_.path_of(effects[0].clip), "14_Sound_File/BGM/BGM_BOSS");
}

TEST_F(SoundManagerTest, EmptyNamesDoNothingAndMissingClipsAreLoggedNotCachedNotPlayed) {
  sm().Sound_SE_Play("");
  sm().Sound_BG_Play(0, "");
  sm().Sound_SE_Play(nullptr, "");
  EXPECT_TRUE(calls_of(Kind::EFFECT).empty());
  EXPECT_TRUE(calls_of(Kind::MUSIC).empty());
  int before = engine::log::error_count();
  sm().Sound_SE_Play("Sound_Does_Not_Exist");
  sm().Sound_BG_Play(1, "BGM_Does_Not_Exist");
  // One error for each missing clip at the least; the loader may log more of its own, so the count
  // is a lower bound.
  EXPECT_GE(engine::log::error_count() - before, 2);
  EXPECT_EQ(sm().AudioClip_Dic.count("Sound_Does_Not_Exist"), 0u);
  EXPECT_EQ(sm().AudioClip_Dic.count("BGM_Does_Not_Exist"), 0u);
  EXPECT_TRUE(calls_of(Kind::EFFECT).empty());
  EXPECT_FALSE(audio_.music(1).playing);
  sm().Sound_BG_Play(7, "BGM_Lobby");  // no such channel
  // BGM_Lobby is a real clip, so only the channel number can have stopped it.
  EXPECT_TRUE(calls_of(Kind::MUSIC).empty());
}

TEST_F(SoundManagerTest, VolumesAreClampedAndReachEveryChannelAndEveryEffect) {
  struct Case {
    float in, stored;
  };
  // One value inside the range and one beyond each end: 0.25 stays, 1.5 becomes 1 and -0.5 becomes
  // 0.
  for (const Case& c : {Case{0.25f, 0.25f}, Case{1.5f, 1.0f}, Case{-0.5f, 0.0f}}) {
    sm().Sound_SE_Volume_Init(c.in);
    sm().Sound_BG_Volume_Init(c.in);
    EXPECT_FLOAT_EQ(sm().SE_Volume, c.stored);
    EXPECT_FLOAT_EQ(audio_.effect_volume(), c.stored);
    EXPECT_FLOAT_EQ(sm().BG_Volume, c.stored);
  }
  sm().Sound_BG_Volume_Init(0.8f);
  sm().Sound_BG_Play(0, "BGM_STAGE");
  sm().Sound_BG_Play(1, "BGM_BONUS");
  EXPECT_FLOAT_EQ(audio_.music(0).volume, 0.8f) << "started with the volume of the moment";
  sm().Sound_BG_Volume_Init(0.3f);
  // Channel 2 has played nothing, yet it takes the new volume too.
  for (int c : {0, 1, 2}) EXPECT_FLOAT_EQ(audio_.music(c).volume, 0.3f) << c;
}

TEST_F(SoundManagerTest, TheSaveRecordsVolumesApplyWhenTheRecordIsThere) {
  engine::Prefs prefs;
  ASSERT_TRUE(prefs.open_memory());
  // The store must be set before the record is first asked for.
  save::SAVE_Script::Set_Store(&prefs);
  auto& record = save::USER_SAVE_DATA_Script::i().Save_Game_Data;
  record.Sound_SE_Volume = 0.2f;
  record.Sound_BG_Volume = 0.6f;
  // This is the test's first sm(), so the manager is made after the record has its volumes and
  // takes them without any Init call.
  EXPECT_FLOAT_EQ(sm().SE_Volume, 0.2f);
  EXPECT_FLOAT_EQ(sm().BG_Volume, 0.6f);
  EXPECT_FLOAT_EQ(audio_.effect_volume(), 0.2f);
  // The store is a local that dies before TearDown runs, so the save object is removed and the
  // pointer cleared here.
  world_.destroy(&save::USER_SAVE_DATA_Script::i().object());
  world_.flush_destroyed();
  save::SAVE_Script::Set_Store(nullptr);
}

TEST_F(SoundManagerTest, StoppingEffectsStopsTheSharedSourceOnlyAndMusicStopsByChannel) {
  engine::GameObject& gun = world_.create("Rifle_Model");
  auto& gun_source = gun.add_component<engine::AudioSource>();
  sm().Sound_SE_Play("Sound_Wave");
  // The first shot went to the shared source and this one to the gun's own, hence two playing and
  // one left after the stop.
  sm().Sound_SE_Play(&gun_source, "Sound_Rifle_Shot");
  EXPECT_EQ(audio_.effects_playing(), 2);
  sm().Sound_SE_Stop();
  EXPECT_EQ(audio_.effects_playing(), 1) << "the weapon's shot goes on";
  sm().Sound_BG_Play(0, "BGM_BONUS");
  sm().Sound_BG_Play(1, "Sound_Helicopter_effect");
  sm().Sound_BG_Stop(SOUND_BGM_INDEX::INDEX_1);
  EXPECT_FALSE(audio_.music(0).playing);
  EXPECT_TRUE(audio_.music(1).playing);
  sm().Sound_BG_ALL_Stop();
  EXPECT_FALSE(audio_.music(1).playing);
}

TEST_F(SoundManagerTest, AdHooksLeaveTheMusicAlone) {
  sm().Sound_BG_Play(0, "BGM_BOSS_1");
  sm().AD_BG_Sound_Stop();
  // A different clip is named on purpose: had the hook played it, both the path and the call count
  // below would change.
  sm().AD_BG_Sound_Play(0, "BGM_Lobby");
  sm().SoundManager_Start();
  EXPECT_TRUE(audio_.music(0).playing);
  EXPECT_EQ(audio_.path_of(audio_.music(0).clip), "14_Sound_File/BGM/BGM_BOSS_1");
  EXPECT_EQ(calls_of(Kind::MUSIC).size(), 1u);
}

TEST_F(SoundManagerTest, WeaponModelsPlayOnTheirOwnSource) {
  engine::GameObject& gun = world_.create("Shotgun_Model");
  auto& source = gun.add_component<engine::AudioSource>();
  auto& event = gun.add_component<core::Weapon_Sound_Event>();
  event.Weapon_Sound_Play("Sound_Shotgun_Shot");
  auto effects = calls_of(Kind::EFFECT);
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_EQ(effects[0].channel, source.id());
  EXPECT_EQ(audio_.path_of(effects[0].clip), "14_Sound_File/SE/Sound_Shotgun_Shot");

  int before = engine::log::error_count();
  engine::GameObject& bare = world_.create("Broken_Model");
  auto& lonely = bare.add_component<core::Weapon_Sound_Event>();
  // The error comes when the component is added, before any sound is asked for.
  EXPECT_EQ(engine::log::error_count() - before, 1) << "no AudioSource on the model";
  lonely.Weapon_Sound_Play("Sound_Rifle_Shot");
  effects = calls_of(Kind::EFFECT);
  ASSERT_EQ(effects.size(), 2u);
  EXPECT_EQ(effects[1].channel, sm().Audio_Source_SE->id()) << "heard through the shared source";
}

// Every sound the game asks for by name has its file, and the sound list
// names exactly the files there are.
TEST_F(SoundManagerTest, EverySoundTheGameNamesHasItsFile) {
  const char* music[] = {"BGM_Lobby", "BGM_STAGE", "BGM_BOSS", "BGM_BONUS", "BGM_Lose", "BGM_BOSS_1",
                         "Sound_Helicopter_effect"};
  const char* effects[] = {"Sound_Boss_Anger", "Sound_Boss_Behit_1", "Sound_Effect_Warning", "Sound_Explosion",
                           "Sound_Explosion_1", "Sound_Flame_1", "Sound_Gameover", "Sound_Head_Shot",
                           "Sound_Night_ON", "Sound_Pain", "Sound_Ready", "Sound_Reload", "Sound_Reload_Voice",
                           "Sound_Scream", "Sound_Sweep_Success", "Sound_Tanker", "Sound_Text_typing_effect",
                           "Sound_Wave", "Sound_Weapon_LvUp", "PVP_Win", "Effect_HealKit", "Stage_Clear",
                           "Finish_Acc_3", "missile_launch", "missile_explosion"};
  std::vector<std::string> wanted_se(std::begin(effects), std::end(effects));
  for (const char* family : {"Sound_Zombie_Dead_", "Sound_Zombie_Idle_", "Sound_Dog_Attack_0", "Sound_Dog_Die_0"}) {
    // Completes the numbered families, for instance Sound_Dog_Attack_0 and 1 give
    // Sound_Dog_Attack_01.
    for (int n = 1; n <= 2; ++n) wanted_se.push_back(family + std::to_string(n));
  }
  for (const auto& name : wanted_se) {
    EXPECT_TRUE(sm().AudioClip_Load(core::SOUND_LOAD_TYPE::SE, name)) << name;
  }
  for (const char* name : music) EXPECT_TRUE(sm().AudioClip_Load(core::SOUND_LOAD_TYPE::BG, name)) << name;

  auto text = engine::Resources::instance().load_text("14_Sound_File/sounds.json");
  ASSERT_TRUE(text);
  // Parsing with exceptions off turns bad text into a value that is not an object, which the next
  // line catches.
  engine::Json list = engine::Json::parse(*text, nullptr, false);
  ASSERT_TRUE(list.is_object());
  std::set<std::string> listed;
  // Checks the list against the files; the loops after it check the wanted names against the list.
  // Listed paths carry the folder but no extension.
  for (const auto& s : list["sounds"]) {
    std::string path = s.value("path", std::string());
    EXPECT_TRUE(engine::Resources::instance().exists(path, ".ogg")) << path;
    EXPECT_FALSE(s.value("what", std::string()).empty()) << path;
    listed.insert(path);
  }
  for (const auto& name : wanted_se) EXPECT_EQ(listed.count(std::string("14_Sound_File/SE/") + name), 1u) << name;
  for (const char* name : music) EXPECT_EQ(listed.count(std::string("14_Sound_File/BGM/") + name), 1u) << name;
}

}  // namespace
