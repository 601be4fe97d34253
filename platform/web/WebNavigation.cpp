/*
 * Implements Navigation by handing work to JavaScript and keeping a local copy of the results.
 * Bake must succeed before agents can be added, and it sends its whole plan across as one JSON
 * text. Step lets the clock split the elapsed time into crowd steps, each followed by a Read that
 * refreshes the copy. Position and Velocity answer from that copy, with the clock adjusting the
 * position, so calls that change where an agent stands must refresh both.
 */
#include "platform/navigation/NavBakeSettings.h"
#include "platform/navigation/Navigation.h"
#include <cstdlib>
#include <emscripten.h>
#include <nlohmann/json.hpp>
#include <vector>

// Navigation in the browser: the same library steps as the native backend, run by the
// library's WebAssembly build through the bridge in navigation.js. The bake, the crowd and its
// clock take the shared settings (NavBakeSettings.h), so both builds walk their visitors alike.

namespace platform {

namespace {

EM_JS(int, NavCreate, (), { return Module.navigation.create(); });
EM_JS(void, NavDestroy, (int world), { Module.navigation.destroy(world); });
// Returns a malloc'd string that the caller must free. An empty one means the bake worked.
EM_JS(char*, NavBake, (int world, const char* input),
      { return allocateUTF8(Module.navigation.bake(world, UTF8ToString(input))); });
EM_JS(int, NavAddAgent, (int world, float x, float y, float z, const char* params),
      { return Module.navigation.addAgent(world, x, y, z, JSON.parse(UTF8ToString(params))); });
EM_JS(void, NavRemoveAgent, (int world, int agent),
      { Module.navigation.removeAgent(world, agent); });
EM_JS(int, NavSetDestination, (int world, int agent, float x, float y, float z),
      { return Module.navigation.setDestination(world, agent, x, y, z) ? 1 : 0; });
EM_JS(void, NavStop, (int world, int agent, float x, float y, float z), {
    Module.navigation.stop(world, agent, [ x, y, z ]);
});
EM_JS(void, NavSetSpeed, (int world, int agent, float speed),
      { Module.navigation.setSpeed(world, agent, speed); });
EM_JS(void, NavStep, (int world, float seconds), { Module.navigation.step(world, seconds); });
// out reaches JavaScript as a plain address in the module's memory, so the buffer must hold six
// floats for each of count agents.
EM_JS(void, NavRead, (int world, float* out, int count),
      { Module.navigation.read(world, out, count); });

nlohmann::json Vec(glm::vec3 v) {
    return {v.x, v.y, v.z};
}

class WebNavigation final : public Navigation {
  public:
    // The buffers get their full size at once, so an agent's number can index them directly.
    WebNavigation()
        : world(NavCreate()), state(nav::kMaxAgents * 6, 0.0f), active(nav::kMaxAgents) {}
    ~WebNavigation() override { NavDestroy(world); }

    bool Bake(const NavBakeInput& input, std::string* error) override;
    bool baked() const override { return isBaked; }
    int AddAgent(glm::vec3 position, const NavAgentParams& params) override;
    void RemoveAgent(int agent) override {
        if (!Valid(agent)) return;
        NavRemoveAgent(world, agent);
        // The slot's old floats stay in state, but Valid now hides them, so later queries return
        // zero.
        active[size_t(agent)] = false;
    }
    bool SetDestination(int agent, glm::vec3 target) override {
        // An invalid agent ends the test before the bridge is called, and the answer is false.
        return Valid(agent) && NavSetDestination(world, agent, target.x, target.y, target.z);
    }
    void Stop(int agent) override {
        if (!Valid(agent)) return;
        // It stands where it is seen, between two crowd steps, as on the native backend.
        const glm::vec3 seen = Position(agent);
        // The seen position is taken before this call, because the stop and the Read below change
        // what it is worked out from. Placing the clock at the same point keeps the agent from
        // jumping on screen.
        NavStop(world, agent, seen.x, seen.y, seen.z);
        clock.Place(agent, seen);
        Read();
    }
    void SetSpeed(int agent, float speed) override {
        if (Valid(agent)) NavSetSpeed(world, agent, speed);
    }
    glm::vec3 Position(int agent) const override {
        // The stored position is that of the last crowd step; the clock turns it into the one to
        // show.
        return Valid(agent) ? clock.Seen(agent, Stored(agent, 0)) : glm::vec3(0.0f);
    }
    glm::vec3 Velocity(int agent) const override {
        return Valid(agent) ? Stored(agent, 3) : glm::vec3(0.0f);
    }
    void Step(float seconds) override {
        if (!isBaked) return;
        // The clock decides how many steps fit into the elapsed time, possibly none. It reads
        // positions through the first callback and advances the crowd through the second, where
        // Read must follow each step or the clock would see stale positions.
        clock.Advance(
            seconds, [&](int i) { return Stored(i, 0); },
            [&](float step) {
                NavStep(world, step);
                Read();
            });
    }
    int agentCount() const override {
        int n = 0;
        for (bool on : active)
            n += on;
        return n;
    }

