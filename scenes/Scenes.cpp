#include "scenes/Scenes.h"
#include "digging/BoneID.h"
#include "player/PlayerScript.h"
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
    if (const PlayerScript* player = PlayerScript::scr.Get()) {
        static const char* const statusNames[] = {"Workplace", "Ladder", "Ground", "Museum"};
        const glm::vec3 p = player->transform().position();
        state["player"] = {{"position", {p.x, p.y, p.z}},
                           {"status", statusNames[int(player->status)]},
                           {"level", player->playerLevel},
                           {"capacity", player->capacityInt},
                           {"totalDig", player->totalDig}};
    }
    if (Corv::SaveData) {
        state["money"] = Corv::SaveData->currency;
        state["bones"] = {{"bone1", Corv::SaveData->bones1},
                          {"bone2", Corv::SaveData->bones2},
                          {"bone3", Corv::SaveData->bones3}};
    }
    auto& console = state["console"] = nlohmann::ordered_json::array();
    for (const auto& e : engine.console.Entries())
        console.push_back({{"t", e.time},
                           {"level", std::string(platform::LogLevelName(e.level))},
                           {"text", e.text}});
    return state;
}

} // namespace scenes
