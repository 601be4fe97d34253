#pragma once
#include "platform/core/Component.h"

// A customer and the black market's pay zone. So far entering is only counted; sales arrive
// with the customers.
class CustomerScript : public platform::Component {
  public:
    int enters = 0;
    void Enter() { ++enters; }
};
