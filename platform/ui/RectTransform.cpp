/*
 * Lays out interface elements, gathers them in drawing order and routes pointer presses to them.
 * Rectangles are computed on demand by walking up the parents, so a query sees the transforms as
 * they are at that moment. CollectUi produces the list that ShadedPanels and RaycastImage work on,
 * and its order decides which image lies on top. PointerEvents rebuilds that list on each frame
 * with a press or release and remembers the pressed handler between the two.
 */
#include "platform/ui/RectTransform.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform {

float CanvasScaler::Scale(glm::vec2 windowPixels) const {
    if (windowPixels.x <= 0 || windowPixels.y <= 0) return 1;
    const glm::vec2 s = windowPixels / reference;
    if (match < 0) return std::min(s.x, s.y);
    // Mixing the logarithms blends the scales by ratio: a 1440 by 1280 window against a 720 by
    // 1280 reference gives 2 and 1, and a match of 0.5 yields about 1.41, not 1.5.
    return std::exp2(glm::mix(std::log2(s.x), std::log2(s.y), std::clamp(match, 0.0f, 1.0f)));
}

Rect RectTransform::Layout(const Rect& parent, glm::vec2 inherited) const {
    const glm::vec2 lo = parent.min + anchorMin * parent.size;
    const glm::vec2 hi = parent.min + anchorMax * parent.size;
    const glm::vec2 own(transform().localScale->x, transform().localScale->y);
    Rect r;
    // The anchors' span comes from the parent's rectangle, which already carries the inherited
    // scale, so only sizeDelta is multiplied by it. With the default anchors and pivot on an
    // unscaled 720 by 1280 parent the span is zero, and an own scale of 2 gives 200 by 200 with
    // its corner at (260, 540).
    r.size = (hi - lo + sizeDelta * inherited) * own;
    const glm::vec2 pivotAt = glm::mix(lo, hi, pivot) + anchoredPosition * inherited;
    r.min = pivotAt - pivot * r.size;
    return r;
}

Rect RectTransform::WorldRect(glm::vec2 canvasSize) const {
    if (screenPoint) {
        const glm::vec3 p = transform().position();
        const glm::vec2 size = sizeDelta * InterfaceScale(gameObject());
        return {glm::vec2(p.x, p.y) - pivot * size, size};
    }
    const GameObject* parent = gameObject().parent();
    if (!parent) return Layout(Rect{{0, 0}, canvasSize});
    return Layout(ElementRect(*parent, canvasSize), InterfaceScale(*parent));
}

glm::vec2 InterfaceScale(const GameObject& object) {
    glm::vec2 scale(1.0f);
    for (const GameObject* o = &object; o && !o->GetComponent<Canvas>(); o = o->parent())
        scale *= glm::vec2(o->transform.localScale->x, o->transform.localScale->y);
    return scale;
}

Rect ElementRect(const GameObject& object, glm::vec2 canvasSize) {
    if (auto* rt = object.GetComponent<RectTransform>()) return rt->WorldRect(canvasSize);
    if (object.parent()) return ElementRect(*object.parent(), canvasSize);
    return {{0, 0}, canvasSize};
}

std::vector<TextRun> ParseRichText(std::string_view text, glm::vec4 baseColor) {
    std::vector<TextRun> runs;
    std::vector<glm::vec4> stack{baseColor};
    std::string current;
    auto flush = [&] {
        if (!current.empty()) runs.push_back({current, stack.back()});
        current.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        const std::string_view rest = text.substr(i);
        if (rest.starts_with("<color=#") && rest.size() >= 15 && rest[14] == '>') {
            const std::string hex(rest.substr(8, 6));
            char* end = nullptr;
            const unsigned long v = std::strtoul(hex.c_str(), &end, 16);
            // All six characters must read as hex, otherwise the tag stays in the text as typed.
            // FF8000 becomes red 1, green 128/255 and blue 0, with the enclosing alpha.
            if (end == hex.c_str() + 6) {
                flush();
                stack.push_back({float((v >> 16) & 255) / 255, float((v >> 8) & 255) / 255,
                                 float(v & 255) / 255, stack.back().a});
                i += 15;
                continue;
            }
        }
        if (rest.starts_with("</color>")) {
            // Must run before the pop, because flush colours the run with the top of the stack. A
            // surplus closing tag is dropped and the base colour stays.
            flush();
            if (stack.size() > 1) stack.pop_back();
            i += 8;
            continue;
        }
        current += text[i++];
    }
    flush();
    return runs;
}

