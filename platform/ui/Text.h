#pragma once
#include "platform/core/Component.h"
#include <glm/glm.hpp>
#include <string>

namespace platform {

// An interface or world label. Supports the <color=#RRGGBB> tag when drawn.
class Text : public Component {
  public:
    enum class Align { Left, Center, Right };

    std::string text;
    std::string font; // a face the renderer knows by name; empty or unknown: its default
    glm::vec4 color{1.0f};
    float fontSize = 36;
    Align alignment = Align::Center; // within the element's rectangle, vertically centred
    // Quick effects, drawn as offset copies behind the text; a Shadow or Outline component on
    // the object (TextEffects.h) draws its own instead.
    bool shadow = false;
    bool outline = false;
    glm::vec4 effectColor{0, 0, 0, 0.6f};
};

} // namespace platform
