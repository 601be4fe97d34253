#include "platform/navigation/Navigation.h"
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

constexpr int kMaxAgents = 64; // one per finished stand on every island, with room to spare
// The crowd moves at 30 Hz; what is read between its steps is interpolated, so walkers glide at
// any frame rate for half the cost of stepping every 60 Hz frame.
constexpr float kCrowdStep = 1.0f / 30;
constexpr float kClimb = 0.3f;
constexpr int kVertsPerPoly = 6;
// How far from a floor a point may be and still be put on it.
constexpr float kSearch[3] = {2.0f, 4.0f, 2.0f};

template <class T, void (*Free)(T*)> struct Owned {
    T* p = nullptr;
    ~Owned() {
        if (p) Free(p);
    }
};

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

class RecastNavigation final : public Navigation {
  public:
    ~RecastNavigation() override { Clear(); }

    bool Bake(const NavBakeInput& in, std::string* error) override;
    bool baked() const override { return crowd != nullptr; }
    int AddAgent(glm::vec3 position, const NavAgentParams& params) override;
    void RemoveAgent(int agent) override {
        if (Valid(agent)) crowd->removeAgent(agent);
    }
    bool SetDestination(int agent, glm::vec3 target) override;
    void Stop(int agent) override {
        if (!Valid(agent)) return;
        crowd->resetMoveTarget(agent);
        // Standing means standing: the crowd would otherwise let it coast. It stands where it
        // is seen, between two crowd steps; the crowd's corridor follows it there.
        const glm::vec3 seen = Position(agent);
        dtCrowdAgent* a = crowd->getEditableAgent(agent);
        std::fill(a->vel, a->vel + 3, 0.0f);
        std::fill(a->dvel, a->dvel + 3, 0.0f);
        std::fill(a->nvel, a->nvel + 3, 0.0f);
        std::memcpy(a->npos, &seen.x, sizeof(a->npos));
        previous[size_t(agent)] = seen;
    }
    void SetSpeed(int agent, float speed) override {
        if (!Valid(agent)) return;
        dtCrowdAgentParams p = crowd->getAgent(agent)->params;
        p.maxSpeed = speed;
        crowd->updateAgentParameters(agent, &p);
    }
    glm::vec3 Position(int agent) const override {
        if (!Valid(agent)) return glm::vec3(0.0f);
        const float* p = crowd->getAgent(agent)->npos;
        return glm::mix(previous[size_t(agent)], glm::vec3(p[0], p[1], p[2]), pending / kCrowdStep);
    }
    glm::vec3 Velocity(int agent) const override {
        if (!Valid(agent)) return glm::vec3(0.0f);
        const float* v = crowd->getAgent(agent)->vel;
        return {v[0], v[1], v[2]};
    }
    void Step(float seconds) override {
        if (!crowd || seconds <= 0) return;
        for (pending += seconds; pending >= kCrowdStep; pending -= kCrowdStep) {
            for (int i = 0; i < crowd->getAgentCount(); ++i) {
                const float* p = crowd->getAgent(i)->npos;
                previous[size_t(i)] = {p[0], p[1], p[2]};
            }
            crowd->update(kCrowdStep, nullptr);
        }
    }
    int agentCount() const override {
        if (!crowd) return 0;
        int n = 0;
        for (int i = 0; i < crowd->getAgentCount(); ++i)
            n += crowd->getAgent(i)->active;
        return n;
    }

  private:
    bool Valid(int agent) const {
        return crowd && agent >= 0 && agent < crowd->getAgentCount() &&
               crowd->getAgent(agent)->active;
    }
    bool Nearest(glm::vec3 p, dtPolyRef& ref, float out[3]) const {
        const float at[3] = {p.x, p.y, p.z};
        return dtStatusSucceed(query->findNearestPoly(at, kSearch, &filter, &ref, out)) && ref;
    }
    void Clear() {
        if (crowd) dtFreeCrowd(crowd);
        if (query) dtFreeNavMeshQuery(query);
        if (mesh) dtFreeNavMesh(mesh);
        crowd = nullptr;
        query = nullptr;
        mesh = nullptr;
        pending = 0;
    }

    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    dtQueryFilter filter;
    std::vector<glm::vec3> previous = std::vector<glm::vec3>(kMaxAgents); // before the last step
    float pending = 0; // seconds stepped since the crowd's last step
};

