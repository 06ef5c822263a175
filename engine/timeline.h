// Timelines: the camera cut-scenes' data and the component that plays them.
//
// A timeline is a JSON asset ("Timeline/Cutscene_Begin") of tracks laid on
// one clock: poses of a camera or any object (with easing between keys),
// objects shown and hidden, animator states started, and sound and text
// cues that the game turns into sounds and typed lines. A TimelinePlayer on
// a scene object plays one timeline on scaled time (a time scale of 0
// freezes it), the same way headless and rendered, and tells its owner once
// when the play has ended.
//
// Timeline file format:
//   {"duration": 12.0,                            [Units: s] optional; else the last key's time
//    "tracks": [
//      {"type": "pose", "target": "Cutscene_Camera",          ("camera" is the same type)
//       "keys": [{"time": 0, "position": [x, y, z], "rotation": [pitch, yaw, roll],
//                 "fov": 50, "ease": "in_out_quad"},
//                {"time": 4, "position": [x, y, z], "look_at": [x, y, z]}]},
//      {"type": "active", "target": "Helicopter", "keys": [{"time": 0, "active": false}, {"time": 2, "active": true}]},
//      {"type": "clip",   "target": "Zombie_A",   "keys": [{"time": 1, "state": "WALK_1"}]},
//      {"type": "sound",  "keys": [{"time": 0.2, "name": "Sound_Helicopter"}]},
//      {"type": "text",   "target": "Story_Text", "keys": [{"time": 1, "key": 3100, "duration": 2}]},
//      {"type": "event",  "keys": [{"time": 5, "name": "Shake", "value": "0.3"}]}]}
// Pose keys set the target's local position and rotation (Euler degrees in
// the scene files' order, or "look_at" a point, computed from the key's own
// position) and, on a target with a Camera, its field of view (a key without
// "fov" keeps the last one). A key's "ease" shapes the way to the next key
// (linear unless named; the names of engine::Ease). Before the first key and
// after the last a pose track holds that key. An active track sets the
// target's active flag to its latest key at or before the play position and
// leaves it alone before its first key. Clip keys play an animator state on
// the target. Sound, text and event keys are cues: the player hands each to
// its cue listener once, when the play passes it.
//
// Targets are found by name among the player's descendants first, then in
// the whole world, inactive objects included, when a play starts.
//
// Rules a caller keeps:
// - play() starts at 0; a jump (a skip) moves the position without firing
//   the cues it passes over, so a skipped sound never starts late.
// - The end notification comes exactly once per play: when the position
//   reaches the duration, by time or by a jump, whichever comes first. A
//   timeline that is missing, empty or shorter than `minimum_duration`
//   ends at once, so a cut-scene that cannot play never holds up the game.
//   A listener set after the end was reached still gets it, at once.
// - stop() ends a play without the notification.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json.h"
#include "engine/objects.h"
#include "engine/tween.h"

namespace engine {

// Adds "TimelinePlayer" to the ComponentRegistry. Safe to call more than once.
void register_timeline_components();

enum class TimelineTrackKind : uint8_t { pose, active, clip, sound, text, event };
std::string_view timeline_track_kind_name(TimelineTrackKind kind);

struct TimelinePoseKey {
  float time = 0.0f;  // [Units: s]
  glm::vec3 position{0.0f};
  glm::quat rotation{1, 0, 0, 0};
  float fov = 0.0f;  // [Units: degrees] 0: the key does not set it
  Ease ease = Ease::linear;  // towards the next key
};

struct TimelineActiveKey {
  float time = 0.0f;  // [Units: s]
  bool active = true;
};

// One cue of a clip, sound, text or event track.
struct TimelineCue {
  float time = 0.0f;      // [Units: s]
  std::string name;       // clip: the state; sound: the clip; event: what it is
  std::string value;      // event: its argument; text: a literal line when no key
  int key = -1;           // text: the localised line's key
  float duration = 0.0f;  // [Units: s] text: typing time
};

struct TimelineTrack {
  TimelineTrackKind kind = TimelineTrackKind::event;
  std::string target;  // object name; may be empty for sound and event tracks
  std::vector<TimelinePoseKey> poses;      // pose tracks, rising times
  std::vector<TimelineActiveKey> actives;  // active tracks, rising times
  std::vector<TimelineCue> cues;           // the other kinds, rising times
};

struct Timeline {
  std::string path;
  float duration = 0.0f;  // [Units: s] [Limit: >= 0]
  std::vector<TimelineTrack> tracks;

