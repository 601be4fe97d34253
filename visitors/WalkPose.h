#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include <limits>

namespace platform {
class Animator;
}

// The walk of a simple person, posed from its animator's "speed": the legs swing in turn and
// the body bobs, faster and wider as it walks faster, and settle when it stands.
class WalkPose : public platform::Component {
  public:
    platform::Ref<platform::Animator> anim;
    platform::Ref<platform::GameObject> leftLeg, rightLeg, body;
    float stepsPerSpeed = 2.2f; // swings per second at "speed" 1
    float swing = 35;           // degrees at full stride
    float bob = 0.05f;          // units at full stride
    float phase = 0;

  protected:
    void OnStart() override;
    void OnFrame() override;

  private:
    float bodyHeight = 0;
    float restingSpeed = std::numeric_limits<float>::quiet_NaN(); // the speed last posed standing
};
