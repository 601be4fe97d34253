#pragma once
#include "platform/core/Component.h"

// One brick of a layer. So far breaking only removes it; the layer bookkeeping, the bone it
// hides and the particle arrive with the brick layers.
class BrickScript : public platform::Component {
  public:
    bool active = true;
    void Break() {
        active = false;
        gameObject().SetActive(false);
    }
};
