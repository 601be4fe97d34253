#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Image;
class Text;
struct ColumnTexture;
} // namespace platform

// The role of a generated shape layer; also its drawing order inside the child group.
enum class UILayer {
    outoutline = 0,
    outline = 1,
    top = 2,
    back = 3,
    front = 4,
    txtOutline = 5,
    txtFront = 6,
    icon = 7,
    parent = 8
};
std::string_view UILayerName(UILayer layer);

// Marks every generated object with its layer.
class UILayerID : public platform::Component {
  public:
    UILayer uilayer = UILayer::parent;
    UILayerID() = default;
    explicit UILayerID(UILayer layer) : uilayer(layer) {}
};

// A colour gradient: colour keys by time 0..1, evaluated linearly and clamped at the ends.
struct Gradient {
    struct Key {
        float time;
        glm::vec4 color;
    };
    std::vector<Key> keys;
    glm::vec4 Evaluate(float time) const;
};

// Bakes a gradient into a texture one pixel wide and `quality` pixels high for the front image
// of a shape.
class UIGradientScript : public platform::Component {
  public:
    platform::Ref<platform::Image> img;
    Gradient gradient;
    int quality = 100;
    std::string uniqueID; // names the baked texture
    bool setGradient = false;
    std::shared_ptr<const platform::ColumnTexture> backgroundTexture;

    void Create();
    void Refresh();
    void SetColor();

  private:
    void Bake();
};

// A plate or button drawn as layered rounded shapes generated from a style: an outer outline,
// an outline, a back, a front (plain or a gradient) and a top strip, under one child group.
class UIShapeScript : public platform::Component {
  public:
    enum class IconPosition { center = 0, left = 1, right = 2 };

    struct ShapeStyleSettings {
        float width = 210, height = 70;
        float frontWidth = 0, outlineWidth = 0, outlineBackWidth = 0;
        float backHeight = 0, topHeight = 0, outlineBackHeight = 0;
        bool gradient = false;
        std::shared_ptr<Gradient> frontGradient;
        glm::vec4 frontColor{0.5f, 0.5f, 0.5f, 1};
        glm::vec4 outlineColor{0, 0, 0, 1};
        glm::vec4 outlineBackColor{1, 1, 1, 1};
        glm::vec4 backColor{1, 235.0f / 255, 4.0f / 255, 1};
        glm::vec4 topColor{1, 1, 1, 1};
        bool uniform = false;
        float cornerRadiusUniform = 0;
        glm::vec4 cornerRadius{0};
        bool maxCorner = false;
        bool automaticTextPos = false;
        bool activateIcon = false;
        std::string sprIcon;
        IconPosition iconPosition = IconPosition::center;

        // Copies every field; the gradient becomes a new one with the same keys.
        void Clone(const ShapeStyleSettings& deriveFrom);
    };

    bool autoRefresh = false;
    ShapeStyleSettings element;
    IconPosition iconPosition = IconPosition::center;
    platform::Ref<platform::GameObject> childGroup;
    platform::Ref<platform::Image> imgOutoutline, imgOutline, imgBack, imgFront, imgTop, imgIcon;
    platform::Ref<platform::Text> txtFront, txtOutline;

    void SpawnObjects();
    void SetShape();

  private:
    platform::Ref<platform::Image>* ImageSlot(UILayer layer);
    // The corner radii, clamped to the shape's height unless maxCorner.
    glm::vec4 Radii() const;
};

// A style shared by several shapes.
struct UIShapeStyle {
    UIShapeScript::ShapeStyleSettings settings;
};

// Generates a shape's layers on an object from a style, at scene build: the layers stay, the
// generator goes at the end of the frame. Returns the front image (the face to tint or press).
platform::Image* BakeShape(platform::GameObject& object, const UIShapeStyle& style);
