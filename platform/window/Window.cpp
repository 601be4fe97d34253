/*
 * Opens an SDL2 window with a GL context, turns its events into pointer and key input for the
 * engine, and shows the frames drawn for it. Open must succeed before anything else is called,
 * since the renderers and GL functions are set up there; Load then adds the interface renderer
 * once. In a running game PollEvents updates sizes, flags and the canvas fit, Render draws with
 * them, and Present swaps and leaves a fence that the next Render waits on. Input is mapped in
 * window units while GL draws in drawable pixels, so both sizes are kept.
 */
#include "platform/window/Window.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/window/Frame.h"
#include "platform/window/GlApi.h"
#include "platform/window/ParticleRenderer.h"
#include "platform/window/SceneRenderer.h"
#include "platform/window/UiRenderer.h"
#include <SDL.h>
#include <cstdlib>
#include <cstring>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace platform {

using namespace gl;

namespace {

SDL_Window* Sdl(void* w) {
    return static_cast<SDL_Window*>(w);
}

// The developer keys and the stick keys, by the names Input uses.
std::string KeyName(SDL_Keycode key) {
    // SDL's letter and digit keycodes are consecutive, so the offset from the first gives the
    // character: SDLK_a + 22 becomes "w". Keys not handled here or below give an empty name, which
    // PollEvents drops.
    if (key >= SDLK_a && key <= SDLK_z) return std::string(1, char('a' + (key - SDLK_a)));
    if (key >= SDLK_0 && key <= SDLK_9) return std::string(1, char('0' + (key - SDLK_0)));
    switch (key) {
    case SDLK_UP:
        return "up";
    case SDLK_DOWN:
        return "down";
    case SDLK_LEFT:
        return "left";
    case SDLK_RIGHT:
        return "right";
    case SDLK_SPACE:
        return "space";
    case SDLK_ESCAPE:
        return "escape";
    case SDLK_RETURN:
        return "return";
    case SDLK_BACKSPACE:
        return "backspace";
    default:
        return {};
    }
}

bool CreateContext(SDL_Window* window, void** context, std::string* which) {
    struct Attempt {
        int profile, major, minor;
        const char* name;
    };
    // Tried in order, desktop GL first; the first context that can be created wins, and its name
    // goes into the description.
    const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, "OpenGL 3.3 core"},
                                {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, "OpenGL ES 3.0"}};
    for (const Attempt& a : attempts) {
        // SDL reads these attributes when the context is created, so each attempt sets all three
        // again before trying.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        if (SDL_GLContext c = SDL_GL_CreateContext(window)) {
            *context = c;
            *which = a.name;
            return true;
        }
    }
    return false;
}

} // namespace

Window::Window() = default;

