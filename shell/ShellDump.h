#pragma once
#include <nlohmann/json.hpp>

namespace Corvanth {
// "isGame" and the "settings" in use.
void DumpShell(nlohmann::ordered_json& state);
} // namespace Corvanth
