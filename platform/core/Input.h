#pragma once
#include <glm/glm.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Input pushed as data by the driver (window events, or the headless timeline) before a frame
// runs; game code reads it during the frame. Edges (down/up this frame) last one frame.
class Input {
  public:
    // Driver side.
    void SetStick(glm::vec2 direction) { stickValue = direction; }
    void PressKey(const std::string& key);
    void ReleaseKey(const std::string& key);
    void TapKey(const std::string& key); // down and up within one frame
    // Pointer positions are in the 720×1280 reference canvas, origin top left.
    void PointerDown(glm::vec2 position);
    void PointerMove(glm::vec2 position) { pointerPosition = position; }
    void PointerUp(glm::vec2 position);
    void EndFrame();

    // Game side.
    glm::vec2 stick() const { return stickValue; }
    bool GetKey(std::string_view key) const { return held.count(std::string(key)) > 0; }
    bool GetKeyDown(std::string_view key) const { return down.count(std::string(key)) > 0; }
    bool GetKeyUp(std::string_view key) const { return up.count(std::string(key)) > 0; }
    bool pointerPressed() const { return pointerHeld; }
    bool pointerDownThisFrame() const { return pointerWentDown; }
    bool pointerUpThisFrame() const { return pointerWentUp; }
    glm::vec2 pointer() const { return pointerPosition; }

  private:
    glm::vec2 stickValue{0.0f};
    std::set<std::string> held, down, up;
    glm::vec2 pointerPosition{0.0f};
    bool pointerHeld = false, pointerWentDown = false, pointerWentUp = false;
};

} // namespace platform
