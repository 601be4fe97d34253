#pragma once
#include "presentation/SoundManager.h"
#include <cstdint>
#include <vector>

// The game's sound effects, synthesised rather than loaded: a few variants per kind where
// repetition would show, all from one fixed seed so every run sounds the same.
namespace SoundBank {

constexpr uint64_t kSeed = 0x5eed'b0e5;

// One entry per kind, in kind order. Made once per process and shared.
const std::vector<SoundManager::Sounds>& Table();
// Builds a table afresh from a seed (Table() is Build(kSeed)).
std::vector<SoundManager::Sounds> Build(uint64_t seed);
// Gives the manager the table; call before the manager starts.
void Fill(SoundManager& manager);

} // namespace SoundBank
