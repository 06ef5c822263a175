// The SDL2_mixer backend. Mixer channels 0..5 are reserved for music, two per
// music channel so a piece can fade out while the next fades in; the rest are
// the effect voices, chosen by the shared VoicePool.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace engine {
namespace {

// Music channel c owns mixer channels c * 2 and c * 2 + 1, so effect voice i plays on
// kMusicMixerChannels + i: voice 0 on mixer channel 6, voice 23 on 29.
constexpr int kMusicMixerChannels = Audio::kMusicChannels * 2;
constexpr int kSampleRate = 44100;

// SDL's audio driver started but no device opened on it (see SdlAudio::open).
bool failed_driver_up = false;

// 0.25 s gives 250. Zero, negative and NaN seconds fail the comparison and give 0, which the music
// calls take as a switch without a fade.
int fade_ms(float seconds) { return seconds > 0.0f ? static_cast<int>(std::lround(seconds * 1000.0f)) : 0; }

class SdlAudio final : public Audio {
 public:
  SdlAudio() : pool_(kEffectVoices, kMaxVoicesPerClip) {}
  // The order matters: channels halt before their chunks are freed, since the mixer reads the
  // samples while it plays, and the chunks go before the mixer closes. A backend that never opened
  // has nothing to undo.
  ~SdlAudio() override {
    if (!opened_) return;
    Mix_HaltChannel(-1);
    for (Mix_Chunk* c : chunks_) {
      if (c) Mix_FreeChunk(c);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  // opened_ is set only once the device answers, so destroying an object whose open failed touches
  // neither the mixer nor SDL.
  bool open() {
    // A fresh attempt chooses its driver anew (SDL_AUDIODRIVER may have changed).
    if (failed_driver_up) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      failed_driver_up = false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      log::warn("no sound device ({}); the game runs silent", SDL_GetError());
      return false;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
      log::warn("sound device cannot be opened ({}); the game runs silent", Mix_GetError());
      Mix_Quit();
      // The driver stays up: quitting it waits for its device watcher's next
      // wake-up (ALSA's sleeps 0.1 s), time the start of a game on a machine
      // without sound would spend waiting. The next attempt or the end of the
      // process takes it down.
      failed_driver_up = true;
      return false;
    }
    // 6 music and 24 effect channels, 30 in all. Without this SDL_mixer has 8, too few for the
    // voice numbers the pool hands out.
    Mix_AllocateChannels(kMusicMixerChannels + kEffectVoices);
    Mix_ReserveChannels(kMusicMixerChannels);
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    // Taken from the spec the device really has, which may differ from the one asked for: 44100
    // Hz, 2 channels of 16 bits make 176400. The floor of 1 keeps the division in play_effect
    // valid.
    bytes_per_second_ = std::max(1, freq * channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8));
    opened_ = true;
    log::info("sound device open: {} Hz, {} channels", freq, channels);
    return true;
  }

  Clip load(std::string_view path) override {
    std::string key(path);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    Clip clip;
    const Resources& r = Resources::instance();
    Mix_Chunk* chunk = nullptr;
    // An .ogg wins over a .wav of the same name, and the search ends at the first file that
    // exists, whether or not it decodes.
    for (const char* ext : {".ogg", ".wav"}) {
      if (!r.exists(path, ext)) continue;
      chunk = Mix_LoadWAV(assets::file(path, ext).c_str());
      if (!chunk) log::error("sound clip '{}{}' cannot be decoded: {}", key, ext, Mix_GetError());
      break;
    }
    if (chunk) {
      // The id is the index the chunk is about to take. chunks_ and paths_ grow together, so one
      // id serves both; a clip without a chunk enters neither.
      clip.id = static_cast<int>(chunks_.size());
      chunks_.push_back(chunk);
      paths_.push_back(key);
    } else {
      log::error("sound clip '{}' not found; it stays silent", key);
    }
    // The empty clip is cached too, so a later load of that path searches no files. The key is
    // moved here because nothing reads it afterwards.
    cache_.emplace(std::move(key), clip);
    return clip;
  }

  // The reference points into paths_, so it holds only until a later load makes that vector grow;
  // the static string serves ids out of range.
  const std::string& path_of(Clip clip) const override {
    static const std::string empty;
    if (clip.id < 0 || clip.id >= static_cast<int>(paths_.size())) return empty;
    return paths_[static_cast<size_t>(clip.id)];
  }

