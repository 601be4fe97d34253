/*
 * Reads the spawn flag, level count and tutorial levels, then copies them unchanged onto a
 * LevelSpawnManager on a new object; building it spawns no level here, the caller just gets the
 * configured component.
 */
#include "scenes/Levels.h"
#include "scenes/tuning/TuningReader.h"
#include "shell/LevelSpawnManager.h"

namespace scenes {

void LevelsTuning::Read(TuningReader& r) {
    r.Flag("spawn", spawn);
    r.Count("levelCount", levelCount);
    r.Counts("tutorialLevels", tutorialLevels, 1);
}

Corvanth::LevelSpawnManager* BuildLevelSpawner(platform::Engine& engine,
                                               const LevelsTuning& tuning) {
    auto* spawner =
        engine.CreateObject("LevelSpawnManager")->AddComponent<Corvanth::LevelSpawnManager>();
    spawner->spawn = tuning.spawn;
    spawner->levelCount = tuning.levelCount;
    spawner->tutorialLevels = tuning.tutorialLevels;
    return spawner;
}

} // namespace scenes
