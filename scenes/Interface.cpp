#include "scenes/Interface.h"
#include "digging/BagDisplays.h"
#include "economy/CurrencyScript.h"
#include "economy/GameManager.h"
#include "economy/PlayerLevelManager.h"
#include "monetisation/ButtonTimer.h"
#include "platform/input/FloatingJoystick.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/ElevatorPanelManager.h"
#include "scenes/tuning/TuningReader.h"
#include "shell/FadeScript.h"
#include "shell/Initialize.h"
#include "ui/AnimationPopup.h"
#include "ui/ImageFadeIn.h"
#include "ui/PanelManager.h"
#include <string>

namespace scenes {

using namespace Corvanth;
using platform::Engine;
using platform::GameObject;

void HudTuning::Read(TuningReader& r) {
    r.Color("menuShade", menuShade);
    r.Color("title", title);
    r.Color("moneyPlate", moneyPlate);
    r.Color("coin", coin);
    r.Color("levelPlate", levelPlate);
    r.Color("levelFill", levelFill);
    r.Color("stickBase", stickBase);
    r.Color("stickKnob", stickKnob);
    r.Color("boneIcon", boneIcon);
    r.Color("panelBack", panelBack);
    r.Color("panelCard", panelCard);
    r.Color("button", button);
}

namespace {

GameObject* AddPanel(Engine& engine, GameObject* canvas, const char* name, PanelType type) {
    GameObject* panel = engine.CreateObject(name, canvas);
    panel->AddComponent<PanelTypeHolder>()->panelType = type;
    return panel;
}

template <class T> T* Named(Engine& engine, const char* name, GameObject* parent) {
    return engine.CreateObject(name, parent)->AddComponent<T>();
}

// An interface element laid out on the canvas; returns its object.
GameObject* Element(Engine& engine, const char* name, GameObject* parent, glm::vec2 anchor,
                    glm::vec2 position, glm::vec2 size, glm::vec2 pivot = glm::vec2(0.5f)) {
    GameObject* o = engine.CreateObject(name, parent);
    auto* rt = o->AddComponent<platform::RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = pivot;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return o;
}

// Places an object that already exists (a display the game manager holds).
void Place(GameObject* o, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
    auto* rt = o->AddComponent<platform::RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = pivot;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
}

platform::Image* Fill(GameObject* o, glm::vec4 color, const char* sprite = "") {
    auto* image = o->AddComponent<platform::Image>();
    image->color = color;
    image->sprite = sprite;
    image->raycastTarget = false;
    return image;
}

platform::Text* Label(GameObject* o, std::string text, float size, glm::vec4 color = glm::vec4(1)) {
    auto* t = o->AddComponent<platform::Text>();
    t->text = std::move(text);
    t->fontSize = size;
    t->color = color;
    t->shadow = true;
    return t;
}

void Stretch(GameObject* o) {
    auto* rt = o->GetComponent<platform::RectTransform>();
    if (!rt) rt = o->AddComponent<platform::RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
}

// Shows what the counters keep: the money, the level bar and the floating stick.
class HudView : public platform::Component {
  public:
    platform::Ref<CurrencyScript> money;
    platform::Ref<platform::Text> moneyText;
    platform::Ref<PlayerLevelManager> level;
    platform::Ref<platform::Image> levelFill;
    platform::Ref<platform::Text> levelText;
    platform::Ref<platform::FloatingJoystick> joystick;
    platform::Ref<platform::RectTransform> stickBase, stickKnob;

