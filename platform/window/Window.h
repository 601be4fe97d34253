#pragma once
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include <filesystem>
#include <memory>
#include <string>

namespace platform {

class SceneRenderer;
class ParticleRenderer;
class UiRenderer;

struct WindowOptions {
    int width = 540, height = 960;
    std::string title = "bonepit";
};

// The native window: an SDL2 window with a GLES 3.0 (or desktop 3.3 core) context, input
// pushed into the engine as data, and the scene and interface drawn at the end of each frame.
class Window {
  public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // True when a window can be had: an X or Wayland display, or SDL's offscreen driver.
    static bool DisplayAvailable();
    bool Open(const WindowOptions& options, std::string* error);
    // Everything the window draws with, made ready before the first frame is shown: the
    // interface's font, and one draw of each program, mesh and texture into the hidden back
    // buffer, because a software GL compiles a program's code at its first draw.
    void Load(Console& console);

    // Window and input events; pushes pointer and keys into engine.input.
    void PollEvents(Engine& engine);
    bool closeRequested() const { return closing; }
    // Focus lost or minimised: the driver stops stepping frames.
    bool paused() const { return hidden || unfocused; }

    // Draws the scene and the interface (the engine's render hook). It first waits until the
    // previous frame is drawn, so never more than one frame is queued in the GL: a software
    // renderer that presents without waiting would otherwise fall ever further behind.
    void Render(Engine& engine);
    void Present();
    // Blocks until the last presented frame is completely drawn (for honest frame costs).
    void FinishDrawing();
    // The last rendered frame as a PNG.
    bool SaveScreenshot(const std::filesystem::path& file, std::string* error);
    // Blocks until an event arrives or the timeout passes (used while paused).
    void WaitEvents(int milliseconds);

    std::string glDescription() const { return description; }
    glm::vec2 canvasSize() const;

  private:
    glm::vec2 ToCanvas(glm::vec2 windowPoint) const;
    void UpdateSizes();

    void* window = nullptr; // SDL_Window
    void* context = nullptr;
    std::unique_ptr<SceneRenderer> scene;
    std::unique_ptr<ParticleRenderer> particles;
    std::unique_ptr<UiRenderer> ui;
    // Looked up again only when the scene they belonged to is gone.
    Ref<Camera> camera;
    Ref<Canvas> canvas;
    Camera* LiveCamera(Engine& engine);
    Canvas* LiveCanvas(Engine& engine);
    void* drawn = nullptr; // GLsync: passes when the last presented frame is drawn
    glm::ivec2 windowSize{0}, drawableSize{0};
    CanvasScaler scaler; // the live canvas's, or the default fit
    bool loaded = false, closing = false, hidden = false, unfocused = false;
    bool mouseDown = false;
    long long activeFinger = -1;
    std::string description;
};

} // namespace platform
