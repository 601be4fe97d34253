#pragma once
#include "monetisation/AdScript.h"
#include "monetisation/AdText.h"
#include "monetisation/ButtonTimer.h"
#include "monetisation/EventScript.h"
#include "tests/player/PlayerFixture.h"
#include <string>
#include <vector>

namespace testing_support {

// The player's fixture plus what advertising needs: a shell object with the analytics layer
// and the ad scheduler (first, as at start-up), the "AD IN" text, and boost buttons with their
// real gates. The local ad network is the engine's own.
struct AdFixture : PlayerFixture {
    explicit AdFixture(platform::LocalAdNetwork::Mode mode = platform::LocalAdNetwork::Mode::Ready)
        : PlayerFixture([this, mode](platform::Engine& e) {
              static_cast<platform::LocalAdNetwork&>(*e.sdk.ads).mode = mode;
              platform::GameObject* shell = e.CreateObject("Shell");
              shell->AddComponent<EventScript>();
              shell->AddComponent<AdScript>();
              platform::GameObject* label = e.CreateObject("AdText");
              label->AddComponent<AdText>()->txt = label->AddComponent<platform::Text>();
              for (ButtonTimer* b :
                   {gm->speedButton.Get(), gm->bikeButton.Get(), gm->infinityButton.Get()}) {
                  b->needOnlineTime = 30;
                  b->levelNeed = 3;
                  b->canShow = false;
                  b->fill = b->button->AddComponent<platform::Image>();
                  b->adIcon = e.CreateObject("AdMark", b->button.Get());
              }
          }) {
        ads = AdScript::scr.Get();
        text = AdText::scr.Get();
        Frames(1);
    }

    platform::LocalAdNetwork& network() {
        return static_cast<platform::LocalAdNetwork&>(*engine.sdk.ads);
    }
    // Steps frames of dt until `seconds` more of the unscaled clock have passed.
    void Play(double seconds, double dt = 0.05) {
        const double end = engine.time.unscaledTime + seconds;
        while (engine.time.unscaledTime + 1e-9 < end)
            engine.RunFrame(dt);
    }
    template <class F> double RunUntilTime(F&& condition, double limit, double dt = 0.05) {
        const double end = engine.time.unscaledTime + limit;
        while (!condition() && engine.time.unscaledTime < end)
            engine.RunFrame(dt);
        return engine.time.unscaledTime;
    }
    // "event:ad_type:placement:result" for each advertising event sent, in order.
    std::vector<std::string> AdEvents() const {
        std::vector<std::string> out;
        for (const auto& s : engine.sdk.progression->sent()) {
            if (s.name.rfind("video_ads_", 0) != 0) continue;
            std::string line = s.name;
            for (const auto& [key, value] : s.fields)
                if (key != "connection") line += ":" + platform::AnalyticsText(value);
            out.push_back(line);
        }
        return out;
    }
    void LevelThree() { player->playerLevel = 2; } // shown as 3

    AdScript* ads = nullptr;
    AdText* text = nullptr;
};

} // namespace testing_support
