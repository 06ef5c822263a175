/*
 * Runs timed changes of a number, a text prefix, or an object's scale or position, and reports
 * them step by step. The starters fill in a Tween and hand it to add, which stores it and shows
 * its first state at once; update then passes the step's times to advance, which moves each
 * running tween on through apply and drops the finished ones. Killing goes through kill_one, which
 * marks a tween done instead of erasing it. The advancing_ flag ties this together: while it is
 * set, advance is iterating over tweens_, so nothing may be added to or erased from that list.
 */
#include "engine/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/world.h"

namespace engine {

float ease(Ease kind, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (kind) {
    case Ease::linear: return t;
    case Ease::in_quad: return t * t;
    case Ease::out_quad: return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::in_out_quad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::out_cubic: {
      float u = 1.0f - t;
      return 1.0f - u * u * u;
    }
    // Overshoots before settling: t = 0.5 gives u = -0.5 and 1 - 0.338 + 0.425 = 1.088, past the
    // end value. At t = 0 the terms cancel to 0, because c3 is c1 + 1.
    case Ease::out_back: {
      constexpr float c1 = 1.70158f;
      constexpr float c3 = c1 + 1.0f;
      float u = t - 1.0f;
      return 1.0f + c3 * u * u * u + c1 * u * u;
    }
  }
  return t;
}

size_t utf8_length(std::string_view text) {
  size_t n = 0;
  for (unsigned char c : text) {
    // Bytes of the form 10xxxxxx continue a character, so only the others count: the two bytes C3
    // A9 add one.
    if ((c & 0xC0) != 0x80) ++n;
  }
  // A text that starts with continuation bytes still shows them as one.
  if (!text.empty() && (static_cast<unsigned char>(text[0]) & 0xC0) == 0x80) ++n;
  return n;
}

size_t utf8_prefix_bytes(std::string_view text, size_t count) {
  if (count == 0) return 0;
  size_t seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Uses the same rule as utf8_length, a leading stray byte included, so asking for the full
    // length returns the whole text. For the bytes 61 C3 A9 20 and count 2, the third lead byte is
    // at index 3, and 3 is returned.
    bool lead = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (lead || i == 0) {
      if (seen == count) return i;
      ++seen;
    }
  }
  return text.size();
}

Tweener::Handle Tweener::add(Tween tween) {
  tween.id = next_id_++;
  Handle id = tween.id;
  // While advancing, new tweens wait in pending_ so the running list never
  // moves under a callback.
  std::vector<Tween>& list = advancing_ ? pending_ : tweens_;
  list.push_back(std::move(tween));
  // The first value is reported before the caller has the handle: a count sends `from`, or its end
  // value when the duration is 0. Even a zero-length tween is finished only by the next advance.
  apply(list.back(), false);
  return id;
}

Tweener::Handle Tweener::count(float from, float to, float seconds, std::function<void(float)> on_update, Ease e,
                               TweenTime time, std::function<void()> on_complete) {
  Tween t;
  t.kind = Kind::count;
  t.from = from;
  t.to = to;
  // An infinite duration would never be reached, so a non-finite one becomes 0 and the tween ends
  // on its first step.
  t.duration = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
  t.on_number = std::move(on_update);
  t.ease = e;
  t.time = time;
  t.on_complete = std::move(on_complete);
  return add(std::move(t));
}

Tweener::Handle Tweener::typewriter(std::string text, float seconds, std::function<void(std::string_view)> on_update,
                                    TweenTime time, std::function<void()> on_complete) {
  Tween t;
  t.kind = Kind::typewriter;
  t.text_length = utf8_length(text);
  t.text = std::move(text);
  t.duration = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
  t.on_text = std::move(on_update);
  t.time = time;
  t.on_complete = std::move(on_complete);
  return add(std::move(t));
}

Tweener::Handle Tweener::punch_scale(GameObject& target, glm::vec3 punch, float seconds, int vibrato, TweenTime time) {
  Tween t;
  t.kind = Kind::punch;
  t.target = Ref<GameObject>(&target);
  t.rest = target.transform().scale;
  t.amount = punch;
  t.vibrato = std::clamp(vibrato, 1, 30);
  t.duration = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
  t.time = time;
  return add(std::move(t));
}

Tweener::Handle Tweener::shake_position(GameObject& target, float strength, float seconds, TweenTime time, uint32_t seed) {
  Tween t;
  t.kind = Kind::shake;
  t.target = Ref<GameObject>(&target);
  t.rest = target.transform().position;
  t.amount = glm::vec3(std::isfinite(strength) ? strength : 0.0f);
  t.duration = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
  t.time = time;
  t.seed = seed ? seed : 1;
  return add(std::move(t));
}

namespace {
// A repeatable jitter in [-1, 1] for step n of a shake.
float jitter(uint32_t seed, uint32_t n, uint32_t axis) {
  uint32_t h = seed * 0x9E3779B1u ^ (n * 0x85EBCA77u) ^ (axis * 0xC2B2AE3Du);
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  // The low 24 bits fit a float exactly, so 0 maps to -1 and 0xFFFFFF to 1.
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF) * 2.0f - 1.0f;
}
}  // namespace

