#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include <functional>
#include <vector>

class PayMover;

// The flying items, made once at start and handed out in rotation. An item still in flight when
// its turn comes again lands at once before it is reused, so no amount is lost and no
// reservation on a receiver stays behind.
class PayPool : public platform::Component {
  public:
    static inline platform::Ref<PayPool> instance;

    std::function<platform::GameObject*(platform::Engine&)> pref;
    int count = 60;
    std::vector<platform::Ref<PayMover>> payMovers;
    int index = 0;

    // Null when the pool holds no items.
    PayMover* GetPayMover();
    int InFlight() const;

  protected:
    void OnCreate() override { instance = this; }
    void OnStart() override;
    void OnDestroy() override {
        if (instance == this) instance.Reset();
    }
};
