#include "economy/GameManager.h"
#include "platform/ui/Image.h"
#include "scenes/Scenes.h"
#include "shell/FadeScript.h"
#include "shell/Initialize.h"
#include "ui/PanelManager.h"

namespace scenes {

using namespace Corvanth;
using platform::Engine;
using platform::GameObject;

namespace {
GameObject* AddPanel(Engine& engine, GameObject* canvas, const char* name, PanelType type) {
    GameObject* panel = engine.CreateObject(name, canvas);
    panel->AddComponent<PanelTypeHolder>()->panelType = type;
    return panel;
}
} // namespace

void BuildGameScene(Engine& engine) {
    // Lets the game scene be started directly: the bootstrap object sends the run through the
    // bootstrap scene first, and removes itself when start-up has already run.
    engine.CreateObject("Bootstrap")->AddComponent<Initialize>();
    engine.CreateObject("GameManager")->AddComponent<GameManager>();

    GameObject* canvas = engine.CreateObject("Canvas");
    canvas->AddComponent<PanelManager>();
    AddPanel(engine, canvas, "MenuPanel", PanelType::menu)->AddComponent<MenuTapToPlay>();
    AddPanel(engine, canvas, "GamePanel", PanelType::game);
    AddPanel(engine, canvas, "WinPanel", PanelType::win);
    AddPanel(engine, canvas, "LosePanel", PanelType::lose);
    AddPanel(engine, canvas, "LevelPanel", PanelType::level);
    AddPanel(engine, canvas, "CoinsPanel", PanelType::coins);
    AddPanel(engine, canvas, "SettingsPanel", PanelType::settings);
    AddPanel(engine, canvas, "DevPanel", PanelType::dev)->AddComponent<DisableOnRelease>();

    GameObject* fade = engine.CreateObject("Fade", canvas);
    fade->AddComponent<platform::Image>()->color = {0, 0, 0, 1};
    fade->AddComponent<FadeScript>();
}

} // namespace scenes
