#pragma once
#include "platform/core/Engine.h"

namespace scenes {

// The scene's sound and effect players:
//   SoundManager (its clips synthesised), ParticleManager → Particles (one emitter per kind)
void BuildPresentation(platform::Engine& engine);

} // namespace scenes
