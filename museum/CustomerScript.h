#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class PayObject;

// A customer and the black market's pay zone. So far entering is only counted; sales arrive
// with the customers.
class CustomerScript : public platform::Component {
  public:
    // Takes the sold bones in; its position is where workers go to sell.
    platform::Ref<PayObject> payObject;
    int enters = 0;
    void Enter() { ++enters; }
};
