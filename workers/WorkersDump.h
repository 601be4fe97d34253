#pragma once
#include "player/PlayerScript.h"
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

class WorkPlace;

std::string_view AiActionName(PlayerScript::AiAction action);

// "employers": every card of the workplaces' shops, whether it offers a hire or an upgrade and
// where its button is while the shop is open; "workers": every hired worker.
void DumpEmployers(const std::vector<const WorkPlace*>& workplaces, nlohmann::ordered_json& state);
