#pragma once
#include "transfers/PayType.h"
#include <cstdint>
#include <string_view>

namespace Corvanth {
struct SaveData;
}

// The kind of bone, one per island. Every fixed correspondence of a kind lives in BoneKind.
enum class BoneID : int32_t { bone1 = 0, bone2 = 1, bone3 = 2 };

struct BoneKind {
    BoneID id;
    std::string_view island;
    PayType payType;
    int32_t Corvanth::SaveData::*counter; // the carried-bones counter in the save record
    int breakParticle;                    // ParticleManager::ParticleType value
};

// The kind's row; any value other than bone1 and bone2 reads as bone3.
const BoneKind& KindOf(BoneID id);
bool IsValidBone(BoneID id);
std::string_view BoneIDName(BoneID id);
