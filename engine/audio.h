// Sound: one-shot effects, three looping music channels, volumes, and
// positional one-shots heard from a listener.
//
// Clips are named by resource path without extension
// ("14_Sound_File/SE/Sound_Wave"); each is loaded once and cached, and a
// missing clip gives an empty Clip, one log line, and silence afterwards.
//
// Effects play on a pool of voices with two caps: at most kMaxVoicesPerClip
// voices of one clip (thirty zombies dying in one frame sound like a crowd,
// not like one clipped blast) and kEffectVoices in all; past a cap the oldest
// voice is taken over. Each effect belongs to a source (an AudioSource
// component, or the shared source 0) so one source can be stopped alone.
//
// Backends: SDL2_mixer for a window, and NullAudio for headless runs and
// tests, which never touches the sound device and records what would be
// playing. The game reaches the backend through engine::audio(); NullAudio
// is the default until the app installs a device backend.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/objects.h"

namespace engine {

// A loaded clip; id < 0 is the empty clip (missing file), which plays nothing.
struct Clip {
  int id = -1;
  explicit operator bool() const { return id >= 0; }
  bool operator==(const Clip&) const = default;
};

using SourceId = int;  // 0 is the shared effects source; AudioSource components get their own

// Volume, panning and distance maths shared by every backend.
namespace audio_math {
// [Limit: 0..1] volumes; out-of-range and NaN inputs are clamped (NaN -> 0).
float clamp01(float v);
// master x group x play volume, each clamped.
float effective_volume(float master, float group, float play);
// 0..1 to SDL_mixer's 0..128.
int to_mixer_volume(float v);
// 1 up to min_distance, falling linearly to 0 at max_distance. [Units: m]
float distance_gain(float distance, float min_distance, float max_distance);
// -1 (left) .. 1 (right): the source's direction along the listener's right.
float pan(const glm::vec3& listener_position, const glm::quat& listener_rotation, const glm::vec3& source);
struct Stereo {
  float left = 1.0f;   // [Limit: 0..1]
  float right = 1.0f;  // [Limit: 0..1]
};
// Equal-power law scaled so the centre is full on both sides.
Stereo pan_gains(float pan);
}  // namespace audio_math

// Where a positional one-shot is heard from.
struct Listener {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // +Z forward, +X right
};

struct Placement {
  glm::vec3 position{0.0f};
  float min_distance = 2.0f;   // [Units: m] full volume inside
  float max_distance = 40.0f;  // [Units: m] silent beyond
};

// One request to play an effect.
struct EffectPlay {
  Clip clip;
  float volume = 1.0f;                 // [Limit: 0..1]
  SourceId source = 0;
  std::optional<Placement> placement;  // nullopt: heard flat, centred
};

// Which voice an effect gets: free voices first, then the oldest voice of the
// same clip once that clip is at its cap, then the oldest voice of all.
class VoicePool {
 public:
  struct Voice {
    Clip clip;
    SourceId source = 0;
    uint64_t started = 0;  // order of the play call, 0 when free
    double ends_at = 0;    // [Units: s] on the pool's clock
  };
  VoicePool(int voices, int max_per_clip);
  // Index of the voice to use; `stolen` tells whether a sounding voice was cut.
  int acquire(Clip clip, SourceId source, double now, double length, bool* stolen = nullptr);
  void release(int voice);
  // Frees voices whose end time has passed.
  void expire(double now);
  int busy() const;
  int busy_with(Clip clip) const;
  const Voice& voice(int i) const { return voices_[static_cast<size_t>(i)]; }
  int size() const { return static_cast<int>(voices_.size()); }

 private:
  std::vector<Voice> voices_;
  int max_per_clip_;
  uint64_t counter_ = 0;
};

class Audio {
 public:
  static constexpr int kMusicChannels = 3;
  static constexpr int kEffectVoices = 24;
  static constexpr int kMaxVoicesPerClip = 4;

  virtual ~Audio() = default;

  // Cached by path; a missing clip logs once and stays empty.
  virtual Clip load(std::string_view path) = 0;
  // The path a clip was loaded from ("" for the empty clip).
  virtual const std::string& path_of(Clip clip) const = 0;

  // Effects. Empty clips do nothing.
  virtual void play_effect(const EffectPlay& play) = 0;
  virtual void stop_source(SourceId source) = 0;
  virtual void stop_all_effects() = 0;

  // Music: each channel loops one piece from its beginning. A fade of 0
  // switches at once; otherwise the old piece fades out while the new one fades in.
  virtual void play_music(int channel, Clip clip, float volume, float fade_seconds = 0.0f) = 0;
  virtual void stop_music(int channel, float fade_seconds = 0.0f) = 0;
  virtual void set_music_channel_volume(int channel, float volume) = 0;
  virtual void pause_music(int channel, bool paused) = 0;

  // Volumes, 0..1.
  virtual void set_master_volume(float v) = 0;
  virtual void set_music_volume(float v) = 0;
  virtual void set_effect_volume(float v) = 0;
  virtual float master_volume() const = 0;
  virtual float music_volume() const = 0;
  virtual float effect_volume() const = 0;

