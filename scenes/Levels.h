#pragma once
#include "platform/core/Engine.h"
#include <vector>

namespace Corvanth {
class LevelSpawnManager;
}

namespace scenes {

class TuningReader;

// The tuning section "levels": the numbered level templates under assets/Levels and whether
// the scene spawns one (the shipped game builds its islands itself and does not).
struct LevelsTuning {
    bool spawn = false;
    int levelCount = 3;
    std::vector<int> tutorialLevels{1};
    void Read(TuningReader& r);
};

//   LevelSpawnManager (LevelSpawnManager) → the spawned "Level <n>" is a root of its own
Corvanth::LevelSpawnManager* BuildLevelSpawner(platform::Engine& engine,
                                               const LevelsTuning& tuning);

} // namespace scenes
