// bonepit: the game. Without a display (or with --headless) it runs headless: the same game
// with null rendering and sound, stepped in real time or at a fixed time step.
#include "scenes/Scenes.h"
#include "scenes/Session.h"
#include <CLI/CLI.hpp>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

namespace {

volatile std::sig_atomic_t interrupted = 0;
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

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"bonepit: dig, collect bones, build the museum"};
    bool headless = false;
    double seconds = -1, fixedDt = -1;
    long frames = -1;
    uint64_t seed = 1;
    int scene = 0;
    std::string dataDir, inputFile, dumpFile, assetsDir;
    bool verbose = false;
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
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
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

    if (!headless) {
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if ((!display || !*display) && (!wayland || !*wayland))
            std::cerr << "bonepit: no display found; running headless\n";
        else
            std::cerr << "bonepit: this build has no window yet; running headless\n";
    }

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    scenes::Session session(options);
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (!interrupted) {
        double dt;
        if (options.fixedDt) {
            dt = *options.fixedDt;
        } else {
            // Real time, paced to the target frame rate without a busy wait.
            const int fps =
                session.engine().targetFrameRate > 0 ? session.engine().targetFrameRate : 60;
            const auto frameLength = std::chrono::duration<double>(1.0 / fps);
            std::this_thread::sleep_until(last +
                                          std::chrono::duration_cast<Clock::duration>(frameLength));
            const auto now = Clock::now();
            dt = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        if (!session.Step(dt)) break;
    }
    session.Quit();

    if (!dumpFile.empty()) {
        std::ofstream out(dumpFile, std::ios::binary);
        out << scenes::DumpState(session.engine()).dump(2) << "\n";
        if (!out) return Fail("cannot write state dump " + dumpFile);
    }
    return 0;
}
