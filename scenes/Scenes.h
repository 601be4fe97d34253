#pragma once
#include "platform/core/Engine.h"
#include <nlohmann/json.hpp>

namespace scenes {

constexpr int kBootstrapScene = 0;
constexpr int kGameScene = 1;

// Registers the game's scenes by build index.
void RegisterScenes(platform::Engine& engine);

void BuildBootstrapScene(platform::Engine& engine);
void BuildGameScene(platform::Engine& engine);

// The game's observable state, for --dump-state and outside checks.
nlohmann::ordered_json DumpState(const platform::Engine& engine);

} // namespace scenes
