/*
 * Loads keyframed animation controllers and plays them on a hierarchy of game objects. A
 * controller's JSON, or a binary bake that carries the JSON's hash, is read into a ControllerFile,
 * merged over its base and cached by path. An Animator copies the controller's states, binds clip
 * tracks to descendants by name and records their rest pose. Each update then advances the
 * playback time, fires clip events, samples the tracks and writes the result to the transforms.
 * Binding has to come before sampling, because keys are offsets from the rest pose recorded there.
 */
#include "engine/animation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>

#include "engine/figure.h"
#include "engine/log.h"
#include "engine/render_components.h"
#include "engine/resources.h"
#include "engine/world.h"

namespace engine {

// ---------------------------------------------------------------------------
// Sampling

namespace {

// Index of the key at or before `time` in a rising list, and the blend factor
// towards the next key. The span the previous sample found (`hint`) is tried
// first: playback mostly moves on within one span, and the answer is the same
// either way.
std::pair<size_t, float> locate(const std::vector<float>& times, float time, uint32_t& hint) {
  // Times at or beyond either end clamp to that key with a zero blend. Past these two checks the
  // time lies between the first and last key, so the search below lands on a span that has a next
  // key.
  if (times.size() < 2 || time <= times.front()) return {0, 0.0f};
  if (time >= times.back()) return {times.size() - 1, 0.0f};
  size_t i = hint;
  // The hint is checked against both the list size and the time, so a stale one costs a search and
  // not a wrong answer.
  if (!(i + 1 < times.size() && times[i] <= time && time < times[i + 1])) {
    // upper_bound gives the first key later than the time, so the one before it starts the span.
    // With keys at 0, 0.5 and 1 and time 0.6 it gives index 2, so i is 1 and the blend is 0.1 /
    // 0.5 = 0.2. Of several inner keys at the same time the last is taken.
    auto it = std::upper_bound(times.begin(), times.end(), time);
    i = static_cast<size_t>(it - times.begin()) - 1;
    hint = static_cast<uint32_t>(i);
  }
  float span = times[i + 1] - times[i];
  float f = span > 0.0f ? (time - times[i]) / span : 0.0f;
  return {i, f};
}

}  // namespace

// Starts from a throwaway hint, which suits a single sample; playback uses the overload that keeps
// its hint between calls.
glm::quat BoneTrack::sample_rotation(float time) const {
  uint32_t hint = 0;
  return sample_rotation(time, hint);
}

glm::vec3 BoneTrack::sample_position(float time) const {
  uint32_t hint = 0;
  return sample_position(time, hint);
}

glm::quat BoneTrack::sample_rotation(float time, uint32_t& hint) const {
  if (rotations.empty()) return glm::quat(1, 0, 0, 0);
  auto [i, f] = locate(rotation_times, time, hint);
  // With no blend or no next key, one key is the answer. The index is clamped too, in case there
  // are fewer rotations than times.
  if (f <= 0.0f || i + 1 >= rotations.size()) return rotations[std::min(i, rotations.size() - 1)];
  // n rotations go with n - 1 spans. Any other count means the spans were not prepared for these
  // keys, so the full slerp is done instead.
  if (rotation_spans.size() + 1 != rotations.size()) return glm::slerp(rotations[i], rotations[i + 1], f);
  // glm::slerp's own steps, with what depends on the keys alone looked up.
  const glm::quat& x = rotations[i];
  const RotationSpan& s = rotation_spans[i];
  // Between nearly equal keys the sine is close to zero, so they are mixed linearly rather than
  // divided by it.
  if (s.linear) return glm::quat(glm::mix(x.w, s.to.w, f), glm::mix(x.x, s.to.x, f), glm::mix(x.y, s.to.y, f),
                                 glm::mix(x.z, s.to.z, f));
  return (std::sin((1.0f - f) * s.angle) * x + std::sin(f * s.angle) * s.to) / s.sin_angle;
}

// Works out the parts of each slerp that do not depend on time. It has to run again after the
// rotation keys change, because sampling compares only the number of spans, not their content.
void BoneTrack::prepare_rotation_spans() {
  rotation_spans.clear();
  if (rotations.size() < 2) return;
  rotation_spans.reserve(rotations.size() - 1);
  for (size_t i = 0; i + 1 < rotations.size(); ++i) {
    RotationSpan s;
    s.to = rotations[i + 1];
    float cos_theta = glm::dot(rotations[i], s.to);
    // q and -q are the same rotation, so flipping the target makes the blend take the shorter way.
    // A dot product of -0.9 becomes 0.9, an angle of about 0.45 rad in place of 2.69.
    if (cos_theta < 0.0f) {
      s.to = -s.to;
      cos_theta = -cos_theta;
    }
    // For a linear span the angle and sine are not worked out here; the sampler reads them only
    // when this flag is off.
    s.linear = cos_theta > 1.0f - glm::epsilon<float>();
    if (!s.linear) {
      s.angle = std::acos(cos_theta);
      s.sin_angle = std::sin(s.angle);
    }
    rotation_spans.push_back(s);
  }
}

glm::vec3 BoneTrack::sample_position(float time, uint32_t& hint) const {
  if (positions.empty()) return glm::vec3(0.0f);
  auto [i, f] = locate(position_times, time, hint);
  if (f <= 0.0f || i + 1 >= positions.size()) return positions[std::min(i, positions.size() - 1)];
  return glm::mix(positions[i], positions[i + 1], f);
}

// ---------------------------------------------------------------------------
// Controller files

const AnimatorState* AnimatorController::find(std::string_view state) const {
  // The returned pointer leads into the states vector, so it holds only as long as that vector is
  // left unchanged.
  for (const auto& s : states) {
    if (s.name == state) return &s;
  }
  return nullptr;
}

ClipHandle AnimatorController::clip(std::string_view name) const {
  for (const auto& c : clips) {
    if (c->name == name) return c;
  }
  return nullptr;
}

namespace {

// Reads [[t, x, y, z], ...] keys; false on any malformed key.
bool read_keys(const Json& list, std::vector<float>& times, std::vector<glm::vec3>& values) {
  // On failure the output lists may already hold the keys before the bad one, so the caller has to
  // clear them. An empty list counts as malformed.
  if (!list.is_array()) return false;
  float last = -1.0f;
  for (const auto& key : list) {
    if (!key.is_array() || key.size() != 4) return false;
    for (const auto& v : key) {
      if (!v.is_number()) return false;
    }
    float t = key[0].get<float>();
    // Equal times pass and falling ones do not: 0, 0.5, 0.5 is accepted, 0, 0.5, 0.4 is refused.
    // The binary search in locate depends on this order.
    if (!std::isfinite(t) || t < last) return false;  // keys must rise
    last = t;
    times.push_back(t);
    values.emplace_back(key[1].get<float>(), key[2].get<float>(), key[3].get<float>());
  }
  return !times.empty();
}

// What a track works out from its keys once, whether they come from JSON or
// from a bake (which holds only the keys).
void prepare_track(BoneTrack& track) {
  if (!track.rotations.empty()) track.prepare_rotation_spans();
}

// Returns null only when the clip is not an object. Malformed keys or an incomplete event are
// logged and dropped, and the rest of the clip is kept.
std::shared_ptr<AnimationClip> parse_clip(const std::string& name, const Json& j, std::string_view path) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  if (!j.is_object()) {
    log::error("animation clip '{}' in '{}' is not an object", name, path);
    return nullptr;
  }
  float length = j.value("length", 1.0f);
  // Playback divides by the length and wraps time with it, so it has to be finite and above zero.
  if (!std::isfinite(length) || length <= 0.0f) {
    log::error("animation clip '{}' in '{}' has length {}; using 1 s", name, path, length);
    length = 1.0f;
  }
  clip->length = length;
  clip->loop = j.value("loop", true);
  if (auto it = j.find("tracks"); it != j.end() && it->is_object()) {
    for (const auto& [bone, track_json] : it->items()) {
      BoneTrack track;
      track.bone = bone;
      if (track_json.contains("rotation")) {
        std::vector<glm::vec3> euler;
        if (read_keys(track_json["rotation"], track.rotation_times, euler)) {
          // Angles in degrees become quaternions here, so blending between keys works on rotations
          // and not on angles. A turn about one axis from 350 to 10 degrees covers 20 degrees, not
          // 340.
          for (const auto& e : euler) track.rotations.push_back(glm::quat(glm::radians(e)));
        } else {
          // The rotations are still empty here, so only the times need clearing. A track must hold
          // as many values as times, because the bake stores one count for both.
          track.rotation_times.clear();
          log::error("rotation keys of bone '{}' in clip '{}' ('{}') are malformed", bone, name, path);
        }
      }
      if (track_json.contains("position")) {
        if (!read_keys(track_json["position"], track.position_times, track.positions)) {
          track.position_times.clear();
          track.positions.clear();
          log::error("position keys of bone '{}' in clip '{}' ('{}') are malformed", bone, name, path);
        }
      }
      // A track left without keys is dropped, so no bone gets bound for its sake.
      if (!track.rotations.empty() || !track.positions.empty()) {
        prepare_track(track);
        clip->tracks.push_back(std::move(track));
      }
    }
  }
  if (auto it = j.find("events"); it != j.end() && it->is_array()) {
    for (const auto& e : *it) {
      if (!e.is_object() || !e.contains("time") || !e["time"].is_number() || !e.contains("name") ||
          !e["name"].is_string()) {
        log::error("an event of clip '{}' in '{}' has no time or name", name, path);
        continue;
      }
      AnimationEvent ev;
      // Clamping keeps a late event within reach of playback: one at 1.2 s in a 1 s clip fires at
      // 1 s.
      ev.time = std::clamp(e["time"].get<float>(), 0.0f, clip->length);
      ev.name = e["name"].get<std::string>();
      if (e.contains("value") && e["value"].is_string()) ev.value = e["value"].get<std::string>();
      clip->events.push_back(std::move(ev));
    }
    // Event firing stops at the first event past the end of a step, so the list must be in time
    // order. The stable sort keeps the file's order among events at the same time.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  }
  return clip;
}

}  // namespace

namespace {

// One controller file as read, before its base is merged in: the file's own
// clips (in the file's order) and states naming their clips.
struct ControllerFile {
  bool has_base = false;
  std::string base;
  // Tells a file that names a default state from one that says nothing; only the former replaces
  // the base's default in the merge.
  bool has_default_state = false;
  std::string default_state;
  std::vector<std::shared_ptr<AnimationClip>> clips;
  // The clip is held by name because it may belong to the base, which is not known yet at this
  // point; assemble_controller looks it up.
  struct State {
    std::string name;
    std::string clip;
    float speed = 1.0f;
    // The Animator parameter that multiplies the speed. A parameter nobody has set counts as 1,
    // and an empty name turns the scaling off.
    std::string speed_parameter = "Ani_Speed";
  };
  std::vector<State> states;
};

// Works from this one JSON text and only records the base's name. That is why a bake can be
// checked by the hash of that text alone: editing the base leaves the bakes of derived files
// current.
ControllerFile read_controller_json(const Json& json, std::string_view path) {
  ControllerFile file;
  if (auto it = json.find("base"); it != json.end() && it->is_string()) {
    file.has_base = true;
    file.base = it->get<std::string>();
  }
  if (auto it = json.find("clips"); it != json.end() && it->is_object()) {
    for (const auto& [name, clip_json] : it->items()) {
      if (auto clip = parse_clip(name, clip_json, path)) file.clips.push_back(std::move(clip));
    }
  }
  if (auto it = json.find("states"); it != json.end() && it->is_object()) {
    for (const auto& [name, sj] : it->items()) {
      if (!sj.is_object() || !sj.contains("clip") || !sj["clip"].is_string()) {
        log::error("state '{}' in '{}' names no clip", name, path);
        continue;
      }
      ControllerFile::State state;
      state.name = name;
      state.clip = sj["clip"].get<std::string>();
      float speed = sj.value("speed", 1.0f);
      // Negative speeds become 0, so time does not run backwards; the event code counts on a
      // step's end not lying before its start.
      state.speed = std::isfinite(speed) ? std::max(0.0f, speed) : 1.0f;
      if (sj.contains("speed_parameter") && sj["speed_parameter"].is_string()) {
        state.speed_parameter = sj["speed_parameter"].get<std::string>();
      }
      file.states.push_back(std::move(state));
    }
  }
  if (auto it = json.find("default_state"); it != json.end() && it->is_string()) {
    file.has_default_state = true;
    file.default_state = it->get<std::string>();
  }
  return file;
}

// The controller a file makes on top of its base's clips and states.
std::shared_ptr<AnimatorController> assemble_controller(ControllerFile file, std::string_view path,
                                                        const AnimatorController* base) {
  // The order of the merge matters: base first, then the file's clips, then its states, so that a
  // state can use a clip from either source and replaces a base state of the same name.
  auto out = std::make_shared<AnimatorController>();
  out->path = std::string(path);
  if (base) {
    out->default_state = base->default_state;
    out->clips = base->clips;
    out->states = base->states;
  }
  for (auto& clip : file.clips) {
    // The old handle must still be in place while the states are compared with it, so it is
    // replaced last. If the base's states Run and Flee both use clip run, a derived file holding
    // just a new run changes both.
    auto same = std::find_if(out->clips.begin(), out->clips.end(),
                             [&](const ClipHandle& c) { return c->name == clip->name; });
    if (same != out->clips.end()) {
      // A clip overridden by a derived file: states of the base that used it follow.
      for (auto& s : out->states) {
        if (s.clip == *same) s.clip = clip;
      }
      *same = std::move(clip);
    } else {
      out->clips.push_back(std::move(clip));
    }
  }
  for (auto& fs : file.states) {
    // Looked up after the clips are merged. A state with an unknown clip is left out, since the
    // Animator uses a state's clip without a null check; a base state of that name then stays as
    // it was.
    ClipHandle clip = out->clip(fs.clip);
    if (!clip) {
      log::error("state '{}' in '{}' names the unknown clip '{}'", fs.name, path, fs.clip);
      continue;
    }
    AnimatorState state;
    state.name = std::move(fs.name);
    state.clip = std::move(clip);
    state.speed = fs.speed;
    state.speed_parameter = std::move(fs.speed_parameter);
    auto same = std::find_if(out->states.begin(), out->states.end(),
                             [&](const AnimatorState& s) { return s.name == state.name; });
    if (same != out->states.end()) {
      *same = std::move(state);
    } else {
      out->states.push_back(std::move(state));
    }
  }
  if (file.has_default_state) out->default_state = std::move(file.default_state);
  return out;
}

// The baked form: magic, format, the hash of the JSON text it was read from,
// the payload's size and hash (all little-endian), then the payload: the
// ControllerFile with every number as the game holds it (rotations as
// quaternions), so loading it is copying.
constexpr char kBakedMagic[4] = {'H', 'A', 'N', 'I'};
constexpr uint32_t kBakedFormat = 1;  // raise when the payload or what the reading makes changes
// Adds up to 28 bytes, with the fields at offsets 0, 4, 8, 16 and 20. read_baked uses these
// offsets as plain numbers, so a change here has to be made there too.
constexpr size_t kBakedHeaderSize = 4 + 4 + 8 + 4 + 8;

// Writing and checking a bake both use this hash, so a change to it makes existing bakes count as
// stale. Overflow in the multiplication wraps at 64 bits, as unsigned arithmetic does.
uint64_t fnv1a(std::string_view bytes) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

// Numbers are split into bytes by shifting, lowest first, so the output does not depend on the
// machine's byte order: the 32-bit value 0x0102 is written as 02 01 00 00. Strings and float lists
// start with a 32-bit count.
struct BakeWriter {
  std::string out;
  void u8(uint8_t v) { out.push_back(static_cast<char>(v)); }
  void u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xffu));
  }
  void u64(uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xffu));
  }
  // Copying the bit pattern brings back exactly the same float on reading, with no rounding
  // through text.
  void f32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    u32(bits);
  }
  void str(const std::string& s) {
    u32(static_cast<uint32_t>(s.size()));
    out += s;
  }
  void floats(const std::vector<float>& v) {
    u32(static_cast<uint32_t>(v.size()));
    for (float f : v) f32(f);
  }
};

