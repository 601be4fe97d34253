#pragma once
#include "platform/core/Component.h"
#include <glm/glm.hpp>
#include <string>

namespace platform {

// An interface or world label. Supports the <color=#RRGGBB> tag when drawn.
class Text : public Component {
  public:
    std::string text;
    glm::vec4 color{1.0f};
    float fontSize = 36;
};

} // namespace platform