  protected:
    void OnAfterFrame() override {
        if (money && moneyText) moneyText->text = std::to_string(money->shown);
        if (level && levelFill) levelFill->fillAmount = level->fillAmount;
        if (level && levelText) levelText->text = level->text;
        if (!joystick || !stickBase || !stickKnob) return;
        const bool shown = joystick->dragging();
        for (platform::RectTransform* part : {stickBase.Get(), stickKnob.Get()})
            if (auto* image = part->gameObject().GetComponent<platform::Image>())
                image->SetEnabled(shown);
        const glm::vec2 d = joystick->Direction();
        stickBase->anchoredPosition = joystick->centre();
        stickKnob->anchoredPosition =
            joystick->centre() + glm::vec2(d.x, -d.y) * joystick->handleRange;
    }
};

void DressMenu(Engine& engine, GameObject* menu, const HudTuning& t) {
    Stretch(menu);
    Fill(menu, t.menuShade);
    // Above the pit and its labels, which the translucent shade lets through.
    GameObject* title = Element(engine, "Title", menu, {0.5f, 0.13f}, {}, {680, 140});
    Label(title, "BONEPIT", 110, t.title)->outline = true;
    GameObject* sub = Element(engine, "Subtitle", menu, {0.5f, 0.2f}, {}, {680, 60});
    Label(sub, "dig up the past", 40);
    GameObject* tap = Element(engine, "TapToPlay", menu, {0.5f, 0.78f}, {}, {600, 90});
    Label(tap, "TAP TO PLAY", 64)->outline = true;
}

void DressMoney(Engine& engine, CurrencyScript& money, HudView& view, const HudTuning& t) {
    GameObject* m = &money.gameObject();
    Place(m, {0.5f, 0}, {0.5f, 0}, {0, 34}, {250, 76});
    Fill(m, t.moneyPlate);
    Fill(Element(engine, "Coin", m, {0, 0.5f}, {42, 0}, {56, 56}), t.coin, "circle");
    GameObject* amount = Element(engine, "Amount", m, {0.5f, 0.5f}, {28, 0}, {180, 70});
    view.money = &money;
    view.moneyText = Label(amount, "0", 46);
}

void DressLevelBar(Engine& engine, PlayerLevelManager& level, HudView& view, const HudTuning& t) {
    GameObject* bar = &level.gameObject();
    Place(bar, {0, 0}, {0, 0}, {28, 84}, {200, 30});
    Fill(bar, t.levelPlate);
    GameObject* fill = Element(engine, "Fill", bar, {0, 0}, {0, 0}, {0, 0});
    Stretch(fill);
    fill->GetComponent<platform::RectTransform>()->sizeDelta = {-8, -8};
    view.levelFill = Fill(fill, t.levelFill);
    view.levelFill->fillAmount = 0;
    GameObject* label = Element(engine, "Label", bar, {0, 0}, {0, -30}, {200, 44}, {0, 0.5f});
    view.level = &level;
    view.levelText = Label(label, "LEVEL 1", 34);
    view.levelText->alignment = platform::Text::Align::Left;
}

// The stick is drawn where the finger went down, only while it is held.
void DressStick(Engine& engine, platform::FloatingJoystick& joystick, HudView& view,
                const HudTuning& t) {
    GameObject* stick = &joystick.gameObject();
    auto place = [&](const char* name, glm::vec2 size, glm::vec4 color, const char* sprite) {
        GameObject* o = Element(engine, name, stick, {0, 0}, {}, size);
        Fill(o, color, sprite)->SetEnabled(false);
        return o->GetComponent<platform::RectTransform>();
    };
    const float range = joystick.handleRange;
    view.joystick = &joystick;
    view.stickBase = place("Base", glm::vec2(range * 2.2f), t.stickBase, "ring");
    view.stickKnob = place("Knob", glm::vec2(range * 0.9f), t.stickKnob, "circle");
}

// The elevator's announcement: a dimmed backdrop that catches touches, and a card that pops up
// with a close control. Hidden until the first Show; closing shrinks and fades it away.
//   ElevatorPanel (ElevatorPanelManager)
//     Panel (objPanel) → Back (imgBack, ImageFadeIn), Card (AnimationPopup) → Title, Text, Close
void BuildElevatorPanel(Engine& engine, GameObject* canvas, GameManager& gm, const HudTuning& t) {
    GameObject* root = engine.CreateObject("ElevatorPanel", canvas);
    auto* panel = root->AddComponent<ElevatorPanelManager>();
    gm.elevatorPanel = panel;
    GameObject* content = engine.CreateObject("Panel", root, false);
    Stretch(content);
    panel->objPanel = content;
    GameObject* back = engine.CreateObject("Back", content);
    Stretch(back);
    panel->imgBack = Fill(back, t.panelBack);
    panel->fade = back->AddComponent<ImageFadeIn>();
    GameObject* card = Element(engine, "Card", content, {0.5f, 0.45f}, {}, {560, 420});
    Fill(card, t.panelCard);
    panel->popup = card->AddComponent<AnimationPopup>();
    Label(Element(engine, "Title", card, {0.5f, 0.18f}, {}, {520, 80}), "ELEVATOR", 64, t.title)
        ->outline = true;
    Label(Element(engine, "Text", card, {0.5f, 0.42f}, {}, {520, 60}), "ride up from the pit", 36);
    GameObject* button = Element(engine, "Close", card, {0.5f, 0.76f}, {}, {260, 96});
    Fill(button, t.button)->raycastTarget = true;
    Label(Element(engine, "Label", button, {0.5f, 0.5f}, {}, {260, 96}), "OK", 52)->outline = true;
    button->AddComponent<platform::PointerHandler>()->onClick.AddListener(
        [p = platform::Ref<ElevatorPanelManager>(panel)] {
            if (p) p->Close();
        });
}

} // namespace

Interface BuildInterface(Engine& engine, GameManager& gm, const HudTuning& tuning) {
    Interface ui;
    ui.canvas = engine.CreateObject("Canvas");
    ui.canvas->AddComponent<platform::Canvas>();
    ui.canvas->AddComponent<PanelManager>();
    ui.menuPanel = AddPanel(engine, ui.canvas, "MenuPanel", PanelType::menu);
    ui.menuPanel->AddComponent<MenuTapToPlay>();
    ui.gamePanel = AddPanel(engine, ui.canvas, "GamePanel", PanelType::game);
    // The stick reads input before the characters that follow it move.
    ui.joystick = Named<platform::FloatingJoystick>(engine, "Joystick", ui.gamePanel);
    const std::pair<const char*, ButtonTimer::EffectType> buttons[] = {
        {"InfinityButton", ButtonTimer::EffectType::Infinity},
        {"SpeedButton", ButtonTimer::EffectType::Speed},
        {"BikeButton", ButtonTimer::EffectType::Bike}};
    platform::Ref<ButtonTimer>* slots[] = {&gm.infinityButton, &gm.speedButton, &gm.bikeButton};
    for (int i = 0; i < 3; ++i) {
        auto* button = Named<ButtonTimer>(engine, buttons[i].first, ui.gamePanel);
        button->effectType = buttons[i].second;
        *slots[i] = button;
    }
    AddPanel(engine, ui.canvas, "WinPanel", PanelType::win);
    AddPanel(engine, ui.canvas, "LosePanel", PanelType::lose);
    GameObject* levelPanel = AddPanel(engine, ui.canvas, "LevelPanel", PanelType::level);
    gm.levelManager = Named<PlayerLevelManager>(engine, "LevelBar", levelPanel);
    GameObject* coinsPanel = AddPanel(engine, ui.canvas, "CoinsPanel", PanelType::coins);
    gm.money = Named<CurrencyScript>(engine, "Money", coinsPanel);
    AddPanel(engine, ui.canvas, "SettingsPanel", PanelType::settings);
    AddPanel(engine, ui.canvas, "DevPanel", PanelType::dev)->AddComponent<DisableOnRelease>();

    BuildElevatorPanel(engine, ui.canvas, gm, tuning);
    return ui;
}

void BuildHud(Engine& engine, const Interface& ui, GameManager& gm, const HudTuning& tuning) {
    auto* view = ui.canvas->AddComponent<HudView>();
    DressMenu(engine, ui.menuPanel, tuning);
    if (gm.money) DressMoney(engine, *gm.money, *view, tuning);
    if (gm.levelManager) DressLevelBar(engine, *gm.levelManager, *view, tuning);
    DressStick(engine, *ui.joystick, *view, tuning);
}

void DressBoneCounter(BoneDisplayer& counter, platform::Camera& camera, const HudTuning& tuning) {
    auto* rt = counter.gameObject().AddComponent<platform::RectTransform>();
    rt->screenPoint = true;
    rt->pivot = {0.5f, 1};
    rt->sizeDelta = {150, 48};
    counter.worldToScreen = [lens = platform::Ref<platform::Camera>(&camera)](glm::vec3 p) {
        const auto at = lens ? lens->WorldToScreen(p) : std::nullopt;
        return at ? *at : glm::vec2(-1000); // behind the camera: off the canvas
    };
    if (counter.txt) {
        counter.txt->fontSize = 36;
        counter.txt->outline = true;
    }
    if (counter.boneIcon) {
        auto* icon = counter.boneIcon->gameObject().AddComponent<platform::RectTransform>();
        icon->anchorMin = icon->anchorMax = {0, 0.5f};
        icon->anchoredPosition = {0, 0};
        icon->sizeDelta = {44, 44};
        counter.boneIcon->color = tuning.boneIcon;
        counter.boneIcon->raycastTarget = false;
    }
}

void BuildFade(Engine& engine, const Interface& ui) {
    GameObject* fade = engine.CreateObject("Fade", ui.canvas);
    Stretch(fade);
    fade->AddComponent<platform::Image>()->color = {0, 0, 0, 1};
    ui.canvas->AddComponent<platform::PointerEvents>();
    fade->AddComponent<FadeScript>();
}

} // namespace scenes
