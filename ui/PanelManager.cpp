/*
 * Switches the scene's interface between states by activating and deactivating the objects that
 * carry a PanelTypeHolder. OnStart gathers them from the whole hierarchy into allPanels, hides
 * them and shows the menu; the later methods look panels up in that list. GamePanel, WinPanel and
 * LosePanel change just a few panels and rely on the state before them, whereas the menu, settings
 * and dev panels hide everything first. MenuTapToPlay reaches the manager through its static Ref
 * to start the game.
 */
#include "ui/PanelManager.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "shell/Corv.h"
#include "shell/FadeScript.h"

using Corvanth::Corv;

std::string_view PanelTypeName(PanelType type) {
    switch (type) {
    case PanelType::menu:
        return "menu";
    case PanelType::game:
        return "game";
    case PanelType::win:
        return "win";
    case PanelType::lose:
        return "lose";
    case PanelType::level:
        return "level";
    case PanelType::coins:
        return "coins";
    case PanelType::settings:
        return "settings";
    case PanelType::dev:
        return "dev";
    }
    return "";
}

namespace {
// Goes depth first, parents before children; this order decides which of two panels of the same
// type Activate finds.
void CollectPanels(const platform::GameObject& object,
                   std::vector<platform::Ref<PanelTypeHolder>>& out) {
    for (PanelTypeHolder* holder : object.GetComponents<PanelTypeHolder>())
        out.emplace_back(holder);
    for (const platform::GameObject* child : object.children())
        CollectPanels(*child, out);
}
} // namespace

void PanelManager::OnStart() {
    // The search starts at the top of the hierarchy, so panels beside or above the manager are
    // found too.
    const platform::GameObject* root = &gameObject();
    while (root->parent())
        root = root->parent();
    allPanels.clear();
    CollectPanels(*root, allPanels);
    DisableAll();
    MenuPanel();
}

// Switches the first live panel of the type and leaves duplicates alone; a missing one gives a
// warning and changes nothing.
void PanelManager::Activate(PanelType panelType, bool activate) {
    for (const auto& panel : allPanels) {
        if (panel && panel->panelType == panelType) {
            panel->gameObject().SetActive(activate);
            return;
        }
    }
    engine().console.Warning("Corv: Panel not found: " + std::string(PanelTypeName(panelType)));
}

void PanelManager::DisableAll() {
    for (const auto& panel : allPanels)
        if (panel) panel->gameObject().SetActive(false);
}

void PanelManager::MenuPanel() {
    DisableAll();
    Activate(PanelType::menu, true);
    Activate(PanelType::level, true);
    Activate(PanelType::coins, true);
}

// The level and coins panels stay as MenuPanel left them.
void PanelManager::GamePanel() {
    Activate(PanelType::menu, false);
    Activate(PanelType::game, true);
}

void PanelManager::WinPanel() {
    Activate(PanelType::game, false);
    Activate(PanelType::level, false);
    Activate(PanelType::win, true);
}

void PanelManager::LosePanel() {
    Activate(PanelType::game, false);
    Activate(PanelType::level, false);
    Activate(PanelType::lose, true);
}

void PanelManager::SettingsPanel() {
    DisableAll();
    Activate(PanelType::settings, true);
}

void PanelManager::DevPanel() {
    DisableAll();
    Activate(PanelType::dev, true);
}

void PanelManager::StartGame() {
    Corv::StartGame(true);
}
void PanelManager::NextScene() {
    Corv::ReloadScene(1);
}
void PanelManager::ReloadScene() {
    Corv::ReloadScene(1);
}

void MenuTapToPlay::OnFrame() {
    // Only a tap that began on the menu: the release that closes the settings over it is not.
    if (engine().input.pointerDownThisFrame()) pressedHere = true;
    // The press is noted before the release is tested, so a tap that begins and ends within one
    // frame counts.
    if (!engine().input.pointerUpThisFrame() || !pressedHere || !PanelManager::manager) return;
    // Cleared before the checks below, so a tap they reject cannot count towards a later release.
    pressedHere = false;
    const auto& fade = Corvanth::FadeScript::fadeScript;
    if (fade && fade->image && fade->image->raycastTarget) return;
    // A tap on one of the menu's buttons (settings) is that button's, not a start.
    const auto* canvas = gameObject().GetComponentInParent<platform::Canvas>();
    const auto ui = platform::CollectUi(engine(), canvas ? canvas->size : glm::vec2(720, 1280));
    const platform::Image* hit = platform::RaycastImage(ui, engine().input.pointer());
    // A hit image without a PointerHandler on its object does not block the start.
    if (hit && hit->gameObject().GetComponent<platform::PointerHandler>()) return;
    PanelManager::manager->StartGame();
}
