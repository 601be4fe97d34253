#pragma once
#include "platform/core/Component.h"
#include "platform/render/Render.h"
#include <glm/glm.hpp>
#include <vector>

// One point of a guide strip's line, in world space. Tangents left at zero are worked out
// from the neighbours (smooth, mirrored), the only kind of point the game uses.
struct SplinePoint {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0, 1, 0}; // the strip's up direction there
    float size = 1;            // the strip's width there, times `width`
    glm::vec4 color{0.0f};
    glm::vec3 tangentIn{0.0f}, tangentOut{0.0f};
    int type = 0;
};

// A smooth line through its points, drawn as a flat strip of tiles lying on the points'
// normals. Tiles are one texture repeat long, counted back from the last point, so the pattern
// stands still where the line does and the texture offset alone moves it. The strip's object
// stands at the world origin; its children are the tiles.
class GuideStrip : public platform::Component {
  public:
    platform::MaterialRef material; // every tile's; the strip's texture offset is applied to it
    float width = 0.8f;
    float tileLength = 1;
    int maxTiles = 160; // a longer line is drawn from its start up to this many tiles

    void SetPoints(std::vector<SplinePoint> points);
    // Its y runs along the strip, from the first point on.
    glm::vec2 TextureOffset() const { return textureOffset; }
    void SetTextureOffset(glm::vec2 offset);
    const std::vector<SplinePoint>& Points() const { return points; }
    int TilesShown() const { return shown; }

  private:
    std::vector<SplinePoint> points;
    glm::vec2 textureOffset{0.0f};
    std::vector<platform::Ref<platform::GameObject>> tiles;
    int shown = 0;

    platform::GameObject& Tile(int i);
};
