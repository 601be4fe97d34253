/*
 * Builds the interface in two passes. BuildInterface creates the canvas, the panels and the
 * components that other builders refer to, and stores the money, the level bar and the timer
 * buttons in the game manager. BuildHud later gives those same objects their shapes and labels and
 * adds the remaining panels, so it needs the Interface that the first pass returned. In between,
 * the scene can build the player with the joystick. DressBoneCounter and BuildFade are separate
 * steps for the player's bone counter and the black cover.
 */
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
#include "scenes/DevTools.h"
#include "scenes/Panels.h"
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

// Shows the floating stick while it is held.
class HudView : public platform::Component {
  public:
    platform::Ref<platform::FloatingJoystick> joystick;
    platform::Ref<platform::RectTransform> stickBase, stickKnob;

  protected:
    void OnAfterFrame() override {
        // BuildHud adds this component before DressStick fills in the references, so they can
        // still be empty here.
        if (!joystick || !stickBase || !stickKnob) return;
        const bool shown = joystick->dragging();
        // Only the images are switched; the objects stay active and keep following the stick while
        // hidden.
        for (platform::RectTransform* part : {stickBase.Get(), stickKnob.Get()})
            if (auto* image = part->gameObject().GetComponent<platform::Image>())
                image->SetEnabled(shown);
        // The stick's y points up and the canvas's y points down, hence the minus sign. With the
        // centre at (300, 800) and a handle range of 100, the direction (0, 1) puts the knob at
        // (300, 700), above the base.
        const glm::vec2 d = joystick->Direction();
        stickBase->anchoredPosition = joystick->centre();
        stickKnob->anchoredPosition =
            joystick->centre() + glm::vec2(d.x, -d.y) * joystick->handleRange;
    }
};

void DressMenu(Engine& engine, GameObject* menu, const HudTuning& t) {
    Stretch(menu);
    // The shade goes on the stretched menu itself and so covers all of it, while the labels and
    // buttons hang under the safe area.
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
    // The ink disc is larger than the coin's face and shares its centre, which leaves a rim of (54
    // - 44) / 2 = 5 around it.
    Fill(Element(engine, "Coin", m, {0, 0.5f}, {40, -2}, {54, 54}), t.ink, "circle");
    Fill(Element(engine, "Face", m, {0, 0.5f}, {40, -2}, {44, 44}), t.coin, "circle");
    GameObject* amount = Element(engine, "Amount", m, {0.5f, 0.5f}, {26, -2}, {180, 70});
    // BuildInterface made the currency component without a text or a popup; both references are
    // filled in here, once the objects they point to exist.
    money.txt = Label(amount, "0", kNumber);
    money.popup = m->AddComponent<AnimationPopup>();
}

void DressLevelBar(Engine& engine, PlayerLevelManager& level, const HudTuning& t) {
    GameObject* bar = &level.gameObject();
    Place(bar, {0, 0}, {0, 0}, {100, 56}, {120, 34});
    // Starts from the common plate style and then takes away its raised top, its back and its
    // gradient, which leaves a flat track in one colour. The 17 is half the height of 34.
    UIShapeStyle track = PlateStyle(t, {120, 34}, 17);
    track.settings.topHeight = 0;
    track.settings.backHeight = 0;
    track.settings.gradient = false;
    track.settings.frontColor = t.levelPlate;
    BakeShape(*bar, track);
    // Inset by 4 on each side of the track: 120 - 2 * 4 = 112 wide and 34 - 2 * 4 = 26 high. A
    // change to the track's size has to be carried over here.
    GameObject* fill = Element(engine, "Fill", bar, {0, 0.5f}, {4, 0}, {112, 26}, {0, 0.5f});
    level.fill = Fill(fill, t.levelFill);
    // Half the fill's height of 26, so its ends are fully round like the track's.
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
    // Switched off before the popup and the animator are added, so neither plays while the scene
    // is being built.
    banner->SetActive(false);
    BakeShape(*banner, style);
    Label(Element(engine, "Label", banner, {0.5f, 0.5f}, {0, -4}, {420, 100}), "LEVEL UP!",
          kHeading);
    banner->AddComponent<AnimationPopup>();
    // The level manager's handle on the banner: it is given the animator, not the object.
    level.animLevelUp = banner->AddComponent<platform::Animator>();
}

