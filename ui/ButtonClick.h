#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include <glm/glm.hpp>

// Makes its object a pressable button: it shrinks while held, springs back when released, and
// runs its click actions with a light haptic pulse and the click sound. Pointer events come
// from a PointerHandler on the same object (added if missing), which needs a raycast-target
// image there.
class ButtonClick : public platform::Component {
  public:
    static constexpr float kHeldScale = 0.875f;
    static constexpr float kSpeed = 3; // scale units per second of real time

    bool singleClick = false;
    bool callOnHold = false;
    platform::Event<> onClick;
    bool _clickedOnce = false;
    bool startAnimate = false;
    bool animateUp = false;
    glm::vec3 currentScale{1.0f};
    bool firstDown = false;

    void CallFunction();
    void PointerDown();
    void PointerUp();
    void Click();

  protected:
    void OnCreate() override;
    void OnEnable() override { firstDown = false; }
    void OnAfterFrame() override;
};
