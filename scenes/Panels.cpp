/*
 * Builds the overlay panels from the shared widget helpers and ties their buttons to the code that
 * acts on them. The two announcement builders put a manager component on a root object and hang
 * the visible content on a child that starts inactive, so the manager's object stays active while
 * its content is hidden. The Dress functions instead fill a panel object they are given. Button
 * callbacks run long after building, so they hold objects through Ref and test them, or look up
 * PanelManager::manager at the moment of the click.
 */
#include "scenes/Panels.h"
#include "digging/BagDisplays.h"
#include "economy/CurrencyScript.h"
#include "economy/GameManager.h"
#include "economy/PlayerLevelManager.h"
#include "monetisation/ButtonTimer.h"
#include "platform/animation/Animator.h"
#include "platform/input/FloatingJoystick.h"
#include "platform/render/Camera.h"
#include "platform/sdk/SaveTransfer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/ElevatorPanelManager.h"
#include "scenes/Widgets.h"
#include "scenes/tuning/TuningReader.h"
#include "shell/Corv.h"
#include "shell/FadeScript.h"
#include "shell/Initialize.h"
#include "ui/AnimationPopup.h"
#include "ui/ButtonClick.h"
#include "ui/GameSettings.h"
#include "ui/ImageFadeIn.h"
#include "ui/PanelManager.h"
#include "ui/PanelSafeArea.h"
#include "ui/TextScript.h"
#include "ui/UIShapeScript.h"
#include "ui/UiDump.h"
#include <string>

