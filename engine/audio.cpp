/*
 * Plays sound effects and music through a replaceable backend, and supplies the volume, distance
 * and pan maths for it. Scene components turn their fields and world pose into requests to
 * whatever audio() returns at that moment, which is a silent backend until set_audio installs
 * another. The silent backend loads no sound data: it checks that clips exist, keeps music state
 * per channel and records the calls it gets. Effects share a fixed pool of voices, whose slots are
 * freed by time, by a stop or by being taken over. The pool's clock moves in update, so without
 * those calls old effects keep their voices.
 */
#include "engine/audio.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/world.h"

namespace engine {

// --- maths ---------------------------------------------------------------------

namespace audio_math {

float clamp01(float v) {
  if (!(v > 0.0f)) return 0.0f;  // also NaN
  return v > 1.0f ? 1.0f : v;
}

// Each factor is clamped before multiplying, so a group volume above 1 cannot make up for a low
// master: 0.5, 2 and 1 give 0.5, not 1.
float effective_volume(float master, float group, float play) {
  return clamp01(master) * clamp01(group) * clamp01(play);
}

int to_mixer_volume(float v) { return static_cast<int>(std::lround(clamp01(v) * 128.0f)); }

// Full gain up to min_distance, then a straight line down to silence at max_distance. With 2 and
// 10, a source at 6 gets 1 - 4 / 8 = 0.5.
float distance_gain(float distance, float min_distance, float max_distance) {
  if (!(distance > min_distance)) return 1.0f;  // also NaN distances: heard rather than lost
  // An empty or reversed range becomes a hard edge, silent beyond min_distance, and the division
  // below never sees a zero span.
  if (!(max_distance > min_distance)) return 0.0f;
  const float span = max_distance - min_distance;
  return clamp01(1.0f - (distance - min_distance) / span);
}

// The pan is the cosine of the angle between the listener's right-hand axis and the direction to
// the source: 1 is fully right, -1 fully left. Straight ahead and straight behind both give 0.
float pan(const glm::vec3& listener_position, const glm::quat& listener_rotation, const glm::vec3& source) {
  const glm::vec3 to_source = source - listener_position;
  const float length = glm::length(to_source);
  // A source at the listener has no direction, so it is centred instead of being divided by a
  // length near zero.
  if (!(length > 1e-4f)) return 0.0f;
  const glm::vec3 right = listener_rotation * glm::vec3(1.0f, 0.0f, 0.0f);
  const float along = glm::dot(to_source / length, right);
  return std::clamp(along, -1.0f, 1.0f);
}

// Equal-power curve scaled by root 2, so a centred sound keeps gain 1 on both sides, then capped
// at 1. The nearer side therefore stays at 1 while the farther one fades: p = 0.5 gives an angle
// of 67.5 degrees, left about 0.54 and right 1.31 cut to 1.
Stereo pan_gains(float p) {
  if (std::isnan(p)) p = 0.0f;
  p = std::clamp(p, -1.0f, 1.0f);
  const float angle = (p + 1.0f) * 0.25f * 3.14159265f;  // 0 .. pi/2
  const float root2 = 1.41421356f;
  return {std::min(1.0f, root2 * std::cos(angle)), std::min(1.0f, root2 * std::sin(angle))};
}

}  // namespace audio_math

// --- voice pool ------------------------------------------------------------------

VoicePool::VoicePool(int voices, int max_per_clip)
    : voices_(static_cast<size_t>(std::max(1, voices))), max_per_clip_(std::max(1, max_per_clip)) {}

// Always yields a voice. A clip already at its limit takes over its own oldest voice even when
// others are free; otherwise the first free voice is used, and failing that the oldest of all.
// With a limit of 3, a fourth overlapping play of one clip replaces the first.
int VoicePool::acquire(Clip clip, SourceId source, double now, double length, bool* stolen) {
  expire(now);
  int free_voice = -1, oldest_same = -1, oldest_any = -1, same = 0;
  for (int i = 0; i < size(); ++i) {
    const Voice& v = voices_[static_cast<size_t>(i)];
    // A started value of 0 marks a free voice; for the others it is their place in the order of
    // acquiring.
    if (v.started == 0) {
      if (free_voice < 0) free_voice = i;
      continue;
    }
    if (oldest_any < 0 || v.started < voices_[static_cast<size_t>(oldest_any)].started) oldest_any = i;
    if (v.clip == clip) {
      ++same;
      if (oldest_same < 0 || v.started < voices_[static_cast<size_t>(oldest_same)].started) oldest_same = i;
    }
  }
  int chosen = free_voice;
  if (same >= max_per_clip_) chosen = oldest_same;
  else if (chosen < 0) chosen = oldest_any;
  // Must be read before the slot is overwritten below, which makes every chosen voice look busy.
  if (stolen) *stolen = voices_[static_cast<size_t>(chosen)].started != 0;
  // A running counter orders the voices, so those acquired at the same time still have a definite
  // oldest.
  voices_[static_cast<size_t>(chosen)] = Voice{clip, source, ++counter_, now + length};
  return chosen;
}

void VoicePool::release(int voice) {
  if (voice >= 0 && voice < size()) voices_[static_cast<size_t>(voice)] = Voice{};
}

void VoicePool::expire(double now) {
  for (Voice& v : voices_) {
    if (v.started != 0 && v.ends_at <= now) v = Voice{};
  }
}

int VoicePool::busy() const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.started != 0; }));
}

