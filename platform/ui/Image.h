#pragma once
#include "platform/core/Component.h"
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// An interface image. Drawn while the component is enabled and its object active; a raycast
// target catches pointer presses, blocking what lies behind it. fillAmount cuts it from the
// left. The built-in sprites "circle" and "ring" are drawn procedurally; other sprites are
// plain rectangles.
//
// Corner radii (canvas units, before the element's scale) round the rectangle; a column texture
// (one pixel wide, rows from the bottom) stretched over it, tinted by the colour, gives it a
// vertical gradient.
struct ColumnTexture {
    std::vector<glm::vec4> rows; // bottom row first
};
class Image : public Component {
  public:
    glm::vec4 color{1.0f};
    glm::vec4 cornerRadius{0}; // top left, top right, bottom right, bottom left
    std::shared_ptr<const ColumnTexture> texture;
    float fillAmount = 1;
    bool raycastTarget = true;
    std::string sprite;
};

} // namespace platform
