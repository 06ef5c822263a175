// Small tweens for the interface and for feedback: number count-ups (coins
// counting on the result screen), typewriter text, punch (a scale pop) and
// shake (a position jitter) on an object.
//
// A Tweener component runs its tweens every fixed step; each tween runs on
// scaled time (frozen while the game is paused) or unscaled time (the
// result screen counts on under the stage-clear slow motion and a pause).
// Punch and shake put the object back where it was when they end or are
// killed. Callbacks run on the game thread inside update(); a callback may
// start or kill tweens.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/objects.h"

namespace engine {

enum class Ease : uint8_t { linear, in_quad, out_quad, in_out_quad, out_cubic, out_back };
// t in [0, 1] -> eased value; 0 and 1 map to 0 and 1.
float ease(Ease kind, float t);

enum class TweenTime : uint8_t { scaled, unscaled };

// Number of UTF-8 code points in `text` (a stray continuation byte counts
// as one), and the byte length of its first `count` code points.
size_t utf8_length(std::string_view text);
size_t utf8_prefix_bytes(std::string_view text, size_t count);

class Tweener : public Component {
 public:
  using Handle = uint64_t;  // 0 is never a live tween

  // Calls on_update with values from `from` to `to` over `seconds`, ending on
  // exactly `to`. seconds <= 0 ends at once.
  Handle count(float from, float to, float seconds, std::function<void(float)> on_update, Ease ease = Ease::linear,
               TweenTime time = TweenTime::scaled, std::function<void()> on_complete = {});
  // Reveals `text` one code point at a time over `seconds`; on_update gets the
  // shown prefix (never a split multi-byte character).
  Handle typewriter(std::string text, float seconds, std::function<void(std::string_view)> on_update,
                    TweenTime time = TweenTime::scaled, std::function<void()> on_complete = {});
  // Scale pops by `punch` (added to the rest scale) and springs back with
  // `vibrato` swings, fading out.
  Handle punch_scale(GameObject& target, glm::vec3 punch, float seconds, int vibrato = 6,
                     TweenTime time = TweenTime::scaled);
  // Position jitters by up to `strength` metres in X and Y, fading out.
  Handle shake_position(GameObject& target, float strength, float seconds, TweenTime time = TweenTime::scaled,
                        uint32_t seed = 1);

  // Stops a tween; with `complete` it first jumps to its end value.
  void kill(Handle handle, bool complete = false);
  void kill_all(bool complete = false);
  bool active(Handle handle) const;
  size_t active_count() const;

  void update() override;
  void on_destroy() override { kill_all(false); }
  // Advances scaled tweens by `scaled` and unscaled ones by `unscaled` seconds.
  void advance(float scaled, float unscaled);

 private:
  enum class Kind : uint8_t { count, typewriter, punch, shake };
  struct Tween {
    Handle id = 0;
    Kind kind = Kind::count;
    TweenTime time = TweenTime::scaled;
    Ease ease = Ease::linear;
    float duration = 0.0f;
    float elapsed = 0.0f;
    float from = 0.0f, to = 0.0f;
    std::function<void(float)> on_number;
    std::string text;
    size_t text_length = 0;  // code points
    size_t shown = SIZE_MAX;  // code points last reported
    std::function<void(std::string_view)> on_text;
    std::function<void()> on_complete;
    Ref<GameObject> target;
    glm::vec3 rest{0.0f};
    glm::vec3 amount{0.0f};
    int vibrato = 6;
    uint32_t seed = 1;
    bool done = false;
  };
  Handle add(Tween tween);
  void apply(Tween& t, bool at_end);
  void kill_one(Tween& t, bool complete);

  std::vector<Tween> tweens_;
  std::vector<Tween> pending_;  // started by callbacks during advance()
  bool advancing_ = false;
  Handle next_id_ = 1;
};

}  // namespace engine
