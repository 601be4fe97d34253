#pragma once
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

class ParticleRenderer;
class SceneRenderer;
class UiRenderer;

// The page's window: a WebGL2 context on the page's canvas, drawn by the native window's
// renderers. The page's touch, mouse and key events are pushed into the engine's input as they
// arrive; the browser never runs them inside a frame, so this is the same as pushing them all
// at the frame's start. The canvas is kept at its size on the page times the device pixel
// ratio, so a phone's screen gets a pixel per pixel.
class BrowserWindow {
  public:
    BrowserWindow();
    ~BrowserWindow();
    BrowserWindow(const BrowserWindow&) = delete;
    BrowserWindow& operator=(const BrowserWindow&) = delete;

    // canvas is a CSS selector ("#canvas"). Input goes to engine, which must outlive this.
    bool Open(const std::string& canvas, Engine& engine, std::string* error);

    // Called once, inside the first touch, click or key press: browsers let sound start only
    // from a player's gesture.
    std::function<void()> onFirstGesture;
    // The page is hidden (another tab, the phone's home screen) or being left, and shown again.
    std::function<void()> onHidden, onShown;

    // Follows the page's size; the driver calls it before each frame.
    void UpdateSizes();
    // Draws the scene and the interface (the engine's render hook).
    void Render();

    std::string glDescription() const { return description; }
    glm::vec2 canvasSize() const;

  private:
    struct Events;
    glm::vec2 ToCanvas(glm::vec2 cssPoint) const;
    void Gesture();
    Camera* LiveCamera();
    Canvas* LiveCanvas();

    std::string selector;
    Engine* engine = nullptr;
    intptr_t context = 0; // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
    std::unique_ptr<SceneRenderer> scene;
    std::unique_ptr<ParticleRenderer> particles;
    std::unique_ptr<UiRenderer> ui;
    Ref<Camera> camera;
    Ref<Canvas> canvas;
    glm::vec2 cssSize{0};
    glm::ivec2 drawableSize{0};
    bool gestured = false;
    bool mouseDown = false;
    long activeTouch = -1;
    std::string description;
};

} // namespace platform
