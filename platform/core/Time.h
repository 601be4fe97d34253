#pragma once
#include <cstdint>

namespace platform {

// The engine's clocks. Scaled time drives game logic; unscaled (real) time keeps running while
// the time scale is 0 (pause, fades, real-time timers).
struct Time {
    double time = 0;         // scaled seconds since start-up
    double unscaledTime = 0; // real seconds since start-up, as stepped by the frame loop
    double fixedTime = 0;    // scaled time of the last physics step
    float deltaTime = 0;     // this frame's scaled step (the fixed step inside physics steps)
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f; // longest scaled step one frame may simulate
    int64_t frameCount = 0;               // frames begun so far; the first frame is 1
    int physicsStepsThisFrame = 0;
    bool inPhysicsStep = false;

    // Used by waits and delayed calls: a deadline is met within this tolerance, so a wait of
    // 0.25 s ends on the 15th frame of 1/60 s despite rounding in the sum.
    static constexpr double kEpsilon = 1e-9;

    // For game timers that sum float frame times towards a threshold: the sum of n steps of
    // 1/n s can fall just short of 1, which would make the timer a frame late.
    static bool Reached(float elapsed, float threshold) { return elapsed + 1e-5f >= threshold; }
};

} // namespace platform