// Reads what BakeWriter wrote; any read past the end (or a count larger than
// the bytes left) turns `ok` off and yields zeros.
struct BakeReader {
  // Only a view: the bytes have to outlive the reader.
  std::string_view in;
  size_t at = 0;
  bool ok = true;
  // Once a read fails, ok stays off and later reads yield zeros, so a caller can read on and test
  // ok once at the end. Since at does not pass the end, the subtraction cannot wrap.
  bool have(size_t n) {
    if (!ok || in.size() - at < n) ok = false;
    return ok;
  }
  uint8_t u8() { return have(1) ? static_cast<uint8_t>(in[at++]) : 0; }
  uint32_t u32() {
    if (!have(4)) return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    at += 4;
    return v;
  }
  float f32() {
    uint32_t bits = u32();
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
  }
  // A count of items of at least `item_bytes` each.
  uint32_t count(size_t item_bytes) {
    uint32_t n = u32();
    // The count is checked before the caller sizes a vector by it. A count of 1,000,000 with 50
    // bytes left gives 0 and turns ok off, so a damaged count cannot ask for a huge allocation.
    if (!have(static_cast<size_t>(n) * item_bytes)) return 0;
    return n;
  }
  std::string str() {
    uint32_t n = count(1);
    if (!ok) return {};
    std::string s(in.substr(at, n));
    at += n;
    return s;
  }
  void floats(std::vector<float>& v) {
    uint32_t n = count(4);
    v.resize(n);
    for (float& f : v) f = f32();
  }
};

