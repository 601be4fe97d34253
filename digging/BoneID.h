#pragma once
#include "presentation/ParticleType.h"
#include "transfers/PayType.h"
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Corvanth {
struct SaveData;
}

// The kind of bone, one per island. The numbers are stored in the save file; never renumber.
enum class BoneID : int32_t { bone1 = 0, bone2 = 1, bone3 = 2 };

// Every fixed correspondence of a kind, in one row; everything else looks them up here.
struct BoneKind {
    BoneID id;
    std::string_view name;   // "bone1": the kind's name in data and in the state dump
    std::string_view island; // the island identifier its workplace derives
    PayType payType;
    int32_t Corvanth::SaveData::*counter; // the carried-bones counter in the save record
    ParticleType breakParticle;           // played where a brick of this kind breaks
};

extern const std::array<BoneKind, 3> kBoneKinds;

// The kind's row; any value other than bone1 and bone2 reads as bone3.
const BoneKind& KindOf(BoneID id);
bool IsValidBone(BoneID id);
std::string_view BoneIDName(BoneID id);
std::optional<BoneID> BoneIDFromName(std::string_view name);
