#pragma once
#include "platform/core/Engine.h"
#include "scenes/Interface.h"
#include "ui/PanelManager.h"
#include "ui/TextSettingsData.h"
#include "ui/UIShapeScript.h"
#include <functional>
#include <glm/glm.hpp>
#include <string>

class ButtonClick;
namespace platform {
class Image;
class Text;
} // namespace platform

// The pieces the interface's builders are made of: laid-out elements, labels on the type
// scale, plates and buttons in the palette's shapes, and the card the panels sit on.
namespace scenes {

platform::GameObject* AddPanel(platform::Engine& engine, platform::GameObject* canvas,
                               const char* name, PanelType type);

template <class T>
T* Named(platform::Engine& engine, const char* name, platform::GameObject* parent) {
    return engine.CreateObject(name, parent)->template AddComponent<T>();
}

// An interface element laid out on the canvas; returns its object.
platform::GameObject* Element(platform::Engine& engine, const char* name,
                              platform::GameObject* parent, glm::vec2 anchor, glm::vec2 position,
                              glm::vec2 size, glm::vec2 pivot = glm::vec2(0.5f));
// Places an object that already exists (a display the game manager holds).
void Place(platform::GameObject* o, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position,
           glm::vec2 size);
platform::Image* Fill(platform::GameObject* o, glm::vec4 color, const char* sprite = "");
void Stretch(platform::GameObject* o);

// The type scale: every interface text takes one of the styles, at one of these design sizes.
struct Type {
    TextType style;
    int size;
};
constexpr Type kTitle{TextType::t1, 110}, kHeading{TextType::t1, 60}, kNumber{TextType::t2, 46},
    kBody{TextType::t3, 36}, kCaption{TextType::t4, 28}, kButton{TextType::b1, 44};

platform::Text* Label(platform::GameObject* o, std::string text, Type type,
                      glm::vec4 color = glm::vec4(1));

// A child that fills the screen's safe area, for what must not sit under a notch.
platform::GameObject* SafeArea(platform::Engine& engine, platform::GameObject* parent);

// The plate and button looks, from the palette.
UIShapeStyle PlateStyle(const HudTuning& t, glm::vec2 size, float radius);
UIShapeStyle ButtonStyle(const HudTuning& t, glm::vec2 size, glm::vec4 face);

// A shape on its own element; returns the element.
platform::GameObject* Shape(platform::Engine& engine, const char* name,
                            platform::GameObject* parent, glm::vec2 anchor, glm::vec2 position,
                            const UIShapeStyle& style);
// A pressable shape with a label; the action runs on click.
ButtonClick* Button(platform::Engine& engine, const char* name, platform::GameObject* parent,
                    glm::vec2 anchor, glm::vec2 position, const UIShapeStyle& style,
                    std::string text, std::function<void()> action);

// A centred card over a dimmed backdrop that catches touches.
struct Card {
    platform::GameObject* root;
    platform::Image* back;
    platform::GameObject* card;
};
Card BuildCard(platform::Engine& engine, platform::GameObject* parent, const char* title,
               glm::vec2 size, const HudTuning& t);

} // namespace scenes
