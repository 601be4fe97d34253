/*
 * Builds interface elements in layers: each helper creates or dresses one game object and returns
 * what the caller needs to add more. Shape builds on Element, Button on Shape, and BuildCard puts
 * a Shape with a heading over a full-screen backdrop. Styles are plain values worked out from the
 * palette first, so a caller may still change one before Shape bakes it. No state is kept here;
 * the objects belong to the scene tree under the parent passed in.
 */
#include "scenes/Widgets.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/ButtonClick.h"
#include "ui/PanelManager.h"
#include "ui/PanelSafeArea.h"
#include "ui/TextScript.h"

namespace scenes {

using platform::Engine;
using platform::GameObject;

GameObject* AddPanel(Engine& engine, GameObject* canvas, const char* name, PanelType type) {
    GameObject* panel = engine.CreateObject(name, canvas);
    panel->AddComponent<PanelTypeHolder>()->panelType = type;
    return panel;
}

// An interface element laid out on the canvas; returns its object.
GameObject* Element(Engine& engine, const char* name, GameObject* parent, glm::vec2 anchor,
                    glm::vec2 position, glm::vec2 size, glm::vec2 pivot) {
    GameObject* o = engine.CreateObject(name, parent);
    auto* rt = o->AddComponent<platform::RectTransform>();
    // With both anchors at one point the parent's size adds nothing, so sizeDelta is the element's
    // own size. Stretch uses the opposite case.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = pivot;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return o;
}

// Places an object that already exists (a display the game manager holds).
void Place(GameObject* o, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
    // The rectangle is added without looking for one, unlike in Stretch, so the object should come
    // without a RectTransform.
    auto* rt = o->AddComponent<platform::RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = pivot;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
}

platform::Image* Fill(GameObject* o, glm::vec4 color, const char* sprite) {
    auto* image = o->AddComponent<platform::Image>();
    image->color = color;
    image->sprite = sprite;
    // Decoration lets touches through to what lies under it; a caller that wants them caught turns
    // this back on, as BuildCard does.
    image->raycastTarget = false;
    return image;
}

void Stretch(GameObject* o) {
    auto* rt = o->GetComponent<platform::RectTransform>();
    // An object that already has a rectangle keeps it, so this also works on something made by
    // Element.
    if (!rt) rt = o->AddComponent<platform::RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
}

platform::Text* Label(GameObject* o, std::string text, Type type, glm::vec4 color) {
    auto* t = o->AddComponent<platform::Text>();
    t->text = std::move(text);
    t->color = color;
    // Style and design size go to the TextScript, not to the Text, so a text made without this
    // helper is outside the type scale.
    o->AddComponent<TextScript>(type.style, type.size);
    return t;
}

// A child that fills the screen's safe area, for what must not sit under a notch.
GameObject* SafeArea(Engine& engine, GameObject* parent) {
    GameObject* area = engine.CreateObject("SafeArea", parent);
    area->AddComponent<PanelSafeArea>();
    return area;
}

// The plate and button looks, from the palette.
UIShapeStyle PlateStyle(const HudTuning& t, glm::vec2 size, float radius) {
    UIShapeStyle s;
    auto& e = s.settings;
    e.width = size.x;
    e.height = size.y;
    e.outlineWidth = 6;
    e.outlineColor = t.ink;
    e.backHeight = 6;
    e.backColor = t.ink;
    e.topHeight = 4;
    e.topColor = t.plateTop;
    e.uniform = true;
    e.cornerRadiusUniform = radius;
    e.gradient = true;
    // The gradient is held by a shared pointer, so copies of a style share it. Give a copy a new
    // gradient, as ButtonStyle does, rather than changing the shared one.
    e.frontGradient =
        std::make_shared<Gradient>(Gradient{{{0, t.plateFaceBottom}, {1, t.plateFaceTop}}});
    return s;
}

UIShapeStyle ButtonStyle(const HudTuning& t, glm::vec2 size, glm::vec4 face) {
    // Half the height as corner radius gives fully round ends: a button 80 high gets a radius of
    // 40.
    UIShapeStyle s = PlateStyle(t, size, size.y * 0.5f);
    auto& e = s.settings;
    e.backHeight = 10;
    // Shades the back edge for any face by scaling buttonBottom channel by channel with face /
    // button. A face equal to the palette's button gives buttonBottom itself, and a channel half
    // as strong gives half of it. The palette's button needs red, green and blue above zero, since
    // they are divisors.
    e.backColor = t.buttonBottom * glm::vec4(face.r, face.g, face.b, 1) /
                  glm::vec4(t.button.r, t.button.g, t.button.b, 1);
    e.topColor = glm::mix(face, glm::vec4(1), 0.45f);
    e.frontGradient = std::make_shared<Gradient>(
        Gradient{{{0, glm::mix(face, t.buttonBottom, 0.35f)}, {1, face}}});
    return s;
}

// A shape on its own element; returns the element.
GameObject* Shape(Engine& engine, const char* name, GameObject* parent, glm::vec2 anchor,
                  glm::vec2 position, const UIShapeStyle& style) {
    GameObject* o = Element(engine, name, parent, anchor, position,
                            {style.settings.width, style.settings.height});
    BakeShape(*o, style);
    return o;
}

// A pressable shape with a label; the action runs on click.
ButtonClick* Button(Engine& engine, const char* name, GameObject* parent, glm::vec2 anchor,
                    glm::vec2 position, const UIShapeStyle& style, std::string text,
                    std::function<void()> action) {
    GameObject* o = Shape(engine, name, parent, anchor, position, style);
    auto* hit = o->AddComponent<platform::Image>(); // catches the press over the whole shape
    hit->color = glm::vec4(0);
    auto* button = o->AddComponent<ButtonClick>();
    // An empty action adds no listener, so a caller can pass {} and attach its own later.
    if (action) button->onClick.AddListener(std::move(action));
    // The name is relied on: the worker shop's toggle finds this child as "Label" to change its
    // text.
    GameObject* label = Element(engine, "Label", o, {0.5f, 0.5f}, {0, -2},
                                {style.settings.width, style.settings.height});
    Label(label, std::move(text), kButton);
    return button;
}

Card BuildCard(Engine& engine, GameObject* parent, const char* title, glm::vec2 size,
               const HudTuning& t) {
    Stretch(parent);
    GameObject* back = engine.CreateObject("Back", parent);
    Stretch(back);
    auto* image = Fill(back, t.panelBack);
    image->raycastTarget = true;
    GameObject* card = Shape(engine, "Card", parent, {0.5f, 0.45f}, {}, PlateStyle(t, size, 36));
    // Anchor y 0 is the card's top edge and y grows downwards: 80 high around 70, the title covers
    // 30 to 110, so content has to start below that.
    Label(Element(engine, "Title", card, {0.5f, 0}, {0, 70}, {size.x - 40, 80}), title, kHeading,
          t.title);
    return {parent, image, card};
}

} // namespace scenes
