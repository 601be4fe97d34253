#include "sim/Run.h"
#include "platform/core/StateHash.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/sdk/Sdk.h"
#include "scenes/Scenes.h"
#include "scenes/Session.h"
#include "shell/save/SaveStore.h"
#include "sim/Bot.h"
#include <chrono>
#include <sys/resource.h>

namespace sim {

using json = nlohmann::ordered_json;

double PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// Dumps here leave out the console log: neither hash reads it, and a long run's log is thousands
// of lines to copy.
uint64_t ProgressHash(const json& dump) {
    json kept{{"money", dump["money"]}, {"bones", dump["bones"]}, {"museum", dump["museum"]}};
    for (const json& w : dump["workplaces"])
        kept["stages"].push_back({w["ID"], w["stage"]});
    for (const json& s : dump["stands"])
        kept["stands"].push_back({s["name"], s["unlocked"], s["finished"]});
    for (const json& e : dump["employers"])
        kept["employers"].push_back({e["name"], e["hired"], e["level"]});
    for (const json& b : dump["bridges"])
        kept["bridges"].push_back({b["from"], b["bought"]});
    return platform::HashJson(kept);
}

namespace {

scenes::SessionOptions Options(const RunOptions& options) {
    // Saves written on the game's own thread, so the whole run is one thread's.
    Corvanth::save::SaveStore::DriverDefaults().backgroundSync = false;
    scenes::SessionOptions session;
    session.seed = options.seed;
    session.dataDir = options.dataDir.string();
    session.assetsDir = options.assetsDir;
    session.fixedDt = Bot::kFrame;
    return session;
}

Sample Process(scenes::Session& game) {
    const platform::Engine& engine = game.engine();
    Sample s;
    s.rssMb = CurrentRssMb();
    s.colliders = long(engine.physics().colliderCount());
    s.consoleLines = long(engine.console.Entries().size());
    s.analyticsEvents = long(engine.sdk.progression->sent().size());
    return s;
}

// A second game on the same data directory, as far as its menu: what it shows of the save.
uint64_t ReloadedProgress(const RunOptions& options) {
    scenes::Session game(Options(options));
    for (int i = 0; i < 600 && !(game.engine().activeSceneIndex() == 1); ++i)
        game.Step(Bot::kFrame);
    for (int i = 0; i < 60; ++i) // restored stands and stages settle at start
        game.Step(Bot::kFrame);
    const uint64_t hash = ProgressHash(game.engine().stateDump.Write());
    game.Quit();
    return hash;
}

} // namespace

RunResult Play(const RunOptions& options) {
    RunResult result;
    const auto wallStart = std::chrono::steady_clock::now();
    {
        scenes::Session game(Options(options));
        Bot bot(game);
        bot.trace = options.trace;
        Audit audit(std::min(3600.0, options.seconds / 2)); // an hour in, or halfway
        // Seconds are counted in whole frames from the tap to play, so the end never depends on
        // rounding of the clock.
        long startFrame = -1;
        const long frames = long(options.seconds / Bot::kFrame + 0.5);
        const long sampleFrames = std::max(1L, long(options.sampleEvery / Bot::kFrame + 0.5));
        const long minute = long(60 / Bot::kFrame);
        for (long f = 0;; ++f) {
            bot.Step();
            if (options.afterFrame) options.afterFrame(game.engine());
            if (startFrame < 0) {
                if (bot.state().value("isGame", false) && audit.Attach(game.engine()))
                    startFrame = f;
                if (f > 60 * 60) break; // never reached the game: the run records nothing
                if (startFrame < 0) continue;
            }
            const long played = f - startFrame;
            const double t = double(played) * Bot::kFrame;
            if (played % Bot::kDecideEvery == 0) result.pacing.Observe(bot.state(), t);
            if (played % sampleFrames == 0) result.pacing.AddSample(bot.state(), t, Process(game));
            if (played % 60 == 0) audit.Check(game.engine(), t);
            if (options.progress && played % minute == 0) options.progress(t);
            if (played >= frames) break;
        }
        result.frames = game.engine().time.frameCount;
        const json last = game.engine().stateDump.Write();
        result.finalHash = platform::HashState(game.engine(), last);
        result.unsticks = bot.unsticks();
        audit.Check(game.engine(), double(frames) * Bot::kFrame);
        result.audit = audit.counts();
        result.auditJson = audit.Json();
        game.Quit(); // the shell saves on quit
        result.progressSaved = ProgressHash(game.engine().stateDump.Write());
    }
    result.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    result.peakRssMb = PeakRssMb();
    if (options.reload) result.progressLoaded = ReloadedProgress(options);
    return result;
}

} // namespace sim
