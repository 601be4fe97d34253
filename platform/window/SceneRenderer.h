#pragma once
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Render.h"
#include "platform/window/DrawOrder.h"
#include <array>
#include <string>
#include <vector>

namespace platform {

// Draws every enabled MeshRenderer of active objects in the scene Camera's view: one lit
// shader, instanced draws by mesh, group and texture (DrawOrder.h) so thousands of bricks cost
// a handful of calls.
class SceneRenderer {
  public:
    bool Init(std::string* error);
    ~SceneRenderer();
    void Draw(const Engine& engine, const Camera* camera, glm::ivec2 viewport);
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
    unsigned Texture(const std::string& name);
    void PointInstances(size_t first);

    // Shader variants by what a batch needs: the face edges of boxes, a texture.
    static constexpr int kEdges = 1, kTextured = 2;
    struct Program {
        unsigned id = 0;
        int uViewProj = -1, uTex = -1, uLight = -1, uEye = -1, uForward = -1, uFog = -1,
            uHalfViewport = -1;
    };
    std::array<Program, 4> programs{};
    std::array<Mesh, 5> meshes{};
    std::map<std::string, unsigned> textures;
    std::vector<DrawItem> items;          // what the frame draws, sorted for drawing
    std::vector<Instance> gathered;       // by DrawItem::index
    std::vector<Instance> frameInstances; // in drawing order, as uploaded
    glm::vec3 eye{0.0f}, forward{0.0f, 0.0f, 1.0f};
    unsigned instanceBuffer = 0;
    int lastDrawCalls = 0, lastInstances = 0;
};

} // namespace platform
