#pragma once
#include <nlohmann/json.hpp>

class PlayerScript;

// "player": where the player's character is, its state, level, bag and digs.
void DumpPlayer(const PlayerScript& player, nlohmann::ordered_json& state);