namespace {

void Collect(GameObject& o, glm::vec2 canvasSize, bool screen, std::vector<UiElement>& world,
             std::vector<UiElement>& canvas) {
    if (!o.activeInHierarchy()) return;
    screen = screen || o.GetComponent<Canvas>() ||
             (o.GetComponent<RectTransform>() && o.GetComponent<RectTransform>()->screenPoint);
    Rect rect{};
    bool hasRect = false;
    for (const auto& c : o.components()) {
        auto* image = dynamic_cast<Image*>(c.get());
        auto* text = dynamic_cast<Text*>(c.get());
        if ((!image && !text) || !c->enabled() || o.destroyRequested()) continue;
        // The rectangle is worked out once per object and only for canvas entries; world entries
        // carry an empty one and scale 1.
        if (screen && !hasRect) {
            rect = ElementRect(o, canvasSize);
            hasRect = true;
        }
        (screen ? canvas : world)
            .push_back({&o, image, text, rect, !screen, screen ? InterfaceScale(o).y : 1.0f});
    }
    for (GameObject* child : o.children())
        Collect(*child, canvasSize, screen, world, canvas);
}

} // namespace

std::vector<UiElement> CollectUi(const Engine& engine, glm::vec2 canvasSize) {
    std::vector<UiElement> world, canvas;
    for (GameObject* root : engine.RootObjects())
        Collect(*root, canvasSize, false, world, canvas);
    // Labels following the world sit under the canvas proper, not over it.
    std::vector<UiElement> out;
    out.reserve(world.size() + canvas.size());
    out.insert(out.end(), world.begin(), world.end());
    // The partition is stable, so hierarchy order survives within both groups.
    std::stable_partition(canvas.begin(), canvas.end(), [](const UiElement& e) {
        return !e.object->GetComponentInParent<Canvas>();
    });
    out.insert(out.end(), canvas.begin(), canvas.end());
    return out;
}

bool WorldPointVisible(const Engine& engine, glm::vec3 eye, glm::vec3 point) {
    const glm::vec3 way = point - eye;
    const float length = glm::length(way);
    // This early return also keeps the ray length below positive: at least 0.5 - 0.3 = 0.2.
    if (length < 0.5f) return true;
    // Short of the point itself: what the label is written on does not hide it.
    return !engine.physics().Raycast(eye, way, length - 0.3f, nullptr, false, 1u);
}

std::vector<Rect> ShadedPanels(const std::vector<UiElement>& elements, glm::vec2 canvasSize) {
    std::vector<Rect> panels;
    bool shaded = false;
    for (const UiElement& e : elements) {
        if (e.world || (e.image && e.image->color.a <= 0)) continue;
        const bool whole = e.rect.min.x <= 0 && e.rect.min.y <= 0 &&
                           e.rect.max().x >= canvasSize.x && e.rect.max().y >= canvasSize.y;
        // An element covering the whole canvas is never listed as a panel, and only an image
        // counts as the shade, not a text.
        if (whole)
            shaded = shaded || e.image;
        else
            panels.push_back(e.rect);
    }
    if (!shaded) panels.clear();
    return panels;
}

bool Overlaps(Rect a, Rect b) {
    // The comparisons are strict, so rectangles that only share an edge, such as 0 to 10 and 10 to
    // 20, do not overlap.
    return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

Image* RaycastImage(const std::vector<UiElement>& elements, glm::vec2 point) {
    // Goes from the last drawn to the first. An image without a PointerHandler still ends the
    // search, so it blocks handlers behind it.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
        if (it->image && !it->world && it->image->raycastTarget && it->rect.Contains(point))
            return it->image;
    return nullptr;
}

void PointerEvents::OnFrame() {
    const Input& in = engine().input;
    if (!in.pointerDownThisFrame() && !in.pointerUpThisFrame()) return;
    const Canvas* canvas = gameObject().GetComponentInParent<Canvas>();
    const glm::vec2 size = canvas ? canvas->size : glm::vec2(720, 1280);
    const auto elements = CollectUi(engine(), size);
    Image* hit = RaycastImage(elements, in.pointer());
    PointerHandler* handler = hit ? hit->gameObject().GetComponent<PointerHandler>() : nullptr;
    if (in.pointerDownThisFrame()) {
        pressed = handler;
        if (handler) handler->onDown.Invoke();
    }
    if (in.pointerUpThisFrame() && pressed) {
        PointerHandler* down = pressed.Get();
        // Cleared before the callbacks run, so the press is already over for any code they call.
        pressed.Reset();
        down->onUp.Invoke();
        // A release away from the pressed handler still sends onUp, but no click.
        if (down == handler) down->onClick.Invoke();
    }
}

} // namespace platform
