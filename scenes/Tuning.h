#pragma once
#include "platform/core/Console.h"
#include "platform/core/Resources.h"
#include "scenes/Boosts.h"
#include "scenes/Cameras.h"
#include "scenes/Characters.h"
#include "scenes/Customers.h"
#include "scenes/Feedback.h"
#include "scenes/GuideLine.h"
#include "scenes/Interface.h"
#include "scenes/Island.h"
#include "scenes/Levels.h"
#include "scenes/Museum.h"
#include "scenes/Presentation.h"
#include "scenes/Transfers.h"
#include "scenes/Visitors.h"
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
    std::vector<MuseumTuning> museums{MuseumTuning{}};         // by island id
    std::vector<CustomersTuning> customers{CustomersTuning{}}; // by island id
    VisitorsTuning visitors;
    BoostTuning boosts;
    ParticleTuning particles;
    LevelsTuning levels;
    WorkersTuning workers;
    GuideTuning guide;

    // The museum of an island, or null.
    const MuseumTuning* MuseumOf(const std::string& island) const;
    // The customer and black market of an island, or null.
    const CustomersTuning* CustomersOf(const std::string& island) const;

    static Tuning Load(const platform::Resources& resources, platform::Console& console);
    // The same from the asset's text.
    static Tuning Parse(const std::string& text, platform::Console& console);
};

} // namespace scenes
