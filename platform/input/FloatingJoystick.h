#pragma once
#include "platform/core/Component.h"
#include <glm/glm.hpp>

namespace platform {

// The on-screen floating stick. A press on the lower part of the screen becomes the stick's
// centre; dragging away from it gives the direction, full at `handleRange` reference pixels.
// With no press, the arrow keys or WASD steer, and else the scripted stick of Input does.
//
// Dead zone: a deflection shorter than `deadZone` (as a fraction of the range) reads zero.
// No snapping: both axes are continuous in -1..1, and the vector never exceeds length 1.
// Positions are in the 720×1280 reference canvas with the origin at the top left, so dragging
// up (smaller y) is +vertical.
class FloatingJoystick : public Component {
  public:
    float handleRange = 120;
    float deadZone = 0.1f;
    float activeAreaTop = 1280.0f / 3.0f; // presses above this line are not for the stick

    glm::vec2 Direction() const { return direction; }
    float Horizontal() const { return direction.x; }
    float Vertical() const { return direction.y; }
    bool dragging() const { return isDragging; }
    glm::vec2 centre() const { return pressCentre; }

    // The direction a drag from centre to pointer gives; shared with tests and the renderer.
    glm::vec2 DragDirection(glm::vec2 centre, glm::vec2 pointer) const;

  protected:
    void OnFrame() override;
    void OnDisable() override;

  private:
    glm::vec2 direction{0.0f};
    glm::vec2 pressCentre{0.0f};
    bool isDragging = false;
};

} // namespace platform
