/*
 * Fills the developer panel with a level field and a column of action buttons, or does nothing
 * when the interface has no panel.
 */
#include "scenes/DevTools.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "scenes/Widgets.h"
#include "shell/Corv.h"
#include "shell/DevPanel.h"
#include "ui/ButtonClick.h"

namespace scenes {

using Corvanth::DevPanel;
using platform::GameObject;

void DressDevPanel(platform::Engine& engine, const Interface& ui, const HudTuning& t) {
    if (!ui.devPanel) return;
    ui.canvas->AddComponent<Corvanth::DevPanelKey>();
    auto* panel = ui.devPanel->AddComponent<DevPanel>();
    const Card c = BuildCard(engine, ui.devPanel, "DEVELOPER", {600, 820}, t);
    Label(Element(engine, "Level", c.card, {0.27f, 0.22f}, {}, {200, 60}), "LEVEL", kBody);
    GameObject* field =
        Shape(engine, "Field", c.card, {0.66f, 0.22f}, {}, PlateStyle(t, {240, 80}, 16));
    GameObject* typed = Element(engine, "Text", field, {0.5f, 0.5f}, {}, {220, 70});
    auto* input = field->AddComponent<platform::InputField>();
    input->textComponent = Label(typed, "_", kNumber);
    panel->ipf = input;
    // Only SetLevel needs this panel instance, so its callback holds a Ref and tests it on each
    // press. The other actions are static calls and capture nothing.
    const platform::Ref<DevPanel> dev(panel);
    struct Row {
        const char* name;
        const char* text;
        float y;
        glm::vec4 face;
        std::function<void()> action;
    };
    // Each y is a fraction of the card's height. A step of 0.15 on the 820-high card is 123 units,
    // which leaves 27 between buttons 96 high; a new row needs the others moved.
    const Row rows[] = {
        {"SetLevel", "SET LEVEL", 0.37f, t.button,
         [dev] {
             if (dev) dev->Call();
         }},
        {"DeleteData", "DELETE DATA", 0.52f, t.notice, DevPanel::DeleteData},
        {"Reload", "RELOAD", 0.67f, t.button, [] { Corvanth::Corv::ReloadScene(1); }},
        {"Close", "CLOSE", 0.83f, t.buttonOff, DevPanel::Close},
    };
    for (const Row& row : rows)
        Button(engine, row.name, c.card, {0.5f, row.y}, {}, ButtonStyle(t, {380, 96}, row.face),
               row.text, row.action);
}

} // namespace scenes
