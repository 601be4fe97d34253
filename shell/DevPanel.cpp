/*
 * Applies debug edits to the save record held in memory and toggles the panel that offers them.
 * The key handler finds the panel in the manager's list and asks its object whether it is showing,
 * so no separate open flag has to be kept in step.
 */
#include "shell/DevPanel.h"
#include "platform/core/Engine.h"
#include "platform/ui/InputField.h"
#include "shell/Corv.h"
#include "ui/PanelManager.h"
#include <charconv>

namespace Corvanth {

std::optional<int> DevPanel::ParseLevel(std::string_view text) {
    // from_chars takes a minus sign but not a plus, so one leading '+' is dropped here.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "12a" yields 12 but stops at the 'a', so it is refused; a number too large for int is
    // reported through error.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

void DevPanel::ChangeLevel() {
    if (!ipf || !Corv::SaveData) return;
    if (const auto level = ParseLevel(ipf->text)) Corv::SaveData->level = *level;
}

void DevPanel::DeleteData() {
    // In place: whoever reads the record through the facade sees the empty one at once.
    if (Corv::SaveData) *Corv::SaveData = SaveData{};
    Corv::ReloadScene(1);
}

void DevPanel::Close() {
    if (!PanelManager::manager) return;
    PanelManager& panels = *PanelManager::manager;
    if (!Corv::IsGame()) {
        panels.MenuPanel();
        return;
    }
    // Everything goes off first, or this call would also hide the three panels shown next.
    panels.DisableAll();
    panels.Activate(PanelType::game, true);
    panels.Activate(PanelType::level, true);
    panels.Activate(PanelType::coins, true);
}

void DevPanelKey::OnFrame() {
    if (!engine().input.GetKeyDown(kKey) || !PanelManager::manager) return;
    if (Corv::Settings && Corv::Settings->releaseSettings.buildType ==
                              SettingsData::ReleaseSettings::BuildType::release)
        return;
    for (const auto& panel : PanelManager::manager->allPanels) {
        if (!panel || panel->panelType != PanelType::dev) continue;
        if (panel->gameObject().activeSelf())
            DevPanel::Close();
        else
            PanelManager::manager->DevPanel();
        return;
    }
}

} // namespace Corvanth
