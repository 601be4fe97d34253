#pragma once
#include "platform/core/Console.h"
#include "platform/core/Resources.h"
#include "scenes/Cameras.h"
#include "scenes/Characters.h"
#include "scenes/Feedback.h"
#include "scenes/Interface.h"
#include "scenes/Island.h"
#include "scenes/Museum.h"
#include "scenes/Transfers.h"
#include "scenes/Workers.h"
#include <string>
#include <vector>

namespace scenes {

// Designer-tuned numbers, read from the data asset "Tuning": one section per builder, each
// into a parameter struct that holds its defaults. A missing asset, a missing section or a bad
// field falls back to the defaults with one error naming it, so the game always starts.
struct Tuning {
    PlayerTuning player;
    CameraTuning cameras;
    HudTuning hud;
    std::vector<IslandTuning> islands{IslandTuning{}};
    TransfersTuning transfers;
    FeedbackTuning feedback;
    std::vector<MuseumTuning> museums{MuseumTuning{}}; // by island id
    WorkersTuning workers;

    // The museum of an island, or null.
    const MuseumTuning* MuseumOf(const std::string& island) const;

    static Tuning Load(const platform::Resources& resources, platform::Console& console);
    // The same from the asset's text.
    static Tuning Parse(const std::string& text, platform::Console& console);
};

} // namespace scenes
