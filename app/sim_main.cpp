// bonepit-sim: the balancing bot plays a fresh game headless at the fixed step and writes the
// pacing time series, the milestones and an HTML report into the report folder.
#include "platform/core/Engine.h"
#include "platform/core/StateHash.h"
#include "scenes/Session.h"
#include "sim/Run.h"
#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Prepares a report folder with an empty save directory, lets the bot play the requested hours
// through sim::Play, and writes what comes back. Callbacks in the run options feed the progress
// bar, the trace and the state hashes while the run lasts. Afterwards the samples go to a CSV file
// and the milestones with the run's figures to a JSON file; both are closed before the plotting
// script is started on the folder.
int Fail(const std::string& message) {
    std::cerr << "bonepit-sim: " << message << "\n";
    return 2;
}

// Redraws one line in place by returning to its start. At 1800 of 7200 seconds, f is 0.25, so 10
// of the 40 cells are filled and the text reads 30/120 min. The cap at 1 keeps the count of blanks
// from going negative when the run overshoots.
void ProgressBar(double played, double total) {
    const int width = 40;
    const double f = total > 0 ? std::min(1.0, played / total) : 1.0;
    const int filled = int(f * width + 0.5);
    std::cerr << "\r[" << std::string(size_t(filled), '#')
              << std::string(size_t(width - filled), ' ') << "] " << int(played / 60) << "/"
              << int(total / 60) << " min" << std::flush;
}

// The plotting script travels beside the executables, like the assets.
fs::path PlotScript() {
    // The link leads to the running executable, so the search doesn't depend on the working
    // directory. The executable's own folder wins over its parent; an empty path means that
    // neither has the script.
    const fs::path exeDir = fs::read_symlink("/proc/self/exe").parent_path();
    for (const fs::path& dir : {exeDir / "tools", exeDir.parent_path() / "tools"})
        if (fs::exists(dir / "pacing-plot.py")) return dir / "pacing-plot.py";
    return {};
}

// Runs the plotting script with its arguments as they are: no shell reads the folder's name.
bool DrawReport(const fs::path& script, const fs::path& dir) {
    std::string scriptArg = script.string(), dirArg = dir.string();
    char* args[] = {scriptArg.data(), dirArg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, scriptArg.c_str(), nullptr, nullptr, args, environ) != 0) return false;
    int status = 0;
    // A signal can interrupt the wait while the script is still running, so EINTR waits again.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"bonepit-sim: a bot plays the game headless and reports its pacing"};
    double hours = 2;
    uint64_t seed = 1;
    std::string reportDir = "out", assetsDir;
    bool plot = true, trace = false;
    long hashEvery = 0;
    app.add_option("--hours", hours, "Game hours to play")->check(CLI::PositiveNumber);
    app.add_option("--seed", seed, "Seed of the game's random source");
    app.add_option("--report", reportDir, "Folder for pacing.csv, milestones.json, report.html");
    app.add_option("--assets", assetsDir, "Assets folder (default: beside the executable)");
    // The leading "!" makes this a negated flag: giving --no-plot sets plot to false.
    app.add_flag("!--no-plot", plot, "Leave out report.html and its plots");
    app.add_flag("--trace", trace, "Print each change of the bot's task on standard error");
    app.add_option("--state-hash", hashEvery, "Print the state hash every N frames")
        ->check(CLI::PositiveNumber);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return Fail(e.what());
    }
    const fs::path dir(reportDir);
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir)) return Fail("cannot create the report folder " + reportDir);
    // The bot starts from a fresh save every run.
    const fs::path data = dir / "save";
    // Removes the whole "save" folder inside the report folder, so nothing worth keeping belongs
    // there. The other report files are left in place here.
    fs::remove_all(data, ec);
    fs::create_directories(data, ec);

    // Without the shipped assets the game falls back to its built-in defaults, which is not the
    // game the bot is meant to measure.
    const fs::path assets = assetsDir.empty() ? scenes::DefaultAssetsDir() : fs::path(assetsDir);
    if (!fs::is_regular_file(assets / "Tuning.json"))
        return Fail("no game assets in " + assets.string() + "; pass --assets DIR");

    sim::RunOptions options;
    options.seconds = hours * 3600;
    options.seed = seed;
    options.dataDir = data;
    options.assetsDir = assetsDir;
    // The bar is drawn only on a terminal, and not with --trace, whose lines go to the same stream
    // and would break it up.
    const bool tty = isatty(STDERR_FILENO) && !trace;
    if (trace) options.trace = [](const std::string& line) { std::cerr << line << "\n"; };
    options.progress = [&](double played) {
        if (tty) ProgressBar(played, options.seconds);
    };
    if (hashEvery > 0)
        options.afterFrame = [hashEvery](const platform::Engine& engine) {
            if (engine.time.frameCount % hashEvery == 0)
                std::cout << "frame " << engine.time.frameCount << " state "
                          << platform::HashText(
                                 platform::HashState(engine, engine.stateDump.Write()))
                          << "\n";
        };
    const sim::RunResult result = sim::Play(options);
    if (tty) {
        ProgressBar(options.seconds, options.seconds);
        std::cerr << "\n";
    }

    {
        std::ofstream csv(dir / "pacing.csv");
        sim::Pacing::WriteCsv(csv, result.pacing.samples());
        if (!csv) return Fail("cannot write " + (dir / "pacing.csv").string());
    }
    nlohmann::ordered_json milestones = result.pacing.MilestonesJson();
    // Counts 60 frames as one second of game time: 432000 frames are 7200 s, and with 60 s of wall
    // time the ratio below is 120.
    const double gameSeconds = double(result.frames) / 60.0;
    milestones["run"] = {{"hours", hours},
                         {"seed", seed},
                         {"frames", result.frames},
                         {"wallSeconds", result.wallSeconds},
                         {"ratioToRealTime", gameSeconds / std::max(result.wallSeconds, 1e-9)},
                         {"peakRssMb", result.peakRssMb},
                         {"stateHash", platform::HashText(result.finalHash)},
                         {"unsticks", result.unsticks}};
    milestones["soak"] = result.auditJson;
    // Has to follow the line above, which replaces the whole "soak" value and would drop this key.
    milestones["soak"]["saveLoadsBack"] = result.progressSaved == result.progressLoaded;
    // The stream is a temporary, so the file is closed at the end of this statement, before the
    // plotting script starts.
    std::ofstream(dir / "milestones.json") << milestones.dump(2) << "\n";

    for (const auto& [key, value] : milestones["milestones"].items())
        std::cout << key << ": " << (value.is_null() ? std::string("not reached") : value.dump())
                  << "\n";
    std::cout << "frames " << result.frames << ", wall " << result.wallSeconds << " s, "
              << milestones["run"]["ratioToRealTime"].get<double>() << "x real time, peak RSS "
              << result.peakRssMb << " MB, state hash " << platform::HashText(result.finalHash)
              << "\n";
    std::cout << "soak " << milestones["soak"].dump() << "\n";
    // Drawing comes last, so a missing script or a failed plot ends with status 2 but leaves the
    // data files and the printed summary.
    if (plot) {
        const fs::path script = PlotScript();
        if (script.empty()) return Fail("tools/pacing-plot.py not found beside the executable");
        if (!DrawReport(script, dir)) return Fail("the report could not be drawn");
    }
    return 0;
}
