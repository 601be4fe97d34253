#pragma once
#include <nlohmann/json.hpp>

namespace Corvanth {
// "isGame", the "settings" in use and the "privacy" consent (dialog up, policy accepted).
void DumpShell(nlohmann::ordered_json& state);
} // namespace Corvanth