namespace scenes {

using namespace Corvanth;
using platform::Engine;
using platform::GameObject;

void OpenSettings() {
    if (PanelManager::manager) PanelManager::manager->SettingsPanel();
}
// Undoes the settings view according to where the player is. In a game the settings panel is
// hidden and three panels are turned on one by one; elsewhere MenuPanel alone decides what shows.
void CloseSettings() {
    PanelManager* p = PanelManager::manager.Get();
    if (!p) return;
    // Must return before the lines below, or the game, level and coins panels would be switched on
    // over the menu.
    if (!Corv::IsGame()) {
        p->MenuPanel();
        return;
    }
    p->Activate(PanelType::settings, false);
    p->Activate(PanelType::game, true);
    p->Activate(PanelType::level, true);
    p->Activate(PanelType::coins, true);
}

void SettingsButton(Engine& engine, GameObject* parent, const HudTuning& t) {
    // Anchors are fractions of the parent with y running down, so {1, 0} is the top right corner
    // and the offset moves the button 62 units inwards on both axes.
    ButtonClick* b = Button(engine, "SettingsButton", parent, {1, 0}, {-62, 62},
                            ButtonStyle(t, {92, 92}, t.panelCard), "", OpenSettings);
    GameObject* icon = Element(engine, "Icon", &b->gameObject(), {0.5f, 0.5f}, {0, -3}, {50, 50});
    Fill(icon, glm::vec4(1), "ring");
    Fill(Element(engine, "Dot", icon, {0.5f, 0.5f}, {}, {16, 16}), glm::vec4(1), "circle");
}

// The elevator's announcement: a dimmed backdrop that catches touches, and a card that pops up
// with a close button. Hidden until the first Show; closing shrinks and fades it away.
//   ElevatorPanel (ElevatorPanelManager)
//     Panel (objPanel) → Back (imgBack, ImageFadeIn), Card (AnimationPopup) → Title, Text, Close
void BuildElevatorPanel(Engine& engine, GameObject* canvas, GameManager& gm, const HudTuning& t) {
    GameObject* root = engine.CreateObject("ElevatorPanel", canvas);
    auto* panel = root->AddComponent<ElevatorPanelManager>();
    // This pointer gives GameManager its handle on the panel, which nothing in this function
    // opens.
    gm.elevatorPanel = panel;
    GameObject* content = engine.CreateObject("Panel", root, false);
    panel->objPanel = content;
    // The card goes under the inactive child, so backdrop, card and button all appear and vanish
    // with objPanel.
    const Card c = BuildCard(engine, content, "ELEVATOR", {560, 420}, t);
    panel->imgBack = c.back;
    panel->fade = c.back->gameObject().AddComponent<ImageFadeIn>();
    panel->popup = c.card->AddComponent<AnimationPopup>();
    Label(Element(engine, "Text", c.card, {0.5f, 0.42f}, {}, {520, 60}), "ride up from the pit",
          kBody);
    Button(engine, "Close", c.card, {0.5f, 0.76f}, {}, ButtonStyle(t, {260, 96}, t.button), "OK",
           [p = platform::Ref<ElevatorPanelManager>(panel)] {
               if (p) p->Close();
           });
}

// The level-up panel compares the bag before and after; nothing opens it by itself.
void BuildLevelUpPanel(Engine& engine, GameObject* canvas, const HudTuning& t) {
    // Has the same root and content split as the elevator panel. The level and the two capacity
    // labels start empty and are kept in the manager's fields, because their values are not known
    // at build time.
    GameObject* root = engine.CreateObject("LevelUpPanel", canvas);
    auto* panel = root->AddComponent<LevelPanelManager>();
    GameObject* content = engine.CreateObject("Panel", root, false);
    panel->objPanel = content;
    const Card c = BuildCard(engine, content, "LEVEL UP", {560, 460}, t);
    panel->imgBack = c.back;
    panel->fade = c.back->gameObject().AddComponent<ImageFadeIn>();
    panel->popup = c.card->AddComponent<AnimationPopup>();
    panel->level =
        Label(Element(engine, "Level", c.card, {0.5f, 0.3f}, {}, {520, 50}), "", kBody, t.title);
    Label(Element(engine, "Bag", c.card, {0.5f, 0.45f}, {}, {520, 40}), "BAG", kCaption);
    panel->capacityPre =
        Label(Element(engine, "Before", c.card, {0.3f, 0.58f}, {}, {160, 60}), "", kNumber);
    Label(Element(engine, "Arrow", c.card, {0.5f, 0.58f}, {}, {80, 60}), ">", kNumber, t.title);
    panel->capacityNext = Label(Element(engine, "After", c.card, {0.7f, 0.58f}, {}, {160, 60}), "",
                                kNumber, t.levelFill);
    Button(engine, "Close", c.card, {0.5f, 0.82f}, {}, ButtonStyle(t, {260, 96}, t.button), "OK",
           [p = platform::Ref<LevelPanelManager>(panel)] {
               if (p) p->Close();
           });
}

// Moving the game to another device, where the platform hands the player files: a download
// of the save and a file picker, with a line that says why a chosen file was refused.
void DressSaveTransfer(Engine& engine, GameObject* card, float y, float cardHeight,
                       const HudTuning& t) {
    // The caller must have checked that saveTransfer is not null. Both button callbacks keep this
    // reference, so the object has to outlive the panel.
    platform::SaveTransfer& transfer = *engine.sdk.saveTransfer;
    Label(Element(engine, "Save", card, {0.5f, y / cardHeight}, {}, {480, 50}), "MOVE THE GAME",
          kCaption);
    // Offsets below y are in card units and become fractions for the anchors. With y 430 on a card
    // 800 high, the buttons sit at 510 / 800 = 0.6375 and the message at 590 / 800 = 0.7375.
    const float buttons = (y + 80) / cardHeight;
    const UIShapeStyle style = ButtonStyle(t, {220, 84}, t.button);
    Button(engine, "Export", card, {0.29f, buttons}, {}, style, "EXPORT",
           [&transfer] { transfer.Export(); });
    platform::Text* message =
        Label(Element(engine, "Message", card, {0.5f, (y + 160) / cardHeight}, {}, {520, 40}), "",
              {TextType::t4, 24}, t.notice);
    Button(engine, "Import", card, {0.71f, buttons}, {}, style, "IMPORT",
           [&transfer, message = platform::Ref<platform::Text>(message)] {
               // Clears an earlier refusal first, so that its text does not linger while another
               // file is chosen.
               if (message) message->text = "";
               // The callback is handed the reason for a refusal and may run after the panel is
               // gone, hence the guarded Ref. The player sees a fixed line; the detailed reason
               // goes to the console only.
               transfer.Import([message](const std::string& reason) {
                   if (message) message->text = "THAT FILE IS NOT A SAVE";
                   platform::Engine::Current().console.Error("Not a save file (" + reason +
                                                             "); the game is left as it was");
               });
           });
    // Reports the message as it stands when the dump is taken: an empty string before any refusal,
    // and also when the label no longer exists.
    engine.stateDump.Add(
        [message = platform::Ref<platform::Text>(message)](nlohmann::ordered_json& state) {
            state["saveTransfer"] = {{"message", message ? message->text : ""}};
        },
        card);
}

// Sound and haptics, for this run: a toggle button per choice that shows its state; and the
// save's download and upload where the platform has them.
void DressSettings(Engine& engine, GameObject* panel, const HudTuning& t) {
    // Decides both the card's height and, further down, whether the transfer section is built. The
    // two must agree, since that section needs the extra 240 units.
    const bool transfer = engine.sdk.saveTransfer != nullptr;
    const float height = transfer ? 800 : 560;
    const Card c = BuildCard(engine, panel, "SETTINGS", {560, height}, t);
    c.card->AddComponent<AnimationPopup>();
    struct Row {
        const char* name;
        float y; // from the card's top
        // Plain function pointers, so listeners can copy them and do not depend on the rows array,
        // which is gone when this function returns. The lambda for SOUND captures nothing and
        // therefore converts to one.
        bool (*get)();
        void (*set)(bool);
    };
    const Row rows[] = {
        {"SOUND", 202, [] { return GameSettings::sound; }, GameSettings::SetSound},
        {"HAPTICS", 325, GameSettings::Haptics, GameSettings::SetHaptics},
    };
    for (const Row& row : rows) {
        // Rows keep their distance from the top whatever the height: 202 becomes 0.361 on the 560
        // card and 0.2525 on the 800 card.
        const float y = row.y / height;
        Label(Element(engine, row.name, c.card, {0.28f, y}, {}, {240, 60}), row.name, kBody);
        const UIShapeStyle on = ButtonStyle(t, {180, 84}, t.button);
        // Built with an empty handler, because the real listener needs the label and face found
        // below.
        ButtonClick* toggle = Button(engine, "Toggle", c.card, {0.72f, y}, {}, on, "", {});
        // Relies on Button making a child named "Label" even when the caption is empty.
        auto* label = toggle->gameObject().FindChild("Label")->GetComponent<platform::Text>();
        // The face is the generated front layer; it turns grey while the choice is off.
        platform::Image* face = nullptr;
        // The first UILayerID found marks the parent of the layers, and its direct children are
        // searched for the front one. If several match, the last wins; if none does, face stays
        // null and only the text changes.
        for (auto* image :
             toggle->gameObject().GetComponentInChildren<UILayerID>()->gameObject().children())
            if (auto* id = image->GetComponent<UILayerID>(); id && id->uilayer == UILayer::front)
                face = image->GetComponent<platform::Image>();
        // Copies the tuning as well, since it runs on later clicks when the caller's reference may
        // no longer be valid. White leaves the face in its own colours.
        auto show = [label = platform::Ref<platform::Text>(label),
                     face = platform::Ref<platform::Image>(face), get = row.get, t] {
            if (label) label->text = get() ? "ON" : "OFF";
            if (face) face->color = get() ? glm::vec4(1) : t.buttonOff;
        };
        // Sets the first state; until this call the label is blank.
        show();
        // Sets before showing, and show reads the setting back through get, so the button displays
        // the stored value and not an assumed one.
        toggle->onClick.AddListener([get = row.get, set = row.set, show] {
            set(!get());
            show();
        });
    }
    if (transfer) DressSaveTransfer(engine, c.card, 430, height, t);
    // Stays 100 units above the card's bottom edge: 460 / 560 on the short card, 700 / 800 on the
    // tall one.
    Button(engine, "Close", c.card, {0.5f, (height - 100) / height}, {},
           ButtonStyle(t, {260, 96}, t.button), "CLOSE", CloseSettings);
}

// The win and lose screens: the level label and the way on.
void DressEnd(Engine& engine, GameObject* panel, bool win, const HudTuning& t) {
    // The shade covers the whole panel, while the label and button go inside the safe area.
    Stretch(panel);
    Fill(panel, t.menuShade);
    GameObject* area = SafeArea(engine, panel);
    GameObject* label = Element(engine, "Level", area, {0.5f, 0.35f}, {}, {700, 100});
    Label(label, "", kHeading, t.title);
    // GetCurrentLevel sits on the same object as the empty text, and textType picks the completed
    // or the failed wording.
    label->AddComponent<GetCurrentLevel>()->textType =
        win ? GetCurrentLevel::TextType::levelCompleted : GetCurrentLevel::TextType::levelFailed;
    Button(engine, win ? "Next" : "Retry", area, {0.5f, 0.7f}, {},
           ButtonStyle(t, {320, 110}, t.button), win ? "NEXT" : "RETRY", [win] {
               if (!PanelManager::manager) return;
               if (win)
                   PanelManager::manager->NextScene();
               else
                   PanelManager::manager->ReloadScene();
           });
}

// Shown once, from the first scene of a run that cannot save, until it is tapped away.
void BuildSavingNotice(Engine& engine, GameObject* canvas, const HudTuning& t) {
    // Static, so a dismissal outlasts the scene and its canvas. The RunReset object holds the code
    // that sets it back to false.
    static bool dismissed = false;
    static const platform::RunReset resetRun{[] { dismissed = false; }};
    const auto reason = Corv::SavingDisabled();
    // Having no reason means that saving works, so nothing is built.
    if (!reason || dismissed) return;
    GameObject* area = SafeArea(engine, canvas);
    UIShapeStyle style = PlateStyle(t, {680, 120}, 24);
    style.settings.frontGradient =
        std::make_shared<Gradient>(Gradient{{{0, glm::mix(t.notice, t.ink, 0.3f)}, {1, t.notice}}});
    GameObject* plate = Shape(engine, "SavingNotice", area, {0.5f, 1}, {0, -110}, style);
    Label(Element(engine, "Title", plate, {0.5f, 0.32f}, {}, {660, 44}),
          "PROGRESS OF THIS RUN WILL NOT BE SAVED", kCaption);
    Label(Element(engine, "Reason", plate, {0.5f, 0.7f}, {}, {660, 36}), *reason,
          {TextType::t4, 22}, glm::vec4(1, 1, 1, 0.9f));
    // A fully transparent image draws nothing but gives the plate a surface for taps.
    auto* hit = plate->AddComponent<platform::Image>();
    hit->color = glm::vec4(0);
    plate->AddComponent<ButtonClick>()->onClick.AddListener([o = platform::Ref<GameObject>(plate)] {
        // The flag is set even if the plate is already gone, and it keeps the next scene from
        // building the notice again.
        dismissed = true;
        if (o) o->SetActive(false);
    });
    // Logged each time the notice is built, so it repeats per scene until the player dismisses it.
    engine.console.Warning("progress of this run will not be saved: " + *reason);
}

} // namespace scenes
