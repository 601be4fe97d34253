#include "platform/navigation/Navigation.h"
#include <cmath>
#include <cstdlib>
#include <emscripten.h>
#include <nlohmann/json.hpp>
#include <vector>

// Navigation in the browser: the same Recast/Detour steps as the native backend, run by the
// library's WebAssembly build through the bridge in navigation.js. The bake's numbers are the
// native backend's, so both builds walk their visitors alike.

namespace platform {

namespace {

EM_JS(int, NavCreate, (), { return Module.navigation.create(); });
EM_JS(void, NavDestroy, (int world), { Module.navigation.destroy(world); });
EM_JS(char*, NavBake, (int world, const char* input),
      { return allocateUTF8(Module.navigation.bake(world, UTF8ToString(input))); });
EM_JS(int, NavAddAgent, (int world, float x, float y, float z, const char* params),
      { return Module.navigation.addAgent(world, x, y, z, JSON.parse(UTF8ToString(params))); });
EM_JS(void, NavRemoveAgent, (int world, int agent),
      { Module.navigation.removeAgent(world, agent); });
EM_JS(int, NavSetDestination, (int world, int agent, float x, float y, float z),
      { return Module.navigation.setDestination(world, agent, x, y, z) ? 1 : 0; });
EM_JS(void, NavStop, (int world, int agent), { Module.navigation.stop(world, agent); });
EM_JS(void, NavSetSpeed, (int world, int agent, float speed),
      { Module.navigation.setSpeed(world, agent, speed); });
EM_JS(void, NavStep, (int world, float seconds), { Module.navigation.step(world, seconds); });
EM_JS(void, NavRead, (int world, float* out, int count),
      { Module.navigation.read(world, out, count); });

constexpr int kMaxAgents = 64; // one per finished stand on every island, with room to spare
constexpr float kClimb = 0.3f;
constexpr float kCellHeight = 0.1f;
// How far from a floor a point may be and still be put on it.
constexpr float kSearch[3] = {2.0f, 4.0f, 2.0f};

// The triangles of the floors and of the obstacles' boxes, in one soup.
struct Soup {
    std::vector<float> verts;
    std::vector<int> tris;
    void Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
        const int base = int(verts.size() / 3);
        for (glm::vec3 v : {a, b, c, d})
            verts.insert(verts.end(), {v.x, v.y, v.z});
        // Counter-clockwise seen from above, as Recast takes a floor's up side.
        tris.insert(tris.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
    void Box(glm::vec3 lo, glm::vec3 hi) {
        const glm::vec3 c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z},
                                {lo.x, lo.y, hi.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z},
                                {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
        Quad(c[4], c[5], c[6], c[7]); // top
        Quad(c[0], c[3], c[2], c[1]); // bottom
        Quad(c[0], c[1], c[5], c[4]);
        Quad(c[1], c[2], c[6], c[5]);
        Quad(c[2], c[3], c[7], c[6]);
        Quad(c[3], c[0], c[4], c[7]);
    }
};

nlohmann::json Vec(glm::vec3 v) {
    return {v.x, v.y, v.z};
}

class WebNavigation final : public Navigation {
  public:
    WebNavigation() : world(NavCreate()), state(kMaxAgents * 6, 0.0f), active(kMaxAgents) {}
    ~WebNavigation() override { NavDestroy(world); }

    bool Bake(const NavBakeInput& input, std::string* error) override;
    bool baked() const override { return isBaked; }
    int AddAgent(glm::vec3 position, const NavAgentParams& params) override;
    void RemoveAgent(int agent) override {
        if (!Valid(agent)) return;
        NavRemoveAgent(world, agent);
        active[size_t(agent)] = false;
    }
    bool SetDestination(int agent, glm::vec3 target) override {
        return Valid(agent) && NavSetDestination(world, agent, target.x, target.y, target.z);
    }
    void Stop(int agent) override {
        if (!Valid(agent)) return;
        NavStop(world, agent);
        Read();
    }
    void SetSpeed(int agent, float speed) override {
        if (Valid(agent)) NavSetSpeed(world, agent, speed);
    }
    glm::vec3 Position(int agent) const override { return Stored(agent, 0); }
    glm::vec3 Velocity(int agent) const override { return Stored(agent, 3); }
    void Step(float seconds) override {
        if (!isBaked || seconds <= 0) return;
        NavStep(world, seconds);
        Read();
    }
    int agentCount() const override {
        int n = 0;
        for (bool on : active)
            n += on;
        return n;
    }

