/*
 * Connects a page's canvas to the engine: input flows in through browser callbacks and frames flow
 * out through WebGL2. Open creates the context, loads the GL functions, builds the renderers and
 * then registers callbacks that carry the window's address as their user data. Those callbacks
 * turn page positions into canvas points and push them into the engine's input. UpdateSizes
 * refreshes the sizes that both the conversion and the drawing depend on, and Render passes
 * everything to DrawFrame. Open has to succeed before Render is called, because Render
 * dereferences the engine and the renderers that Open sets.
 */
#include "platform/web/BrowserWindow.h"
#include "platform/window/Frame.h"
#include "platform/window/GlApi.h"
#include "platform/window/ParticleRenderer.h"
#include "platform/window/SceneRenderer.h"
#include "platform/window/UiRenderer.h"
#include <cctype>
#include <cmath>
#include <emscripten.h>
#include <emscripten/html5.h>

namespace platform {

using namespace gl;

namespace {

// The developer keys and the stick keys, by the names Input uses.
std::string KeyName(const EmscriptenKeyboardEvent& e) {
    const std::string key = e.key;
    // Letters are lowered so that Shift or Caps Lock does not change the name: "W" and "w" both
    // give "w", and a release still matches its press if Shift changed in between.
    if (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0])))
        return std::string(1, char(std::tolower(static_cast<unsigned char>(key[0]))));
    static const std::pair<const char*, const char*> named[] = {
        {"ArrowUp", "up"}, {"ArrowDown", "down"}, {"ArrowLeft", "left"}, {"ArrowRight", "right"},
        {" ", "space"},    {"Escape", "escape"},  {"Enter", "return"}};
    for (const auto& [from, to] : named)
        if (key == from) return to;
    // An empty name means the key has no use here; Key then returns EM_FALSE and the browser
    // handles it as usual.
    return {};
}

void* GetProc(const char* name) {
    return emscripten_webgl_get_proc_address(name);
}

} // namespace

// The page's callbacks, each pushing into the window's engine.
struct BrowserWindow::Events {
    static EM_BOOL Touch(int type, const EmscriptenTouchEvent* e, void* user) {
        auto& w = *static_cast<BrowserWindow*>(user);
        Input& in = w.engine->input;
        // One finger drives the pointer: the first down until it lifts.
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            // The event also lists fingers that did not change, so without this test another
            // finger's event could be taken for the active one's.
            if (!t.isChanged) continue;
            const glm::vec2 at = w.ToCanvas({float(t.targetX), float(t.targetY)});
            // An activeTouch of -1 means no finger is tracked. If finger 0 is active and finger 1
            // lands, finger 1 fails this test and both identifier tests below, so it is ignored
            // until a new touch starts after finger 0 lifts.
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART && w.activeTouch < 0) {
                w.activeTouch = t.identifier;
                in.PointerDown(at);
            } else if (t.identifier == w.activeTouch && type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                in.PointerMove(at);
            } else if (t.identifier == w.activeTouch) { // end or cancel
                w.activeTouch = -1;
                in.PointerUp(at);
            }
        }
        // A lifted finger is a gesture that lets sound start; a touch that starts is not.
        if (type == EMSCRIPTEN_EVENT_TOUCHEND) w.Gesture();
        return EM_TRUE; // no scrolling, no zoom, no emulated mouse events
    }

    static EM_BOOL Mouse(int type, const EmscriptenMouseEvent* e, void* user) {
        auto& w = *static_cast<BrowserWindow*>(user);
        Input& in = w.engine->input;
        const glm::vec2 at = w.ToCanvas({float(e->targetX), float(e->targetY)});
        switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            // Other buttons are left to the browser, and they neither start a press nor count as a
            // gesture.
            if (e->button != 0) return EM_FALSE;
            w.mouseDown = true;
            in.PointerDown(at);
            w.Gesture();
            break;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            // Movement without a held button is not forwarded, so the input sees a mouse just as
            // it sees a finger: down, moves, up.
            if (w.mouseDown) in.PointerMove(at);
            break;
        default: // up, or the pointer left the canvas
            // Leaving the canvas ends a drag, since a release outside it would not reach this
            // callback. The flag then makes a later mouseup do nothing, so a press gets one
            // PointerUp.
            if (!w.mouseDown) return EM_FALSE;
            w.mouseDown = false;
            in.PointerUp(at);
            break;
        }
        return EM_TRUE;
    }

    static EM_BOOL Key(int type, const EmscriptenKeyboardEvent* e, void* user) {
        auto& w = *static_cast<BrowserWindow*>(user);
        const std::string name = KeyName(*e);
        if (name.empty()) return EM_FALSE;
        if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
            w.Gesture();
            // A held key sends repeated keydown events. Just the first is a press, but the repeats
            // still return EM_TRUE below, which stops the browser from scrolling on a held arrow
            // or space.
            if (!e->repeat) w.engine->input.PressKey(name);
        } else {
            w.engine->input.ReleaseKey(name);
        }
        return EM_TRUE;
    }

    static EM_BOOL Visibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
        auto& w = *static_cast<BrowserWindow*>(user);
        const auto& call = e->hidden ? w.onHidden : w.onShown;
        // Either handler may be unset, and calling an empty std::function is an error.
        if (call) call();
        return EM_FALSE;
    }
};

namespace {
// pagehide has no HTML5 API callback: leaving the page (or a phone discarding it) counts as
// hiding it.
BrowserWindow* pageWindow = nullptr;
} // namespace