void Tweener::apply(Tween& t, bool at_end) {
  float u = at_end || t.duration <= 0.0f ? 1.0f : std::clamp(t.elapsed / t.duration, 0.0f, 1.0f);
  switch (t.kind) {
    case Kind::count: {
      float value = at_end ? t.to : t.from + (t.to - t.from) * ease(t.ease, u);
      if (t.on_number) t.on_number(value);
      break;
    }
    case Kind::typewriter: {
      size_t shown = at_end ? t.text_length : static_cast<size_t>(std::floor(u * static_cast<float>(t.text_length)));
      shown = std::min(shown, t.text_length);
      // `shown` starts at SIZE_MAX, so the empty prefix is reported once at the start; after that
      // the callback runs only when another character appears.
      if (shown != t.shown) {
        t.shown = shown;
        if (t.on_text) t.on_text(std::string_view(t.text).substr(0, utf8_prefix_bytes(t.text, shown)));
      }
      break;
    }
    case Kind::punch: {
      GameObject* o = t.target.get();
      if (!o) break;
      if (at_end) {
        o->transform().scale = t.rest;
      } else {
        // Each unit of vibrato is half a sine wave. With 6, the first peak is at u = 1/12, where
        // the scale is rest + amount * 11/12.
        float swing = std::sin(u * static_cast<float>(t.vibrato) * 3.14159265f);
        o->transform().scale = t.rest + t.amount * swing * (1.0f - u);
      }
      break;
    }
    case Kind::shake: {
      GameObject* o = t.target.get();
      if (!o) break;
      if (at_end) {
        o->transform().position = t.rest;
      } else {
        // A new offset about 30 times a second, fading out.
        uint32_t n = static_cast<uint32_t>(t.elapsed * 30.0f);
        float fade = 1.0f - u;
        o->transform().position =
            t.rest + glm::vec3(jitter(t.seed, n, 0), jitter(t.seed, n, 1), 0.0f) * t.amount * fade;
      }
      break;
    }
  }
  if (at_end) t.done = true;
}

void Tweener::advance(float scaled, float unscaled) {
  advancing_ = true;
  for (auto& t : tweens_) {
    if (t.done) continue;
    float dt = t.time == TweenTime::scaled ? scaled : unscaled;
    bool end = t.duration <= 0.0f;  // zero-length tweens end on their first step
    if (dt > 0.0f) {
      t.elapsed += dt;
      end = end || t.elapsed >= t.duration;
    } else if (!end) {
      // A paused tween reports nothing, but a zero-length one still ends while its clock stands
      // still.
      continue;
    }
    apply(t, end);
    // Tested after apply, because the update callback may have killed this tween and cleared
    // on_complete.
    if (end && t.on_complete) {
      auto done = std::move(t.on_complete);
      t.on_complete = nullptr;
      done();
    }
  }
  advancing_ = false;
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return t.done; }), tweens_.end());
  // Tweens started during the loop join here and take their first step in the next advance; those
  // killed in the meantime are dropped.
  for (auto& t : pending_) {
    if (!t.done) tweens_.push_back(std::move(t));
  }
  pending_.clear();
}

void Tweener::update() { advance(world().time().delta_time(), world().time().unscaled_delta_time()); }

void Tweener::kill(Handle handle, bool complete) {
  for (auto* list : {&tweens_, &pending_}) {
    for (auto& t : *list) {
      if (t.id == handle && !t.done) return kill_one(t, complete);
    }
  }
}

void Tweener::kill_one(Tween& t, bool complete) {
  // Punch and shake always put the object back; a completed tween reports
  // its end value. The tween is done before its callback runs, which may
  // start new tweens (and move the list under `t`).
  if (complete || t.kind == Kind::punch || t.kind == Kind::shake) apply(t, true);
  t.done = true;
  std::function<void()> done;
  if (complete) done = std::move(t.on_complete);
  t.on_complete = nullptr;
  if (done) done();
}

void Tweener::kill_all(bool complete) {
  for (auto* list : {&tweens_, &pending_}) {
    // Indexing and re-reading the size keep this loop valid when a completion callback adds
    // tweens; those are killed too.
    for (size_t i = 0; i < list->size(); ++i) {
      if (!(*list)[i].done) kill_one((*list)[i], complete);
    }
  }
  // Inside advance the tweens are only marked done, and advance erases them after its loop.
  if (!advancing_) {
    tweens_.clear();
    pending_.clear();
  }
}

bool Tweener::active(Handle handle) const {
  for (const auto* list : {&tweens_, &pending_}) {
    for (const auto& t : *list) {
      if (t.id == handle) return !t.done;
    }
  }
  return false;
}

size_t Tweener::active_count() const {
  size_t n = 0;
  for (const auto* list : {&tweens_, &pending_}) {
    n += static_cast<size_t>(std::count_if(list->begin(), list->end(), [](const Tween& t) { return !t.done; }));
  }
  return n;
}

}  // namespace engine