int VoicePool::busy_with(Clip clip) const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                        [clip](const Voice& v) { return v.started != 0 && v.clip == clip; }));
}

// --- global backend -------------------------------------------------------------------

namespace {
// Not owned: an installed backend must outlive its use here, or be replaced first. Setting null
// brings the silent one back.
Audio* g_audio = nullptr;
Audio& default_audio() {
  static NullAudio silent;
  return silent;
}
}  // namespace

Audio& audio() { return g_audio ? *g_audio : default_audio(); }
void set_audio(Audio* backend) { g_audio = backend; }

// --- null backend ------------------------------------------------------------------

NullAudio::NullAudio() : pool_(kEffectVoices, kMaxVoicesPerClip) { calls_.reserve(kMaxCalls); }

// Drops the older half when full, which bounds the memory and keeps the erasing rare. Counts taken
// from the record cover just the calls still held.
void NullAudio::record(const Call& call) {
  if (calls_.size() >= kMaxCalls) calls_.erase(calls_.begin(), calls_.begin() + kMaxCalls / 2);
  calls_.push_back(call);
}

Clip NullAudio::load(std::string_view path) {
  std::string key(path);
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  Clip clip;
  const Resources& r = Resources::instance();
  if (r.exists(path, ".ogg") || r.exists(path, ".wav")) {
    clip.id = static_cast<int>(paths_.size());
    paths_.push_back(key);
  } else {
    log::error("sound clip '{}' not found; it stays silent", key);
  }
  // Misses are cached too, so a missing clip is looked up and logged once per path.
  cache_.emplace(std::move(key), clip);
  return clip;
}

const std::string& NullAudio::path_of(Clip clip) const {
  static const std::string empty;
  if (clip.id < 0 || clip.id >= static_cast<int>(paths_.size())) return empty;
  return paths_[static_cast<size_t>(clip.id)];
}

void NullAudio::play_effect(const EffectPlay& play) {
  if (!play.clip) return;
  pool_.acquire(play.clip, play.source, now_, effect_length_);
  Call call{Call::Kind::EFFECT, play.clip, play.source, audio_math::clamp01(play.volume), std::nullopt};
  if (play.placement) call.position = play.placement->position;
  record(call);
}

void NullAudio::stop_source(SourceId source) {
  for (int i = 0; i < pool_.size(); ++i) {
    if (pool_.voice(i).started != 0 && pool_.voice(i).source == source) pool_.release(i);
  }
  record({Call::Kind::STOP_SOURCE, Clip{}, source, 0.0f, std::nullopt});
}

void NullAudio::stop_all_effects() {
  for (int i = 0; i < pool_.size(); ++i) pool_.release(i);
  record({Call::Kind::STOP_EFFECTS, Clip{}, -1, 0.0f, std::nullopt});
}

void NullAudio::play_music(int channel, Clip clip, float volume, float fade_seconds) {
  if (channel < 0 || channel >= kMusicChannels) {
    log::error("music channel {} does not exist", channel);
    return;
  }
  if (!clip) return;
  music_[static_cast<size_t>(channel)] = MusicState{clip, audio_math::clamp01(volume), true, false};
  record({Call::Kind::MUSIC, clip, channel, audio_math::clamp01(volume), std::nullopt});
}

