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
    glm::vec4 color{1.0f};
    float fontSize = 36;
    Align alignment = Align::Center; // within the element's rectangle, vertically centred
    // Effects, drawn as offset copies behind the text.
    bool shadow = false;
    bool outline = false;
    glm::vec4 effectColor{0, 0, 0, 0.6f};
};

} // namespace platform
