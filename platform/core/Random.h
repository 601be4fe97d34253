#pragma once
#include <cstdint>
#include <glm/glm.hpp>

namespace platform {

// The game's one random source (xoshiro128**), seeded once so a headless run is reproducible.
// Integer ranges exclude their upper bound; float ranges include both ends.
class Random {
  public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);

    uint32_t NextU32();
    int Range(int minInclusive, int maxExclusive);       // returns min when max <= min
    float Range(float minInclusive, float maxInclusive); // order of the ends does not matter
    float Value();                                       // 0..1, both ends included
    glm::vec3 InsideUnitSphere();
    glm::vec2 InsideUnitCircle();

  private:
    uint32_t s[4];
};

} // namespace platform
