#pragma once
#include <nlohmann/json.hpp>

class GameManager;

// "workplaces": each of the scene's workplaces, in island order.
void DumpWorkPlaces(const GameManager& gm, nlohmann::ordered_json& state);
