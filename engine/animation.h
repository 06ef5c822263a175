// Animation of articulated figures: clips of keyframed bone rotations (and
// optional positions), an animator controller that names states (a clip and
// a speed each), and the Animator component that plays those states on the
// bones under its object. Cut-scene timelines (camera poses, objects shown
// and hidden, cues on one clock) are in engine/timeline.h beside it.
//
// Clips are data: JSON files under the asset folder ("Animation/Zombie"),
// loaded once and shared by every figure that uses them. A controller file
// may name a "base" controller whose clips and states it inherits and then
// overrides, so one zombie kind can map "ATTACK_1" to a scream while the
// rest keep the common swipe.
//
// Playback runs on scaled time: a time scale of 0 freezes every figure. The
// state's speed is multiplied by the float parameter the state names
// ("Ani_Speed" unless the file says otherwise); the game sets it per zombie.
//
// Controller file format:
//   {"base": "Animation/Zombie",                    (optional)
//    "default_state": "IDLE",
//    "clips": {"walk": {"length": 1.2, "loop": true,
//                       "tracks": {"UpperLeg_L": {"rotation": [[t, x, y, z], ...],
//                                                 "position": [[t, x, y, z], ...]}},
//                       "events": [{"time": 0.3, "name": "Step", "value": "L"}]}},
//    "states": {"WALK_1": {"clip": "walk", "speed": 1.0, "speed_parameter": "Ani_Speed"}}}
// Rotation keys are Euler angles in degrees (pitch about X, yaw about Y, roll
// about Z, the scene files' order) applied on top of the bone's rest
// rotation (local = rest * key), so one clip fits a hunched crawler and an
// upright walker alike. Position keys are offsets from the rest position in
// metres of a man-sized figure, multiplied by the animator's motion scale
// (a figure twice as tall falls twice as far). Bones without a track in the
// playing clip keep their rest pose. The rest pose is what the bones hold
// when the animator binds them (at start).
//
// Where nobody sees the figures (World::figures_seen false: a headless run
// that compares no checksum), an animator on a built figure (a Figure
// component below it, engine/figure.h) leaves unposed the bones that only the
// screen reads: figure bones with nothing below them but other figure bones
// and shapes (leaves holding only mesh renderers), and no component of their
// own.
// A bone with anything else below it, such as a head collider put on the head
// bone or an effect on an arm, is posed as always, and so are its parents,
// so every world matrix the simulation reads is the one a seen figure has.
// What hangs on the bones is looked at again whenever it changes (see
// GameObject::subtree_serial).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/json.h"
#include "engine/objects.h"

namespace engine {

// Adds "Animator" and the figure component ("Figure") to the
// ComponentRegistry. Safe to call more than once.
void register_animation_components();

struct AnimationEvent {
  float time = 0.0f;  // [Units: s] clip time, in [0, length]
  std::string name;   // what the listener switches on ("Hit", "Sound")
  std::string value;  // optional argument ("Sound_Rifle_Fire")
};

struct BoneTrack {
  std::string bone;
  std::vector<float> rotation_times;  // [Units: s] rising
  std::vector<glm::quat> rotations;
  std::vector<float> position_times;  // [Units: s] rising; may be empty
  std::vector<glm::vec3> positions;

  // Linear interpolation between keys (slerp for rotations); held before
  // the first and after the last key. Only meaningful when not empty.
  glm::quat sample_rotation(float time) const;
  glm::vec3 sample_position(float time) const;
  // The same, trying first the pair of keys `hint` names and leaving there
  // the pair this sample used (a figure's playback keeps one per track).
  glm::quat sample_rotation(float time, uint32_t& hint) const;
  glm::vec3 sample_position(float time, uint32_t& hint) const;

