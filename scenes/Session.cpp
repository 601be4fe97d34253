/*
 * Runs one session of the game around an engine of its own. The constructor configures the engine,
 * registers the scenes and loads the first one; Step feeds input and runs a frame until a stop
 * condition holds. Settings go in before the scene loads, so its builders find the seed and
 * folders in place.
 */
#include "scenes/Session.h"
#include "player/PlayerScript.h"
#include "scenes/Scenes.h"
#include "shell/Corv.h"

namespace scenes {

Session::Session(const SessionOptions& opts) : options(opts) {
    Corvanth::Corv::Hide::ResetRun();
    engineHolder = std::make_unique<platform::Engine>();
    platform::Engine& e = *engineHolder;
    e.console.SetEcho(options.echoConsole);
    e.random.Seed(options.seed);
    e.resources.SetRoot(options.assetsDir.empty() ? DefaultAssetsDir() : options.assetsDir);
    e.SetDataDir(platform::ResolveDataDir(options.dataDir));
    // Set before the frame's physics steps, so the mover and the triggers start from there.
    if (options.input)
        options.input->SetTeleportHandler([&e](const glm::vec3& position) {
            // The player is looked up at each teleport, since none may exist when the handler is
            // installed.
            if (auto* player = PlayerScript::scr.Get())
                player->transform().SetPosition(position);
            else
                e.console.Warning("input timeline: teleport with no player in the scene");
        });
    auto* ads = dynamic_cast<platform::LocalAdNetwork*>(e.sdk.ads.get());
    // With another kind of ad network the cast gives null, and both the mode and the ad handler
    // are left out.
    if (ads) ads->mode = options.ads;
    if (options.input && ads)
        options.input->SetAdHandler([ads](const std::string& outcome) {
            if (const auto o = platform::LocalAdNetwork::ParseOutcome(outcome)) ads->Choose(*o);
        });
    RegisterScenes(e);
    e.LoadScene(options.startScene);
}

Session::~Session() {
    engineHolder->Quit();
    // The engine goes before the second reset, so whatever its teardown does to the run's state is
    // not carried into a later session.
    engineHolder.reset();
    Corvanth::Corv::Hide::ResetRun();
}

bool Session::Step(double dt) {
    platform::Engine& e = *engineHolder;
    // Input is applied up to the end of the coming frame. At time 0.04 with dt 0.02, an event at
    // 0.05 takes effect in this frame, not the next.
    if (options.input) options.input->ApplyUntil(e.time.unscaledTime + dt, e.input);
    e.RunFrame(dt);
    return !ShouldStop();
}

bool Session::ShouldStop() const {
    const platform::Engine& e = *engineHolder;
    if (e.quitRequested()) return true;
    if (options.frames && e.time.frameCount >= *options.frames) return true;
    // Summed time steps can land a hair below the limit; the epsilon keeps that from costing an
    // extra frame.
    if (options.seconds && e.time.unscaledTime + platform::Time::kEpsilon >= *options.seconds)
        return true;
    return false;
}

void Session::Quit() {
    if (engineHolder) engineHolder->SendQuit();
}

std::filesystem::path DefaultAssetsDir() {
    const auto exeDir = platform::ExecutableDir();
    for (const auto& candidate : {exeDir / "assets", exeDir.parent_path() / "assets"})
        if (std::filesystem::is_directory(candidate)) return candidate;
    // With neither folder present the result is a path that does not exist, so callers can't take
    // it as proof of an assets folder.
    return exeDir / "assets";
}

} // namespace scenes
