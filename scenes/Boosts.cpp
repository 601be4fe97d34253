/*
 * Reads the boost settings, dresses the game manager's boost timers with buttons, and adds the ad
 * countdown text, the speed streaks and the ad overlay. BuildBoosts looks up the timers, the money
 * display and the player's model rather than making them, so they must exist before it runs. From
 * then on small components poll shared state: the ring follows the timer's fill image, the overlay
 * the ad network, the trail the player and the game manager. Taps go the other way, from a button
 * to its timer or to the network.
 */
#include "scenes/Boosts.h"
#include "economy/CurrencyScript.h"
#include "economy/GameManager.h"
#include "monetisation/AdScript.h"
#include "monetisation/AdText.h"
#include "monetisation/ButtonTimer.h"
#include "platform/audio/Audio.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/PlayerScript.h"
#include "scenes/Pieces.h"
#include "scenes/Widgets.h"
#include "scenes/tuning/TuningReader.h"
#include "ui/ButtonClick.h"
#include "ui/UiDump.h"
#include <cmath>
#include <vector>

namespace scenes {

using platform::Engine;
using platform::GameObject;

void BoostTuning::Offer::Read(TuningReader& r) {
    r.Count("levelNeed", levelNeed);
    r.Count("needOnlineTime", needOnlineTime);
    r.Count("showInSeconds", showInSeconds);
    r.Count("showTime", showTime);
    r.Count("duration", duration, 1);
    r.Color("face", face);
}

// The three offers use the same key names, so each is read through a reader of its own section.
void BoostTuning::Read(TuningReader& r) {
    r.Section("speed", [&](TuningReader& s) { speed.Read(s); });
    r.Section("bike", [&](TuningReader& s) { bike.Read(s); });
    r.Section("infinity", [&](TuningReader& s) { infinity.Read(s); });
    r.Color("activeFill", activeFill);
    r.Color("inactiveFill", inactiveFill);
    r.Color("adMark", adMark);
    r.Color("trail", trail);
    r.Color("adCard", adCard);
    r.Color("adAccent", adAccent);
    r.Color("banner", banner);
}

namespace {

// The countdown ring: dots round the button, lit up to the fill amount and in the fill colour
// that the ButtonTimer sets on its (undrawn) fill image.
class FillRing : public platform::Component {
  public:
    platform::Ref<platform::Image> source;
    std::vector<platform::Ref<platform::Image>> dots;

  protected:
    // Runs after the frame's updates, so the dots take up a fill amount or colour changed in the
    // same frame.
    void OnAfterFrame() override {
        if (!source) return;
        // Any started dot counts as lit: with 24 dots, a fill of 0.51 gives 12.24 and lights 13.
        // The small subtraction keeps a rounding excess at exactly half from lighting a 13th, and
        // a fill of 0 lights none.
        const int lit = int(std::ceil(source->fillAmount * float(dots.size()) - 1e-4f));
        for (size_t i = 0; i < dots.size(); ++i) {
            if (!dots[i]) continue;
            dots[i]->SetEnabled(int(i) < lit);
            dots[i]->color = source->color;
        }
    }
};

// Draws what the local ad network has on screen: the full-screen card of an interstitial or a
// rewarded ad, and the banner strip. The game's sound pauses while a card is up.
class AdOverlay : public platform::Component {
  public:
    platform::Ref<GameObject> card, banner;
    platform::Ref<platform::Text> kind, countdown;

  protected:
    // Only OnFrame resumes the sound when an ad ends, so an overlay disabled with its card up has
    // to resume it here, or the game would stay silent.
    void OnDisable() override {
        if (card && card->activeSelf()) engine().audio().Pause(false);
    }
    void OnFrame() override {
        platform::AdNetwork& ads = *engine().sdk.ads;
        const auto showing = ads.Showing();
        // The card's own active state remembers what was last applied, so the sound is paused or
        // resumed once per change and not every frame.
        if (card && card->activeSelf() != bool(showing)) {
            card->SetActive(bool(showing));
            engine().audio().Pause(bool(showing));
        }
        if (showing && kind) kind->text = *showing == platform::AdKind::Rewarded ? "REWARDED" : "";
        // Rounded up, so 1.2 s left reads "2" and "0" appears only when the time has run out. The
        // tiny subtraction stops a value a hair above 1 from reading "2".
        if (showing && countdown)
            countdown->text = std::to_string(int(std::ceil(ads.Countdown() - 1e-6)));
        if (banner && banner->activeSelf() != ads.BannerVisible())
            banner->SetActive(ads.BannerVisible());
    }
};

// Stretched translucent slabs behind the player, shown while the player is on the bike or the
// speed boost runs.
class SpeedTrail : public platform::Component {
  public:
    platform::Ref<PlayerScript> player;
    platform::Ref<GameObject> trail;