// Does no bounds check; the caller must have made sure that the bytes are there.
uint64_t get_le(std::string_view s, size_t at, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(static_cast<unsigned char>(s[at + i])) << (8 * i);
  return v;
}

// Writes the fields in the order read_baked takes them. The two have to change together, along
// with kBakedFormat, or old bakes would be read with the wrong layout.
std::string write_baked(const ControllerFile& file, uint64_t source_hash) {
  BakeWriter w;
  w.u8(file.has_base);
  w.str(file.base);
  w.u8(file.has_default_state);
  w.str(file.default_state);
  w.u32(static_cast<uint32_t>(file.clips.size()));
  for (const auto& clip : file.clips) {
    w.str(clip->name);
    w.f32(clip->length);
    w.u8(clip->loop);
    w.u32(static_cast<uint32_t>(clip->tracks.size()));
    for (const BoneTrack& t : clip->tracks) {
      w.str(t.bone);
      w.floats(t.rotation_times);
      // No count is written for the rotations, nor for the positions below: the reader takes as
      // many as there are times.
      for (const glm::quat& q : t.rotations) {
        for (float f : {q.w, q.x, q.y, q.z}) w.f32(f);
      }
      w.floats(t.position_times);
      for (const glm::vec3& p : t.positions) {
        for (float f : {p.x, p.y, p.z}) w.f32(f);
      }
    }
    w.u32(static_cast<uint32_t>(clip->events.size()));
    for (const AnimationEvent& e : clip->events) {
      w.f32(e.time);
      w.str(e.name);
      w.str(e.value);
    }
  }
  w.u32(static_cast<uint32_t>(file.states.size()));
  for (const auto& s : file.states) {
    w.str(s.name);
    w.str(s.clip);
    w.f32(s.speed);
    w.str(s.speed_parameter);
  }
  // The header comes last because it needs the finished payload's size and hash.
  BakeWriter head;
  head.out.append(kBakedMagic, 4);
  head.u32(kBakedFormat);
  head.u64(source_hash);
  head.u32(static_cast<uint32_t>(w.out.size()));
  head.u64(fnv1a(w.out));
  return head.out + w.out;
}

