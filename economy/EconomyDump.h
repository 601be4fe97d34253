#pragma once
#include <nlohmann/json.hpp>

// "money" and the carried "bones" of each kind, from the save record.
void DumpEconomy(nlohmann::ordered_json& state);
