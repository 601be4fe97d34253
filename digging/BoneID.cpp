/*
 * Holds the table of bone kinds and the lookups over it. Rows are indexed directly by the enum's
 * number, so their order must follow BoneID.
 */
#include "digging/BoneID.h"
#include "shell/SaveData.h"

const std::array<BoneKind, 3> kBoneKinds = {{
    {BoneID::bone1, "bone1", "normal", PayType::Bones, &Corvanth::SaveData::bones1,
     ParticleType::BrickBreak0},
    {BoneID::bone2, "bone2", "dune", PayType::Bones2, &Corvanth::SaveData::bones2,
     ParticleType::BrickBreak1},
    {BoneID::bone3, "bone3", "ice", PayType::Bones3, &Corvanth::SaveData::bones3,
     ParticleType::BrickBreak2},
}};

bool IsValidBone(BoneID id) {
    return int(id) >= 0 && size_t(id) < kBoneKinds.size();
}

const BoneKind& KindOf(BoneID id) {
    return IsValidBone(id) ? kBoneKinds[size_t(id)] : kBoneKinds.back();
}

std::string_view BoneIDName(BoneID id) {
    // Checked before KindOf, whose fallback row would otherwise give an unknown number the name
    // "bone3".
    return IsValidBone(id) ? KindOf(id).name : std::string_view();
}

std::optional<BoneID> BoneIDFromName(std::string_view name) {
    for (const BoneKind& kind : kBoneKinds)
        if (kind.name == name) return kind.id;
    return std::nullopt;
}