// The fence and the renderers go first, while the context that owns their GL objects still exists;
// then context, window and video subsystem. The null checks let this also clean up after an Open
// that stopped halfway, or was never called.
Window::~Window() {
    if (drawn) glDeleteSync(static_cast<GLsync>(drawn));
    scene.reset();
    particles.reset();
    ui.reset();
    if (context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    if (window) SDL_DestroyWindow(Sdl(window));
    if (window || context) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::DisplayAvailable() {
    auto set = [](const char* name) {
        // A variable that is set but empty counts as unset.
        const char* v = std::getenv(name);
        return v && *v;
    };
    if (const char* driver = std::getenv("SDL_VIDEODRIVER");
        driver && !std::strcmp(driver, "offscreen"))
        return true;
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

bool Window::Open(const WindowOptions& options, std::string* error) {
    // Keeps SDL from also reporting a mouse click as a finger, which would press the pointer
    // twice. Both hints are set before video starts.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0"); // fingers come as finger events only
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("video: ") + SDL_GetError();
        return false;
    }
    // Buffer attributes shape the window's pixel format, so they have to be set before the window
    // is created.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* w = SDL_CreateWindow(
        options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
        options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w) {
        if (error) *error = std::string("window: ") + SDL_GetError();
        // The window member is still null here, so the destructor will not quit the subsystem; it
        // has to be done now. Later failures simply return and leave the release to the
        // destructor.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    window = w;
    std::string which;
    if (!CreateContext(w, &context, &which)) {
        if (error) *error = std::string("no GL 3.3 core or GLES 3.0 context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(w, static_cast<SDL_GLContext>(context));
    SDL_GL_SetSwapInterval(0); // the driver paces frames itself
    const char* missing = nullptr;
    // Needs a current context, and must come before the first gl call below, as those go through
    // the loaded functions.
    if (!gl::Load(&SDL_GL_GetProcAddress, &missing)) {
        if (error) *error = std::string("GL function missing: ") + (missing ? missing : "?");
        return false;
    }
    description = which + " (" + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", " +
                  reinterpret_cast<const char*>(glGetString(GL_VERSION)) + ")";
    scene = std::make_unique<SceneRenderer>();
    std::string shaderError;
    if (!scene->Init(&shaderError)) {
        if (error) *error = "scene shader: " + shaderError;
        return false;
    }
    particles = std::make_unique<ParticleRenderer>();
    if (!particles->Init(&shaderError)) {
        if (error) *error = "particle shader: " + shaderError;
        return false;
    }
    // Fills in the sizes that Load passes to the warm-up draws, before any window event has
    // arrived.
    UpdateSizes();
    return true;
}

void Window::Load(Console& console) {
    if (loaded) return;
    // Set before the work starts, so a failed interface is reported once and not tried again at
    // every poll.
    loaded = true;
    ui = std::make_unique<UiRenderer>();
    std::string error;
    if (!ui->Init(console, &error)) {
        console.Error("interface shader: " + error);
        ui.reset(); // the scene is still drawn
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    scene->WarmUp(drawableSize);
    particles->WarmUp(drawableSize);
    if (ui) ui->WarmUp(canvasSize(), drawableSize);
    // Wipes the warm-up draws from the back buffer; glFinish then blocks until they are done, so
    // their cost falls here and not on the first frame.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFinish();
}

// With high-DPI scaling the two sizes differ: a 540x960 window at double scale has a 1080x1920
// drawable.
void Window::UpdateSizes() {
    SDL_GetWindowSize(Sdl(window), &windowSize.x, &windowSize.y);
    SDL_GL_GetDrawableSize(Sdl(window), &drawableSize.x, &drawableSize.y);
    Screen::Set(glm::vec2(drawableSize)); // a desktop window has no notch
}

glm::vec2 Window::canvasSize() const {
    return scaler.CanvasSize(glm::vec2(windowSize));
}

glm::vec2 Window::ToCanvas(glm::vec2 windowPoint) const {
    return scaler.ToCanvas(windowPoint, glm::vec2(windowSize));
}

// Drains the whole queue, then refreshes the canvas fit. Points in this batch are therefore mapped
// with the fit left by the previous poll, or the default one at first.
void Window::PollEvents(Engine& engine) {
    Load(engine.console); // once, if the driver has not
    Input& in = engine.input;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            closing = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
                unfocused = true;
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                unfocused = false;
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                hidden = true;
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
                hidden = false;
                break;
            case SDL_WINDOWEVENT_CLOSE:
                closing = true;
                break;
            default:
                break;
            }
            // Run for every window event, so resizes need no case of their own.
            UpdateSizes();
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                mouseDown = true;
                in.PointerDown(ToCanvas({float(e.button.x), float(e.button.y)}));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            // A release is passed on only if its press was, so the engine gets no PointerUp
            // without a PointerDown.
            if (e.button.button == SDL_BUTTON_LEFT && mouseDown) {
                mouseDown = false;
                in.PointerUp(ToCanvas({float(e.button.x), float(e.button.y)}));
            }
            break;
        case SDL_MOUSEMOTION:
            // Held or not: a hovering mouse moves the pointer too.
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                in.PointerMove(ToCanvas({float(e.motion.x), float(e.motion.y)}));
            break;
        // SDL gives finger positions as fractions of the window: (0.5, 0.25) in 540x960 is the
        // window point (270, 240).
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // One finger drives the pointer: the first down until it lifts.
            const glm::vec2 at =
                ToCanvas(glm::vec2(e.tfinger.x, e.tfinger.y) * glm::vec2(windowSize));
            const auto finger = static_cast<long long>(e.tfinger.fingerId);
            // A second finger going down while one is active matches none of these branches and is
            // ignored, as are its moves and its lift.
            if (e.type == SDL_FINGERDOWN && activeFinger < 0) {
                activeFinger = finger;
                in.PointerDown(at);
            } else if (finger == activeFinger && e.type == SDL_FINGERMOTION) {
                in.PointerMove(at);
            } else if (finger == activeFinger && e.type == SDL_FINGERUP) {
                activeFinger = -1;
                in.PointerUp(at);
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat is dropped, so a held key is one press and one release.
            if (e.key.repeat) break;
            const std::string name = KeyName(e.key.keysym.sym);
            if (name.empty()) break;
            if (e.type == SDL_KEYDOWN)
                in.PressKey(name);
            else
                in.ReleaseKey(name);
            break;
        }
        default:
            break;
        }
    }
    // Screen points everywhere are on this window's canvas.
    if (Canvas* c = LiveCanvas(engine)) scaler = c->scaler.value_or(CanvasScaler{});
    // Taken after the scaler is updated, because canvasSize() reads it; camera and canvas then get
    // the same value. With no live canvas the last fit stays in use.
    const glm::vec2 size = canvasSize();
    if (Camera* c = LiveCamera(engine)) c->canvasSize = size;
    if (Canvas* c = LiveCanvas(engine)) c->size = size;
}

// Searches the engine only while the kept reference is empty. Returns null when there is no
// camera, so callers must check.
Camera* Window::LiveCamera(Engine& engine) {
    if (!camera) camera = engine.FindObjectOfType<Camera>();
    return camera.Get();
}

Canvas* Window::LiveCanvas(Engine& engine) {
    if (!canvas) canvas = engine.FindObjectOfType<Canvas>();
    return canvas.Get();
}

// The interface pointer is null if its shaders failed in Load; the frame is then drawn without it.
void Window::Render(Engine& engine) {
    FinishDrawing();
    DrawFrame(engine, LiveCamera(engine), *scene, *particles, ui.get(), canvasSize(), drawableSize);
}

void Window::Present() {
    SDL_GL_SwapWindow(Sdl(window));
    if (drawn) glDeleteSync(static_cast<GLsync>(drawn));
    // Placed behind all of this frame's commands, so it passes once the GL has completed them. An
    // older fence nobody waited for is deleted first.
    drawn = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

void Window::FinishDrawing() {
    if (!drawn) return;
    const auto sync = static_cast<GLsync>(drawn);
    // A second per try; a lost context fails the wait rather than hanging the game.
    GLenum result = GL_TIMEOUT_EXPIRED;
    // Up to ten waits of 1,000,000,000 ns, about ten seconds in all. Any result but a timeout ends
    // the loop, and the flush bit makes sure the fence is submitted, without which the wait might
    // never end.
    for (int tries = 0; tries < 10 && result == GL_TIMEOUT_EXPIRED; ++tries)
        result = glClientWaitSync(sync, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
    glDeleteSync(sync);
    drawn = nullptr;
}

void Window::WaitEvents(int milliseconds) {
    // With a null event SDL leaves what arrived in the queue, so the next PollEvents still sees
    // it.
    SDL_WaitEventTimeout(nullptr, milliseconds);
}

bool Window::SaveScreenshot(const std::filesystem::path& file, std::string* error) {
    const int w = drawableSize.x, h = drawableSize.y;
    std::vector<unsigned char> pixels(size_t(w) * size_t(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // RGBA bytes are a format GLES always allows for reading; alpha is dropped below. At height
    // 960, output row 0 comes from GL row 959.
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    std::vector<unsigned char> rgb(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; ++y) // GL rows run bottom up
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                rgb[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(c)] =
                    pixels[(size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4 + size_t(c)];
    if (!stbi_write_png(file.string().c_str(), w, h, 3, rgb.data(), w * 3)) {
        if (error) *error = "cannot write " + file.string();
        return false;
    }
    return true;
}

} // namespace platform
