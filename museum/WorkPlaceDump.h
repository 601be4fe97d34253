#pragma once
#include <nlohmann/json.hpp>

class GameManager;

// "workplaces": each of the scene's workplaces, in island order, with where a player finds its
// pit, its ladder's ends and the house's zone (null while the house is hidden).
void DumpWorkPlaces(const GameManager& gm, nlohmann::ordered_json& state);
