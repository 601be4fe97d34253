#include "scenes/Scenes.h"
#include "digging/BoneID.h"
#include "digging/BoneScript.h"
#include "digging/BrickManager.h"
#include "digging/BrickScript.h"
#include "economy/GameManager.h"
#include "museum/WorkPlace.h"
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
    auto& workplaces = state["workplaces"] = nlohmann::ordered_json::array();
    // The game manager holds the scene's workplaces, in island order.
    std::vector<const WorkPlace*> islands;
    if (const GameManager* gm = GameManager::instance.Get())
        islands = {gm->workplaceNormal.Get(), gm->workplaceDune.Get(), gm->workplaceIce.Get()};
    for (const WorkPlace* wp : islands) {
        if (!wp) continue;
        int left = 0, hidden = 0;
        if (const BrickManager* bricks = wp->brickManager.Get();
            bricks && !bricks->brickStages.empty()) {
            for (const auto& brick : bricks->brickStages[bricks->CurrentLayer()].bricks) {
                if (!brick || brick->breaked) continue;
                ++left;
                hidden += brick->haveBone;
            }
        }
        workplaces.push_back({{"ID", wp->ID},
                              {"island", std::string(wp->Island())},
                              {"stage", wp->stageNumber},
                              {"bricksLeft", left},
                              {"bonesHidden", hidden}});
    }
    state["bonesInFlight"] = BoneScript::MovingCount();
    auto& console = state["console"] = nlohmann::ordered_json::array();
    for (const auto& e : engine.console.Entries())
        console.push_back({{"t", e.time},
                           {"level", std::string(platform::LogLevelName(e.level))},
                           {"text", e.text}});
    return state;
}

} // namespace scenes