bool RecastNavigation::Bake(const NavBakeInput& in, std::string* error) {
    Clear();
    auto fail = [&](const char* why) {
        if (error) *error = why;
        Clear();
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

    rcConfig cfg{};
    cfg.cs = in.cellSize;
    cfg.ch = 0.1f;
    cfg.walkableSlopeAngle = 45;
    cfg.walkableHeight = int(std::ceil(in.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(kClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(in.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(12 / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = kVertsPerPoly;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    std::memcpy(cfg.bmin, &lo.x, sizeof(cfg.bmin));
    std::memcpy(cfg.bmax, &hi.x, sizeof(cfg.bmax));
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (long(cfg.width) * cfg.height > 4'000'000) return fail("the floor is too large to bake");

    rcContext ctx(false);
    Owned<rcHeightfield, rcFreeHeightField> solid{rcAllocHeightfield()};
    if (!rcCreateHeightfield(&ctx, *solid.p, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs,
                             cfg.ch))
        return fail("out of memory for the heightfield");
    const int nverts = int(soup.verts.size() / 3), ntris = int(soup.tris.size() / 3);
    std::vector<unsigned char> areas(size_t(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, soup.verts.data(), nverts,
                            soup.tris.data(), ntris, areas.data());
    if (!rcRasterizeTriangles(&ctx, soup.verts.data(), nverts, soup.tris.data(), areas.data(),
                              ntris, *solid.p, cfg.walkableClimb))
        return fail("could not rasterise the floor");
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid.p);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid.p);

    Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf{rcAllocCompactHeightfield()};
    Owned<rcContourSet, rcFreeContourSet> contours{rcAllocContourSet()};
    Owned<rcPolyMesh, rcFreePolyMesh> poly{rcAllocPolyMesh()};
    Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> detail{rcAllocPolyMeshDetail()};
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p, *chf.p) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf.p) ||
        !rcBuildDistanceField(&ctx, *chf.p) ||
        !rcBuildRegions(&ctx, *chf.p, 0, cfg.minRegionArea, cfg.mergeRegionArea) ||
        !rcBuildContours(&ctx, *chf.p, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours.p) ||
        !rcBuildPolyMesh(&ctx, *contours.p, cfg.maxVertsPerPoly, *poly.p) ||
        !rcBuildPolyMeshDetail(&ctx, *poly.p, *chf.p, cfg.detailSampleDist,
                               cfg.detailSampleMaxError, *detail.p))
        return fail("could not build the navigation mesh");
    if (poly.p->npolys == 0) return fail("nothing walkable in the floor");
    for (int i = 0; i < poly.p->npolys; ++i)
        poly.p->flags[i] = 1;

    dtNavMeshCreateParams params{};
    params.verts = poly.p->verts;
    params.vertCount = poly.p->nverts;
    params.polys = poly.p->polys;
    params.polyAreas = poly.p->areas;
    params.polyFlags = poly.p->flags;
    params.polyCount = poly.p->npolys;
    params.nvp = poly.p->nvp;
    params.detailMeshes = detail.p->meshes;
    params.detailVerts = detail.p->verts;
    params.detailVertsCount = detail.p->nverts;
    params.detailTris = detail.p->tris;
    params.detailTriCount = detail.p->ntris;
    params.walkableHeight = in.agentHeight;
    params.walkableRadius = in.agentRadius;
    params.walkableClimb = kClimb;
    std::memcpy(params.bmin, poly.p->bmin, sizeof(params.bmin));
    std::memcpy(params.bmax, poly.p->bmax, sizeof(params.bmax));
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size))
        return fail("could not pack the navigation mesh");
    mesh = dtAllocNavMesh();
    if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return fail("could not load the navigation mesh");
    }
    query = dtAllocNavMeshQuery();
    crowd = dtAllocCrowd();
    if (!query || dtStatusFailed(query->init(mesh, 2048)) || !crowd ||
        !crowd->init(kMaxAgents, in.agentRadius, mesh))
        return fail("out of memory for the crowd");
    filter.setIncludeFlags(0xffff);
    filter.setExcludeFlags(0);
    // A museum's few dozen people need only coarse avoidance sampling: a handful of candidate
    // directions in one refinement, far cheaper than the library's defaults.
    dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 4;
    avoid.adaptiveRings = 1;
    avoid.adaptiveDepth = 1;
    crowd->setObstacleAvoidanceParams(0, &avoid);
    return true;
}

int RecastNavigation::AddAgent(glm::vec3 position, const NavAgentParams& p) {
    if (!crowd) return -1;
    dtPolyRef ref = 0;
    float at[3];
    if (!Nearest(position, ref, at)) return -1;
    dtCrowdAgentParams ap{};
    ap.radius = p.radius;
    ap.height = p.height;
    ap.maxAcceleration = p.acceleration;
    ap.maxSpeed = p.speed;
    ap.collisionQueryRange = p.radius * 4; // others and walls this near are steered around
    ap.pathOptimizationRange = p.radius * 30;
    ap.separationWeight = 2;
    // No visibility shortcuts: their ray casts every step cost a tenth of the crowd's time, and
    // the corners of the corridor already give straight walks across a museum's open floor.
    ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    ap.obstacleAvoidanceType = 0;
    const int agent = crowd->addAgent(at, &ap);
    if (agent >= 0) previous[size_t(agent)] = {at[0], at[1], at[2]};
    return agent;
}

bool RecastNavigation::SetDestination(int agent, glm::vec3 target) {
    if (!Valid(agent)) return false;
    dtPolyRef ref = 0;
    float at[3];
    if (!Nearest(target, ref, at)) return false;
    return crowd->requestMoveTarget(agent, ref, at);
}

} // namespace

std::unique_ptr<Navigation> MakeNavigation() {
    return std::make_unique<RecastNavigation>();
}

} // namespace platform
