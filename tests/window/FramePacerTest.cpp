// The real-time frame schedule, driven by a fake clock: a loop that waits until each deadline
// (waking a little late, as a sleeping thread does) and then spends each frame's work.
#include "platform/window/FramePacer.h"
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

using platform::FramePacer;
using Clock = FramePacer::Clock;
using Ms = std::chrono::duration<double, std::milli>;

constexpr auto kFrame = std::chrono::duration_cast<Clock::duration>(Ms(1000.0 / 60));

Clock::duration Of(double ms) {
    return std::chrono::duration_cast<Clock::duration>(Ms(ms));
}

// The start times (ms since the first deadline) of the frames begun within `seconds`.
std::vector<double> FrameStarts(double seconds, double oversleepMs,
                                const std::function<double(int)>& workMs) {
    const Clock::time_point origin{};
    FramePacer pacer(origin);
    Clock::time_point now = origin;
    std::vector<double> starts;
    for (int frame = 0;; ++frame) {
        const Clock::time_point due = pacer.Next(now, kFrame);
        if (due > now) now = due + Of(oversleepMs);
        const double at = Ms(now - origin).count();
        if (at >= seconds * 1000) return starts;
        starts.push_back(at);
        now += Of(workMs(frame));
    }
}

TEST(FramePacer, KeepsTheTargetRateWhenWakingLateOrWithUnevenFrames) {
    struct Case {
        const char* name;
        double oversleepMs;
        std::function<double(int)> workMs;
    };
    const Case cases[] = {
        {"late wake-ups", 1.0, [](int) { return 3.0; }},
        {"uneven frames", 0.2, [](int f) { return f % 3 == 0 ? 15.0 : 2.0; }},
        // Every fourth frame is over budget; the short ones after it catch up.
        {"some frames over budget", 0.2, [](int f) { return f % 4 == 0 ? 22.0 : 6.0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto starts = FrameStarts(20, c.oversleepMs, c.workMs);
        // 1,200 frames in 20 s. Counting each wait from the last wake-up instead loses the
        // oversleep every frame: 1,132 frames in the first case.
        EXPECT_NEAR(double(starts.size()), 1200, 1);
        EXPECT_NEAR(starts[600], 600 * 1000.0 / 60 + 1000.0 / 60, 5);
    }
}

TEST(FramePacer, AStallRestartsTheTimelineWithoutABurstOfFrames) {
    // Frame 100 takes half a second.
    const auto starts = FrameStarts(4, 0.2, [](int f) { return f == 100 ? 500.0 : 3.0; });
    const double stallEnd = starts[100] + 500;
    // The frame after the stall starts at once; the next ones a whole frame apart, not
    // back to back to make up for the thirty frames missed.
    EXPECT_NEAR(starts[101], stallEnd, 0.01);
    for (size_t i = 102; i < 110; ++i)
        EXPECT_NEAR(starts[i] - starts[i - 1], 1000.0 / 60, 0.5) << i;
    // And the rate afterwards is the target's again.
    const double after = (starts.back() - starts[101]) / double(starts.size() - 1 - 101);
    EXPECT_NEAR(after, 1000.0 / 60, 0.01);
}

TEST(FramePacer, AfterARestartTheNextFrameIsOneFrameAway) {
    FramePacer pacer(Clock::time_point{});
    const Clock::time_point resumed = Clock::time_point{} + std::chrono::seconds(30);
    pacer.Restart(resumed);
    EXPECT_EQ(pacer.Next(resumed + Of(1), kFrame), resumed + kFrame);
}

} // namespace