// The file from its baked bytes, or nothing when they are not a whole bake
// of the JSON text whose hash is `source_hash`.
std::optional<ControllerFile> read_baked(std::string_view bytes, uint64_t source_hash) {
  // The size test has to stay first: the tests after it read header fields and rely on the short
  // circuit to keep them inside the bytes.
  if (bytes.size() < kBakedHeaderSize || std::memcmp(bytes.data(), kBakedMagic, 4) != 0 ||
      get_le(bytes, 4, 4) != kBakedFormat || get_le(bytes, 8, 8) != source_hash ||
      get_le(bytes, 16, 4) != bytes.size() - kBakedHeaderSize ||
      get_le(bytes, 20, 8) != fnv1a(bytes.substr(kBakedHeaderSize))) {
    return std::nullopt;
  }
  BakeReader r{bytes.substr(kBakedHeaderSize)};
  ControllerFile file;
  file.has_base = r.u8() != 0;
  file.base = r.str();
  file.has_default_state = r.u8() != 0;
  file.default_state = r.str();
  // The smallest size of a clip: 4 for the name's count, 4 for the length, 1 for the loop flag and
  // 4 each for the track and event counts, 17 bytes in all. The other minimums below are formed
  // the same way.
  file.clips.resize(r.count(4 + 4 + 1 + 4 + 4));
  for (auto& clip : file.clips) {
    clip = std::make_shared<AnimationClip>();
    clip->name = r.str();
    clip->length = r.f32();
    clip->loop = r.u8() != 0;
    clip->tracks.resize(r.count(4 + 4 + 4));
    for (BoneTrack& t : clip->tracks) {
      t.bone = r.str();
      r.floats(t.rotation_times);
      // Each rotation takes 16 bytes, checked before the resize. The break leaves only the track
      // loop, but ok is already off, so the rest reads as zeros and the final test rejects the
      // file.
      if (!r.have(t.rotation_times.size() * 16)) break;
      t.rotations.resize(t.rotation_times.size());
      for (glm::quat& q : t.rotations) {
        // Declarations in one statement are evaluated from left to right. Reading inside the
        // constructor call would leave the order of the four reads to the compiler.
        float w = r.f32(), x = r.f32(), y = r.f32(), z = r.f32();
        q = glm::quat(w, x, y, z);
      }
      r.floats(t.position_times);
      if (!r.have(t.position_times.size() * 12)) break;
      t.positions.resize(t.position_times.size());
      for (glm::vec3& p : t.positions) {
        float x = r.f32(), y = r.f32(), z = r.f32();
        p = glm::vec3(x, y, z);
      }
      prepare_track(t);
    }
    clip->events.resize(r.count(4 + 4 + 4));
    for (AnimationEvent& e : clip->events) {
      e.time = r.f32();
      e.name = r.str();
      e.value = r.str();
    }
  }
  file.states.resize(r.count(4 + 4 + 4 + 4));
  for (auto& s : file.states) {
    s.name = r.str();
    s.clip = r.str();
    s.speed = r.f32();
    s.speed_parameter = r.str();
  }
  // The payload must be used up exactly; leftover bytes mean that it was laid out differently from
  // what was read.
  if (!r.ok || r.at != r.in.size()) return std::nullopt;
  return file;
}

