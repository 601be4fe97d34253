#pragma once
#include <glm/glm.hpp>

namespace platform {

// The device's screen in pixels, and the part of it not covered by notches and rounded
// corners: x, y from the bottom left corner, as phones report it. The window driver sets them;
// headless runs keep a full 720 × 1280 screen, and tests set any shape they need.
struct Screen {
    struct Area {
        float x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Area&) const = default;
    };
    static inline glm::vec2 size{720, 1280};
    static inline Area safeArea{0, 0, 720, 1280};
    // A full screen of that size, no notch.
    static void Set(glm::vec2 pixels) { Set(pixels, {0, 0, pixels.x, pixels.y}); }
    static void Set(glm::vec2 pixels, Area safe) {
        size = pixels;
        safeArea = safe;
    }
};

} // namespace platform