// C linkage gives the function the plain name that the script below calls with a leading
// underscore, and EMSCRIPTEN_KEEPALIVE stops the linker from dropping it, as no C++ code calls it.
// Leaving a page can raise visibilitychange as well as pagehide, so onHidden must tolerate being
// run twice.
extern "C" EMSCRIPTEN_KEEPALIVE void bonepit_page_hidden() {
    if (pageWindow && pageWindow->onHidden) pageWindow->onHidden();
}

EM_JS(void, ListenForPageHide, (), {
    addEventListener(
        "pagehide", function() { _bonepit_page_hidden(); });
});

BrowserWindow::BrowserWindow() = default;

BrowserWindow::~BrowserWindow() {
    if (pageWindow == this) pageWindow = nullptr;
    // The renderers go before the context because their destructors delete GL objects, which needs
    // the context to be alive.
    scene.reset();
    particles.reset();
    ui.reset();
    if (context) emscripten_webgl_destroy_context(context);
}

// On failure this returns false and, if error is given, stores the reason there. The callbacks are
// registered after the last point of failure, so a failed Open leaves none behind; whatever was
// already created is released by the destructor.
bool BrowserWindow::Open(const std::string& canvasSelector, Engine& e, std::string* error) {
    selector = canvasSelector;
    engine = &e;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    // Major version 2 asks for WebGL2, which matches the GLES 3.0 functions that gl::Load looks
    // up.
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.antialias = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    context = emscripten_webgl_create_context(selector.c_str(), &attributes);
    if (context <= 0) {
        if (error) *error = "no WebGL2 context on " + selector;
        return false;
    }
    // The context must be current before the loader and the renderers run, since their GL calls
    // act on the current one.
    emscripten_webgl_make_context_current(context);
    const char* missing = nullptr;
    if (!gl::Load(&GetProc, &missing)) {
        if (error) *error = std::string("GL function missing: ") + (missing ? missing : "?");
        return false;
    }
    description = std::string("WebGL2 (") +
                  reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", " +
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
    ui = std::make_unique<UiRenderer>();
    // A failure here is logged but does not stop the window from opening, unlike the scene and
    // particle shaders above.
    if (!ui->Init(engine->console, &shaderError))
        engine->console.Error("interface shader: " + shaderError);

    const char* target = selector.c_str();
    emscripten_set_touchstart_callback(target, this, EM_TRUE, &Events::Touch);
    emscripten_set_touchmove_callback(target, this, EM_TRUE, &Events::Touch);
    emscripten_set_touchend_callback(target, this, EM_TRUE, &Events::Touch);
    emscripten_set_touchcancel_callback(target, this, EM_TRUE, &Events::Touch);
    emscripten_set_mousedown_callback(target, this, EM_TRUE, &Events::Mouse);
    emscripten_set_mousemove_callback(target, this, EM_TRUE, &Events::Mouse);
    emscripten_set_mouseup_callback(target, this, EM_TRUE, &Events::Mouse);
    emscripten_set_mouseleave_callback(target, this, EM_TRUE, &Events::Mouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &Events::Key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &Events::Key);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, &Events::Visibility);
    pageWindow = this;
    ListenForPageHide();
    // Sets cssSize before the first event can arrive, as ToCanvas needs it to convert positions.
    UpdateSizes();
    return true;
}

void BrowserWindow::Gesture() {
    if (gestured) return;
    // Set before the call, so the handler cannot run twice even if it leads back here. A handler
    // assigned after the first gesture is never called.
    gestured = true;
    if (onFirstGesture) onFirstGesture();
}

void BrowserWindow::UpdateSizes() {
    double w = 0, h = 0;
    emscripten_get_element_css_size(selector.c_str(), &w, &h);
    cssSize = {float(w), float(h)};
    const double ratio = emscripten_get_device_pixel_ratio();
    // CSS pixels become device pixels, rounded to the nearest: 390 by 844 at a ratio of 3 gives
    // 1170 by 2532, and a width of 333 at 1.5 gives 499.5, which rounds to 500.
    const glm::ivec2 drawable{int(std::lround(w * ratio)), int(std::lround(h * ratio))};
    // Setting a canvas's size clears it and reallocates its buffer even when the size is the same,
    // so this happens on a change alone. A canvas with no area, such as one not laid out, keeps
    // the last usable size.
    if (drawable != drawableSize && drawable.x > 0 && drawable.y > 0) {
        drawableSize = drawable;
        emscripten_set_canvas_element_size(selector.c_str(), drawable.x, drawable.y);
    }
    // Screen points everywhere are on this canvas.
    const glm::vec2 size = canvasSize();
    // Assigned on every call, not just on a resize, so a camera or canvas found later also gets
    // the size.
    if (Camera* c = LiveCamera()) c->canvasSize = size;
    if (Canvas* c = LiveCanvas()) c->size = size;
}

glm::vec2 BrowserWindow::canvasSize() const {
    // Uses the same default scaler as ToCanvas, so that input points and the layout size share one
    // coordinate system. Changing the settings in one place means changing both.
    return CanvasScaler{}.CanvasSize(cssSize);
}

glm::vec2 BrowserWindow::ToCanvas(glm::vec2 cssPoint) const {
    return CanvasScaler{}.ToCanvas(cssPoint, cssSize);
}

Camera* BrowserWindow::LiveCamera() {
    // The search runs only while the reference is empty, and the result may be null; UpdateSizes
    // checks for that and DrawFrame accepts it.
    if (!camera) camera = engine->FindObjectOfType<Camera>();
    return camera.Get();
}

Canvas* BrowserWindow::LiveCanvas() {
    if (!canvas) canvas = engine->FindObjectOfType<Canvas>();
    return canvas.Get();
}

void BrowserWindow::Render() {
    DrawFrame(*engine, LiveCamera(), *scene, *particles, ui.get(), canvasSize(), drawableSize);
}

} // namespace platform
