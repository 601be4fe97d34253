// A fingerprint of the whole game state: the state dump (its console log left out, so the
// engine's stateDump.Write() serves as well as the full dump) and every object's name, active
// flag and local transform, walked in hierarchy order. Two runs fed the same inputs agree on it
// frame for frame; floats are hashed by their bits, so the least rounding difference shows.
#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace platform {

class Engine;

uint64_t HashState(const Engine& engine, const nlohmann::ordered_json& dump);
// The same hash of a JSON value alone.
uint64_t HashJson(const nlohmann::ordered_json& value);
// Sixteen hex digits.
std::string HashText(uint64_t hash);

} // namespace platform
