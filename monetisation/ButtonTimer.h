#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include <cstdint>
#include <glm/glm.hpp>

// One boost button: when it is offered and for how long, the rewarded ad a tap asks for, how
// long the boost then runs, and the boost's flag in the game manager. Every countdown runs on
// scaled time; the game-clock gate reads scaled time since start-up.
//   waiting (showInSeconds) → offered (showTime, counted only while the button is shown)
//   → waiting again, or on a granted reward → running (duration) → speed: waiting;
//   bike: waiting, button hidden; infinity: offered again with a fresh offer countdown.
class ButtonTimer : public platform::Component {
  public:
    enum class EffectType { Speed = 0, Bike = 1, Infinity = 2 };
    static const char* PlacementName(EffectType type); // "speed", "bike", "infinity"

    EffectType type = EffectType::Speed;
    platform::Ref<platform::GameObject> button;
    platform::Ref<platform::Image> fill;
    glm::vec4 activeFillColor{1, 0.8f, 0.2f, 1}, inactiveFillColor{1, 1, 1, 1};
    platform::Ref<platform::GameObject> adIcon;
    int32_t levelNeed = 3;
    uint32_t needOnlineTime = 30;
    uint32_t showInSeconds = 60;
    uint32_t showTime = 20;
    uint32_t duration = 60;
    bool canShow = false;
    float secondsTime = 0;
    float showTimer = 0;
    float durationTimer = 0;

    void Click();
    void ShowButton(bool on, bool force);
    void SpeedEffect(bool on);
    void BikeEffect(bool on);
    void InfinityEffect(bool on);

    // The type's flag is set in the game manager.
    bool Runs() const;
    bool Shown() const { return button && button->activeSelf(); }
    // Seconds left of what the ring counts down: the boost while it runs, else the offer.
    float Remaining() const;

  protected:
    void OnStart() override;
    void OnFrame() override;

  private:
    void PauseCountdown(float dt);
    void OfferCountdown(float dt);
    void BoostCountdown(float dt);
    void Switch(bool on);
    void Effect(bool on);
};
