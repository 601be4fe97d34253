#pragma once
#include "platform/core/Engine.h"
#include "scenes/Interface.h"
#include <glm/glm.hpp>

class GameManager;
class PlayerScript;

namespace scenes {

class TuningReader;

// The tuning section "boosts": each boost's offer and run, and the looks of the boost buttons,
// the ad countdown and the ad network's own card and banner.
struct BoostTuning {
    struct Offer {
        int levelNeed = 3;
        int needOnlineTime = 30, showInSeconds = 60, showTime = 20, duration = 60;
        glm::vec4 face{0.3f, 0.6f, 1, 1};
        void Read(TuningReader& r);
    };
    Offer speed{.face = {0.3f, 0.62f, 1, 1}}, bike{.face = {0.93f, 0.3f, 0.25f, 1}},
        infinity{.face = {0.62f, 0.4f, 0.95f, 1}};
    glm::vec4 activeFill{1, 0.82f, 0.2f, 1}, inactiveFill{1, 1, 1, 0.9f};
    glm::vec4 adMark{1, 0.82f, 0.2f, 1}, trail{1, 1, 1, 0.45f};
    glm::vec4 adCard{0.08f, 0.1f, 0.16f, 1}, adAccent{1, 0.82f, 0.2f, 1}, banner{1, 1, 1, 1};
    void Read(TuningReader& r);
};

// The boost buttons in the right column of the game panel, each an always-active holder (the
// ButtonTimer keeps counting while its button is hidden):
//   Speed/Bike/InfinityButton (ButtonTimer) → Button (ButtonClick) → Icon, Ring (FillRing of
//   dots following the hidden Fill image), AdMark
// "AD IN 45s" (AdText) under the money; on top of everything, the ad network's stand-in:
//   AdOverlay (AdOverlay) → Banner strip at the bottom edge, AdCard → AD, Kind, Countdown, Close
// and on the player a speed trail shown while a boost makes someone faster.
void BuildBoosts(platform::Engine& engine, const Interface& ui, GameManager& gm,
                 PlayerScript& player, const BoostTuning& tuning, const HudTuning& hud);

} // namespace scenes
