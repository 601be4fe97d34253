/*
 * Keeps one screenshot helper across scene loads and answers two keys: one freezes or resumes
 * time, the other captures the screen to a numbered PNG.
 */
#include "shell/Screenshots.h"
#include "platform/core/Engine.h"

namespace Corvanth {

std::filesystem::path Corv_Screenshots::Folder(const platform::Engine& engine) {
    return engine.dataDir / "Screenshots";
}

void Corv_Screenshots::OnCreate() {
    if (bl_exists) {
        engine().Destroy(this);
        return;
    }
    // owner marks the instance that set bl_exists, so destroying a duplicate does not clear the
    // flag.
    bl_exists = owner = true;
    platform::GameObject* root = &gameObject();
    while (root->parent())
        root = root->parent();
    engine().KeepAcrossLoads(root);
}

void Corv_Screenshots::OnDestroy() {
    if (owner) bl_exists = false;
}

void Corv_Screenshots::OnFrame() {
    platform::Engine& e = engine();
    // Any scale other than 1, not just 0, goes back to 1.
    if (e.input.GetKeyDown("f")) e.time.timeScale = e.time.timeScale == 1 ? 0 : 1;
    if (e.input.GetKeyDown("s")) TakeScreenshot();
}

void Corv_Screenshots::TakeScreenshot() {
    platform::Engine& e = engine();
    const std::filesystem::path folder = Folder(e);
    auto name = [&] {
        return folder / (std::string(kProductName) + "_" + std::to_string(s) + ".png");
    };
    std::error_code ec;
    // name() reads s afresh on each call, so the loop walks past files already there: with 0 and 1
    // on disk and s at 0, it stops at 2. A failed lookup counts as absent and ends the loop.
    while (std::filesystem::exists(name(), ec))
        ++s;
    const std::filesystem::path file = name();
    std::filesystem::create_directories(folder, ec);
    if (ec)
        e.console.Warning("cannot make " + folder.string() + " (" + ec.message() +
                          "); no screenshot");
    else if (!e.sdk.captureScreen)
        e.console.Warning("no screen to capture; " + file.filename().string() + " not taken");
    else
        e.sdk.captureScreen(file);
    ++s;
}

} // namespace Corvanth
