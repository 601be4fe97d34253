#pragma once
#include <nlohmann/json.hpp>

class MuseumScript;

// The museum's stands as receivers ("receivers"), as stands ("stands"), and "museum".
void DumpMuseum(const MuseumScript& museum, nlohmann::ordered_json& state);