// Clip and volume stay in the channel's state, so music() still reports them after the stop.
void NullAudio::stop_music(int channel, float fade_seconds) {
  if (channel < 0 || channel >= kMusicChannels) return;
  MusicState& m = music_[static_cast<size_t>(channel)];
  m.playing = false;
  m.paused = false;
  record({Call::Kind::MUSIC_STOP, Clip{}, channel, 0.0f, std::nullopt});
}

void NullAudio::set_music_channel_volume(int channel, float volume) {
  if (channel < 0 || channel >= kMusicChannels) return;
  music_[static_cast<size_t>(channel)].volume = audio_math::clamp01(volume);
}

void NullAudio::pause_music(int channel, bool paused) {
  if (channel < 0 || channel >= kMusicChannels) return;
  MusicState& m = music_[static_cast<size_t>(channel)];
  // A channel that is not playing ignores the pause, and a paused one still counts as playing.
  if (m.playing) m.paused = paused;
}

void NullAudio::update(float unscaled_dt) {
  if (paused_) return;  // paused voices do not run out
  // A negative step counts as 0, so the clock never runs backwards.
  now_ += std::max(0.0f, unscaled_dt);
  pool_.expire(now_);
}

Audio::MusicState NullAudio::music(int channel) const {
  if (channel < 0 || channel >= kMusicChannels) return {};
  return music_[static_cast<size_t>(channel)];
}

int NullAudio::effect_count(std::string_view path) const {
  return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [this, path](const Call& c) {
    return c.kind == Call::Kind::EFFECT && path_of(c.clip) == path;
  }));
}

// --- components ----------------------------------------------------------------------

namespace {
SourceId next_source_id() {
  static SourceId next = 1;  // 0 is the shared effects source
  return next++;
}
}  // namespace

// Fields that are absent or of the wrong JSON type keep their present values. A channel number too
// high is logged and becomes -1, which makes this an effects source.
void AudioSource::load_fields(const Json& f) {
  if (auto it = f.find("spatial"); it != f.end() && it->is_boolean()) spatial = it->get<bool>();
  if (auto it = f.find("min_distance"); it != f.end() && it->is_number()) min_distance = it->get<float>();
  if (auto it = f.find("max_distance"); it != f.end() && it->is_number()) max_distance = it->get<float>();
  if (auto it = f.find("music_channel"); it != f.end() && it->is_number_integer()) {
    int channel = it->get<int>();
    if (channel >= Audio::kMusicChannels) {
      log::error("AudioSource on '{}': music channel {} does not exist", object().name(), channel);
      channel = -1;
    }
    music_channel_ = channel;
  }
}

AudioSource::AudioSource() : id_(next_source_id()) {}

void AudioSource::on_destroy() {
  // Music plays on after its source object is destroyed; effects are cut off by the source's id.
  if (music_channel_ < 0) audio().stop_source(id_);
}

void AudioSource::play_one_shot(Clip clip, float volume) {
  EffectPlay play{clip, volume, id_, std::nullopt};
  // The position is taken at the moment of the call. Without a placement the effect carries no
  // position at all.
  if (spatial) play.placement = Placement{object().world_position(), min_distance, max_distance};
  audio().play_effect(play);
}

void AudioSource::stop() {
  if (music_channel_ >= 0) audio().stop_music(music_channel_);
  else audio().stop_source(id_);
}

void AudioSource::play_music(Clip clip, float volume, float fade_seconds) {
  if (music_channel_ < 0) {
    log::error("AudioSource on '{}' is not a music source", object().name());
    return;
  }
  audio().play_music(music_channel_, clip, volume, fade_seconds);
}

void AudioSource::set_volume(float volume) {
  // Does nothing on an effects source, whose volume is given with each play.
  if (music_channel_ >= 0) audio().set_music_channel_volume(music_channel_, volume);
}

void AudioListener::late_update() {
  audio().set_listener(Listener{object().world_position(), object().world_rotation()});
}

HOLDOUT_COMPONENT(AudioSource);
HOLDOUT_COMPONENT(AudioListener);

}  // namespace engine
