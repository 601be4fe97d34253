/*
 * Registers the two scenes under their build indices and assembles the state dump. RegisterScenes
 * adds the writers for the engine, shell, economy and digging, and DumpState runs the collected
 * writers and then appends the console's entries.
 */
#include "scenes/Scenes.h"
#include "digging/DiggingDump.h"
#include "economy/EconomyDump.h"
#include "shell/ShellDump.h"

namespace scenes {

void RegisterScenes(platform::Engine& engine) {
    engine.RegisterScene(kBootstrapScene, "Bootstrap", BuildBootstrapScene);
    engine.RegisterScene(kGameScene, "Game", BuildGameScene);
    // What every scene reports; each scene's builders add their own sections.
    engine.stateDump.Add([&engine](nlohmann::ordered_json& state) {
        state["scene"] = engine.activeSceneIndex();
        state["time"] = engine.time.unscaledTime;
        state["frames"] = engine.time.frameCount;
    });
    engine.stateDump.Add(Corvanth::DumpShell);
    engine.stateDump.Add(DumpEconomy);
    engine.stateDump.Add(DumpDigging);
}

nlohmann::ordered_json DumpState(const platform::Engine& engine) {
    nlohmann::ordered_json state = engine.stateDump.Write();
    // The reference points into state, and ordered_json keeps its keys in a vector, so adding
    // another key to state while console is in use could leave it dangling.
    auto& console = state["console"] = nlohmann::ordered_json::array();
    for (const auto& e : engine.console.Entries())
        console.push_back({{"t", e.time},
                           {"level", std::string(platform::LogLevelName(e.level))},
                           {"text", e.text}});
    return state;
}

} // namespace scenes
