#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// An axis-aligned rectangle on the canvas, origin top left, y down.
struct Rect {
    glm::vec2 min{0.0f}, size{0.0f};
    glm::vec2 max() const { return min + size; }
    glm::vec2 centre() const { return min + size * 0.5f; }
    bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
    bool operator==(const Rect&) const = default;
};

// The canvas scaler: by default the reference canvas fits inside the window, matching width on
// windows narrower than it and height on wider ones, so the canvas always holds the whole
// reference. A match of 0 (width) to 1 (height) blends the two scales instead, as a canvas
// scaling with the screen size does.
struct CanvasScaler {
    glm::vec2 reference{720, 1280};
    float match = -1; // below 0: fit the whole reference
    float Scale(glm::vec2 windowPixels) const;
    glm::vec2 CanvasSize(glm::vec2 windowPixels) const {
        return windowPixels / Scale(windowPixels);
    }
    glm::vec2 ToCanvas(glm::vec2 windowPixel, glm::vec2 windowPixels) const {
        return windowPixel / Scale(windowPixels);
    }
};

// The root of an interface: everything below it is laid out on the canvas.
class Canvas : public Component {
  public:
    enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };
    glm::vec2 referenceResolution{720, 1280};
    glm::vec2 size{720, 1280}; // in canvas units; the window driver sets it from its scaler
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Component> worldCamera;
    std::optional<CanvasScaler> scaler; // none: the window driver's default fit
};

// Placement of an interface element inside its parent's rectangle: anchors as fractions of the
// parent (0,0 top left), the pivot as a fraction of the element, the pivot's offset from the
// anchor point, and the size beyond the anchors' span.
//
// A screen-point element ignores its parent: code places its object's world x, y at a canvas
// point (a label following something in the world).
class RectTransform : public Component {
  public:
    glm::vec2 anchorMin{0.5f}, anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100, 100};
    bool screenPoint = false;

    // `inherited` is the ancestors' scale, which scales this element's offsets and size too;
    // the element's own scale then scales it about its pivot.
    Rect Layout(const Rect& parent, glm::vec2 inherited = glm::vec2(1.0f)) const;
    // This element's rectangle on a canvas of canvasSize, through its ancestors' layouts.
    Rect WorldRect(glm::vec2 canvasSize) const;
};

// The rectangle an element without a RectTransform takes: its nearest laid-out ancestor's, or
// the whole canvas.
Rect ElementRect(const GameObject& object, glm::vec2 canvasSize);

// The product of the x and y scales of an object and its ancestors: an interface element
// popping up or shrinking scales everything under it, texts included.
glm::vec2 InterfaceScale(const GameObject& object);

// Pointer presses on the raycast-target Image of the same object.
class PointerHandler : public Component {
  public:
    Event<> onDown, onUp, onClick;
};

// Text with <color=#RRGGBB> tags, cut into runs of one colour.
struct TextRun {
    std::string text;
    glm::vec4 color;
};
std::vector<TextRun> ParseRichText(std::string_view text, glm::vec4 baseColor);

} // namespace platform

namespace platform {

class Image;
class Text;
class Engine;

// One drawable interface element, in drawing order (hierarchy order, parents first).
struct UiElement {
    GameObject* object = nullptr;
    Image* image = nullptr; // at most one of image and text per entry
    Text* text = nullptr;
    Rect rect;
    bool world = false; // a label at a world point, outside any canvas
    float scale = 1;    // the element's scale (see InterfaceScale), for its text's size
};
// Every enabled Image and Text of active objects: world labels first, then the canvas ones.
std::vector<UiElement> CollectUi(const Engine& engine, glm::vec2 canvasSize);
// A label at a world point shows only where the scene does not hide it from the eye (a board
// deep in a pit is not read through the ground).
bool WorldPointVisible(const Engine& engine, glm::vec3 eye, glm::vec3 point);
// While a shade covers the whole canvas (a menu or a modal panel), the rects of the other canvas
// elements, which world labels must keep clear of; empty when nothing shades the world.
std::vector<Rect> ShadedPanels(const std::vector<UiElement>& elements, glm::vec2 canvasSize);
bool Overlaps(Rect a, Rect b);
// The topmost raycast-target image under a canvas point; null when none.
Image* RaycastImage(const std::vector<UiElement>& elements, glm::vec2 point);

// Routes the pointer to PointerHandlers: down and up go to the handler under the press, and a
// release over the same image is a click. Put one on the canvas.
class PointerEvents : public Component {
  protected:
    void OnFrame() override;

  private:
    Ref<PointerHandler> pressed;
};

} // namespace platform