  // What a slerp between two neighbouring keys works out from the keys alone
  // (the nearer sign of the second, the angle and its sine), found once when
  // the clip loads instead of in every zombie's every step. The samples are
  // the same bits glm::slerp gives.
  struct RotationSpan {
    glm::quat to{1, 0, 0, 0};  // the second key, negated when that is the short way
    float angle = 0.0f;        // [Units: radians]
    float sin_angle = 0.0f;
    bool linear = false;       // keys so close that slerp mixes them linearly
  };
  std::vector<RotationSpan> rotation_spans;  // one per pair of keys, or empty
  void prepare_rotation_spans();
};

struct AnimationClip {
  std::string name;
  float length = 1.0f;  // [Units: s] [Limit: > 0]
  bool loop = true;     // false: holds the last pose and reports finished
  std::vector<BoneTrack> tracks;
  std::vector<AnimationEvent> events;  // sorted by time
};
using ClipHandle = std::shared_ptr<const AnimationClip>;

struct AnimatorState {
  std::string name;
  ClipHandle clip;
  float speed = 1.0f;                        // [Limit: >= 0]
  std::string speed_parameter = "Ani_Speed";  // empty: no parameter
};

struct AnimatorController {
  std::string path;
  bool baked = false;  // read from the baked form beside the JSON (see bake_animator_controller)
  std::string default_state;
  std::vector<ClipHandle> clips;
  std::vector<AnimatorState> states;

  const AnimatorState* find(std::string_view state) const;
  ClipHandle clip(std::string_view name) const;
};
using ControllerHandle = std::shared_ptr<const AnimatorController>;

// Parses a controller from its JSON form; `base` (may be null) supplies the
// inherited clips and states. Bad keys and unknown clips are logged and
// skipped; a file with nothing usable still yields an (empty) controller.
ControllerHandle parse_animator_controller(const Json& json, std::string_view path,
                                           const AnimatorController* base = nullptr);
// Loads and caches a controller by resource path ("Animation/Zombie").
// Empty handle and one log line when it is missing or not JSON.
// A controller file with a current bake beside it ("Animation/Zombie.anim",
// made by build/release/anim_bake) is read from that instead of its JSON: the
// same clips and states, already in the form the game holds them. A bake
// whose JSON has changed since is ignored (with a warning).
ControllerHandle load_animator_controller(std::string_view path);
// Loads what an Animator with these fields loads (its controller) ahead of
// building it; any thread may call it.
void prepare_animator(const Json& fields);
constexpr std::string_view kBakedControllerExtension = ".anim";
// The baked form of the controller file at `path` (its own clips and states,
// not its base's), keyed by the JSON text it was made from; nothing when the
// JSON is missing or not an object.
std::optional<std::string> bake_animator_controller(std::string_view path);
void clear_animation_cache();

// The names in `required` that `controller` has no state for, in order.
// The game checks at load that every state name its code plays exists.
std::vector<std::string> missing_animation_states(const AnimatorController* controller,
                                                  const std::vector<std::string>& required);

class Animator : public Component {
 public:
  static constexpr const char* kSpeedParameter = "Ani_Speed";
  using EventListener = std::function<void(const AnimationEvent&)>;

  // JSON: "controller" (resource path), "default_state" (played at start;
  // the controller's default when absent), "start_time" (normalized time the
  // default state starts at), "parameters" {"Ani_Speed": 1}, "motion_scale".
  void load_fields(const Json& fields) override;
  void start() override;
  void update() override;

  // Controller ---------------------------------------------------------------
  bool set_controller(std::string_view path);  // false when it cannot be loaded
  void set_controller(ControllerHandle controller);
  const ControllerHandle& controller() const { return controller_; }
  bool has_state(std::string_view state) const;
  // Length of the state's clip at speed 1 [Units: s]; 0 for an unknown state.
  float clip_length(std::string_view state) const;
  // Missing state names, see missing_animation_states.
  std::vector<std::string> validate(const std::vector<std::string>& required) const;
  // Changes one state's own speed on this animator only (weapon clip speeds).
  void set_state_speed(std::string_view state, float speed);
  float state_speed(std::string_view state) const;

  // Playback -----------------------------------------------------------------
  // Starts the state at once (from `normalized_time` of its clip). Playing
  // the state that is already playing restarts it. Unknown names are logged
  // and ignored.
  void play(std::string_view state, float normalized_time = 0.0f);
  // Blends from the current pose into the state over `seconds` of playback.
  void cross_fade(std::string_view state, float seconds);
  // No state plays; the bones keep their last pose.
  void stop();
  // Advances playback by `seconds` of game time and poses the bones; update()
  // calls it with the scaled frame time.
  void advance(float seconds);