// The stick is drawn where the finger went down, only while it is held.
void DressStick(Engine& engine, platform::FloatingJoystick& joystick, HudView& view,
                const HudTuning& t) {
    GameObject* stick = &joystick.gameObject();
    // Makes one part of the stick and returns its rectangle for the view to move. The image starts
    // disabled, so nothing shows before the first touch. The anchor at the canvas corner lets the
    // view write the joystick's centre straight into the position.
    auto place = [&](const char* name, glm::vec2 size, glm::vec4 color, const char* sprite) {
        GameObject* o = Element(engine, name, stick, {0, 0}, {}, size);
        Fill(o, color, sprite)->SetEnabled(false);
        return o->GetComponent<platform::RectTransform>();
    };
    const float range = joystick.handleRange;
    view.joystick = &joystick;
    // Both sizes follow from the handle range. A range of 100 gives a base 220 wide and a knob 90
    // wide; with a direction of length 1 the knob's centre is 100 from the base's centre, still
    // inside the base's radius of 110, and its edge reaches 145. The sizes are fixed here, while
    // the view reads the range again each frame.
    view.stickBase = place("Base", glm::vec2(range * 2.2f), t.stickBase, "ring");
    view.stickKnob = place("Knob", glm::vec2(range * 0.9f), t.stickKnob, "circle");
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
    // Pointers to the game manager's own references, in the order of the table above, so that the
    // loop fills them in place: index 1 makes "SpeedButton" with the Speed effect and stores it in
    // gm.speedButton. A swapped entry would hand the manager the wrong button.
    platform::Ref<ButtonTimer>* slots[] = {&gm.infinityButton, &gm.speedButton, &gm.bikeButton};
    for (int i = 0; i < 3; ++i) {
        auto* button = Named<ButtonTimer>(engine, buttons[i].first, ui.gamePanel);
        button->type = buttons[i].second;
        *slots[i] = button;
    }
    // Created after the timer buttons, which hang on the panel itself and not in this area.
    ui.gameArea = SafeArea(engine, ui.gamePanel);
    ui.winPanel = AddPanel(engine, ui.canvas, "WinPanel", PanelType::win);
    ui.losePanel = AddPanel(engine, ui.canvas, "LosePanel", PanelType::lose);
    GameObject* levelPanel = AddPanel(engine, ui.canvas, "LevelPanel", PanelType::level);
    ui.levelArea = SafeArea(engine, levelPanel);
    gm.levelManager = Named<PlayerLevelManager>(engine, "LevelBar", ui.levelArea);
    GameObject* coinsPanel = AddPanel(engine, ui.canvas, "CoinsPanel", PanelType::coins);
    gm.money = Named<CurrencyScript>(engine, "Money", SafeArea(engine, coinsPanel));
    ui.settingsPanel = AddPanel(engine, ui.canvas, "SettingsPanel", PanelType::settings);
    ui.devPanel = AddPanel(engine, ui.canvas, "DevPanel", PanelType::dev);
    ui.devPanel->AddComponent<DisableOnRelease>();

    BuildElevatorPanel(engine, ui.canvas, gm, tuning);
    engine.stateDump.Add(DumpUi, ui.canvas);
    return ui;
}

// The panels, the areas and the joystick are used without a test, so BuildInterface must have
// filled them; only the money and the level manager may be missing, and then their parts are left
// out.
void BuildHud(Engine& engine, const Interface& ui, GameManager& gm, const HudTuning& tuning) {
    auto* view = ui.canvas->AddComponent<HudView>();
    DressMenu(engine, ui.menuPanel, tuning);
    if (gm.money) DressMoney(engine, *gm.money, tuning);
    if (gm.levelManager) {
        DressLevelBar(engine, *gm.levelManager, tuning);
        // The banner goes beside the bar in the level area, not under it, so its position is
        // measured from the area.
        BuildLevelUpEffect(engine, ui.levelArea, *gm.levelManager, tuning);
    }
    DressStick(engine, *ui.joystick, *view, tuning);
    SettingsButton(engine, ui.gameArea, tuning);
    DressSettings(engine, ui.settingsPanel, tuning);
    DressEnd(engine, ui.winPanel, true, tuning);
    DressEnd(engine, ui.losePanel, false, tuning);
    BuildLevelUpPanel(engine, ui.canvas, tuning);
    BuildSavingNotice(engine, ui.canvas, tuning);
    DressDevPanel(engine, ui, tuning);
}

void DressBoneCounter(BoneDisplayer& counter, platform::Camera& camera, const HudTuning& tuning) {
    auto* rt = counter.gameObject().AddComponent<platform::RectTransform>();
    rt->screenPoint = true;
    // With y pointing down, a pivot y of 1 is the bottom edge, so the counter stands above the
    // projected point, centred on it.
    rt->pivot = {0.5f, 1};
    rt->sizeDelta = {150, 48};
    // Holds a reference to the camera and tests it on every call; a lost camera gives the same
    // far-off point as a position that cannot be projected.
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
        // The icon is only a picture, so it must not catch touches meant for what lies under it.
        counter.boneIcon->raycastTarget = false;
    }
}

void BuildFade(Engine& engine, const Interface& ui) {
    GameObject* fade = engine.CreateObject("Fade", ui.canvas);
    Stretch(fade);
    // Opaque from the moment it is built, so the cover hides the view at first; nothing here
    // lowers its alpha.
    fade->AddComponent<platform::Image>()->color = {0, 0, 0, 1};
    ui.canvas->AddComponent<platform::PointerEvents>();
    fade->AddComponent<FadeScript>();
}

} // namespace scenes
