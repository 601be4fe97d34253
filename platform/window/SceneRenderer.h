#pragma once
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Render.h"
#include <array>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace platform {

// Draws every enabled MeshRenderer of active objects from the scene's Camera: one lit shader,
// instanced draws batched by mesh, size class and texture so thousands of bricks cost a handful
// of calls.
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
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
    };
    struct BatchKey {
        MeshKind mesh;
        bool large; // walls and floors: drawn after what stands on them, and not outlined
        std::string texture;
        bool operator<(const BatchKey& o) const {
            return std::tie(mesh, large, texture) < std::tie(o.mesh, o.large, o.texture);
        }
    };

    void Gather(const GameObject& object, const glm::mat4& parentWorld);
    unsigned Texture(const std::string& name);
    void PointInstances(size_t first);

    // Shader variants by what a batch needs: the face edges of boxes, a texture.
    static constexpr int kEdges = 1, kTextured = 2;
    struct Program {
        unsigned id = 0;
        int uViewProj = -1, uTex = -1, uLight = -1, uEye = -1, uForward = -1, uFog = -1;
    };
    std::array<Program, 4> programs{};
    std::array<Mesh, 5> meshes{};
    std::map<std::string, unsigned> textures;
    std::map<BatchKey, std::vector<Instance>> batches;
    std::vector<Instance> frameInstances; // the batches end to end, as uploaded
    unsigned instanceBuffer = 0;
    int lastDrawCalls = 0, lastInstances = 0;
};

} // namespace platform
