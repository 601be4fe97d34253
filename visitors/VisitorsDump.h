#pragma once
#include <nlohmann/json.hpp>

class AiManager;
class TicketManager;

// Adds a museum's visitors to "visitors" and its desk's counts to "tickets" (summed over the
// museums).
void DumpVisitors(const AiManager& visitors, const TicketManager* desk,
                  nlohmann::ordered_json& state);
