/*
 * Copies the save record's money and one counter per bone kind into a JSON state, adding nothing
 * while no record is loaded.
 */
#include "economy/EconomyDump.h"
#include "digging/BoneID.h"
#include "shell/Corv.h"

void DumpEconomy(nlohmann::ordered_json& state) {
    using Corvanth::Corv;
    if (!Corv::SaveData) return;
    state["money"] = Corv::SaveData->currency;
    auto& bones = state["bones"] = nlohmann::ordered_json::object();
    for (const BoneKind& kind : kBoneKinds)
        bones[std::string(kind.name)] = (*Corv::SaveData).*kind.counter;
}
