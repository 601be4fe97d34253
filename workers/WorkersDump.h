#pragma once
#include "player/PlayerScript.h"
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

class WorkPlace;

std::string_view AiActionName(PlayerScript::AiAction action);

// "employers": every card of the workplaces' shops; "workers": every hired worker.
void DumpEmployers(const std::vector<const WorkPlace*>& workplaces, nlohmann::ordered_json& state);
