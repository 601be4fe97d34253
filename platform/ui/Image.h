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

    // The rows a colour ramp between kept rows cannot skip: the ends and wherever the colours
    // bend off the straight line by more than half a step of 8-bit colour.
    std::vector<size_t> BendRows() const {
        if (rows.empty()) return {};
        std::vector<size_t> kept{0};
        const auto straight = [&](size_t from, size_t to) {
            for (size_t i = from + 1; i < to; ++i) {
                const float t = float(i - from) / float(to - from);
                if (glm::length(rows[i] - glm::mix(rows[from], rows[to], t)) > 0.5f / 255)
                    return false;
            }
            return true;
        };
        for (size_t i = 2; i < rows.size(); ++i)
            if (!straight(kept.back(), i)) kept.push_back(i - 1);
        if (rows.size() > 1) kept.push_back(rows.size() - 1);
        return kept;
    }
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
