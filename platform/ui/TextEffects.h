#pragma once
#include "platform/core/Component.h"
#include <glm/glm.hpp>

namespace platform {

// Effects drawn behind the interface text of the same object while enabled. Distances are in
// canvas units with y pointing up, so a shadow of (0, -5) falls below the text.
class TextEffect : public Component {
  public:
    glm::vec2 effectDistance{1, -1};
    glm::vec4 effectColor{0, 0, 0, 0.5f};
};
// One copy of the text, offset by the distance.
class Shadow : public TextEffect {};
// Four copies of the text, offset diagonally by the distance.
class Outline : public TextEffect {};

} // namespace platform