  protected:
    void OnFrame() override {
        // Fetched anew each frame; while there is no game manager the trail stays off, even on the
        // bike.
        const GameManager* gm = GameManager::instance.Get();
        const bool moving = player && glm::length(player->v) > 0.5f;
        const bool fast = gm && player && (gm->speedEffect || player->OnBike());
        if (trail && trail->activeSelf() != (fast && moving)) trail->SetActive(fast && moving);
    }
};

const char* IconText(ButtonTimer::EffectType type) {
    switch (type) {
    case ButtonTimer::EffectType::Speed:
        return "x2.5";
    case ButtonTimer::EffectType::Bike:
        return "BIKE";
    case ButtonTimer::EffectType::Infinity:
        return "BAG";
    }
    return "";
}

// Copies one offer into its timer and builds the button under the timer's object. The timer's type
// must already be set, because the button's text is chosen by it. `y` is the button centre's
// distance below the top of the parent, as y grows downwards here.
void DressBoost(Engine& engine, ButtonTimer& timer, const BoostTuning::Offer& offer, float y,
                const BoostTuning& tuning, const HudTuning& hud) {
    timer.levelNeed = offer.levelNeed;
    timer.needOnlineTime = uint32_t(offer.needOnlineTime);
    timer.showInSeconds = uint32_t(offer.showInSeconds);
    timer.showTime = uint32_t(offer.showTime);
    timer.duration = uint32_t(offer.duration);
    timer.activeFillColor = tuning.activeFill;
    timer.inactiveFillColor = tuning.inactiveFill;
    GameObject* holder = &timer.gameObject();
    const glm::vec2 size{112, 112};
    Place(holder, {1, 0}, {0.5f, 0.5f}, {-78, y}, size);
    ButtonClick* click = Button(engine, "Button", holder, {0.5f, 0.5f}, {},
                                ButtonStyle(hud, size, offer.face), IconText(timer.type), {});
    // The listener holds a Ref and checks it, so a click that comes after the timer is gone does
    // nothing.
    platform::Ref<ButtonTimer> self = &timer;
    click->onClick.AddListener([self] {
        if (self) self->Click();
    });
    GameObject* button = &click->gameObject();
    timer.button = button;

    GameObject* fill = Element(engine, "Fill", button, {0.5f, 0.5f}, {}, size);
    timer.fill = Fill(fill, tuning.inactiveFill);
    // Disabled but kept: the ring still reads its fill amount and colour every frame.
    timer.fill->SetEnabled(false);
    auto* ring = button->AddComponent<FillRing>();
    ring->source = timer.fill;
    constexpr int kDots = 24;
    for (int i = 0; i < kDots; ++i) {
        // Clockwise from the top, as a clock's hand runs down.
        const float a = 2 * 3.14159265f * float(i) / kDots;
        // With y pointing down, dot 0 lands at (0, -66), the top, and dot 6, a quarter turn on, at
        // (66, 0), the right. The radius of 66 puts the dots just outside the 112-wide button,
        // whose half width is 56.
        const glm::vec2 at{std::sin(a) * 66, -std::cos(a) * 66};
        ring->dots.push_back(
            Fill(Element(engine, "Dot", button, {0.5f, 0.5f}, at, {13, 13}), hud.ink, "circle"));
    }
    GameObject* mark = Shape(engine, "AdMark", button, {1, 0}, {-12, 14},
                             ButtonStyle(hud, {52, 34}, tuning.adMark));
    Label(Element(engine, "Label", mark, {0.5f, 0.5f}, {0, -1}, {52, 34}), "AD", kCaption, hud.ink);
    timer.adIcon = mark;
    // Starts hidden; showing the button is left to the timer.
    button->SetActive(false);
}

// The text hangs under the same parent as the money display; without that display or its parent
// none is made.
void BuildAdText(Engine& engine, GameManager& gm, const HudTuning& hud) {
    GameObject* under = gm.money ? gm.money->gameObject().parent() : nullptr;
    if (!under) return;
    GameObject* o = Element(engine, "AdText", under, {0.5f, 0}, {0, 128}, {300, 44});
    auto* text = o->AddComponent<AdText>();
    text->txt = Label(o, text->Countdown(), kBody, hud.title);
    text->txt->shadow = true;
}

void BuildAdOverlay(Engine& engine, const Interface& ui, const BoostTuning& t,
                    const HudTuning& hud) {
    GameObject* overlay = engine.CreateObject("AdOverlay", ui.canvas);
    Stretch(overlay);
    // The component sits on the parent of card and banner, which it switches on and off, so its
    // own object stays active throughout.
    auto* view = overlay->AddComponent<AdOverlay>();

    GameObject* banner = Element(engine, "Banner", overlay, {0.5f, 1}, {}, {720, 96}, {0.5f, 1});
    Fill(banner, t.banner)->raycastTarget = true;
    Label(Element(engine, "Label", banner, {0.5f, 0.5f}, {}, {700, 80}), "BANNER AD", kCaption,
          hud.ink);
    banner->SetActive(false);
    view->banner = banner;

    GameObject* card = engine.CreateObject("AdCard", overlay);
    Stretch(card);
    // The card fills the canvas and takes pointer hits, so a tap anywhere on it outside the close
    // button counts as a tap on the ad.
    Fill(card, t.adCard)->raycastTarget = true;
    ButtonClick* tap = card->AddComponent<ButtonClick>();
    tap->onClick.AddListener([&engine] { engine.sdk.ads->TapAd(); });
    Label(Element(engine, "AD", card, {0.5f, 0.4f}, {}, {600, 140}), "AD", kTitle, t.adAccent);
    view->kind = Label(Element(engine, "Kind", card, {0.5f, 0.4f}, {0, 100}, {600, 60}), "", kBody,
                       t.adAccent);
    // The "2" is only a placeholder: the frame that turns the card on also writes the real
    // countdown.
    view->countdown =
        Label(Element(engine, "Countdown", card, {0.5f, 0.55f}, {}, {300, 90}), "2", kHeading);
    Button(engine, "Close", card, {1, 0}, {-70, 90}, ButtonStyle(hud, {84, 84}, hud.buttonOff), "X",
           [&engine] { engine.sdk.ads->CloseAd(); });
    card->SetActive(false);
    view->card = card;
}

void BuildTrail(Engine& engine, PlayerScript& player, const BoostTuning& t) {
    const auto look = platform::MakeMaterial("trail", t.trail);
    // On the model, which turns to the heading, so the streaks stay behind.
    GameObject* model = player.gameObject().FindChild("Model");
    GameObject* trail =
        engine.CreateObject("SpeedTrail", model ? model : &player.gameObject(), false);
    // Each streak is 1.4 long and centred 1.1 behind the model, so it reaches from 0.4 to 1.8
    // behind it, one on either side.
    for (float x : {-0.3f, 0.3f})
        MeshPart(engine, "Streak", trail, platform::MeshKind::Box, look, {x, 0.6f, -1.1f},
                 {0.08f, 0.08f, 1.4f});
    // Placed on the player and not on the trail, since it is what switches the trail back on.
    auto* view = player.gameObject().AddComponent<SpeedTrail>();
    view->player = &player;
    view->trail = trail;
}

// Values that do not apply are written as null, not left out, so the "ads" keys are the same in
// every dump.
void DumpBoosts(const GameManager& gm, nlohmann::ordered_json& state) {
    const AdText* text = AdText::scr.Get();
    const char* showing = AdScript::Showing();
    nlohmann::ordered_json ads;
    ads["showing"] = showing ? nlohmann::ordered_json(showing) : nullptr;
    ads["placement"] = AdScript::placement.empty() ? nlohmann::ordered_json(nullptr)
                                                   : nlohmann::ordered_json(AdScript::placement);
    ads["adText"] =
        text && text->show ? nlohmann::ordered_json(text->Countdown()) : nlohmann::ordered_json();
    ads["banner"] = platform::Engine::Current().sdk.ads->BannerVisible();
    state["ads"] = ads;
    nlohmann::ordered_json boosts = nlohmann::ordered_json::array();
    for (const ButtonTimer* b :
         {gm.speedButton.Get(), gm.bikeButton.Get(), gm.infinityButton.Get()}) {
        // A boost without a timer gets no entry, so readers must go by "kind" and not by position.
        if (!b) continue;
        const bool running = b->Runs();
        boosts.push_back({{"kind", ButtonTimer::PlacementName(b->type)},
                          {"offered", b->canShow && b->Shown() && !running},
                          {"running", running},
                          {"remaining", std::round(b->Remaining() * 100) / 100},
                          {"button", ScreenPoint(b->button.Get())}});
    }
    state["boosts"] = boosts;
}

} // namespace

void BuildBoosts(Engine& engine, const Interface& ui, GameManager& gm, PlayerScript& player,
                 const BoostTuning& tuning, const HudTuning& hud) {
    // The order here is the order of the buttons down the screen.
    const std::pair<ButtonTimer*, const BoostTuning::Offer*> boosts[] = {
        {gm.speedButton.Get(), &tuning.speed},
        {gm.bikeButton.Get(), &tuning.bike},
        {gm.infinityButton.Get(), &tuning.infinity}};
    float y = 260;
    for (const auto& [timer, offer] : boosts) {
        if (timer) DressBoost(engine, *timer, *offer, y, tuning, hud);
        // Moves on even when a timer is missing, so the others keep their places at 260, 410 and
        // 560.
        y += 150;
    }
    BuildAdText(engine, gm, hud);
    BuildTrail(engine, player, tuning);
    BuildAdOverlay(engine, ui, tuning, hud);
    // The callback holds the game manager by reference, so it must not be called once the manager
    // is gone; the manager's object is passed along with it.
    engine.stateDump.Add([&gm](nlohmann::ordered_json& s) { DumpBoosts(gm, s); }, &gm.gameObject());
}

} // namespace scenes
