#pragma once
#include "platform/core/Component.h"
#include <string>

// The money counter. So far it keeps the number it shows; drawing and the grow effect arrive
// with the counters.
class CurrencyScript : public platform::Component {
  public:
    int shown = 0;
    bool lastGrown = false;
    int refreshes = 0;
    void Refresh(bool grown);
};
