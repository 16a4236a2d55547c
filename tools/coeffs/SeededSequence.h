#pragma once

#include <cstdint>

// SplitMix64: a small generator whose sequence is fixed by the seed on every
// platform (the standard library's distributions are not), turned into
// doubles in [0, 1) from its top 53 bits.
namespace ionhop::coeffs {

class SeededSequence {
 public:
  explicit SeededSequence(std::uint64_t seed) : state_(seed) {}
  double next() {
    state_ = state_ + 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z = z ^ (z >> 31);
    return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
  }

 private:
  std::uint64_t state_;
};

}  // namespace ionhop::coeffs