  // Pose of a pose track at `time` (eased between keys, held outside them).
  // `fov` gets the latest field of view set at or before `time`, 0 if none.
  static TimelinePoseKey sample_pose(const TimelineTrack& track, float time, float& fov);
  // Latest active key at or before `time`; -1 before the first (no change).
  static int active_at(const TimelineTrack& track, float time);
};
using TimelineHandle = std::shared_ptr<const Timeline>;

// Parses a timeline from its JSON form. Bad keys and tracks are logged and
// skipped; keys are sorted by time. A file with nothing usable yields an
// empty timeline of duration 0.
TimelineHandle parse_timeline(const Json& json, std::string_view path);
// Loads and caches a timeline by resource path. Empty handle and one log
// line when it is missing or not JSON.
TimelineHandle load_timeline(std::string_view path);
void clear_timeline_cache();

// What a cue listener receives. `target` may be null (no target named, or
// none found).
struct TimelineCueEvent {
  TimelineTrackKind kind = TimelineTrackKind::event;
  const TimelineCue* cue = nullptr;
  GameObject* target = nullptr;
};

class TimelinePlayer : public Component {
 public:
  using EndListener = std::function<void()>;
  using CueListener = std::function<void(const TimelineCueEvent&)>;
  static constexpr float kDefaultMinimumDuration = 0.5f;  // [Units: s]

  // JSON: "timeline" (resource path), "play_on_enable" (default true: the
  // object's activation starts the play), "minimum_duration" (s, [0.5]).
  void load_fields(const Json& fields) override;
  void on_enable() override;
  void update() override;

  bool set_timeline(std::string_view path);  // false when it cannot be loaded
  void set_timeline(TimelineHandle timeline);
  const TimelineHandle& timeline() const { return timeline_; }
  void set_play_on_enable(bool play) { play_on_enable_ = play; }
  // [Limit: >= 0] [Units: s] shorter timelines end at once.
  void set_minimum_duration(float seconds);

  // Starts the timeline from 0 (a play already running starts over).
  void play();
  // Ends the play where it is; no end notification.
  void stop();
  // Moves the play position to `seconds` (clamped to [0, duration]) and poses
  // the targets there. Cues on the way are dropped. Reaching the duration
  // ends the play.
  void jump(float seconds);
  // Advances by `seconds` of game time; update() calls it with the scaled
  // frame time.
  void advance(float seconds);

  float position() const { return position_; }  // [Units: s]
  float duration() const;                        // [Units: s] 0 without a timeline
  bool is_playing() const { return playing_; }
  // Plays started so far; a listener may compare it to tell plays apart.
  uint64_t play_count() const { return play_count_; }

  // The one end notification of each play (see the file comment).
  void set_end_listener(EndListener listener);
  void set_cue_listener(CueListener listener) { cue_listener_ = std::move(listener); }

 private:
  void bind_targets();
  void apply_state(float time);
  void fire_cues(float from, float to, bool include_from);
  void finish();
  void deliver_end();

  TimelineHandle timeline_;
  std::vector<Ref<GameObject>> targets_;  // one per track
  EndListener end_listener_;
  CueListener cue_listener_;
  float position_ = 0.0f;
  float minimum_duration_ = kDefaultMinimumDuration;
  bool play_on_enable_ = true;
  bool playing_ = false;
  bool fresh_ = false;      // the next advance includes cues at the start position
  bool end_owed_ = false;   // this play ended and its notification is not yet sent
  uint64_t play_count_ = 0;
};

}  // namespace engine
