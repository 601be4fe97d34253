#pragma once
#include <nlohmann/json.hpp>

// "ui": the panels shown (by kind name), the money and level texts as drawn, and the player's
// settings.
void DumpUi(nlohmann::ordered_json& state);