  private:
    bool Valid(int agent) const {
        // The range is tested before active is indexed. Before a successful bake no agent is
        // valid, whatever its number.
        return isBaked && agent >= 0 && agent < nav::kMaxAgents && active[size_t(agent)];
    }
    glm::vec3 Stored(int agent, int offset) const {
        // Six floats per agent: for agent 2 the position starts at index 12 and the velocity, at
        // offset 3, at index 15.
        const float* s = &state[size_t(agent) * 6 + size_t(offset)];
        return {s[0], s[1], s[2]};
    }
    // One copy of every agent's position and velocity, so reading them costs no bridge call.
    void Read() { NavRead(world, state.data(), nav::kMaxAgents); }

    int world;
    bool isBaked = false;
    std::vector<float> state; // per agent: position, velocity
    std::vector<bool> active;
    NavCrowdClock clock;
};

bool WebNavigation::Bake(const NavBakeInput& in, std::string* error) {
    // The old state is dropped before anything can fail, so a failed bake leaves no usable agents
    // and baked() false. After a successful one the agents must be added again.
    isBaked = false;
    active.assign(nav::kMaxAgents, false);
    clock.Reset();
    NavBakePlan plan;
    if (!PlanNavBake(in, plan, error)) return false;
    const NavBakeConfig& c = plan.config;
    const NavAvoidance& a = kNavAvoidance;
    // The keys are the contract with the bridge, so renaming one here means changing its reader
    // too. Cell counts and sizes come from the plan, while limits and flags come from the shared
    // constants.
    const nlohmann::json input = {
        {"verts", plan.soup.verts},
        {"tris", plan.soup.tris},
        {"config",
         {{"cs", c.cellSize},
          {"ch", c.cellHeight},
          {"width", c.width},
          {"height", c.height},
          {"bmin", Vec(c.bmin)},
          {"bmax", Vec(c.bmax)},
          {"walkableSlopeAngle", c.walkableSlopeAngle},
          {"walkableHeight", c.walkableHeight},
          {"walkableClimb", c.walkableClimb},
          {"walkableRadius", c.walkableRadius},
          {"maxEdgeLen", c.maxEdgeLen},
          {"maxSimplificationError", c.maxSimplificationError},
          {"minRegionArea", c.minRegionArea},
          {"mergeRegionArea", c.mergeRegionArea},
          {"borderSize", c.borderSize},
          {"contourFlags", nav::kContourTessWallEdges},
          {"maxVertsPerPoly", c.maxVertsPerPoly},
          {"detailSampleDist", c.detailSampleDist},
          {"detailSampleMaxError", c.detailSampleMaxError}}},
        {"agentHeight", c.agentHeight},
        {"agentRadius", c.agentRadius},
        {"climb", c.climb},
        {"polyFlags", nav::kWalkable},
        {"includeFlags", nav::kIncludeAll},
        {"queryNodes", nav::kQueryNodes},
        {"maxAgents", nav::kMaxAgents},
        {"search", nav::kSearchExtents},
        {"avoidance",
         {{"slot", nav::kAvoidanceSlot},
          {"velBias", a.velBias},
          {"adaptiveDivs", a.adaptiveDivs},
          {"adaptiveRings", a.adaptiveRings},
          {"adaptiveDepth", a.adaptiveDepth}}},
    };
    char* failed = NavBake(world, input.dump().c_str());
    // Copied so that the JavaScript allocation can be freed at once, on success and failure alike.
    const std::string why = failed;
    std::free(failed);
    if (!why.empty()) {
        if (error) *error = why;
        return false;
    }
    // Set last: until here Valid refuses every agent and AddAgent returns -1.
    isBaked = true;
    return true;
}

int WebNavigation::AddAgent(glm::vec3 position, const NavAgentParams& p) {
    if (!isBaked) return -1;
    // The steering values are derived from the agent's parameters by shared code, then sent
    // ready-made so the bridge need not work them out.
    const NavAgentSteering steer = SteeringFor(p);
    const nlohmann::json params = {
        {"radius", p.radius},
        {"height", p.height},
        {"acceleration", p.acceleration},
        {"speed", p.speed},
        {"collisionQueryRange", steer.collisionQueryRange},
        {"pathOptimizationRange", steer.pathOptimizationRange},
        {"separationWeight", steer.separationWeight},
        {"updateFlags", steer.updateFlags},
        {"obstacleAvoidanceType", steer.obstacleAvoidanceType},
        {"queryFilterType", steer.queryFilterType},
    };
    const int agent = NavAddAgent(world, position.x, position.y, position.z, params.dump().c_str());
    // A number outside the range would index past the end of active and state, so it counts as a
    // refusal.
    if (agent < 0 || agent >= nav::kMaxAgents) return -1;
    active[size_t(agent)] = true;
    // Must come before Place: the clock starts from the position the crowd reports, which need not
    // equal the requested one. Without it the slot would still hold old floats.
    Read();
    clock.Place(agent, Stored(agent, 0));
    return agent;
}

} // namespace

std::unique_ptr<Navigation> MakeNavigation() {
    return std::make_unique<WebNavigation>();
}

} // namespace platform
