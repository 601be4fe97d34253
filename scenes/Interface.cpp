#include "scenes/Interface.h"
#include "digging/BagDisplays.h"
#include "economy/CurrencyScript.h"
#include "economy/GameManager.h"
#include "economy/PlayerLevelManager.h"
#include "monetisation/ButtonTimer.h"
#include "platform/animation/Animator.h"
#include "platform/input/FloatingJoystick.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/ElevatorPanelManager.h"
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

void HudTuning::Read(TuningReader& r) {
    r.Color("menuShade", menuShade);
    r.Color("title", title);
    r.Color("ink", ink);
    r.Color("plateTop", plateTop);
    r.Color("plateFaceTop", plateFaceTop);
    r.Color("plateFaceBottom", plateFaceBottom);
    r.Color("coin", coin);
    r.Color("levelPlate", levelPlate);
    r.Color("levelFill", levelFill);
    r.Color("stickBase", stickBase);
    r.Color("stickKnob", stickKnob);
    r.Color("boneIcon", boneIcon);
    r.Color("panelBack", panelBack);
    r.Color("panelCard", panelCard);
    r.Color("button", button);
    r.Color("buttonBottom", buttonBottom);
    r.Color("buttonOff", buttonOff);
    r.Color("notice", notice);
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

void Stretch(GameObject* o) {
    auto* rt = o->GetComponent<platform::RectTransform>();
    if (!rt) rt = o->AddComponent<platform::RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
}

// The type scale: every interface text takes one of the styles, at one of these design sizes.
struct Type {
    TextType style;
    int size;
};
constexpr Type kTitle{TextType::t1, 110}, kHeading{TextType::t1, 60}, kNumber{TextType::t2, 46},
    kBody{TextType::t3, 36}, kCaption{TextType::t4, 28}, kButton{TextType::b1, 44};

platform::Text* Label(GameObject* o, std::string text, Type type, glm::vec4 color = glm::vec4(1)) {
    auto* t = o->AddComponent<platform::Text>();
    t->text = std::move(text);
    t->color = color;
    o->AddComponent<TextScript>(type.style, type.size);
    return t;
}

// A child that fills the screen's safe area, for what must not sit under a notch.
GameObject* SafeArea(Engine& engine, GameObject* parent) {
    GameObject* area = engine.CreateObject("SafeArea", parent);
    area->AddComponent<PanelSafeArea>();
    return area;
}

// The plate and button looks, from the palette.
UIShapeStyle PlateStyle(const HudTuning& t, glm::vec2 size, float radius) {
    UIShapeStyle s;
    auto& e = s.settings;
    e.width = size.x;
    e.height = size.y;
    e.outlineWidth = 6;
    e.outlineColor = t.ink;
    e.backHeight = 6;
    e.backColor = t.ink;
    e.topHeight = 4;
    e.topColor = t.plateTop;
    e.uniform = true;
    e.cornerRadiusUniform = radius;
    e.gradient = true;
    e.frontGradient =
        std::make_shared<Gradient>(Gradient{{{0, t.plateFaceBottom}, {1, t.plateFaceTop}}});
    return s;
}

UIShapeStyle ButtonStyle(const HudTuning& t, glm::vec2 size, glm::vec4 face) {
    UIShapeStyle s = PlateStyle(t, size, size.y * 0.5f);
    auto& e = s.settings;
    e.backHeight = 10;
    e.backColor = t.buttonBottom * glm::vec4(face.r, face.g, face.b, 1) /
                  glm::vec4(t.button.r, t.button.g, t.button.b, 1);
    e.topColor = glm::mix(face, glm::vec4(1), 0.45f);
    e.frontGradient = std::make_shared<Gradient>(
        Gradient{{{0, glm::mix(face, t.buttonBottom, 0.35f)}, {1, face}}});
    return s;
}

// A shape on its own element; returns the element.
GameObject* Shape(Engine& engine, const char* name, GameObject* parent, glm::vec2 anchor,
                  glm::vec2 position, const UIShapeStyle& style) {
    GameObject* o = Element(engine, name, parent, anchor, position,
                            {style.settings.width, style.settings.height});
    BakeShape(*o, style);
    return o;
}

// A pressable shape with a label; the action runs on click.
ButtonClick* Button(Engine& engine, const char* name, GameObject* parent, glm::vec2 anchor,
                    glm::vec2 position, const UIShapeStyle& style, std::string text,
                    std::function<void()> action) {
    GameObject* o = Shape(engine, name, parent, anchor, position, style);
    auto* hit = o->AddComponent<platform::Image>(); // catches the press over the whole shape
    hit->color = glm::vec4(0);
    auto* button = o->AddComponent<ButtonClick>();
    if (action) button->onClick.AddListener(std::move(action));
    GameObject* label = Element(engine, "Label", o, {0.5f, 0.5f}, {0, -2},
                                {style.settings.width, style.settings.height});
    Label(label, std::move(text), kButton);
    return button;
}

// Shows the floating stick while it is held.
class HudView : public platform::Component {
  public:
    platform::Ref<platform::FloatingJoystick> joystick;
    platform::Ref<platform::RectTransform> stickBase, stickKnob;

  protected:
    void OnAfterFrame() override {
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

// Opens the settings panel over whatever shows, and closes it back to the menu or the game.
void OpenSettings() {
    if (PanelManager::manager) PanelManager::manager->SettingsPanel();
}
void CloseSettings() {
    PanelManager* p = PanelManager::manager.Get();
    if (!p) return;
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
    ButtonClick* b = Button(engine, "SettingsButton", parent, {1, 0}, {-62, 62},
                            ButtonStyle(t, {92, 92}, t.panelCard), "", OpenSettings);
    GameObject* icon = Element(engine, "Icon", &b->gameObject(), {0.5f, 0.5f}, {0, -3}, {50, 50});
    Fill(icon, glm::vec4(1), "ring");
    Fill(Element(engine, "Dot", icon, {0.5f, 0.5f}, {}, {16, 16}), glm::vec4(1), "circle");
}

void DressMenu(Engine& engine, GameObject* menu, const HudTuning& t) {
    Stretch(menu);
    Fill(menu, t.menuShade);
    GameObject* area = SafeArea(engine, menu);
    // Above the pit and its labels, which the translucent shade lets through.
    Label(Element(engine, "Title", area, {0.5f, 0.13f}, {}, {680, 140}), "BONEPIT", kTitle,
          t.title);
    Label(Element(engine, "Subtitle", area, {0.5f, 0.2f}, {}, {680, 60}), "dig up the past", kBody);
    GameObject* level = Element(engine, "Level", area, {0.5f, 0.25f}, {}, {680, 50});
    Label(level, "", kCaption, t.title);
    level->AddComponent<GetCurrentLevel>();
    GameObject* tap =
        Shape(engine, "TapToPlay", area, {0.5f, 0.78f}, {}, ButtonStyle(t, {440, 110}, t.button));
    tap->AddComponent<AnimationPopup>();
    Label(Element(engine, "Label", tap, {0.5f, 0.5f}, {0, -4}, {440, 110}), "TAP TO PLAY", kButton);
    SettingsButton(engine, area, t);
}

void DressMoney(Engine& engine, CurrencyScript& money, const HudTuning& t) {
    GameObject* m = &money.gameObject();
    const glm::vec2 size{260, 78};
    Place(m, {0.5f, 0}, {0.5f, 0}, {0, 26}, size);
    BakeShape(*m, PlateStyle(t, size, size.y * 0.5f));
    Fill(Element(engine, "Coin", m, {0, 0.5f}, {40, -2}, {54, 54}), t.ink, "circle");
    Fill(Element(engine, "Face", m, {0, 0.5f}, {40, -2}, {44, 44}), t.coin, "circle");
    GameObject* amount = Element(engine, "Amount", m, {0.5f, 0.5f}, {26, -2}, {180, 70});
    money.txt = Label(amount, "0", kNumber);
    money.popup = m->AddComponent<AnimationPopup>();
}

void DressLevelBar(Engine& engine, PlayerLevelManager& level, const HudTuning& t) {
    GameObject* bar = &level.gameObject();
    Place(bar, {0, 0}, {0, 0}, {100, 56}, {120, 34});
    UIShapeStyle track = PlateStyle(t, {120, 34}, 17);
    track.settings.topHeight = 0;
    track.settings.backHeight = 0;
    track.settings.gradient = false;
    track.settings.frontColor = t.levelPlate;
    BakeShape(*bar, track);
    GameObject* fill = Element(engine, "Fill", bar, {0, 0.5f}, {4, 0}, {112, 26}, {0, 0.5f});
    level.fill = Fill(fill, t.levelFill);
    level.fill->cornerRadius = glm::vec4(13);
    level.fill->fillAmount = 0;
    // The number sits in a round badge at the bar's left end, under the word.
    GameObject* badge =
        Shape(engine, "Badge", bar, {0, 0.5f}, {-44, 8}, ButtonStyle(t, {88, 88}, t.levelFill));
    Label(Element(engine, "Word", badge, {0.5f, 0}, {0, -14}, {120, 30}), "LEVEL", kCaption,
          t.title);
    level.lvlText =
        Label(Element(engine, "Number", badge, {0.5f, 0.5f}, {0, -4}, {88, 60}), "1", kNumber);
}

// The level-up effect: a banner that pops up under the money for the effect's 1.5 s.
void BuildLevelUpEffect(Engine& engine, GameObject* parent, PlayerLevelManager& level,
                        const HudTuning& t) {
    UIShapeStyle style = ButtonStyle(t, {420, 100}, t.coin);
    GameObject* banner = Element(engine, "LevelUpEffect", parent, {0.5f, 0}, {0, 200}, {420, 100});
    banner->SetActive(false);
    BakeShape(*banner, style);
    Label(Element(engine, "Label", banner, {0.5f, 0.5f}, {0, -4}, {420, 100}), "LEVEL UP!",
          kHeading);
    banner->AddComponent<AnimationPopup>();
    level.animLevelUp = banner->AddComponent<platform::Animator>();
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

// A centred card over a dimmed backdrop that catches touches.
struct Card {
    GameObject* root;
    platform::Image* back;
    GameObject* card;
};
Card BuildCard(Engine& engine, GameObject* parent, const char* title, glm::vec2 size,
               const HudTuning& t) {
    Stretch(parent);
    GameObject* back = engine.CreateObject("Back", parent);
    Stretch(back);
    auto* image = Fill(back, t.panelBack);
    image->raycastTarget = true;
    GameObject* card = Shape(engine, "Card", parent, {0.5f, 0.45f}, {}, PlateStyle(t, size, 36));
    Label(Element(engine, "Title", card, {0.5f, 0}, {0, 70}, {size.x - 40, 80}), title, kHeading,
          t.title);
    return {parent, image, card};
}

// The elevator's announcement: a dimmed backdrop that catches touches, and a card that pops up
// with a close button. Hidden until the first Show; closing shrinks and fades it away.
//   ElevatorPanel (ElevatorPanelManager)
//     Panel (objPanel) → Back (imgBack, ImageFadeIn), Card (AnimationPopup) → Title, Text, Close
void BuildElevatorPanel(Engine& engine, GameObject* canvas, GameManager& gm, const HudTuning& t) {
    GameObject* root = engine.CreateObject("ElevatorPanel", canvas);
    auto* panel = root->AddComponent<ElevatorPanelManager>();
    gm.elevatorPanel = panel;
    GameObject* content = engine.CreateObject("Panel", root, false);
    panel->objPanel = content;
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

// Sound and haptics, for this run: a toggle button per choice that shows its state.
void DressSettings(Engine& engine, GameObject* panel, const HudTuning& t) {
    const Card c = BuildCard(engine, panel, "SETTINGS", {560, 560}, t);
    c.card->AddComponent<AnimationPopup>();
    struct Row {
        const char* name;
        float y;
        bool (*get)();
        void (*set)(bool);
    };
    const Row rows[] = {
        {"SOUND", 0.36f, [] { return GameSettings::sound; }, GameSettings::SetSound},
        {"HAPTICS", 0.58f, GameSettings::Haptics, GameSettings::SetHaptics},
    };
    for (const Row& row : rows) {
        Label(Element(engine, row.name, c.card, {0.28f, row.y}, {}, {240, 60}), row.name, kBody);
        const UIShapeStyle on = ButtonStyle(t, {180, 84}, t.button);
        ButtonClick* toggle = Button(engine, "Toggle", c.card, {0.72f, row.y}, {}, on, "", {});
        auto* label = toggle->gameObject().FindChild("Label")->GetComponent<platform::Text>();
        // The face is the generated front layer; it turns grey while the choice is off.
        platform::Image* face = nullptr;
        for (auto* image :
             toggle->gameObject().GetComponentInChildren<UILayerID>()->gameObject().children())
            if (auto* id = image->GetComponent<UILayerID>(); id && id->uilayer == UILayer::front)
                face = image->GetComponent<platform::Image>();
        auto show = [label = platform::Ref<platform::Text>(label),
                     face = platform::Ref<platform::Image>(face), get = row.get, t] {
            if (label) label->text = get() ? "ON" : "OFF";
            if (face) face->color = get() ? glm::vec4(1) : t.buttonOff;
        };
        show();
        toggle->onClick.AddListener([get = row.get, set = row.set, show] {
            set(!get());
            show();
        });
    }
    Button(engine, "Close", c.card, {0.5f, 0.82f}, {}, ButtonStyle(t, {260, 96}, t.button), "CLOSE",
           CloseSettings);
}

// The win and lose screens: the level label and the way on.
void DressEnd(Engine& engine, GameObject* panel, bool win, const HudTuning& t) {
    Stretch(panel);
    Fill(panel, t.menuShade);
    GameObject* area = SafeArea(engine, panel);
    GameObject* label = Element(engine, "Level", area, {0.5f, 0.35f}, {}, {700, 100});
    Label(label, "", kHeading, t.title);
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
    static bool dismissed = false;
    static const platform::RunReset resetRun{[] { dismissed = false; }};
    const auto reason = Corv::SavingDisabled();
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
    auto* hit = plate->AddComponent<platform::Image>();
    hit->color = glm::vec4(0);
    plate->AddComponent<ButtonClick>()->onClick.AddListener([o = platform::Ref<GameObject>(plate)] {
        dismissed = true;
        if (o) o->SetActive(false);
    });
    engine.console.Warning("progress of this run will not be saved: " + *reason);
}

} // namespace

Interface BuildInterface(Engine& engine, GameManager& gm, const HudTuning& tuning) {
    // A reload shows the menu again, and the game its tap starts is a new one.
    Corv::SetIsGame(false);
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
    ui.gameArea = SafeArea(engine, ui.gamePanel);
    ui.winPanel = AddPanel(engine, ui.canvas, "WinPanel", PanelType::win);
    ui.losePanel = AddPanel(engine, ui.canvas, "LosePanel", PanelType::lose);
    GameObject* levelPanel = AddPanel(engine, ui.canvas, "LevelPanel", PanelType::level);
    ui.levelArea = SafeArea(engine, levelPanel);
    gm.levelManager = Named<PlayerLevelManager>(engine, "LevelBar", ui.levelArea);
    GameObject* coinsPanel = AddPanel(engine, ui.canvas, "CoinsPanel", PanelType::coins);
    gm.money = Named<CurrencyScript>(engine, "Money", SafeArea(engine, coinsPanel));
    ui.settingsPanel = AddPanel(engine, ui.canvas, "SettingsPanel", PanelType::settings);
    AddPanel(engine, ui.canvas, "DevPanel", PanelType::dev)->AddComponent<DisableOnRelease>();

    BuildElevatorPanel(engine, ui.canvas, gm, tuning);
    engine.stateDump.Add(DumpUi, ui.canvas);
    return ui;
}

void BuildHud(Engine& engine, const Interface& ui, GameManager& gm, const HudTuning& tuning) {
    auto* view = ui.canvas->AddComponent<HudView>();
    DressMenu(engine, ui.menuPanel, tuning);
    if (gm.money) DressMoney(engine, *gm.money, tuning);
    if (gm.levelManager) {
        DressLevelBar(engine, *gm.levelManager, tuning);
        BuildLevelUpEffect(engine, ui.levelArea, *gm.levelManager, tuning);
    }
    DressStick(engine, *ui.joystick, *view, tuning);
    SettingsButton(engine, ui.gameArea, tuning);
    DressSettings(engine, ui.settingsPanel, tuning);
    DressEnd(engine, ui.winPanel, true, tuning);
    DressEnd(engine, ui.losePanel, false, tuning);
    BuildLevelUpPanel(engine, ui.canvas, tuning);
    BuildSavingNotice(engine, ui.canvas, tuning);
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
        counter.txt->gameObject().AddComponent<TextScript>(kBody.style, kBody.size);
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
