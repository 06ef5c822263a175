/*
 * Checks the engine's sound code in layers, from plain arithmetic up to a real SDL device. The
 * gain, distance and pan functions are called directly with numbers, and the voice pool is driven
 * with hand-given times, so neither needs a clock or a sound card. NullAudio then stands in for a
 * device and keeps a record of calls that the tests read back, over a temporary asset folder. The
 * last tests build the device backend itself, choosing its SDL driver through environment
 * variables. The asset root, the current audio object and those variables are shared by the whole
 * process, so tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include <unistd.h>

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/world.h"

namespace {

namespace am = engine::audio_math;

// Each of the three factors is held to 0..1 before the product is taken, and a NaN counts as 0, so
// a bad setting gives silence and not noise.
TEST(AudioMath, VolumesClampAndMultiply) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float master, group, play, expected;
  };
  // In the third case a group of 2 is held to 1, giving 1 * 1 * 0.5 = 0.5; without the clamp it
  // would be 1. The last case is a plain product: 0.8 * 0.5 * 0.5 = 0.2.
  for (const Case& c : {Case{1, 1, 1, 1}, Case{0.5f, 0.5f, 1, 0.25f}, Case{1, 2, 0.5f, 0.5f}, Case{1, -1, 1, 0},
                        Case{nan, 1, 1, 0}, Case{0.8f, 0.5f, 0.5f, 0.2f}}) {
    EXPECT_NEAR(am::effective_volume(c.master, c.group, c.play), c.expected, 1e-6f)
        << c.master << " " << c.group << " " << c.play;
  }
  // The mixer takes whole steps from 0 to 128, so 0.5 becomes 64, and 7.0 is held to the top step.
  EXPECT_EQ(am::to_mixer_volume(0.0f), 0);
  EXPECT_EQ(am::to_mixer_volume(1.0f), 128);
  EXPECT_EQ(am::to_mixer_volume(0.5f), 64);
  EXPECT_EQ(am::to_mixer_volume(7.0f), 128);
}

TEST(AudioMath, DistanceFallsLinearlyFromMinToMax) {
  struct Case {
    float distance, expected;
  };
  // With min 2 and max 40, a distance of 21 is halfway: (40 - 21) / (40 - 2) = 19 / 38 = 0.5.
  // Anything nearer than min stays at full gain, and from max on it is 0.
  for (const Case& c : {Case{0, 1}, Case{2, 1}, Case{21, 0.5f}, Case{40, 0}, Case{100, 0}}) {
    EXPECT_NEAR(am::distance_gain(c.distance, 2.0f, 40.0f), c.expected, 1e-5f) << c.distance;
  }
  // With min equal to max the linear formula would divide by zero, so this range has to be handled
  // on its own.
  EXPECT_EQ(am::distance_gain(5.0f, 3.0f, 3.0f), 0.0f) << "degenerate range: beyond min is silent";
}

TEST(AudioMath, PanFollowsTheListenersRight) {
  const glm::vec3 at(10, 0, 10);
  // The glm constructor takes w first, so this is the identity rotation.
  const glm::quat facing_z(1, 0, 0, 0);  // +Z forward, +X right
  EXPECT_NEAR(am::pan(at, facing_z, at + glm::vec3(5, 0, 0)), 1.0f, 1e-5f);
  EXPECT_NEAR(am::pan(at, facing_z, at + glm::vec3(-5, 0, 0)), -1.0f, 1e-5f);
  EXPECT_NEAR(am::pan(at, facing_z, at + glm::vec3(0, 0, 5)), 0.0f, 1e-5f);
  // The offset has no length here and so no direction; a NaN from normalising it would fail this
  // check.
  EXPECT_NEAR(am::pan(at, facing_z, at), 0.0f, 1e-5f) << "on the listener: centred";
  // Turned about the vertical, right and forward turn with the listener.
  const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  // A quarter turn about Y carries +X to -Z, so the sound placed 3 units to the right sits near
  // (10, 0, 7) and must still pan fully right.
  const glm::vec3 right = turned * glm::vec3(1, 0, 0);
  EXPECT_NEAR(am::pan(at, turned, at + right * 3.0f), 1.0f, 1e-5f);
  EXPECT_NEAR(am::pan(at, turned, at + (turned * glm::vec3(0, 0, 1)) * 3.0f), 0.0f, 1e-5f);
}

// Panning only turns the far side down. The near side stays at 1 and the centre keeps both sides
// at 1, so a centred sound loses no loudness.
TEST(AudioMath, PanGainsKeepTheCentreFullAndSilenceTheFarSide) {
  auto centre = am::pan_gains(0.0f);
  EXPECT_NEAR(centre.left, 1.0f, 1e-5f);
  EXPECT_NEAR(centre.right, 1.0f, 1e-5f);
  auto right = am::pan_gains(1.0f);
  EXPECT_NEAR(right.left, 0.0f, 1e-5f);
  EXPECT_NEAR(right.right, 1.0f, 1e-5f);
  auto left = am::pan_gains(-1.0f);
  EXPECT_NEAR(left.left, 1.0f, 1e-5f);
  EXPECT_NEAR(left.right, 0.0f, 1e-5f);
  auto half = am::pan_gains(0.5f);
  EXPECT_LT(half.left, 1.0f);
  EXPECT_GT(half.left, 0.0f);
  EXPECT_NEAR(half.right, 1.0f, 1e-5f);
  // A NaN pan must not reach the mixer; the left gain comes out full, as it does for the centre.
  auto odd = am::pan_gains(std::numeric_limits<float>::quiet_NaN());
  EXPECT_NEAR(odd.left, 1.0f, 1e-5f);
}

// The pool has 8 voices and lets one clip hold 3 of them. Times are passed in by the caller, so
// the age of a voice is exact here.
TEST(VoicePool, CapsOneClipAndStealsTheOldest) {
  engine::VoicePool pool(8, 3);
  const engine::Clip groan{1}, shot{2};
  // Starts as true so that the check below proves acquire writes false, and does not just leave
  // the flag alone.
  bool stolen = true;
  int first = pool.acquire(groan, 0, 0.0, 5.0, &stolen);
  EXPECT_FALSE(stolen);
  pool.acquire(groan, 0, 0.1, 5.0);
  pool.acquire(groan, 0, 0.2, 5.0);
  EXPECT_EQ(pool.busy_with(groan), 3);
  // Three groans are already held, from 0.0, 0.1 and 0.2. The one from 0.0 is the oldest, so its
  // voice is handed out again and the count stays at 3.
  int fourth = pool.acquire(groan, 0, 0.3, 5.0, &stolen);
  EXPECT_TRUE(stolen);
  EXPECT_EQ(fourth, first) << "the oldest groan makes way";
  EXPECT_EQ(pool.busy_with(groan), 3);
  // The limit is per clip: 3 groans and 1 shot make 4 busy voices out of 8, so nothing has to be
  // stolen.
  pool.acquire(shot, 0, 0.3, 5.0, &stolen);
  EXPECT_FALSE(stolen) << "another clip still finds a free voice";
  EXPECT_EQ(pool.busy(), 4);
}

TEST(VoicePool, ThirtyDeathsAtOnceNeverRunOut) {
  engine::VoicePool pool(engine::Audio::kEffectVoices, engine::Audio::kMaxVoicesPerClip);
  // Clips 0 and 1 take turns, 15 requests each, so both run into the limit for one clip.
  for (int i = 0; i < 30; ++i) pool.acquire(engine::Clip{i % 2}, 0, 0.0, 2.0);
  EXPECT_EQ(pool.busy_with(engine::Clip{0}), engine::Audio::kMaxVoicesPerClip);
  EXPECT_EQ(pool.busy_with(engine::Clip{1}), engine::Audio::kMaxVoicesPerClip);
  // Forty different clips ask once each, so the limit per clip cannot stop them and the size of
  // the whole pool has to.
  for (int i = 0; i < 40; ++i) pool.acquire(engine::Clip{100 + i}, 0, 0.0, 2.0);
  EXPECT_EQ(pool.busy(), engine::Audio::kEffectVoices) << "all voices in use, none beyond";
  // The voices were all taken at 0.0 for 2.0 seconds, so by 2.5 each one has run out.
  pool.expire(2.5);
  EXPECT_EQ(pool.busy(), 0);
}

// Gives each test a small asset tree in the temp folder and a fresh NullAudio with an empty
// record. The files hold just four bytes, so loading through NullAudio has to work without
// decoding them.
class NullAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Read before set_root replaces it, so TearDown can put the old root back.
    saved_root_ = engine::assets::root();
    // The process id keeps test processes running side by side out of each other's folders.
    dir_ = std::filesystem::temp_directory_path() / ("holdout_audio_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "14_Sound_File/SE");
    std::filesystem::create_directories(dir_ / "14_Sound_File/BGM");
    for (const char* f : {"14_Sound_File/SE/Sound_Wave.ogg", "14_Sound_File/SE/Sound_Pain.ogg",
                          "14_Sound_File/BGM/BGM_Lobby.ogg", "14_Sound_File/BGM/BGM_STAGE.ogg"}) {
      // The stream is a temporary, closed at the end of the statement, so the file is complete
      // before a test loads it.
      std::ofstream(dir_ / f) << "OggS";
    }
    engine::assets::set_root(dir_.string());
  }
  void TearDown() override {
    engine::assets::set_root(saved_root_);
    std::filesystem::remove_all(dir_);
  }
  std::string saved_root_;
  std::filesystem::path dir_;
  engine::NullAudio audio_;
};

TEST_F(NullAudioTest, ClipsAreCachedAndMissingOnesLogOnceAndStaySilent) {
  // Paths are given without the extension; the file on disk is Sound_Wave.ogg.
  engine::Clip wave = audio_.load("14_Sound_File/SE/Sound_Wave");
  ASSERT_TRUE(wave);
  EXPECT_EQ(audio_.load("14_Sound_File/SE/Sound_Wave"), wave);
  EXPECT_EQ(audio_.path_of(wave), "14_Sound_File/SE/Sound_Wave");
  // The error count runs on for the whole process, so the test compares against its value at this
  // point.
  int before = engine::log::error_count();
  // A path that climbs out of the root and an absolute path give an empty clip, just like a
  // missing file. Each is loaded twice, yet the six loads may add only three error lines.
  for (const char* path : {"14_Sound_File/SE/Nothing", "../secret", "/etc/passwd"}) {
    EXPECT_FALSE(audio_.load(path)) << path;
    EXPECT_FALSE(audio_.load(path)) << path;
  }
  EXPECT_EQ(engine::log::error_count() - before, 3) << "one line per missing path";
  // Playing an empty clip is neither recorded nor given a voice, so callers need not check what
  // load returned.
  audio_.play_effect({audio_.load("14_Sound_File/SE/Nothing"), 1.0f, 0, std::nullopt});
  EXPECT_TRUE(audio_.calls().empty());
  EXPECT_EQ(audio_.effects_playing(), 0);
}

TEST_F(NullAudioTest, RecordsEffectsAndFreesVoicesWhenTheyEnd) {
  // Sets how long an effect lasts in NullAudio, which the updates below count against.
  audio_.set_effect_length(0.5);
  engine::Clip pain = audio_.load("14_Sound_File/SE/Sound_Pain");
  audio_.play_effect({pain, 0.7f, 0, std::nullopt});
  // The 5 is the source that stop_source names further down; the first effect used source 0 and
  // must survive that call.
  audio_.play_effect({pain, 2.0f, 5, engine::Placement{{1, 2, 3}, 2, 40}});
  ASSERT_EQ(audio_.calls().size(), 2u);
  EXPECT_EQ(audio_.effect_count("14_Sound_File/SE/Sound_Pain"), 2);
  EXPECT_FLOAT_EQ(audio_.calls()[0].volume, 0.7f);
  EXPECT_FLOAT_EQ(audio_.calls()[1].volume, 1.0f) << "clamped";
  ASSERT_TRUE(audio_.calls()[1].position);
  EXPECT_EQ(*audio_.calls()[1].position, glm::vec3(1, 2, 3));
  EXPECT_EQ(audio_.effects_playing(), 2);
  audio_.stop_source(5);
  EXPECT_EQ(audio_.effects_playing(), 1) << "only source 5 stops";
  audio_.pause_all(true);
  // One second is twice the effect length, so the voice would have ended had time counted during
  // the pause.
  audio_.update(1.0f);
  EXPECT_EQ(audio_.effects_playing(), 1) << "paused voices do not run out";
  audio_.pause_all(false);
  // After resuming, 0.6 s is more than the full 0.5 s, so the remaining voice must end.
  audio_.update(0.6f);
  EXPECT_EQ(audio_.effects_playing(), 0);
}

TEST_F(NullAudioTest, TheRecordKeepsOnlyTheLatestCalls) {
  engine::Clip wave = audio_.load("14_Sound_File/SE/Sound_Wave");
  // Goes past the limit several times over, so trimming has to work repeatedly and not just once.
  const size_t total = engine::NullAudio::kMaxCalls * 3 + 7;
  // The loop index is passed as the source and comes back as the call's channel, which tells the
  // calls apart below.
  for (size_t i = 0; i < total; ++i) audio_.play_effect({wave, 1.0f, static_cast<int>(i), std::nullopt});
  ASSERT_LE(audio_.calls().size(), engine::NullAudio::kMaxCalls);
  // The record may drop old calls in batches, so its size is held between half the limit and the
  // limit, not to one exact number.
  ASSERT_GE(audio_.calls().size(), engine::NullAudio::kMaxCalls / 2);
  EXPECT_EQ(audio_.calls().back().channel, static_cast<int>(total - 1)) << "the newest call is kept";
  EXPECT_EQ(audio_.effects_playing(), engine::Audio::kMaxVoicesPerClip);
}

TEST_F(NullAudioTest, MusicChannelsLoopPauseAndStopApart) {
  engine::Clip lobby = audio_.load("14_Sound_File/BGM/BGM_Lobby");
  engine::Clip stage = audio_.load("14_Sound_File/BGM/BGM_STAGE");
  audio_.play_music(0, lobby, 0.5f);
  audio_.play_music(1, stage, 0.8f, 1.5f);
  audio_.play_music(7, stage, 1.0f);  // no such channel: logged, ignored
  EXPECT_EQ(audio_.music(0).clip, lobby);
  EXPECT_TRUE(audio_.music(0).playing);
  EXPECT_FLOAT_EQ(audio_.music(0).volume, 0.5f);
  // Pausing and stopping act on one channel each. A paused channel still counts as playing, as the
  // check on channel 1 after stop_music(0) shows.
  audio_.pause_music(1, true);
  EXPECT_TRUE(audio_.music(1).paused);
  EXPECT_FALSE(audio_.music(0).paused);
  audio_.stop_music(0);
  EXPECT_FALSE(audio_.music(0).playing);
  EXPECT_TRUE(audio_.music(1).playing);
  audio_.play_music(2, engine::Clip{}, 1.0f);
  EXPECT_FALSE(audio_.music(2).playing) << "an empty clip starts nothing";
  audio_.set_music_volume(3.0f);
  audio_.set_effect_volume(-1.0f);
  EXPECT_FLOAT_EQ(audio_.music_volume(), 1.0f);
  EXPECT_FLOAT_EQ(audio_.effect_volume(), 0.0f);
}

TEST_F(NullAudioTest, SpatialSourcesPlaceTheirOneShotsAtTheirObject) {
  engine::ManualClock clock;
  engine::World world(&clock);
  // AudioSource plays through the current audio object, so the fixture's recorder is put in its
  // place.
  engine::set_audio(&audio_);
  auto& gun = world.create("Gun");
  gun.transform().position = {4, 0, 0};
  auto& source = gun.add_component<engine::AudioSource>();
  source.spatial = true;
  auto& flat = world.create("Radio").add_component<engine::AudioSource>();
  EXPECT_NE(source.id(), flat.id());
  // Source 0 is what direct play_effect calls pass in these tests, so a component's id must differ
  // from it.
  EXPECT_NE(source.id(), 0);
  engine::Clip wave = audio_.load("14_Sound_File/SE/Sound_Wave");
  // The spatial source takes its position from its object's transform; the flat one sends none and
  // is heard unplaced.
  source.play_one_shot(wave, 1.0f);
  flat.play_one_shot(wave, 1.0f);
  ASSERT_EQ(audio_.calls().size(), 2u);
  ASSERT_TRUE(audio_.calls()[0].position);
  EXPECT_EQ(*audio_.calls()[0].position, glm::vec3(4, 0, 0));
  EXPECT_EQ(audio_.calls()[0].channel, source.id());
  EXPECT_FALSE(audio_.calls()[1].position);
  // The recorder dies with the fixture, so the global must stop pointing at it first.
  engine::set_audio(nullptr);
}

TEST(AudioBackend, DefaultIsSilentAndDeviceFallsBackWithoutASoundCard) {
  // Holds only while no audio object is set, which is why the spatial test above ends by passing
  // nullptr.
  EXPECT_NE(dynamic_cast<engine::NullAudio*>(&engine::audio()), nullptr);
  // A driver that cannot open stands for a machine without a sound card.
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  auto device = engine::make_device_audio();
  ASSERT_NE(device, nullptr);
  EXPECT_NE(dynamic_cast<engine::NullAudio*>(device.get()), nullptr);
  // The fallback is a working Audio: it keeps its volume and answers a missing clip with an empty
  // one, so callers need no special case.
  device->set_master_volume(0.5f);
  EXPECT_FLOAT_EQ(device->master_volume(), 0.5f);
  EXPECT_FALSE(device->load("14_Sound_File/SE/Not_There"));
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace

namespace {

// SDL's dummy driver mixes without a sound card, so the device backend can be
// run for real: decoding, voices, music channels and pausing.
TEST(DeviceAudio, DecodesPlaysAndPausesOnTheDummyDriver) {
  const std::string saved_root = engine::assets::root();
  engine::assets::set_root(HOLDOUT_SOURCE_ASSETS);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto device = engine::make_device_audio();
  // The driver is chosen inside make_device_audio, so the variable can be cleared at once and does
  // not leak into later tests.
  unsetenv("SDL_AUDIODRIVER");
  ASSERT_NE(device, nullptr);
  if (dynamic_cast<engine::NullAudio*>(device.get())) GTEST_SKIP() << "SDL has no dummy audio driver here";

  engine::Clip shot = device->load("14_Sound_File/SE/Sound_MachineGun_Shot");
  engine::Clip lobby = device->load("14_Sound_File/BGM/BGM_Lobby");
  ASSERT_TRUE(shot);
  ASSERT_TRUE(lobby);
  EXPECT_EQ(device->load("14_Sound_File/SE/Sound_MachineGun_Shot"), shot);
  EXPECT_FALSE(device->load("14_Sound_File/SE/Nothing_Here"));

  for (int i = 0; i < 30; ++i) device->play_effect({shot, 1.0f, 0, std::nullopt});
  EXPECT_EQ(device->effects_playing(), engine::Audio::kMaxVoicesPerClip) << "one clip never floods the voices";
  // One clip stops at its own limit, so filling all the voices takes several. The 40 plays below
  // give each of the seven clips five or six.
  engine::Clip clips[] = {device->load("14_Sound_File/SE/Sound_Zombie_Dead_1"),
                          device->load("14_Sound_File/SE/Sound_Zombie_Dead_2"),
                          device->load("14_Sound_File/SE/Sound_Explosion"),
                          device->load("14_Sound_File/SE/Sound_Head_Shot"),
                          device->load("14_Sound_File/SE/Sound_Pain"),
                          device->load("14_Sound_File/SE/Sound_Wave"),
                          device->load("14_Sound_File/SE/Sound_Scream")};
  for (int i = 0; i < 40; ++i) device->play_effect({clips[i % 7], 0.5f, 0, engine::Placement{{3, 0, 5}, 2, 40}});
  EXPECT_EQ(device->effects_playing(), engine::Audio::kEffectVoices);
  device->play_effect({shot, 1.0f, 0, engine::Placement{{500, 0, 0}, 2, 40}});  // out of earshot
  EXPECT_EQ(device->effects_playing(), engine::Audio::kEffectVoices);

  device->play_music(0, lobby, 0.5f);
  device->play_music(0, lobby, 0.5f, 0.5f);  // cross-fade into itself
  EXPECT_TRUE(device->music(0).playing);
  // The channel's own pause comes before the pause of everything, so the resume that follows must
  // remember which of the two stopped it.
  device->pause_music(0, true);
  device->pause_all(true);
  device->pause_all(false);
  EXPECT_TRUE(device->music(0).paused) << "a channel paused on its own stays paused after resume";
  device->pause_music(0, false);
  device->stop_all_effects();
  EXPECT_EQ(device->effects_playing(), 0);
  device->stop_music(0);
  EXPECT_FALSE(device->music(0).playing);
  engine::assets::set_root(saved_root);
}

// SDL's disk driver starts but cannot open a device writing into a folder
// that does not exist: a machine whose driver works but whose sound card
// does not. The driver is left up after that failure; the next attempt must
// still choose its own driver and open.
TEST(DeviceAudio, AFailedOpenLeavesTheNextAttemptItsOwnDriver) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/no/such/folder/holdout_audio.raw", 1);
  // This object stays alive during the second attempt, so the next device must open while the
  // first fallback still exists.
  auto failed = engine::make_device_audio();
  ASSERT_NE(failed, nullptr);
  EXPECT_NE(dynamic_cast<engine::NullAudio*>(failed.get()), nullptr) << "the disk device cannot open";
  // The disk file still cannot be written: only the dummy driver opens now.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto device = engine::make_device_audio();
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(dynamic_cast<engine::NullAudio*>(device.get()), nullptr) << "the dummy driver opens after the failure";
}

}  // namespace