// The file at `path` read from its bake when that is current, else from the
// JSON; nothing (logged) when the JSON is missing or not an object.
std::optional<ControllerFile> load_controller_file(std::string_view path, bool& baked) {
  baked = false;
  auto text = Resources::instance().load_text(path);
  if (!text) return std::nullopt;
  // The JSON text is loaded even when a bake exists, because its hash decides whether the bake is
  // current. What a good bake saves is the parsing and conversion.
  uint64_t source_hash = fnv1a(*text);
  if (auto bytes = assets::read_text(path, kBakedControllerExtension)) {
    if (auto file = read_baked(*bytes, source_hash)) {
      baked = true;
      return file;
    }
    log::warn("the baked animation controller '{}{}' is not a bake of the current JSON; reading the JSON "
              "(run build/release/anim_bake)", path, kBakedControllerExtension);
  }
  // The last argument turns off exceptions, so bad text comes back as a discarded value and is
  // handled below.
  Json json = Json::parse(*text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    log::error("animation controller '{}' is not a JSON object", path);
    return std::nullopt;
  }
  return read_controller_json(json, path);
}

}  // namespace

// Works on JSON already in memory and uses neither the cache nor a bake. A base named in the JSON
// is not loaded; the caller passes the one to build on. The result is not null even for bad input.
ControllerHandle parse_animator_controller(const Json& json, std::string_view path, const AnimatorController* base) {
  if (!json.is_object()) {
    log::error("animation controller '{}' is not a JSON object", path);
    return assemble_controller(ControllerFile{}, path, base);  // the base's clips and states alone
  }
  return assemble_controller(read_controller_json(json, path), path, base);
}

