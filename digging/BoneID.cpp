#include "digging/BoneID.h"
#include "shell/SaveData.h"

namespace {
// Particle kinds: BrickBreak0 = 1, BrickBreak1 = 4, BrickBreak2 = 5.
const BoneKind kKinds[] = {
    {BoneID::bone1, "normal", PayType::Bones, &Corvanth::SaveData::bones1, 1},
    {BoneID::bone2, "dune", PayType::Bones2, &Corvanth::SaveData::bones2, 4},
    {BoneID::bone3, "ice", PayType::Bones3, &Corvanth::SaveData::bones3, 5},
};
} // namespace

const BoneKind& KindOf(BoneID id) {
    switch (id) {
    case BoneID::bone1:
        return kKinds[0];
    case BoneID::bone2:
        return kKinds[1];
    default:
        return kKinds[2];
    }
}

bool IsValidBone(BoneID id) {
    return int(id) >= 0 && int(id) <= 2;
}

std::string_view BoneIDName(BoneID id) {
    switch (id) {
    case BoneID::bone1:
        return "bone1";
    case BoneID::bone2:
        return "bone2";
    case BoneID::bone3:
        return "bone3";
    }
    return "";
}
