#include "sim/Run.h"
#include "platform/core/StateHash.h"
#include "scenes/Scenes.h"
#include "scenes/Session.h"
#include "sim/Bot.h"
#include <chrono>
#include <sys/resource.h>

namespace sim {

double PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

RunResult Play(const RunOptions& options) {
    RunResult result;
    const auto wallStart = std::chrono::steady_clock::now();
    scenes::SessionOptions session;
    session.seed = options.seed;
    session.dataDir = options.dataDir.string();
    session.assetsDir = options.assetsDir;
    session.fixedDt = Bot::kFrame;
    scenes::Session game(session);
    Bot bot(game);
    bot.trace = options.trace;
    // Seconds are counted in whole frames from the tap to play, so the end never depends on
    // rounding of the clock.
    long startFrame = -1;
    const long frames = long(options.seconds / Bot::kFrame + 0.5);
    const long sampleFrames = std::max(1L, long(options.sampleEvery / Bot::kFrame + 0.5));
    const long minute = long(60 / Bot::kFrame);
    for (long f = 0;; ++f) {
        bot.Step();
        if (startFrame < 0) {
            if (bot.state().value("isGame", false)) startFrame = f;
            if (f > 60 * 60) break; // never reached the game: the run records nothing
            if (startFrame < 0) continue;
        }
        const long played = f - startFrame;
        const double t = double(played) * Bot::kFrame;
        if (played % Bot::kDecideEvery == 0) result.pacing.Observe(bot.state(), t);
        if (played % sampleFrames == 0) result.pacing.AddSample(bot.state(), t);
        if (options.progress && played % minute == 0) options.progress(t);
        if (played >= frames) break;
    }
    result.frames = game.engine().time.frameCount;
    result.finalHash = platform::HashState(game.engine(), scenes::DumpState(game.engine()));
    result.unsticks = bot.unsticks();
    game.Quit();
    result.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    result.peakRssMb = PeakRssMb();
    return result;
}

} // namespace sim