// Returns the bytes and leaves writing them to the caller. The hash covers the exact text, so even
// a change of white space makes the bake stale.
std::optional<std::string> bake_animator_controller(std::string_view path) {
  auto text = assets::read_text(path, ".json");
  if (!text) return std::nullopt;
  Json json = Json::parse(*text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return std::nullopt;
  return write_baked(read_controller_json(json, path), fnv1a(*text));
}

namespace {
std::unordered_map<std::string, ControllerHandle>& controller_cache() {
  static std::unordered_map<std::string, ControllerHandle> cache;
  return cache;
}
std::mutex g_controller_cache_mutex;  // a start may load controllers ahead on another thread

// The caller must hold the cache mutex. Bases are loaded by calling this function again and not
// load_animator_controller, because a std::mutex must not be locked twice by the same thread.
ControllerHandle load_controller_depth(std::string_view path, int depth) {
  std::string key(path);
  auto& cache = controller_cache();
  // A stored null counts as an answer too, so a controller that failed to load is not read again
  // until the cache is cleared.
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  ControllerHandle handle;
  // The requested file has depth 0, so a chain of eight bases still loads and a ninth is refused.
  // A file is cached only after its base, so a loop of bases is not caught by the cache and ends
  // here.
  if (depth > 8) {
    log::error("animation controller '{}' inherits too deeply (a loop of bases?)", key);
    return handle;
  }
  bool baked = false;
  if (auto file = load_controller_file(path, baked)) {
    ControllerHandle base;
    if (file->has_base) {
      // A missing base is logged, and the controller is still made from the file's own clips and
      // states.
      base = load_controller_depth(file->base, depth + 1);
      if (!base) log::error("animation controller '{}' names the missing base '{}'", key, file->base);
    }
    auto made = assemble_controller(std::move(*file), path, base.get());
    made->baked = baked;
    handle = std::move(made);
  }
  cache[key] = handle;
  return handle;
}
}  // namespace

ControllerHandle load_animator_controller(std::string_view path) {
  // Held for the whole load, so a second thread asking for the same path waits and then finds it
  // in the cache.
  std::lock_guard lock(g_controller_cache_mutex);
  return load_controller_depth(path, 0);
}

// Loads the controller for its effect on the cache and drops the result; an Animator set up later
// from the same fields finds it there.
void prepare_animator(const Json& fields) {
  if (auto it = fields.find("controller"); it != fields.end() && it->is_string()) load_animator_controller(it->get<std::string>());
}

void clear_animation_cache() {
  std::lock_guard lock(g_controller_cache_mutex);
  controller_cache().clear();
}

std::vector<std::string> missing_animation_states(const AnimatorController* controller,
                                                  const std::vector<std::string>& required) {
  // Without a controller each required name is reported missing.
  std::vector<std::string> missing;
  for (const auto& name : required) {
    if (!controller || !controller->find(name)) missing.push_back(name);
  }
  return missing;
}

// ---------------------------------------------------------------------------
// Animator

void Animator::load_fields(const Json& j) {
  if (j.contains("parameters") && j["parameters"].is_object()) {
    for (const auto& [name, v] : j["parameters"].items()) {
      if (v.is_number()) set_float(name, v.get<float>());
    }
  }
  if (j.contains("start_time") && j["start_time"].is_number()) start_time_ = j["start_time"].get<float>();
  if (j.contains("motion_scale") && j["motion_scale"].is_number()) set_motion_scale(j["motion_scale"].get<float>());
  if (j.contains("default_state") && j["default_state"].is_string()) default_state_ = j["default_state"].get<std::string>();
  if (j.contains("controller") && j["controller"].is_string()) set_controller(j["controller"].get<std::string>());
}

bool Animator::set_controller(std::string_view path) {
  // The path is kept even when loading fails. The animator is then emptied, rather than left on
  // its former controller.
  controller_path_ = std::string(path);
  ControllerHandle c = load_animator_controller(path);
  if (!c) {
    log::error("animator on '{}' cannot load its controller '{}'", object().name(), path);
    set_controller(ControllerHandle{});
    return false;
  }
  set_controller(std::move(c));
  return true;
}

// The states are copied, so set_state_speed affects this animator and not the shared controller.
// Playback is reset because it refers to states by index, and the bindings because they hold plain
// pointers to the old controller's clips.
void Animator::set_controller(ControllerHandle controller) {
  controller_ = std::move(controller);
  states_ = controller_ ? controller_->states : std::vector<AnimatorState>{};
  current_ = {};
  previous_ = {};
  fade_duration_ = fade_elapsed_ = 0.0f;
  bindings_.clear();
  state_binding_.clear();
  if (bound_) rebind_bones();
}

void Animator::start() {
  rebind_bones();
  // A state played before start is left running. Otherwise the animator's own default goes before
  // the controller's.
  if (current_.state < 0) {
    std::string first = !default_state_.empty() ? default_state_ : (controller_ ? controller_->default_state : "");
    if (!first.empty()) play(first, start_time_);
  }
}

void Animator::update() { advance(world().time().delta_time()); }

// Matches track names to descendants and takes their transforms as they are now for the rest pose,
// to which the clips' keys are applied. The bone, pose and flag lists share one index, so they are
// rebuilt together.
void Animator::rebind_bones() {
  bound_ = true;
  bones_.clear();
  bindings_.clear();
  state_binding_.clear();
  // Clips share one entry per bone name, which lets two clips' poses be blended index by index. A
  // name without an object is stored as -1, so it is searched for only once.
  std::unordered_map<std::string, int> index_of;
  for (const auto& clip : controller_ ? controller_->clips : std::vector<ClipHandle>{}) {
    ClipBinding binding;
    binding.clip = clip.get();
    binding.bone.reserve(clip->tracks.size());
    for (const auto& track : clip->tracks) {
      auto it = index_of.find(track.bone);
      if (it == index_of.end()) {
        int index = -1;
        if (GameObject* bone = object().find_descendant(track.bone)) {
          index = static_cast<int>(bones_.size());
          const Transform& rest = bone->transform();
          bones_.push_back({Ref<GameObject>(bone), rest.rotation, rest.position, glm::normalize(rest.rotation)});
        }
        it = index_of.emplace(track.bone, index).first;
      }
      binding.bone.push_back(it->second);
    }
    binding.rotation_key.assign(clip->tracks.size(), 0);
    binding.position_key.assign(clip->tracks.size(), 0);
    bindings_.push_back(std::move(binding));
  }
  // Each state finds its clip's binding by index, not by a search per step.
  state_binding_.assign(states_.size(), -1);
  for (size_t s = 0; s < states_.size(); ++s) {
    for (size_t b = 0; b < bindings_.size(); ++b) {
      if (bindings_[b].clip == states_[s].clip.get()) {
        state_binding_[s] = static_cast<int>(b);
        break;
      }
    }
  }
  pose_a_.assign(bones_.size(), PoseSample{});
  pose_b_.assign(bones_.size(), PoseSample{});
  bone_unseen_.assign(bones_.size(), 0);
  any_unseen_ = false;
  list_posed();
  // Zero means that the unseen bones have not been worked out, so the next refresh walks them
  // whatever the subtree's serial is.
  unseen_serial_ = 0;
  on_figure_ = object().get_component_in_children<Figure>(true) != nullptr;
}

// True when nothing below the bone needs its pose while no figure is seen: just component-free
// figure bones, at any depth, and leaves with mesh renderers. Anything else, such as a child with
// another component, keeps the bone posed.
bool Animator::only_figure_below(const GameObject& bone) {
  for (const GameObject* child : bone.children()) {
    if (child->destroyed()) continue;
    if (is_figure_bone_name(child->name())) {  // a bone of the figure, posed or not
      if (!child->components().empty() || !only_figure_below(*child)) return false;
      continue;
    }
    // A shape: a leaf holding mesh renderers and nothing else (an empty
    // leaf is a marker someone reads, a muzzle or a throw start).
    if (!child->children().empty() || child->components().empty()) return false;
    for (const auto& c : child->components()) {
      if (!dynamic_cast<const MeshRenderer*>(c.get())) return false;
    }
  }
  return true;
}

// While no figure is seen, finds the bones whose pose nothing else needs, so sampling can skip
// them. It runs just before apply_pose, so bones skipped until now are posed again in the same
// step that figures are seen.
void Animator::refresh_unseen_bones() {
  if (!on_figure_ || world().figures_seen()) {
    if (any_unseen_) {
      std::fill(bone_unseen_.begin(), bone_unseen_.end(), 0);
      any_unseen_ = false;
      list_posed();
    }
    unseen_serial_ = 0;
    return;
  }
  // The walk over the bones is repeated only when the subtree's serial has moved on since the last
  // one.
  if (unseen_serial_ != 0 && unseen_serial_ == object().subtree_serial()) return;
  unseen_serial_ = object().subtree_serial();
  bool changed = false;
  any_unseen_ = false;
  for (size_t i = 0; i < bones_.size(); ++i) {
    const GameObject* bone = bones_[i].object.get();
    const bool unseen =
        bone && is_figure_bone_name(bone->name()) && bone->components().empty() && only_figure_below(*bone);
    changed = changed || bone_unseen_[i] != (unseen ? 1 : 0);
    bone_unseen_[i] = unseen ? 1 : 0;
    any_unseen_ = any_unseen_ || unseen;
  }
  if (changed) list_posed();
}

// Has to run after a change to the bindings or to the unseen flags, since sampling goes by these
// lists alone. A binding with bones 2, -1 and 0, where bone 0 is unseen, keeps only the pair of
// track 0 and bone 2.
void Animator::list_posed() {
  posed_bones_.clear();
  for (size_t i = 0; i < bones_.size(); ++i) {
    if (!bone_unseen_[i]) posed_bones_.push_back(static_cast<uint32_t>(i));
  }
  for (ClipBinding& binding : bindings_) {
    binding.posed.clear();
    for (size_t k = 0; k < binding.bone.size() && k < binding.clip->tracks.size(); ++k) {
      const int b = binding.bone[k];
      if (b >= 0 && !bone_unseen_[b]) binding.posed.push_back({static_cast<uint32_t>(k), static_cast<uint32_t>(b)});
    }
  }
}

int Animator::state_index(std::string_view state) const {
  for (size_t i = 0; i < states_.size(); ++i) {
    if (states_[i].name == state) return static_cast<int>(i);
  }
  return -1;
}

bool Animator::has_state(std::string_view state) const { return state_index(state) >= 0; }

float Animator::clip_length(std::string_view state) const {
  int i = state_index(state);
  return i < 0 ? 0.0f : states_[i].clip->length;
}

std::vector<std::string> Animator::validate(const std::vector<std::string>& required) const {
  std::vector<std::string> missing;
  for (const auto& name : required) {
    if (!has_state(name)) missing.push_back(name);
  }
  return missing;
}

void Animator::set_state_speed(std::string_view state, float speed) {
  int i = state_index(state);
  if (i < 0) {
    log::warn("animator on '{}' has no state '{}' to set the speed of", object().name(), state);
    return;
  }
  states_[i].speed = std::isfinite(speed) ? std::max(0.0f, speed) : 1.0f;
}

float Animator::state_speed(std::string_view state) const {
  int i = state_index(state);
  return i < 0 ? 0.0f : states_[i].speed;
}

void Animator::play(std::string_view state, float normalized_time) {
  int i = state_index(state);
  if (i < 0) {
    log::error("animator on '{}' has no state '{}'", object().name(), state);
    return;
  }
  current_.state = i;
  // The start is given in clip lengths: 0.5 in a 2 s clip starts at 1 s. Negative and non-finite
  // values start at 0.
  float t = std::isfinite(normalized_time) ? std::max(0.0f, normalized_time) : 0.0f;
  current_.time = t * states_[i].clip->length;
  previous_ = {};
  fade_duration_ = fade_elapsed_ = 0.0f;
  // Lets the first step fire events lying exactly at the start time, which a later step leaves
  // out.
  fresh_start_ = true;
  // The event loops compare this number after each listener call, to notice that the listener
  // changed the playback and stop.
  ++play_serial_;
}

void Animator::cross_fade(std::string_view state, float seconds) {
  int i = state_index(state);
  if (i < 0) {
    log::error("animator on '{}' has no state '{}'", object().name(), state);
    return;
  }
  // Written as a negation so that NaN also ends in a plain play. With nothing playing there is no
  // pose to fade from.
  if (!(seconds > 0.0f) || current_.state < 0) {
    play(state);
    return;
  }
  // Only two playbacks are kept, so a fade begun during another one starts from the newer state
  // and drops the older.
  previous_ = current_;
  current_ = {i, 0.0f};
  fade_duration_ = seconds;
  fade_elapsed_ = 0.0f;
  fresh_start_ = true;
  ++play_serial_;
}

// The bones keep their last pose, because advance returns before posing when no state is current.
void Animator::stop() {
  current_ = {};
  previous_ = {};
  fade_duration_ = fade_elapsed_ = 0.0f;
  ++play_serial_;
}

const std::string& Animator::current_state() const {
  static const std::string kNone;
  return current_.state < 0 ? kNone : states_[current_.state].name;
}

float Animator::normalized_time() const {
  if (current_.state < 0) return 0.0f;
  const AnimationClip& clip = *states_[current_.state].clip;
  // A looping clip counts its passes: 5 s into a 2 s clip gives 2.5. A clip that does not loop
  // stays at 1 once it has ended.
  float n = static_cast<float>(current_.time / clip.length);
  return clip.loop ? n : std::min(n, 1.0f);
}

bool Animator::finished() const {
  if (current_.state < 0) return false;
  const AnimationClip& clip = *states_[current_.state].clip;
  return !clip.loop && current_.time >= clip.length;
}

bool Animator::is_playing(std::string_view state) const {
  return current_.state >= 0 && states_[current_.state].name == state && !finished();
}

bool Animator::is_playing() const { return current_.state >= 0 && !finished(); }

void Animator::set_float(std::string_view name, float value) {
  if (!std::isfinite(value)) return;
  for (auto& [n, v] : parameters_) {
    if (n == name) {
      v = value;
      return;
    }
  }
  parameters_.emplace_back(std::string(name), value);
}

float Animator::get_float(std::string_view name, float fallback) const {
  for (const auto& [n, v] : parameters_) {
    if (n == name) return v;
  }
  return fallback;
}

float Animator::effective_speed(int state) const {
  const AnimatorState& s = states_[state];
  float speed = s.speed;
  // A negative parameter acts as 0 and holds the clip still. A state speed of 1.5 with the
  // parameter at 2 plays at 3.
  if (!s.speed_parameter.empty()) speed *= std::max(0.0f, get_float(s.speed_parameter, 1.0f));
  return speed;
}

void Animator::fire_events(const AnimationClip& clip, float from, float to, bool include_from) {
  // from and to are times within one pass of the clip, from <= to.
  uint64_t serial = play_serial_;
  for (const auto& ev : clip.events) {
    if (ev.time > to) break;
    // The start is left out so that an event on the border of two steps fires once: at 0.5 it
    // belongs to the step from 0 to 0.5 and not to the one from 0.5 to 1.
    if (ev.time < from || (ev.time == from && !include_from)) continue;
    if (listener_) listener_(ev);
    if (play_serial_ != serial) return;  // the listener switched states
  }
}

void Animator::step(Playback& p, float seconds, bool events) {
  if (p.state < 0) return;
  const AnimationClip& clip = *states_[p.state].clip;
  float delta = seconds * effective_speed(p.state);
  bool include_start = fresh_start_ && events;
  // Only the step that fires events uses up the fresh start; the outgoing state of a fade is
  // stepped first and must leave it for the new one.
  if (events) fresh_start_ = false;
  // A fresh start goes on even with no time passed, so an event at the start fires although the
  // speed is 0.
  if (delta <= 0.0f && !include_start) return;
  double start = p.time;
  if (!clip.loop) {
    double end = std::min<double>(clip.length, start + delta);
    // Stored before the events fire: a listener may call play, and writing the time afterwards
    // would overwrite the new state's start. The looping branch keeps the same order.
    p.time = end;
    if (events && listener_ && !clip.events.empty() && (end > start || include_start)) {
      fire_events(clip, static_cast<float>(start), static_cast<float>(end), include_start);
    }
    return;
  }
  // Looping time is not wrapped, so passes can be counted from it; the double keeps it precise
  // over long playback.
  double end = start + delta;
  p.time = end;
  if (!events || !listener_ || clip.events.empty()) return;
  // An event at clip time e of pass k happens at k * length + e; it fires when
  // that moment lies in (start, end], or [start, end] on a fresh start. A huge
  // step (a hitch) fires at most a few passes rather than stalling the frame.
  constexpr int64_t kMaxPasses = 8;
  const double length = clip.length;
  int64_t last = static_cast<int64_t>(std::floor(end / length));
  // Starts one pass early because an event at the clip's very end falls on the start of the next
  // pass. With a 2 s clip and an event at 2, a fresh start at 2 s finds it in pass 0.
  int64_t first = std::max<int64_t>(0, static_cast<int64_t>(std::floor(start / length)) - 1);
  // Keeps the newest passes: when the step ends in pass 20, passes 13 to 20 are looked at.
  first = std::max(first, last - kMaxPasses + 1);
  uint64_t serial = play_serial_;
  for (int64_t k = first; k <= last; ++k) {
    double pass_start = static_cast<double>(k) * length;
    for (const auto& ev : clip.events) {
      double at = pass_start + ev.time;
      if (at > end) break;
      if (at < start || (at == start && !include_start)) continue;
      listener_(ev);
      if (play_serial_ != serial) return;  // the listener switched states
    }
  }
}

void Animator::advance(float seconds) {
  if (!std::isfinite(seconds) || seconds < 0.0f) seconds = 0.0f;
  if (!bound_) rebind_bones();
  if (current_.state < 0) return;
  if (fade_duration_ > 0.0f) {
    // The outgoing state moves on during the fade but fires no events.
    step(previous_, seconds, false);
    fade_elapsed_ += seconds;
    if (fade_elapsed_ >= fade_duration_) {
      fade_duration_ = fade_elapsed_ = 0.0f;
      previous_ = {};
    }
  }
  step(current_, seconds, true);
  // Checked again because a listener may have stopped the playback during the step.
  if (current_.state >= 0) {
    refresh_unseen_bones();
    apply_pose();
  }
}

void Animator::sample(const Playback& p, std::vector<PoseSample>& pose) {
  // Starting from the rest pose means that a bone the clip has no track for returns to rest, and
  // does not keep what an earlier clip gave it.
  for (uint32_t i : posed_bones_) pose[i] = {bones_[i].rest_rotation, bones_[i].rest_position};
  if (p.state < 0) return;
  const AnimationClip& clip = *states_[p.state].clip;
  // Wrapped as a double before it is narrowed to float: 7.3 s in a looping 2 s clip samples at 1.3
  // s.
  float t = static_cast<float>(clip.loop ? std::fmod(p.time, static_cast<double>(clip.length))
                                         : std::min<double>(p.time, clip.length));
  const int b_index = static_cast<size_t>(p.state) < state_binding_.size() ? state_binding_[p.state] : -1;
  if (b_index < 0) return;
  ClipBinding& binding = bindings_[b_index];
  for (const auto [k, b] : binding.posed) {
    const BoneTrack& track = clip.tracks[k];
    if (!track.rotations.empty()) {
      // The key's turn is applied within the bone's rest orientation, so the order of the product
      // matters. Positions are added to the rest position, and motion_scale_ scales only that
      // offset.
      pose[b].rotation = bones_[b].rest_rotation * track.sample_rotation(t, binding.rotation_key[k]);
    }
    if (!track.positions.empty()) {
      pose[b].position = bones_[b].rest_position + track.sample_position(t, binding.position_key[k]) * motion_scale_;
    }
  }
}

void Animator::apply_pose() {
  sample(current_, pose_a_);
  float w = 1.0f;
  if (fade_duration_ > 0.0f && previous_.state >= 0) {
    sample(previous_, pose_b_);
    // The weight of the current state: 0.05 s into a 0.2 s fade it is 0.25, so three quarters of
    // the pose still come from the outgoing one.
    w = std::clamp(fade_elapsed_ / fade_duration_, 0.0f, 1.0f);
  }
  for (uint32_t i : posed_bones_) {
    GameObject* bone = bones_[i].object.get();
    // The object may be gone since the bones were bound; its entry stays so that the indexes still
    // match.
    if (!bone) continue;
    const Bone& rest = bones_[i];
    glm::quat r = pose_a_[i].rotation;
    glm::vec3 p = pose_a_[i].position;
    Transform& t = bone->transform();
    if (w < 1.0f) {
      r = glm::slerp(pose_b_[i].rotation, r, w);
      p = glm::mix(pose_b_[i].position, p, w);
    } else if (std::memcmp(&r, &rest.rest_rotation, sizeof r) == 0) {
      // A bone the clip does not turn: its rest rotation, normalized once.
      t.rotation = rest.rest_normalized;
      t.position = p;
      continue;
    }
    // Products and blends of quaternions drift from unit length, so the result is normalized
    // before it reaches the transform.
    t.rotation = glm::normalize(r);
    t.position = p;
  }
}

void register_animation_components() {
  auto& registry = ComponentRegistry::instance();
  registry.add<Animator>("Animator");
  registry.add<Figure>("Figure");
}

}  // namespace engine