  private:
    bool Valid(int agent) const {
        return isBaked && agent >= 0 && agent < kMaxAgents && active[size_t(agent)];
    }
    glm::vec3 Stored(int agent, int offset) const {
        if (!Valid(agent)) return glm::vec3(0.0f);
        const float* s = &state[size_t(agent) * 6 + size_t(offset)];
        return {s[0], s[1], s[2]};
    }
    // One copy of every agent's position and velocity, so reading them costs no bridge call.
    void Read() { NavRead(world, state.data(), kMaxAgents); }

    int world;
    bool isBaked = false;
    std::vector<float> state; // per agent: position, velocity
    std::vector<bool> active;
};

bool WebNavigation::Bake(const NavBakeInput& in, std::string* error) {
    isBaked = false;
    active.assign(kMaxAgents, false);
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (in.floors.empty()) return fail("no floor to bake");
    Soup soup;
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (const auto& f : in.floors) {
        const glm::vec3 a = f.centre - glm::vec3(f.size.x / 2, 0, f.size.y / 2);
        const glm::vec3 b = f.centre + glm::vec3(f.size.x / 2, 0, f.size.y / 2);
        soup.Quad({a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, a.y, b.z}, {a.x, a.y, b.z});
        lo = glm::min(lo, a);
        hi = glm::max(hi, b);
    }
    for (const auto& o : in.obstacles)
        soup.Box(o.centre - o.size / 2.0f, o.centre + o.size / 2.0f);
    lo.y -= 1;
    hi.y += in.agentHeight + 1;

    const float cs = in.cellSize;
    // The grid's size as the library computes it.
    const int width = int((hi.x - lo.x) / cs + 0.5f), height = int((hi.z - lo.z) / cs + 0.5f);
    if (long(width) * height > 4'000'000) return fail("the floor is too large to bake");
    const nlohmann::json input = {
        {"verts", soup.verts},
        {"tris", soup.tris},
        {"config",
         {{"cs", cs},
          {"ch", kCellHeight},
          {"width", width},
          {"height", height},
          {"bmin", Vec(lo)},
          {"bmax", Vec(hi)},
          {"walkableSlopeAngle", 45},
          {"walkableHeight", int(std::ceil(in.agentHeight / kCellHeight))},
          {"walkableClimb", int(std::floor(kClimb / kCellHeight))},
          {"walkableRadius", int(std::ceil(in.agentRadius / cs))},
          {"maxEdgeLen", int(12 / cs)},
          {"maxSimplificationError", 1.3f},
          {"minRegionArea", 8 * 8},
          {"mergeRegionArea", 20 * 20},
          {"maxVertsPerPoly", 6},
          {"detailSampleDist", cs * 6},
          {"detailSampleMaxError", kCellHeight}}},
        {"agentHeight", in.agentHeight},
        {"agentRadius", in.agentRadius},
        {"climb", kClimb},
        {"maxAgents", kMaxAgents},
        {"search", {kSearch[0], kSearch[1], kSearch[2]}},
        // A museum's few dozen people need only coarse avoidance sampling.
        {"avoidance",
         {{"velBias", 0.5f}, {"adaptiveDivs", 4}, {"adaptiveRings", 1}, {"adaptiveDepth", 1}}},
    };
    char* failed = NavBake(world, input.dump().c_str());
    const std::string why = failed;
    std::free(failed);
    if (!why.empty()) return fail(why);
    isBaked = true;
    return true;
}

int WebNavigation::AddAgent(glm::vec3 position, const NavAgentParams& p) {
    if (!isBaked) return -1;
    const nlohmann::json params = {
        {"radius", p.radius},
        {"height", p.height},
        {"acceleration", p.acceleration},
        {"speed", p.speed},
        {"collisionQueryRange", p.radius * 5},
        {"pathOptimizationRange", p.radius * 30},
        {"separationWeight", 2},
        // Anticipate turns, obstacle avoidance, separation, optimise by visibility.
        {"updateFlags", 1 | 2 | 4 | 8},
    };
    const int agent = NavAddAgent(world, position.x, position.y, position.z, params.dump().c_str());
    if (agent < 0 || agent >= kMaxAgents) return -1;
    active[size_t(agent)] = true;
    Read();
    return agent;
}

} // namespace

std::unique_ptr<Navigation> MakeNavigation() {
    return std::make_unique<WebNavigation>();
}

} // namespace platform