  void play_effect(const EffectPlay& play) override {
    Mix_Chunk* chunk = chunk_of(play.clip);
    if (!chunk) return;
    float gain = audio_math::clamp01(play.volume);
    audio_math::Stereo stereo;
    if (play.placement) {
      const Placement& p = *play.placement;
      const float distance = glm::length(p.position - listener_.position);
      gain *= audio_math::distance_gain(distance, p.min_distance, p.max_distance);
      if (gain <= 0.0f) return;  // out of earshot: keep the voices for what can be heard
      stereo = audio_math::pan_gains(audio_math::pan(listener_.position, listener_.rotation, p.position));
    }
    // Chunks are converted to the device format on loading, so bytes over bytes per second is
    // time: 88200 bytes at 176400 per second last 0.5 s.
    const double length = static_cast<double>(chunk->alen) / bytes_per_second_;
    const int voice = pool_.acquire(play.clip, play.source, clock_, length);
    const int channel = kMusicMixerChannels + voice;
    // The voice may have been taken from a sound still playing. Halting comes before the volume
    // and panning because a channel drops its panning effect when its sound ends.
    Mix_HaltChannel(channel);
    // Kept without master and effect volume, so apply_effect_volumes can work out the mixer volume
    // again after either changes.
    voice_gain_[static_cast<size_t>(voice)] = gain;
    Mix_Volume(channel, audio_math::to_mixer_volume(audio_math::effective_volume(master_, effect_, gain)));
    Mix_SetPanning(channel, static_cast<Uint8>(std::lround(stereo.left * 255.0f)),
                   static_cast<Uint8>(std::lround(stereo.right * 255.0f)));
    // A play that fails gives its voice back at once. One started during a global pause is held,
    // to begin when everything resumes.
    if (Mix_PlayChannel(channel, chunk, 0) < 0) pool_.release(voice);
    if (paused_) Mix_Pause(channel);
  }

  void stop_source(SourceId source) override {
    for (int i = 0; i < pool_.size(); ++i) {
      // The source alone cannot pick the voices: a free voice may carry source 0, which is also
      // the shared source, so started has to be checked as well.
      if (pool_.voice(i).started != 0 && pool_.voice(i).source == source) {
        Mix_HaltChannel(kMusicMixerChannels + i);
        pool_.release(i);
      }
    }
  }

  void stop_all_effects() override {
    for (int i = 0; i < pool_.size(); ++i) {
      Mix_HaltChannel(kMusicMixerChannels + i);
      pool_.release(i);
    }
  }

  void play_music(int channel, Clip clip, float volume, float fade_seconds) override {
    if (channel < 0 || channel >= kMusicChannels) {
      log::error("music channel {} does not exist", channel);
      return;
    }
    Mix_Chunk* chunk = chunk_of(clip);
    // An empty clip leaves the current piece playing.
    if (!chunk) return;
    MusicSlot& m = music_[static_cast<size_t>(channel)];
    const int old_mixer = channel * 2 + m.slot;
    const int ms = fade_ms(fade_seconds);
    if (ms > 0 && m.state.playing) {
      // With music channel 1 on slot 0, mixer channel 2 fades out, the slot flips to 1 and the new
      // piece fades in on 3. A second crossfade during the first flips back to 2 and cuts the tail
      // there.
      Mix_FadeOutChannel(old_mixer, ms);
      m.slot ^= 1;
    } else {
      // Both are halted because the slot not in use may still hold the tail of an earlier fade.
      Mix_HaltChannel(channel * 2);
      Mix_HaltChannel(channel * 2 + 1);
    }
    m.state = MusicState{clip, audio_math::clamp01(volume), true, false};
    const int mixer = channel * 2 + m.slot;
    // Set before the start because a fade-in climbs to the volume the channel has at that moment.
    // The loop count of -1 repeats without end.
    Mix_Volume(mixer, music_mixer_volume(m));
    if (ms > 0) Mix_FadeInChannel(mixer, chunk, -1, ms);
    else Mix_PlayChannel(mixer, chunk, -1);
    if (paused_) Mix_Pause(mixer);
  }

  void stop_music(int channel, float fade_seconds) override {
    if (channel < 0 || channel >= kMusicChannels) return;
    MusicSlot& m = music_[static_cast<size_t>(channel)];
    const int ms = fade_ms(fade_seconds);
    // Both mixer channels stop, since a crossfade may have the two sounding together.
    for (int mixer : {channel * 2, channel * 2 + 1}) {
      if (ms > 0) Mix_FadeOutChannel(mixer, ms);
      else Mix_HaltChannel(mixer);
    }
    m.state.playing = false;
    m.state.paused = false;
  }

  void set_music_channel_volume(int channel, float volume) override {
    if (channel < 0 || channel >= kMusicChannels) return;
    MusicSlot& m = music_[static_cast<size_t>(channel)];
    m.state.volume = audio_math::clamp01(volume);
    Mix_Volume(channel * 2 + m.slot, music_mixer_volume(m));
  }

