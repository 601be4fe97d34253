#pragma once
#include "platform/core/Engine.h"
#include "scenes/Interface.h"

namespace scenes {

// The developer panel (development builds only; the key "p" opens and closes it):
//   DevPanel (DevPanel) → Card → Level, Field (InputField), SetLevel, DeleteData, Reload, Close
// Its key listener sits on the canvas, which stays active.
void DressDevPanel(platform::Engine& engine, const Interface& ui, const HudTuning& t);

} // namespace scenes
