#pragma once
#include <nlohmann/json.hpp>

namespace platform {
class GameObject;
}

// "ui": the panels shown (by kind name), the money and level texts as drawn, the player's
// settings, and where the shown pop-up's close button is to tap (null without one).
void DumpUi(nlohmann::ordered_json& state);

// Where a tap on the element lands, [x, y] in screen points; null while it is not shown.
nlohmann::ordered_json ScreenPoint(const platform::GameObject* element);
