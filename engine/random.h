// The game's one source of randomness, seeded once (--seed), so the same
// seed and the same input replay the same game.
#pragma once

#include <cstdint>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { reseed(seed); }
  void reseed(uint64_t seed);
  uint64_t next_u64();
  // [min, max) for floats, [min, max) for ints, like the game's Random.Range.
  float range(float min, float max);
  int range(int min, int max);
  float value();  // [0, 1)

 private:
  uint64_t s_[4];
};

Random& random();

}  // namespace engine
