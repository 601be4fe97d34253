#pragma once
#include "shell/OrderedMap.h"
#include "shell/SaveKey.h"
#include "transfers/PayType.h"
#include <cstdint>
#include <optional>
#include <string>

namespace Corvanth {

// The one persisted progress record. Members are in file order; a map stays absent (nullopt)
// until the subsystem that owns it creates it on first use, and every reader accepts absence.
struct SaveData {
    using PayMap = OrderedMap<PayType, int32_t, 4>; // one entry per pay type, in place
    using IntMap = OrderedMap<std::string, int32_t>;
    using BoolMap = OrderedMap<std::string, bool>;

    // An entry may hold no map at all (the .NET build could store a null one); its receiver
    // reads that as an empty map, and it is written back as null.
    std::optional<OrderedMap<SaveKey, std::optional<PayMap>>> payHave;
    bool privacyPolicyAccepted = false;
    int32_t levelStarts = 0;
    float totalPlaytime = 0;
    int32_t level = 0;
    int32_t currency = 0;
    int32_t totalDig = 0;
    int32_t bones1 = 0;
    int32_t bones2 = 0;
    int32_t bones3 = 0;
    std::optional<IntMap> stage;
    std::optional<IntMap> dinoStand;
    std::optional<IntMap> employersLevel;
    std::optional<BoolMap> employerBuild;

    bool operator==(const SaveData&) const = default;
};

} // namespace Corvanth
