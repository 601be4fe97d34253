#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "ui/TextSettingsData.h"

namespace platform {
class Text;
}

// Gives the interface text on its object one of the global text styles, once, when created:
// the style's font, the design size scaled by the font's factor, and its shadow and outline
// with distances proportional to that size.
class TextScript : public platform::Component {
  public:
    TextType textType = TextType::none;
    int realFontSize = 18; // the design size before scaling
    platform::Ref<platform::Text> text;

    TextScript() = default;
    // The style is applied at creation, which on an active object is inside AddComponent.
    TextScript(TextType type, int designSize) : textType(type), realFontSize(designSize) {}

  protected:
    void OnCreate() override;
};
