#pragma once

// Effect kinds. Scene entries refer to kinds by these values, so they are fixed, not in order
// of meaning.
enum class ParticleType {
    Unlock = 0,
    BrickBreak0 = 1,
    NextStage = 2,
    TicketSell = 3,
    BrickBreak1 = 4,
    BrickBreak2 = 5
};

inline constexpr ParticleType kAllParticleTypes[] = {
    ParticleType::Unlock,     ParticleType::BrickBreak0, ParticleType::NextStage,
    ParticleType::TicketSell, ParticleType::BrickBreak1, ParticleType::BrickBreak2};

// The kind's name, as scene entries label it.
constexpr const char* ParticleTypeName(ParticleType type) {
    switch (type) {
    case ParticleType::Unlock:
        return "Unlock";
    case ParticleType::BrickBreak0:
        return "BrickBreak0";
    case ParticleType::NextStage:
        return "NextStage";
    case ParticleType::TicketSell:
        return "TicketSell";
    case ParticleType::BrickBreak1:
        return "BrickBreak1";
    case ParticleType::BrickBreak2:
        return "BrickBreak2";
    }
    return "";
}
