// The shipped tuning, for tests that play the real game and whose numbers follow its balance.
#pragma once
#include "scenes/Tuning.h"
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace testing_support {

inline const scenes::Tuning& ShippedTuning() {
    static const scenes::Tuning tuning = [] {
        std::ifstream in(std::filesystem::path(BONEPIT_TEST_ASSETS) / "Tuning.json");
        std::stringstream text;
        text << in.rdbuf();
        platform::Console console;
        return scenes::Tuning::Parse(text.str(), console);
    }();
    return tuning;
}

// A stand of the shipped museums by its save key.
inline const scenes::StandTuning& ShippedStand(const std::string& id) {
    for (const auto& museum : ShippedTuning().museums)
        for (const auto& level : museum.levels)
            for (const auto& stand : level)
                if (stand.id == id) return stand;
    throw std::out_of_range("no shipped stand " + id);
}

inline constexpr const char* kFishId = "u8jzPde0IgxLd6Gn";
inline constexpr const char* kDino1Id = "cfBAepfJBd0Kh8oO";

} // namespace testing_support
