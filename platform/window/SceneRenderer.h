#pragma once
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Render.h"
#include "platform/window/DrawOrder.h"
#include "platform/window/Tint.h"
#include <array>
#include <string>
#include <vector>

namespace platform {

// The sky behind the scene, which distant things fade into.
inline constexpr glm::vec3 kSkyColor{0.56f, 0.83f, 1.0f};

// Draws every enabled MeshRenderer of active objects in the scene Camera's view: one lit
// shader, instanced draws by mesh, group and texture (DrawOrder.h) so thousands of bricks cost
// a handful of calls.
class SceneRenderer {
  public:
    bool Init(std::string* error);
    ~SceneRenderer();
    void Draw(const Engine& engine, const Camera* camera, glm::ivec2 viewport, const Tint& tint);
    // Draws every program with every mesh and texture once, so that none is first used in play.
    void WarmUp(glm::ivec2 viewport);
    int drawCalls() const { return lastDrawCalls; }
    int instances() const { return lastInstances; }

  private:
    struct Instance {
        glm::mat4 model;
        glm::vec4 color;
        glm::vec2 offset;
    };
    struct Mesh {
        unsigned vao = 0, vbo = 0, ibo = 0, tangents = 0;
        int indexCount = 0;
    };
    void Gather(const GameObject& object, const glm::mat4& parentWorld, const Frustum& frustum);
    unsigned Texture(const std::string& name) const;
    static unsigned MakeTexture(bool checker);
    // Draws the gathered items, sorted, through the view.
    void Submit(const glm::mat4& viewProj, glm::ivec2 viewport, const Tint& tint);
    void PointInstances(size_t first);

    // Shader variants by what a batch needs: the face edges of boxes, a texture, a screen
    // shade's tint (only while one is up, so play pays nothing for it).
    static constexpr int kEdges = 1, kTextured = 2, kShaded = 4;
    struct Program {
        unsigned id = 0;
        int uViewProj = -1, uTex = -1, uLight = -1, uEye = -1, uForward = -1, uFog = -1,
            uHalfViewport = -1, uTint = -1;
    };
    std::array<Program, 8> programs{};
    std::array<Mesh, 5> meshes{};
    std::array<unsigned, 2> textures{};   // stripes, checker
    std::vector<DrawItem> items;          // what the frame draws, sorted for drawing
    std::vector<Instance> gathered;       // by DrawItem::index
    std::vector<Instance> frameInstances; // in drawing order, as uploaded
    glm::vec3 eye{0.0f}, forward{0.0f, 0.0f, 1.0f};
    unsigned instanceBuffer = 0;
    int lastDrawCalls = 0, lastInstances = 0;
};

} // namespace platform