  virtual void set_listener(const Listener& listener) = 0;
  virtual const Listener& listener() const = 0;

  // Pauses every sound (the window lost focus) and resumes it.
  virtual void pause_all(bool paused) = 0;
  virtual bool all_paused() const = 0;

  // Once per frame with the real frame time: frees finished voices.
  virtual void update(float unscaled_dt) = 0;

  // Inspection, for the game's tests and the headless summary.
  struct MusicState {
    Clip clip;
    float volume = 0.0f;  // the channel's own volume, before master and music volume
    bool playing = false;
    bool paused = false;
  };
  virtual MusicState music(int channel) const = 0;
  virtual int effects_playing() const = 0;
};

// The game's backend: NullAudio until the app sets one. The app keeps
// ownership; set_audio(nullptr) goes back to the silent default.
Audio& audio();
void set_audio(Audio* backend);

// Opens the sound device through SDL2_mixer. Falls back to NullAudio (one log
// line) when there is no device. Call only when a window exists; headless
// runs keep the default.
std::unique_ptr<Audio> make_device_audio();

// Silent backend: keeps the clip cache (files are checked, not decoded),
// the voice pool and the music channels, and records every call.
class NullAudio final : public Audio {
 public:
  struct Call {
    enum class Kind { EFFECT, MUSIC, MUSIC_STOP, STOP_SOURCE, STOP_EFFECTS } kind;
    Clip clip;         // empty for stops; path_of(clip) names it
    int channel = -1;  // music channel, or the source for effects and source stops
    float volume = 0.0f;
    std::optional<glm::vec3> position;
  };

  NullAudio();
  Clip load(std::string_view path) override;
  const std::string& path_of(Clip clip) const override;
  void play_effect(const EffectPlay& play) override;
  void stop_source(SourceId source) override;
  void stop_all_effects() override;
  void play_music(int channel, Clip clip, float volume, float fade_seconds = 0.0f) override;
  void stop_music(int channel, float fade_seconds = 0.0f) override;
  void set_music_channel_volume(int channel, float volume) override;
  void pause_music(int channel, bool paused) override;
  void set_master_volume(float v) override { master_ = audio_math::clamp01(v); }
  void set_music_volume(float v) override { music_volume_ = audio_math::clamp01(v); }
  void set_effect_volume(float v) override { effect_ = audio_math::clamp01(v); }
  float master_volume() const override { return master_; }
  float music_volume() const override { return music_volume_; }
  float effect_volume() const override { return effect_; }
  void set_listener(const Listener& l) override { listener_ = l; }
  const Listener& listener() const override { return listener_; }
  void pause_all(bool paused) override { paused_ = paused; }
  bool all_paused() const override { return paused_; }
  void update(float unscaled_dt) override;
  MusicState music(int channel) const override;
  int effects_playing() const override { return pool_.busy(); }

  // Test helpers. The record keeps the latest kMaxCalls calls, so a long
  // headless run does not grow without end.
  static constexpr size_t kMaxCalls = 8192;
  const std::vector<Call>& calls() const { return calls_; }
  void clear_calls() { calls_.clear(); }
  // Effect plays of that clip path recorded so far.
  int effect_count(std::string_view path) const;
  // How long a one-shot counts as playing. [Units: s]
  void set_effect_length(double seconds) { effect_length_ = seconds; }
  const VoicePool& pool() const { return pool_; }

 private:
  void record(const Call& call);
  std::unordered_map<std::string, Clip> cache_;
  std::vector<std::string> paths_;
  std::vector<Call> calls_;
  std::array<MusicState, kMusicChannels> music_{};
  VoicePool pool_;
  Listener listener_;
  float master_ = 1.0f, music_volume_ = 1.0f, effect_ = 1.0f;
  bool paused_ = false;
  double now_ = 0.0;
  double effect_length_ = 1.0;
};

// A sound emitter on an object. Template fields:
//   {"type": "AudioSource", "spatial": false, "min_distance": 2, "max_distance": 40,
//    "music_channel": -1}
// An effects source (music_channel -1) plays one-shots, placed at the object
// when spatial; a music source drives that music channel.
class AudioSource : public Component {
 public:
  AudioSource();
  void load_fields(const Json& fields) override;
  void on_destroy() override;

  void play_one_shot(Clip clip, float volume);
  void stop();  // this source's effects, or its music channel
  void play_music(Clip clip, float volume, float fade_seconds = 0.0f);
  void set_volume(float volume);  // music sources

  SourceId id() const { return id_; }
  int music_channel() const { return music_channel_; }
  void set_music_channel(int channel) { music_channel_ = channel; }
  bool spatial = false;
  float min_distance = 2.0f;   // [Units: m]
  float max_distance = 40.0f;  // [Units: m]

 private:
  SourceId id_;
  int music_channel_ = -1;
};

// Puts the listener at its object every frame (the player's camera).
class AudioListener : public Component {
 public:
  void late_update() override;
};

}  // namespace engine
