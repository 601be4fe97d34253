#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// What the walkable floor is made of: flat rectangles to walk on, and boxes standing on them.
struct NavBakeInput {
    struct Floor {
        glm::vec3 centre{0.0f}; // its top surface's centre
        glm::vec2 size{10.0f};  // x by z
    };
    struct Obstacle {
        glm::vec3 centre{0.0f}, size{1.0f}; // an upright box
    };
    std::vector<Floor> floors;
    std::vector<Obstacle> obstacles;
    float agentRadius = 0.35f, agentHeight = 1.8f; // the largest agent it is baked for
    float cellSize = 0.15f;
};

struct NavAgentParams {
    float radius = 0.35f, height = 1.8f;
    float speed = 2.0f, acceleration = 8.0f;
};

// Navigation on a baked floor: agents steered by a crowd that keeps them apart and walks them
// around what stands on it. Agents are ids; an id stays valid until removed, whatever else is
// added or removed. All positions are world positions.
class Navigation {
  public:
    virtual ~Navigation() = default;
    // Replaces the floor. Agents of an earlier bake are removed. False, with the reason, when
    // nothing walkable came of the input.
    virtual bool Bake(const NavBakeInput& input, std::string* error) = 0;
    virtual bool baked() const = 0;
    // At the floor point nearest `position`; -1 when it is off every floor or the crowd is full.
    virtual int AddAgent(glm::vec3 position, const NavAgentParams& params) = 0;
    virtual void RemoveAgent(int agent) = 0;
    // Walks to the floor point nearest `target`; false when there is none.
    virtual bool SetDestination(int agent, glm::vec3 target) = 0;
    virtual void Stop(int agent) = 0;
    virtual void SetSpeed(int agent, float speed) = 0;
    virtual glm::vec3 Position(int agent) const = 0;
    virtual glm::vec3 Velocity(int agent) const = 0;
    // Moves every agent by one step of `seconds`.
    virtual void Step(float seconds) = 0;
    virtual int agentCount() const = 0;
};

// Navigation on the Recast/Detour library.
std::unique_ptr<Navigation> MakeNavigation();

} // namespace platform