  const std::string& current_state() const;  // empty when stopped
  // Played time over clip length: counts past 1 on looping clips (the integer
  // part is the number of loops), holds at 1 on finished one-shot clips.
  float normalized_time() const;
  bool finished() const;  // a one-shot clip reached its end
  // The state plays: it is current and is looping or not finished.
  bool is_playing(std::string_view state) const;
  bool is_playing() const;
  bool in_transition() const { return fade_duration_ > 0.0f; }

  // Parameters ---------------------------------------------------------------
  void set_float(std::string_view name, float value);
  float get_float(std::string_view name, float fallback = 1.0f) const;

  // Called with each event the playing state passes, once per loop, in time
  // order, also when one step passes several.
  void set_event_listener(EventListener listener) { listener_ = std::move(listener); }

  // Looks up the bones again (after the figure under the object changed).
  void rebind_bones();
  size_t bone_count() const { return bones_.size(); }
  // [Limit: > 0] multiplies position keys; the figure sets it from its size.
  void set_motion_scale(float scale) { motion_scale_ = scale > 0.0f && std::isfinite(scale) ? scale : 1.0f; }
  float motion_scale() const { return motion_scale_; }

 private:
  struct Playback {
    int state = -1;
    double time = 0.0;  // [Units: s] total played clip time, loops included
  };
  struct Bone {
    Ref<GameObject> object;
    glm::quat rest_rotation{1, 0, 0, 0};
    glm::vec3 rest_position{0.0f};
    glm::quat rest_normalized{1, 0, 0, 0};  // what a bone no track turns is given
  };
  // Which bone each track of one clip poses (-1: none under this figure), and
  // the pair of keys each track's last sample fell between.
  struct ClipBinding {
    const AnimationClip* clip = nullptr;
    std::vector<int> bone;
    std::vector<uint32_t> rotation_key, position_key;
    struct Posed {
      uint32_t track, bone;
    };
    std::vector<Posed> posed;  // the tracks of bones that are posed, in track order
  };
  struct PoseSample {
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 position{0.0f};
  };

  int state_index(std::string_view state) const;
  float effective_speed(int state) const;
  void step(Playback& playback, float seconds, bool fire_events);
  void fire_events(const AnimationClip& clip, float from, float to, bool include_from);
  void sample(const Playback& playback, std::vector<PoseSample>& pose);
  void apply_pose();
  // Brings bone_unseen_ up to date with the world's figures_seen and with
  // what hangs on the bones now.
  void refresh_unseen_bones();
  // Lists the bones and tracks posed, after bone_unseen_ changed.
  void list_posed();
  // Nothing below the bone but figure bones without components and shapes.
  static bool only_figure_below(const GameObject& bone);

  ControllerHandle controller_;
  std::string controller_path_;
  std::string default_state_;
  float start_time_ = 0.0f;  // normalized
  std::vector<AnimatorState> states_;  // this animator's copy (speeds may differ)
  std::vector<std::pair<std::string, float>> parameters_;
  EventListener listener_;

  Playback current_;
  Playback previous_;            // the state faded out of
  float fade_duration_ = 0.0f;   // [Units: s] 0: no fade running
  float fade_elapsed_ = 0.0f;
  bool fresh_start_ = false;     // the next step includes events at the start time
  uint64_t play_serial_ = 0;     // changes on every play, so a listener may switch states

  std::vector<Bone> bones_;
  std::vector<ClipBinding> bindings_;  // one per clip of the controller
  std::vector<int> state_binding_;     // per state: its clip's binding (-1: none)
  std::vector<PoseSample> pose_a_, pose_b_;
  // Per bone: only the screen reads it, and nobody sees this figure.
  std::vector<uint8_t> bone_unseen_;
  std::vector<uint32_t> posed_bones_;  // the indices of the others
  bool any_unseen_ = false;
  bool on_figure_ = false;         // a built figure is below the object
  uint64_t unseen_serial_ = 0;     // the object's subtree_serial bone_unseen_ was made for (0: none)
  float motion_scale_ = 1.0f;
  bool bound_ = false;
};

}  // namespace engine
