#pragma once
#include "platform/core/Component.h"
#include "platform/core/Curve.h"
#include "platform/core/Ref.h"

// The pay settings the whole game shares: the tick curve of every sender and the spread of the
// flying items.
class SettingsScript : public platform::Component {
  public:
    static inline platform::Ref<SettingsScript> instance;

    // Seconds between ticks by seconds spent paying; from its last key on, the amount per tick
    // grows as well.
    platform::Curve paySpeed = platform::Curve::Linear({{0, 0.15f}, {1.5f, 0.08f}, {3, 0.05f}});
    float moveRandomness = 0.5f;

  protected:
    void OnCreate() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance.Reset();
    }
};
