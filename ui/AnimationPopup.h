#pragma once
#include "platform/core/Component.h"

// The pop-up of an interface object. Its scale animation arrives with the interface effects;
// until then every start is recorded, so callers that should play it can be checked.
class AnimationPopup : public platform::Component {
  public:
    int starts = 0;
    bool lastReverse = false;
    void StartPopup(bool reverse) {
        ++starts;
        lastReverse = reverse;
    }
};
