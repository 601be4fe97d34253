// bonepit: the game. It opens a window when a display is available; without one (or with
// --headless) it runs headless: the same game with null rendering and sound, stepped in real
// time or at a fixed time step.
#include "platform/audio/Audio.h"
#include "platform/core/StateHash.h"
#include "platform/window/FramePacer.h"
#include "platform/window/Window.h"
#include "scenes/Scenes.h"
#include "scenes/Session.h"
#include "shell/Corv.h"
#include "shell/save/SaveStore.h"
#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

// Turns the command line into session options, opens a window if it can, and steps the session
// frame by frame until a signal, a closed window or the session itself ends the run. Options are
// checked before a window or session exists, so bad input ends the process with status 2. With a
// window, a pass of the loop polls events, steps the game, takes the screenshots that are due and
// then presents. The session quits before the frame summary and the state dump are written.
volatile std::sig_atomic_t interrupted = 0;
// The handler just sets a flag. The frame loop sees it and leaves by the normal exit path, so the
// session still quits and the output files are still written.
void OnSignal(int) {
    interrupted = 1;
}

bool ReadFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

int Fail(const std::string& message) {
    std::cerr << "bonepit: " << message << "\n";
    return 2;
}

struct Screenshot {
    double time;
    std::string file;
};

// Splits at the first colon, so the file name may contain more of them: "2.5:shot.png" gives time
// 2.5 and file shot.png. An empty time or file name is refused. On false, out may already hold a
// time.
bool ParseScreenshot(const std::string& arg, Screenshot& out) {
    const auto colon = arg.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == arg.size()) return false;
    try {
        size_t used = 0;
        out.time = std::stod(arg.substr(0, colon), &used);
        // std::stod stops at the first character it can't use, so the count it consumed must reach
        // the colon. For "2x:a.png" it reads 1 character while the colon is at 2, and the argument
        // is refused.
        if (used != colon || out.time < 0) return false;
    } catch (const std::exception&) {
        return false;
    }
    out.file = arg.substr(colon + 1);
    return true;
}

