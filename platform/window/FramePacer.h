#pragma once
#include <chrono>

namespace platform {

// When the next real-time frame is due. Deadlines lie on an absolute timeline (each is the
// previous one plus one frame), so a late wake-up or a slow frame is made good by a shorter wait
// before the next one instead of pushing every later frame back; the long-run rate is the
// target's. A frame that ends more than a whole frame behind its deadline (a stall, a slow
// machine) restarts the timeline from now: no burst of frames to catch up.
//
// Pure: the driver passes the time in, so a test can drive it with a fake clock.
class FramePacer {
  public:
    using Clock = std::chrono::steady_clock;

    explicit FramePacer(Clock::time_point start) : deadline(start) {}

    // The time to wait until before the next frame starts.
    Clock::time_point Next(Clock::time_point now, Clock::duration frame) {
        deadline += frame;
        if (now > deadline + frame) deadline = now;
        return deadline;
    }

    // After a pause: frames start again from now.
    void Restart(Clock::time_point now) { deadline = now; }

  private:
    Clock::time_point deadline;
};

} // namespace platform
