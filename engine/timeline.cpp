/*
 * Turns JSON into timelines sorted by time, caches them by path, and plays them on scene objects.
 * Playing binds one target per track, then splits the work in two: poses and active flags are
 * recomputed from the position alone, so they suit both advancing and jumping, while cues fire
 * only for the interval an advance has just covered. The parser's sorting matters, because the
 * sampling and firing loops stop at the first later key. Listeners may restart or stop the player
 * from inside a callback, so flags are settled before callbacks run and checked again after them.
 */
#include "engine/timeline.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/animation.h"
#include "engine/fields.h"
#include "engine/log.h"
#include "engine/render_components.h"
#include "engine/resources.h"
#include "engine/world.h"

namespace engine {

// These strings are the file format's "type" values as well as log text, because
// track_kind_from_name() compares against them; changing one changes which files parse.
std::string_view timeline_track_kind_name(TimelineTrackKind kind) {
  switch (kind) {
    case TimelineTrackKind::pose: return "pose";
    case TimelineTrackKind::active: return "active";
    case TimelineTrackKind::clip: return "clip";
    case TimelineTrackKind::sound: return "sound";
    case TimelineTrackKind::text: return "text";
    case TimelineTrackKind::event: return "event";
  }
  return "event";
}

namespace {

bool track_kind_from_name(std::string_view name, TimelineTrackKind& kind) {
  if (name == "camera") name = "pose";
  // A new kind has to join this list as well as the switch above, or its tracks are skipped as
  // unknown.
  for (auto k : {TimelineTrackKind::pose, TimelineTrackKind::active, TimelineTrackKind::clip, TimelineTrackKind::sound,
                 TimelineTrackKind::text, TimelineTrackKind::event}) {
    if (timeline_track_kind_name(k) == name) {
      kind = k;
      return true;
    }
  }
  return false;
}

bool ease_from_name(std::string_view name, Ease& ease) {
  static constexpr std::pair<std::string_view, Ease> kNames[] = {
      {"linear", Ease::linear},           {"in_quad", Ease::in_quad},     {"out_quad", Ease::out_quad},
      {"in_out_quad", Ease::in_out_quad}, {"out_cubic", Ease::out_cubic}, {"out_back", Ease::out_back}};
  for (const auto& [n, e] : kNames) {
    if (n == name) {
      ease = e;
      return true;
    }
  }
  return false;
}

// A value of another type reads as empty, just like a missing one, so callers test for empty only.
std::string string_field(const Json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string{};
}

bool read_time(const Json& key, float& time) {
  auto it = key.find("time");
  if (it == key.end() || !it->is_number()) return false;
  time = it->get<float>();
  // By now `time` may already hold a rejected value, so callers must not use it after a false
  // return.
  return std::isfinite(time) && time >= 0.0f;
}

bool parse_pose_key(const Json& k, TimelinePoseKey& key, std::string_view path) {
  key.position = fields::vec3(k, "position", glm::vec3(0.0f));
  if (k.contains("look_at")) {
    glm::vec3 dir = fields::vec3(k, "look_at", key.position + glm::vec3(0, 0, 1)) - key.position;
    // A point on the key's own position gives no direction, and normalizing it would divide by
    // zero; such a key keeps the identity rotation.
    if (glm::dot(dir, dir) > 1e-12f) {
      dir = glm::normalize(dir);
      // Looking almost straight up or down is nearly parallel to the Y axis, which leaves the roll
      // undefined, so Z serves as up there.
      glm::vec3 up = std::abs(dir.y) > 0.9999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
      key.rotation = glm::quatLookAtLH(dir, up);
    }
  } else {
    key.rotation = glm::quat(glm::radians(fields::vec3(k, "rotation", glm::vec3(0.0f))));
  }
  float fov = fields::number(k, "fov", 0.0f);
  // Values outside 1 to 179 degrees become 0, which the sampler reads as "not set": 200 is treated
  // like a missing field.
  key.fov = fov >= 1.0f && fov <= 179.0f ? fov : 0.0f;
  if (std::string e = string_field(k, "ease"); !e.empty() && !ease_from_name(e, key.ease)) {
    log::error("timeline '{}': unknown ease '{}'; using linear", path, e);
  }
  return true;
}

// Stability matters for equal times: such keys stay in file order, so the last one written wins
// for poses and active flags, and cues fire in the order written.
template <typename Key>
void sort_by_time(std::vector<Key>& keys) {
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

}  // namespace

// Walks past the keys at or before `time`, then blends the last of them with the next one. With
// linear easing, keys at 0 s and 4 s sampled at 1 s give u = 0.25, so x going from 0 to 8 yields
// 2. Callers should use `fov` rather than the returned key's own field, which can be 0 when an
// earlier value is being held.
TimelinePoseKey Timeline::sample_pose(const TimelineTrack& track, float time, float& fov) {
  fov = 0.0f;
  const auto& keys = track.poses;
  if (keys.empty()) return {};
  size_t next = 0;
  while (next < keys.size() && keys[next].time <= time) {
    if (keys[next].fov > 0.0f) fov = keys[next].fov;
    ++next;
  }
  // Before the first key the pose is held from that key, but the field of view comes from the
  // first key that sets one, even a later one.
  if (next == 0) {
    for (const auto& k : keys) {
      if (k.fov > 0.0f) {
        fov = k.fov;
        break;
      }
    }
    return keys.front();
  }
  if (next == keys.size()) return keys.back();
  const TimelinePoseKey& a = keys[next - 1];
  const TimelinePoseKey& b = keys[next];
  const float span = b.time - a.time;
  const float u = span > 0.0f ? ease(a.ease, (time - a.time) / span) : 1.0f;
  TimelinePoseKey out = a;
  out.time = time;
  out.position = glm::mix(a.position, b.position, u);
  out.rotation = glm::normalize(glm::slerp(a.rotation, b.rotation, u));
  // Blends only when both neighbours set a value. With keys of 50, unset and 70, the view stays at
  // 50 until the third key and then switches to 70.
  if (a.fov > 0.0f && b.fov > 0.0f) fov = a.fov + (b.fov - a.fov) * u;
  return out;
}

int Timeline::active_at(const TimelineTrack& track, float time) {
  int found = -1;
  for (size_t i = 0; i < track.actives.size() && track.actives[i].time <= time; ++i) found = static_cast<int>(i);
  return found;
}

// The handle returned is not null even when the input is not an object, so a null handle from
// load_timeline() means the text was not loaded or was not JSON.
TimelineHandle parse_timeline(const Json& json, std::string_view path) {
  auto timeline = std::make_shared<Timeline>();
  timeline->path = std::string(path);
  if (!json.is_object()) {
    log::error("timeline '{}' is not a JSON object", path);
    return timeline;
  }
  float last_key = 0.0f;
  if (auto it = json.find("tracks"); it != json.end() && it->is_array()) {
    for (const auto& t : *it) {
      TimelineTrack track;
      if (!t.is_object() || !track_kind_from_name(string_field(t, "type"), track.kind)) {
        log::error("timeline '{}': a track has no known type; skipped", path);
        continue;
      }
      track.target = string_field(t, "target");
      const bool needs_target = track.kind == TimelineTrackKind::pose || track.kind == TimelineTrackKind::active ||
                                track.kind == TimelineTrackKind::clip;
      if (needs_target && track.target.empty()) {
        log::error("timeline '{}': a {} track names no target; skipped", path, timeline_track_kind_name(track.kind));
        continue;
      }
      auto keys = t.find("keys");
      if (keys == t.end() || !keys->is_array()) {
        log::error("timeline '{}': the {} track of '{}' has no keys", path, timeline_track_kind_name(track.kind),
                   track.target);
        continue;
      }
      for (const auto& k : *keys) {
        float time = 0.0f;
        if (!k.is_object() || !read_time(k, time)) {
          log::error("timeline '{}': a key of '{}' has no time; skipped", path, track.target);
          continue;
        }
        // Runs across the tracks, so without a "duration" the timeline lasts as long as its latest
        // key: tracks ending at 3 s and 5 s give 5 s.
        last_key = std::max(last_key, time);
        switch (track.kind) {
          case TimelineTrackKind::pose: {
            TimelinePoseKey key;
            key.time = time;
            if (parse_pose_key(k, key, path)) track.poses.push_back(key);
            break;
          }
          case TimelineTrackKind::active:
            track.actives.push_back({time, fields::boolean(k, "active", true)});
            break;
          default: {
            TimelineCue cue;
            cue.time = time;
            cue.name = string_field(k, track.kind == TimelineTrackKind::clip ? "state" : "name");
            cue.value = string_field(k, track.kind == TimelineTrackKind::text ? "text" : "value");
            // Anything but an integer leaves -1, which means the cue has no localised line.
            if (auto kk = k.find("key"); kk != k.end() && kk->is_number_integer()) cue.key = kk->get<int>();
            cue.duration = std::max(0.0f, fields::number(k, "duration", 0.0f));
            if ((track.kind == TimelineTrackKind::clip || track.kind == TimelineTrackKind::sound) && cue.name.empty()) {
              log::error("timeline '{}': a {} key names nothing; skipped", path, timeline_track_kind_name(track.kind));
              // Inside the switch this continues the key loop, so only this key is dropped and the
              // track goes on.
              continue;
            }
            track.cues.push_back(std::move(cue));
          }
        }
      }
      sort_by_time(track.poses);
      sort_by_time(track.actives);
      sort_by_time(track.cues);
      // Dropping tracks without usable keys lets play() treat an empty track list as nothing to
      // show.
      if (track.poses.empty() && track.actives.empty() && track.cues.empty()) continue;
      timeline->tracks.push_back(std::move(track));
    }
  }
  float duration = fields::number(json, "duration", last_key);
  // A negative duration falls back to the last key. An explicit one shorter than the last key is
  // kept, and playback stops there without reaching the later keys.
  timeline->duration = duration >= 0.0f ? duration : last_key;
  return timeline;
}

namespace {
std::unordered_map<std::string, TimelineHandle>& timeline_cache() {
  static std::unordered_map<std::string, TimelineHandle> cache;
  return cache;
}
}  // namespace

TimelineHandle load_timeline(std::string_view path) {
  std::string key(path);
  auto& cache = timeline_cache();
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  TimelineHandle handle;
  if (auto text = Resources::instance().load_text(path)) {
    Json json = Json::parse(*text, nullptr, false);
    if (json.is_discarded()) {
      log::error("timeline '{}' is not JSON", key);
    } else {
      handle = parse_timeline(json, path);
    }
  }
  // Failures are cached too: a null handle is stored, so later loads of the path return it without
  // another read or log line until the cache is cleared.
  cache[key] = handle;
  return handle;
}

// Players share ownership of their timeline, so one in use stays valid; the next load of its path
// reads the resource again.
void clear_timeline_cache() { timeline_cache().clear(); }

// ---------------------------------------------------------------------------
// TimelinePlayer

void TimelinePlayer::load_fields(const Json& f) {
  if (std::string path = string_field(f, "timeline"); !path.empty()) set_timeline(path);
  // The current value is the fallback, so an absent field leaves the setting as it was.
  play_on_enable_ = fields::boolean(f, "play_on_enable", play_on_enable_);
  set_minimum_duration(fields::number(f, "minimum_duration", minimum_duration_));
}

// A failed load still replaces the old timeline with a null one; a later play() then ends at once.
bool TimelinePlayer::set_timeline(std::string_view path) {
  TimelineHandle t = load_timeline(path);
  set_timeline(t);
  return t != nullptr;
}

void TimelinePlayer::set_timeline(TimelineHandle timeline) {
  // A new timeline begins with no play, so no end is owed either.
  playing_ = false;
  // Targets match tracks by index, so those bound for the old timeline are dropped below. Until
  // play() binds new ones, a jump moves the position but poses nothing.
  end_owed_ = false;
  timeline_ = std::move(timeline);
  targets_.clear();
  position_ = 0.0f;
}

void TimelinePlayer::set_minimum_duration(float seconds) {
  // Negative or non-finite input selects the default of 0.5 s, not 0.
  minimum_duration_ = std::isfinite(seconds) && seconds >= 0.0f ? seconds : kDefaultMinimumDuration;
}

float TimelinePlayer::duration() const { return timeline_ ? timeline_->duration : 0.0f; }

void TimelinePlayer::on_enable() {
  if (play_on_enable_) play();
}

void TimelinePlayer::update() { advance(world().time().delta_time()); }

void TimelinePlayer::bind_targets() {
  targets_.clear();
  if (!timeline_) return;
  targets_.reserve(timeline_->tracks.size());
  for (const auto& track : timeline_->tracks) {
    GameObject* found = nullptr;
    if (!track.target.empty()) {
      if (object().name() == track.target) {
        found = &object();
      } else {
        found = object().find_descendant(track.target);
      }
      if (!found) found = world().find_anywhere(track.target);
      if (!found) log::warn("timeline '{}' finds no object '{}'", timeline_->path, track.target);
    }
    // A track without an object still gets a null entry, which keeps targets_[i] paired with
    // tracks[i].
    targets_.emplace_back(found);
  }
}

// Raising the count first lets fire_cues() notice a listener that restarts the same timeline. An
// end still owed from the previous play is dropped.
void TimelinePlayer::play() {
  ++play_count_;
  position_ = 0.0f;
  end_owed_ = false;
  fresh_ = true;
  playing_ = true;
  bind_targets();
  // With the default minimum, a timeline of 0.4 s ends here, while one of exactly 0.5 s plays.
  if (!timeline_ || timeline_->tracks.empty() || timeline_->duration < minimum_duration_) {
    // Nothing worth showing: the play ends here and now, so whoever waits for
    // the end is never left waiting.
    fresh_ = false;
    finish();
    return;
  }
  // Only the state at 0 is applied now; cues at 0 wait for the first advance, which `fresh_` tells
  // to include its start.
  apply_state(0.0f);
}

void TimelinePlayer::stop() {
  playing_ = false;
  fresh_ = false;
}

// Also works on a stopped player, which then poses its bound targets without sending an end. A cue
// exactly at the landing point counts as passed: after a jump to 5 s, one at 5 s stays silent and
// one at 5.1 s fires.
void TimelinePlayer::jump(float seconds) {
  if (!std::isfinite(seconds)) return;
  position_ = std::clamp(seconds, 0.0f, duration());
  fresh_ = false;
  if (!timeline_) return;
  apply_state(position_);
  if (playing_ && position_ >= timeline_->duration) finish();
}

void TimelinePlayer::advance(float seconds) {
  if (!playing_ || !timeline_) return;
  if (!std::isfinite(seconds) || seconds < 0.0f) seconds = 0.0f;
  const float from = position_;
  const float to = std::min(from + seconds, timeline_->duration);
  const bool include_from = fresh_;
  // Cleared before the cues fire, so finding it set afterwards means a listener called play(), and
  // the finish check leaves that new play alone.
  fresh_ = false;
  position_ = to;
  // State comes before cues, so a listener sees the new position with the targets already posed.
  apply_state(to);
  fire_cues(from, to, include_from);
  // A cue listener may have stopped, restarted or jumped the play.
  if (playing_ && !fresh_ && position_ >= timeline_->duration) finish();
}

void TimelinePlayer::apply_state(float time) {
  const auto& tracks = timeline_->tracks;
  for (size_t i = 0; i < tracks.size() && i < targets_.size(); ++i) {
    GameObject* target = targets_[i].get();
    if (!target) continue;
    const TimelineTrack& track = tracks[i];
    if (track.kind == TimelineTrackKind::pose) {
      float fov = 0.0f;
      TimelinePoseKey pose = Timeline::sample_pose(track, time, fov);
      target->transform().position = pose.position;
      target->transform().rotation = pose.rotation;
      if (fov > 0.0f) {
        if (auto* camera = target->get_component<Camera>()) camera->fov = fov;
      }
    } else if (track.kind == TimelineTrackKind::active) {
      int k = Timeline::active_at(track, time);
      // Compared first because this runs on every advance; set_active() is called only when the
      // flag differs.
      if (k >= 0 && target->active_self() != track.actives[static_cast<size_t>(k)].active) {
        target->set_active(track.actives[static_cast<size_t>(k)].active);
      }
    }
  }
}

// Fires cues in the interval after `from` up to and including `to`, so a cue on a step boundary
// fires once: with steps 0 to 0.5 and 0.5 to 1, one at 0.5 belongs to the first. Order is by
// track, then time: a cue at 0.9 on the first track precedes one at 0.8 on the second.
void TimelinePlayer::fire_cues(float from, float to, bool include_from) {
  const uint64_t play = play_count_;
  const Timeline* timeline = timeline_.get();
  for (size_t i = 0; i < timeline->tracks.size(); ++i) {
    const TimelineTrack& track = timeline->tracks[i];
    for (const TimelineCue& cue : track.cues) {
      if (cue.time > to) break;
      if (cue.time < from || (cue.time == from && !include_from)) continue;
      GameObject* target = i < targets_.size() ? targets_[i].get() : nullptr;
      if (track.kind == TimelineTrackKind::clip && target) {
        // The animator starts before the listener hears of the cue, and does so even with no
        // listener set.
        if (auto* animator = target->get_component<Animator>()) animator->play(cue.name);
      }
      if (cue_listener_) cue_listener_({track.kind, &cue, target});
      // The listener restarted, replaced or stopped the play: the rest of
      // this step belongs to a play that no longer runs.
      if (play_count_ != play || timeline_.get() != timeline || !playing_) return;
    }
  }
}

void TimelinePlayer::finish() {
  playing_ = false;
  // With no listener set, the end stays owed until set_end_listener() delivers it or a new play or
  // timeline cancels it.
  end_owed_ = true;
  deliver_end();
}

void TimelinePlayer::deliver_end() {
  if (!end_owed_ || !end_listener_) return;
  // Cleared before the call, so a listener that sets another listener does not trigger the same
  // end twice.
  end_owed_ = false;
  // The listener may replace itself or start the next play.
  EndListener listener = end_listener_;
  listener();
}

// May call the new listener before returning, so whatever it uses must be ready by then.
void TimelinePlayer::set_end_listener(EndListener listener) {
  end_listener_ = std::move(listener);
  deliver_end();
}

void register_timeline_components() { ComponentRegistry::instance().add<TimelinePlayer>("TimelinePlayer"); }

}  // namespace engine
