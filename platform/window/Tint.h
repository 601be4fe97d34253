#pragma once
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include <glm/glm.hpp>

namespace platform {

// A plain colour over the whole canvas (the menu's shade, the fade) blends every pixel once
// more, which a software renderer pays for across the screen. Its effect on what lies under it
// is the same on every pixel, colour * keep + add, so it is folded into the colours of the
// sky, the scene and the interface drawn before it instead. Alpha blending is affine in the
// colour underneath, so the fold gives the blended picture exactly.
struct Tint {
    float keep = 1;
    glm::vec3 add{0.0f};

    glm::vec3 operator()(glm::vec3 c) const { return c * keep + add; }
    // Puts a shade over everything tinted so far.
    void Under(glm::vec4 shade) {
        keep *= 1 - shade.a;
        add = add * (1 - shade.a) + glm::vec3(shade) * shade.a;
    }
    bool none() const { return keep == 1 && add == glm::vec3(0.0f); }
    bool hides() const { return keep <= 0; }
};

// Whether an element is such a shade: a plain, whole image covering the canvas. Sprites,
// rounded corners, gradients and partial fills vary across the screen and are drawn as usual.
inline bool IsScreenShade(const UiElement& e, glm::vec2 canvasSize) {
    const Image* image = e.image;
    if (!image || e.world || image->color.a <= 0 || image->fillAmount < 1) return false;
    if (!image->sprite.empty() || image->texture || image->cornerRadius != glm::vec4(0))
        return false;
    return e.rect.min.x <= 0 && e.rect.min.y <= 0 && e.rect.max().x >= canvasSize.x &&
           e.rect.max().y >= canvasSize.y;
}

} // namespace platform
