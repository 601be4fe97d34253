#pragma once
#include "platform/core/Component.h"
#include <glm/glm.hpp>
#include <string>

namespace platform {

// An interface image. Drawn while the component is enabled and its object active; a raycast
// target catches pointer presses, blocking what lies behind it. fillAmount cuts it from the
// left. The built-in sprites "circle" and "ring" are drawn procedurally; other sprites are
// plain rectangles.
class Image : public Component {
  public:
    glm::vec4 color{1.0f};
    float fillAmount = 1;
    bool raycastTarget = true;
    std::string sprite;
};

} // namespace platform
