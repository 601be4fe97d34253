#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Text;
}
class AnimationPopup;

// The money counter: shows the save record's money, and pops when money was earned.
class CurrencyScript : public platform::Component {
  public:
    platform::Ref<platform::Text> txt;
    platform::Ref<AnimationPopup> popup;
    int shown = 0;          // the amount last written, for those who check it
    bool lastGrown = false; // whether that refresh popped
    void Refresh(bool plus);
    // The amount as the counter writes it: a plain decimal integer.
    static std::string Format(long long amount);

  protected:
    void OnStart() override { Refresh(false); }
};
