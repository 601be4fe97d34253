// bonepit in a browser: the same game as the native executable, one frame per animation frame
// of the page. The page (platform/web/shell.html) shows the loading bar and the canvas; the
// data directory lives in IndexedDB and is loaded before the game starts.
#include "app/web/BrowserSave.h"
#include "platform/audio/Audio.h"
#include "platform/web/BrowserWindow.h"
#include "platform/web/Storage.h"
#include "scenes/Scenes.h"
#include "scenes/Session.h"
#include "shell/Corv.h"
#include <emscripten.h>
#include <iostream>
#include <memory>
#include <string>

namespace {

const char* const kDataDir = "/data";
const char* const kAssetsDir = "/assets"; // where the build packs assets/
// The store only syncs when flushed here: every second keeps a save durable within two.
constexpr double kFlushEveryMs = 1000;

struct WebGame {
    std::unique_ptr<scenes::Session> session;
    platform::BrowserWindow window;
    double lastFrame = 0, lastFlush = 0;
    double frameCostMs = 0;
    std::string state; // the last state dump handed to the page
};
WebGame* game = nullptr;

void Frame() {
    const double now = emscripten_get_now();
    const double dt = (now - game->lastFrame) / 1000;
    game->lastFrame = now;
    game->window.UpdateSizes();
    const bool more = game->session->Step(dt); // draws through the engine's render hook
    if (now - game->lastFlush >= kFlushEveryMs) {
        if (auto* store = Corvanth::Corv::Hide::Store()) store->Flush();
        game->lastFlush = now;
    }
    game->frameCostMs = emscripten_get_now() - now;
    if (!more) {
        game->session->Quit();
        emscripten_cancel_main_loop();
    }
}

void ShowError(const std::string& text) {
    std::cerr << "bonepit: " << text << "\n";
    EM_ASM(
        {
            if (Module.showError) Module.showError(UTF8ToString($0));
        },
        text.c_str());
}

void Start() {
    scenes::SessionOptions options;
    options.dataDir = kDataDir;
    options.assetsDir = kAssetsDir;
    game->session = std::make_unique<scenes::Session>(options);
    platform::Engine& engine = game->session->engine();
    engine.sdk.saveTransfer = web::MakeSaveTransfer();
    std::string error;
    if (!game->window.Open("#canvas", engine, &error)) {
        ShowError("cannot draw here: " + error);
        return;
    }
    engine.render = [] { game->window.Render(); };
    // The page's sound may start only from a gesture; until then the game plays to the null
    // service.
    game->window.onFirstGesture = [&engine] {
        engine.SetAudio(platform::OpenAudio(engine.console));
    };
    game->window.onHidden = [&engine] {
        Corvanth::Corv::SaveOnPause();
        engine.audio().Pause(true);
    };
    game->window.onShown = [&engine] {
        engine.audio().Pause(false);
        game->lastFrame = emscripten_get_now(); // the hidden time is not game time
    };
    std::cerr << "bonepit: " << game->window.glDescription() << "\n";
    game->lastFrame = game->lastFlush = emscripten_get_now();
    emscripten_set_main_loop(Frame, 0, 0); // 0: at the page's animation frames
    EM_ASM({
        if (Module.onGameStarted) Module.onGameStarted();
    });
}

} // namespace

// Calls for the page: the settings panel's save buttons, and the game's state and frame cost
// for tests and measurements.
extern "C" {
EMSCRIPTEN_KEEPALIVE void bonepit_export_save() {
    if (game && game->session) game->session->engine().sdk.saveTransfer->Export();
}
EMSCRIPTEN_KEEPALIVE void bonepit_import_save() {
    if (game && game->session)
        game->session->engine().sdk.saveTransfer->Import([](const std::string& reason) {
            std::cerr << "bonepit: not a save file (" << reason << ")\n";
        });
}
EMSCRIPTEN_KEEPALIVE const char* bonepit_state_json() {
    if (!game || !game->session) return "{}";
    game->state = scenes::DumpState(game->session->engine()).dump();
    return game->state.c_str();
}
EMSCRIPTEN_KEEPALIVE double bonepit_frame_cost_ms() {
    return game ? game->frameCostMs : 0;
}
}

int main() {
    Corvanth::save::SaveStore::DriverDefaults() = web::BrowserSaveOptions();
    game = new WebGame; // lives as long as the page
    platform::web::MountPersistent(kDataDir, [](bool ok, std::string error) {
        if (!ok) std::cerr << "bonepit: progress will not be kept: " << error << "\n";
        Start();
    });
    return 0;
}