  void pause_music(int channel, bool paused) override {
    if (channel < 0 || channel >= kMusicChannels) return;
    MusicSlot& m = music_[static_cast<size_t>(channel)];
    if (!m.state.playing) return;
    m.state.paused = paused;
    if (paused_) return;  // applied when everything resumes
    const int mixer = channel * 2 + m.slot;
    if (paused) Mix_Pause(mixer);
    else Mix_Resume(mixer);
  }

  void set_master_volume(float v) override {
    master_ = audio_math::clamp01(v);
    apply_music_volumes();
    apply_effect_volumes();
  }
  void set_music_volume(float v) override {
    music_volume_ = audio_math::clamp01(v);
    apply_music_volumes();
  }
  void set_effect_volume(float v) override {
    effect_ = audio_math::clamp01(v);
    apply_effect_volumes();
  }
  float master_volume() const override { return master_; }
  float music_volume() const override { return music_volume_; }
  float effect_volume() const override { return effect_; }
  void set_listener(const Listener& l) override { listener_ = l; }
  const Listener& listener() const override { return listener_; }

  void pause_all(bool paused) override {
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) {
      Mix_Pause(-1);
      return;
    }
    // Resuming -1 wakes every mixer channel, including music paused on its own, so the loop pauses
    // those pieces again.
    Mix_Resume(-1);
    for (int c = 0; c < kMusicChannels; ++c) {
      const MusicSlot& m = music_[static_cast<size_t>(c)];
      if (m.state.playing && m.state.paused) Mix_Pause(c * 2 + m.slot);
    }
  }
  bool all_paused() const override { return paused_; }

  void update(float unscaled_dt) override {
    // The clock stands still during a global pause, so the end times held by the pool do not pass
    // while nothing sounds.
    if (paused_) return;
    // A negative or NaN frame time adds nothing.
    clock_ += std::max(0.0f, unscaled_dt);
    for (int i = 0; i < pool_.size(); ++i) {
      // The mixer itself tells when a voice is done, not the end time given to acquire. A paused
      // channel still counts as playing.
      if (pool_.voice(i).started != 0 && !Mix_Playing(kMusicMixerChannels + i)) pool_.release(i);
    }
  }

  MusicState music(int channel) const override {
    if (channel < 0 || channel >= kMusicChannels) return {};
    return music_[static_cast<size_t>(channel)].state;
  }
  int effects_playing() const override { return pool_.busy(); }

 private:
  struct MusicSlot {
    MusicState state;
    int slot = 0;  // which of the channel's two mixer channels holds the current piece
  };

  Mix_Chunk* chunk_of(Clip clip) const {
    if (clip.id < 0 || clip.id >= static_cast<int>(chunks_.size())) return nullptr;
    return chunks_[static_cast<size_t>(clip.id)];
  }
  int music_mixer_volume(const MusicSlot& m) const {
    return audio_math::to_mixer_volume(audio_math::effective_volume(master_, music_volume_, m.state.volume));
  }
  void apply_music_volumes() {
    for (int c = 0; c < kMusicChannels; ++c) {
      const MusicSlot& m = music_[static_cast<size_t>(c)];
      // Only the current slot is set; a piece fading out on the other one keeps to its fade.
      Mix_Volume(c * 2 + m.slot, music_mixer_volume(m));
    }
  }
  void apply_effect_volumes() {
    for (int i = 0; i < pool_.size(); ++i) {
      if (pool_.voice(i).started == 0) continue;
      const float gain = voice_gain_[static_cast<size_t>(i)];
      Mix_Volume(kMusicMixerChannels + i,
                 audio_math::to_mixer_volume(audio_math::effective_volume(master_, effect_, gain)));
    }
  }

  std::unordered_map<std::string, Clip> cache_;
  std::vector<Mix_Chunk*> chunks_;
  std::vector<std::string> paths_;
  std::array<MusicSlot, kMusicChannels> music_{};
  std::array<float, kEffectVoices> voice_gain_{};
  VoicePool pool_;
  Listener listener_;
  float master_ = 1.0f, music_volume_ = 1.0f, effect_ = 1.0f;
  bool paused_ = false;
  bool opened_ = false;
  double clock_ = 0.0;
  int bytes_per_second_ = kSampleRate * 4;
};

}  // namespace

std::unique_ptr<Audio> make_device_audio() {
  auto device = std::make_unique<SdlAudio>();
  // A device that failed to open is destroyed on return, and the caller gets a working silent
  // backend, never null.
  if (device->open()) return device;
  return std::make_unique<NullAudio>();
}

}  // namespace engine
