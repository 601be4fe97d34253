/*
 * Takes a snapshot of the interface for the "ui" key of a JSON state by reading live objects. The
 * values come through the managers' static references, so before those exist, or without a label,
 * DumpUi writes an empty panel list and empty strings rather than failing.
 */
#include "ui/UiDump.h"
#include "economy/CurrencyScript.h"
#include "economy/GameManager.h"
#include "economy/PlayerLevelManager.h"
#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "ui/GameSettings.h"
#include "ui/PanelManager.h"

void DumpUi(nlohmann::ordered_json& state) {
    auto& ui = state["ui"] = nlohmann::ordered_json::object();
    auto& panels = ui["panels"] = nlohmann::ordered_json::array();
    if (PanelManager* m = PanelManager::manager.Get())
        for (const auto& panel : m->allPanels)
            if (panel && panel->gameObject().activeInHierarchy())
                panels.push_back(std::string(PanelTypeName(panel->panelType)));
    const GameManager* gm = GameManager::instance.Get();
    const platform::Text* money = gm && gm->money ? gm->money->txt.Get() : nullptr;
    const platform::Text* level =
        gm && gm->levelManager ? gm->levelManager->lvlText.Get() : nullptr;
    ui["money"] = money ? money->text : "";
    ui["level"] = level ? level->text : "";
    ui["settings"] = {{"sound", GameSettings::sound}, {"haptics", GameSettings::Haptics()}};
    ui["close"] = ScreenPoint(platform::Engine::Current().Find("Close"));
}

nlohmann::ordered_json ScreenPoint(const platform::GameObject* element) {
    if (!element || !element->activeInHierarchy()) return nullptr;
    const glm::vec2 c = platform::ElementRect(*element, platform::Screen::size).centre();
    // Two numbers in braces become a JSON array; nlohmann makes an object only from pairs that
    // begin with a string, as in the settings entry above.
    return {c.x, c.y};
}