// The most memory the process has held, in MB.
double PeakMemoryMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// Each frame's cost in milliseconds; written as a summary at exit.
bool WriteFrameStats(const std::string& file, std::vector<double> costs) {
    std::ofstream out(file, std::ios::binary);
    std::sort(costs.begin(), costs.end());
    // Looks up a quantile in the sorted costs; adding 0.5 before the cut to an integer rounds the
    // position. With 200 costs, 0.99 * 199 + 0.5 = 197.51 picks index 197, the third largest. No
    // costs give 0.
    auto at = [&](double q) {
        if (costs.empty()) return 0.0;
        const size_t i = std::min(costs.size() - 1, size_t(q * double(costs.size() - 1) + 0.5));
        return costs[i];
    };
    out << "{\"frames\": " << costs.size() << ", \"medianMs\": " << at(0.5)
        << ", \"p99Ms\": " << at(0.99) << ", \"maxMs\": " << (costs.empty() ? 0 : costs.back())
        << ", \"peakMemoryMb\": " << PeakMemoryMb() << "}\n";
    return bool(out);
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"bonepit: dig, collect bones, build the museum"};
    bool headless = false;
    // Negative values mean "not given". The checks below refuse them on the command line, so they
    // can't be mistaken for a user's value.
    double seconds = -1, fixedDt = -1;
    long frames = -1;
    uint64_t seed = 1;
    int scene = 0;
    std::string dataDir, inputFile, dumpFile, assetsDir;
    bool verbose = false;
    std::string windowSize = "540x960", frameStatsFile;
    std::vector<std::string> screenshotArgs;
    std::string adsMode = "ready";
    long stateHashEvery = 0;
    app.add_flag("--headless", headless, "Run without a window");
    app.add_option("--seconds", seconds, "Stop after S seconds of game time")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--frames", frames, "Stop after N frames")->check(CLI::PositiveNumber);
    app.add_option("--fixed-dt", fixedDt, "Step frames of DT seconds as fast as possible")
        ->check(CLI::Range(1e-4, 1.0));
    app.add_option("--seed", seed, "Seed of the game's random source");
    app.add_option("--data-dir", dataDir, "Persistent data directory (also BONEPIT_DATA_DIR)");
    app.add_option("--input", inputFile, "JSON timeline of inputs");
    app.add_option("--dump-state", dumpFile, "Write the game's state as JSON at exit");
    app.add_option("--assets", assetsDir, "Assets folder (default: beside the executable)");
    app.add_option("--scene", scene, "Build index to start in (0 bootstrap, 1 game)")
        ->check(CLI::Range(0, 1));
    app.add_flag("--verbose", verbose, "Echo the console to standard error");
    app.add_option("--window-size", windowSize, "Window size WxH in pixels (default 540x960)");
    app.add_option("--screenshot", screenshotArgs,
                   "T:FILE saves the window as PNG at the first frame at or after game time T");
    app.add_option("--frame-stats", frameStatsFile,
                   "Write each frame's cost summary (median, p99, max) as JSON at exit");
    app.add_option("--ads", adsMode,
                   "How ads load: ready, unavailable, or flaky (every other load fails)")
        ->check(CLI::IsMember({"ready", "unavailable", "flaky"}));
    app.add_option("--state-hash", stateHashEvery,
                   "Print the hash of the whole game state every N frames")
        ->check(CLI::PositiveNumber);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // A request for help is a ParseError too, so it is caught first: it prints the usage and
        // ends with CLI11's own status, not with 2.
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return Fail(e.what());
    }

    scenes::SessionOptions options;
    if (seconds >= 0) options.seconds = seconds;
    if (frames > 0) options.frames = frames;
    if (fixedDt > 0) options.fixedDt = fixedDt;
    options.seed = seed;
    options.dataDir = dataDir;
    options.assetsDir = assetsDir;
    options.startScene = scene;
    options.echoConsole = verbose;
    // The parser has already restricted the name to the three modes, so the result is dereferenced
    // without a check. A new mode has to be known in both places.
    options.ads = *platform::LocalAdNetwork::ParseMode(adsMode);
    if (!inputFile.empty()) {
        std::string text, error;
        if (!ReadFile(inputFile, text)) return Fail("cannot read input timeline " + inputFile);
        platform::InputTimeline timeline;
        if (!platform::InputTimeline::Parse(text, timeline, error))
            return Fail("input timeline " + inputFile + ": " + error);
        options.input = std::move(timeline);
    }
    if (!assetsDir.empty() && !std::filesystem::is_directory(assetsDir))
        return Fail("assets folder not found: " + assetsDir);

    platform::WindowOptions windowOptions;
    {
        char x = 0;
        std::istringstream in(windowSize);
        // Reading the second number of "540x960" runs into the end of the text, which sets eof.
        // "540x960p" leaves a character behind and is refused, as is a side below 64, which also
        // covers zero and negative sizes.
        if (!(in >> windowOptions.width >> x >> windowOptions.height) || x != 'x' || !in.eof() ||
            windowOptions.width < 64 || windowOptions.height < 64)
            return Fail("--window-size wants WxH, e.g. 540x960: " + windowSize);
    }
    std::vector<Screenshot> screenshots;
    for (const std::string& arg : screenshotArgs) {
        Screenshot shot;
        if (!ParseScreenshot(arg, shot)) return Fail("--screenshot wants T:FILE: " + arg);
        screenshots.push_back(shot);
    }
    // The frame loop walks this list with one index and looks only at the next entry, so a shot
    // out of time order would be held up by a later one ahead of it.
    std::sort(screenshots.begin(), screenshots.end(),
              [](const Screenshot& a, const Screenshot& b) { return a.time < b.time; });

    // Declared before the session, so it is destroyed after it: the render hook set below calls
    // into this window.
    std::unique_ptr<platform::Window> window;
    if (!headless) {
        if (!platform::Window::DisplayAvailable()) {
            std::cerr << "bonepit: no display found; running headless\n";
        } else {
            window = std::make_unique<platform::Window>();
            std::string error;
            if (!window->Open(windowOptions, &error)) {
                std::cerr << "bonepit: cannot open a window (" << error << "); running headless\n";
                window.reset();
            }
        }
    }
    if (!window && !screenshots.empty())
        std::cerr << "bonepit: screenshots need a window; none will be taken\n";

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    scenes::Session session(options);
    platform::Engine& engine = session.engine();
    // One game per data directory: the second one would overwrite the first one's progress.
    if (const auto* store = Corvanth::Corv::Hide::Store(); store && store->HeldByAnotherGame()) {
        std::cerr << "bonepit: another game is running on the data directory "
                  << engine.dataDir.string()
                  << "; close it first, or give this one its own --data-dir\n";
        return 3;
    }
    std::vector<std::filesystem::path> requestedShots; // the game's own, of this frame
    if (window) {
        engine.SetAudio(platform::OpenAudio(engine.console));
        if (engine.audio().backendName() == "null" && !verbose)
            std::cerr << "bonepit: no sound device could be opened; playing without sound\n";
        engine.render = [&] { window->Render(engine); };
        // The request is only queued here; the loop takes the picture once the step has finished,
        // before the frame is presented.
        engine.sdk.captureScreen = [&](const std::filesystem::path& file) {
            requestedShots.push_back(file);
        };
        if (verbose) std::cerr << "bonepit: " << window->glDescription() << "\n";
        // Before the first frame, so that play never waits for a shader's first use.
        window->Load(engine.console);
    }
    std::vector<double> frameCosts;
    size_t nextShot = 0;
    int status = 0;
    bool pausedSaved = false;
    const bool measuring = !frameStatsFile.empty();
    using Clock = std::chrono::steady_clock;
    // Set after the window has loaded, so the first real-time step doesn't include that start-up
    // time.
    auto last = Clock::now();
    platform::FramePacer pacer(last);
    while (!interrupted) {
        double dt;
        if (options.fixedDt) {
            dt = *options.fixedDt;
        } else {
            // Real time, paced to the target frame rate without a busy wait.
            const int fps = engine.targetFrameRate > 0 ? engine.targetFrameRate : 60;
            const auto frameLength = std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(1.0 / fps));
            std::this_thread::sleep_until(pacer.Next(Clock::now(), frameLength));
            const auto now = Clock::now();
            dt = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        const auto frameStart = Clock::now(); // the frame's cost leaves the pacing wait out
        if (window) {
            window->PollEvents(engine);
            if (window->closeRequested()) break;
            if (window->paused()) {
                // Frames stop while the game is out of sight; the save is flushed once.
                if (!pausedSaved) {
                    Corvanth::Corv::SaveOnPause();
                    engine.audio().Pause(true);
                }
                pausedSaved = true;
                window->WaitEvents(100);
                // The step's reference time and the pacer both move to now, so the time out of
                // sight isn't handed to the game as one huge step on return.
                last = Clock::now();
                pacer.Restart(last);
                continue;
            }
            if (pausedSaved) engine.audio().Pause(false);
            pausedSaved = false;
        }
        // The answer is held until the end of the pass, so the last frame is still hashed,
        // captured, presented and measured before the loop ends.
        const bool more = session.Step(dt);
        // Zero means off and is tested first, which also keeps it out of the remainder. With N =
        // 100 a line appears when the frame count is 100, 200 and so on.
        if (stateHashEvery > 0 && engine.time.frameCount % stateHashEvery == 0)
            std::cout << "frame " << engine.time.frameCount << " state "
                      << platform::HashText(platform::HashState(engine, engine.stateDump.Write()))
                      << "\n";
        if (window) {
            // One step can pass several wanted times: with steps of 0.5 s, shots at 1.1 and 1.4
            // are both taken at 1.5. The tolerance is for a time that rounding left just below the
            // wanted one.
            while (nextShot < screenshots.size() &&
                   engine.time.unscaledTime + platform::Time::kEpsilon >=
                       screenshots[nextShot].time) {
                std::string error;
                if (!window->SaveScreenshot(screenshots[nextShot].file, &error)) {
                    std::cerr << "bonepit: " << error << "\n";
                    status = 2;
                }
                // Advances after a failure too, so a shot is tried once and the run goes on; the
                // exit status reports the failure.
                ++nextShot;
            }
            for (const auto& file : requestedShots) {
                std::string error;
                if (!window->SaveScreenshot(file, &error)) engine.console.Warning(error);
            }
            requestedShots.clear();
            window->Present();
            // A software renderer may present before it has drawn: the cost includes the drawing.
            if (measuring) window->FinishDrawing();
        }
        frameCosts.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count());
        if (!more) break;
    }
    // Quitting comes first, so the dump below shows the state after the quit. The session object
    // stays alive, and its engine can still be read.
    session.Quit();
    if (!frameStatsFile.empty() && !WriteFrameStats(frameStatsFile, frameCosts))
        return Fail("cannot write frame stats " + frameStatsFile);

    if (!dumpFile.empty()) {
        std::ofstream out(dumpFile, std::ios::binary);
        out << scenes::DumpState(session.engine()).dump(2) << "\n";
        if (!out) return Fail("cannot write state dump " + dumpFile);
    }
    return status;
}
