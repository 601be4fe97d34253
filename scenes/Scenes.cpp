#include "scenes/Scenes.h"
#include "shell/Corv.h"
#include <nlohmann/json.hpp>

namespace scenes {

void RegisterScenes(platform::Engine& engine) {
    engine.RegisterScene(kBootstrapScene, "Bootstrap", BuildBootstrapScene);
    engine.RegisterScene(kGameScene, "Game", BuildGameScene);
}

nlohmann::ordered_json DumpState(const platform::Engine& engine) {
    using Corvanth::Corv;
    nlohmann::ordered_json state;
    state["scene"] = engine.activeSceneIndex();
    state["time"] = engine.time.unscaledTime;
    state["frames"] = engine.time.frameCount;
    state["isGame"] = Corv::IsGame();
    state["settings"] = Corv::Settings ? nlohmann::ordered_json::parse(Corv::Settings->ToJson())
                                       : nlohmann::ordered_json(nullptr);
    auto& console = state["console"] = nlohmann::ordered_json::array();
    for (const auto& e : engine.console.Entries())
        console.push_back({{"t", e.time},
                           {"level", std::string(platform::LogLevelName(e.level))},
                           {"text", e.text}});
    return state;
}

} // namespace scenes
