#include "platform/core/SameBits.h"
#include "platform/navigation/NavBakeSettings.h"
#include "platform/navigation/Navigation.h"
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

// The shared settings speak the library's numbers; these are the numbers.
static_assert(nav::kAnticipateTurns == DT_CROWD_ANTICIPATE_TURNS);
static_assert(nav::kObstacleAvoidance == DT_CROWD_OBSTACLE_AVOIDANCE);
static_assert(nav::kSeparation == DT_CROWD_SEPARATION);
static_assert(nav::kOptimizeVisibility == DT_CROWD_OPTIMIZE_VIS);
static_assert(nav::kOptimizeTopology == DT_CROWD_OPTIMIZE_TOPO);
static_assert(nav::kContourTessWallEdges == RC_CONTOUR_TESS_WALL_EDGES);

// Calls the matching Recast free function on every way out of Build, early failures included.
template <class T, void (*Free)(T*)> struct Owned {
    T* p = nullptr;
    ~Owned() {
        if (p) Free(p);
    }
};

// Used only inside an assert, which vanishes when NDEBUG is defined; hence the attribute.
[[maybe_unused]] bool GridAsTheLibraryCounts(const rcConfig& cfg) {
    int width = 0, height = 0;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &width, &height);
    return width == cfg.width && height == cfg.height;
}

// The radius the crowd is made for sizes its neighbour grid, at three radii a cell. At the
// agents' own radius a neighbour search, reaching a query range each way, looks into 3 × 3
// cells or more; cells as wide as that whole reach make it 2 × 2. The search keeps only those
// within range, nearest first, so who is found is the same (unless more than 32 stand in those
// cells, which a museum never holds). The radius also sizes the box the crowd places a new
// agent in, and agents come to it already on the floor.
float CrowdRadius(float agentRadius) {
    NavAgentParams largest;
    largest.radius = agentRadius;
    return 2 * SteeringFor(largest).collisionQueryRange / 3;
}

glm::vec3 At(const float* p) {
    return {p[0], p[1], p[2]};
}

class RecastNavigation final : public Navigation {
  public:
    ~RecastNavigation() override { Clear(); }

    bool Bake(const NavBakeInput& in, std::string* error) override;
    bool baked() const override { return crowd != nullptr; }
    int AddAgent(glm::vec3 position, const NavAgentParams& params) override;
    void RemoveAgent(int agent) override {
        if (!Valid(agent)) return;
        crowd->removeAgent(agent);
        settling[size_t(agent)] = false;
    }
    bool SetDestination(int agent, glm::vec3 target) override;
    void Stop(int agent) override {
        if (!Valid(agent)) return;
        crowd->resetMoveTarget(agent);
        // Standing means standing: the crowd would otherwise let it coast. It stands where it
        // is seen, between two crowd steps; the crowd's corridor follows it there in the next
        // step, after which it is parked.
        const glm::vec3 seen = Position(agent);
        dtCrowdAgent* a = agents[size_t(agent)];
        a->state = DT_CROWDAGENT_STATE_WALKING;
        Halt(*a);
        std::memcpy(a->npos, &seen.x, sizeof(a->npos));
        clock.Place(agent, seen);
        settling[size_t(agent)] = true;
    }
    void SetSpeed(int agent, float speed) override {
        if (!Valid(agent)) return;
        dtCrowdAgentParams p = agents[size_t(agent)]->params;
        p.maxSpeed = speed;
        crowd->updateAgentParameters(agent, &p);
    }
    glm::vec3 Position(int agent) const override {
        if (!Valid(agent)) return glm::vec3(0.0f);
        return clock.Seen(agent, At(agents[size_t(agent)]->npos));
    }
    glm::vec3 Velocity(int agent) const override {
        if (!Valid(agent)) return glm::vec3(0.0f);
        return At(agents[size_t(agent)]->vel);
    }
    void Step(float seconds) override {
        if (!crowd) return;
        clock.Advance(
            seconds, [&](int i) { return At(agents[size_t(i)]->npos); },
            [&](float step) {
                crowd->update(step, nullptr);
                ParkSettled();
            });
    }
    int agentCount() const override {
        if (!crowd) return 0;
        int n = 0;
        for (const dtCrowdAgent* a : agents)
            n += a->active;
        return n;
    }

  private:
    static void Halt(dtCrowdAgent& a) {
        std::fill(a.vel, a.vel + 3, 0.0f);
        std::fill(a.dvel, a.dvel + 3, 0.0f);
        std::fill(a.nvel, a.nvel + 3, 0.0f);
    }
    // A standing agent costs the crowd a walker's work every step (avoidance sampling, its
    // walls, a move along the floor) to stay where it is. Parked, the crowd skips it, while
    // walkers still find it on the crowd's grid and go around it. The library parks agents
    // that are off the mesh the same way.
    void ParkSettled() {
        for (int i = 0; i < nav::kMaxAgents; ++i) {
            if (!settling[size_t(i)]) continue;
            settling[size_t(i)] = false;
            dtCrowdAgent* a = agents[size_t(i)];
            if (!a->active || a->targetState != DT_CROWDAGENT_TARGET_NONE) continue;
            a->state = DT_CROWDAGENT_STATE_INVALID;
            Halt(*a);
        }
    }
    bool Valid(int agent) const {
        return crowd && agent >= 0 && agent < nav::kMaxAgents && agents[size_t(agent)]->active;
    }
    bool Nearest(glm::vec3 p, dtPolyRef& ref, float out[3]) const {
        const float at[3] = {p.x, p.y, p.z};
        return dtStatusSucceed(
                   query->findNearestPoly(at, nav::kSearchExtents.data(), &filter, &ref, out)) &&
               ref;
    }
    bool Build(const NavBakePlan& plan, std::string* error);
    void Clear() {
        if (crowd) dtFreeCrowd(crowd);
        if (query) dtFreeNavMeshQuery(query);
        if (mesh) dtFreeNavMesh(mesh);
        crowd = nullptr;
        agents.fill(nullptr);
        query = nullptr;
        mesh = nullptr;
        clock.Reset();
        settling.assign(nav::kMaxAgents, false);
        destinations.clear();
    }

    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    // The crowd's agents, looked up once: every visitor reads its own several times a frame,
    // and each lookup would be a call into the shared library.
    std::array<dtCrowdAgent*, nav::kMaxAgents> agents{};
    dtQueryFilter filter;
    NavCrowdClock clock;
    std::vector<bool> settling = std::vector<bool>(nav::kMaxAgents); // parked after the next step
    // Where on the floor each destination asked for lies. Walkers are sent to the same few
    // points over and over, and the floor only changes with a bake, so each is looked up once.
    struct Destination {
        glm::vec3 target, at;
        dtPolyRef ref;
    };
    static constexpr size_t kDestinationsKept = 256;
    std::vector<Destination> destinations;
    bool NearestDestination(glm::vec3 target, dtPolyRef& ref, float out[3]);
};

bool RecastNavigation::Bake(const NavBakeInput& in, std::string* error) {
    // Comes before planning, so a failed bake leaves no floor at all rather than the old one.
    Clear();
    NavBakePlan plan;
    return PlanNavBake(in, plan, error) && Build(plan, error);
}

bool RecastNavigation::Build(const NavBakePlan& plan, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        Clear();
        return false;
    };
    const NavBakeConfig& c = plan.config;
    rcConfig cfg{};
    cfg.cs = c.cellSize;
    cfg.ch = c.cellHeight;
    cfg.walkableSlopeAngle = c.walkableSlopeAngle;
    cfg.walkableHeight = c.walkableHeight;
    cfg.walkableClimb = c.walkableClimb;
    cfg.walkableRadius = c.walkableRadius;
    cfg.maxEdgeLen = c.maxEdgeLen;
    cfg.maxSimplificationError = c.maxSimplificationError;
    cfg.minRegionArea = c.minRegionArea;
    cfg.mergeRegionArea = c.mergeRegionArea;
    cfg.borderSize = c.borderSize;
    cfg.maxVertsPerPoly = c.maxVertsPerPoly;
    cfg.detailSampleDist = c.detailSampleDist;
    cfg.detailSampleMaxError = c.detailSampleMaxError;
    std::memcpy(cfg.bmin, &c.bmin.x, sizeof(cfg.bmin));
    std::memcpy(cfg.bmax, &c.bmax.x, sizeof(cfg.bmax));
    cfg.width = c.width;
    cfg.height = c.height;
    // The browser's backend hands the library the shared grid size; this one checks it.
    assert(GridAsTheLibraryCounts(cfg));

    rcContext ctx(false);
    Owned<rcHeightfield, rcFreeHeightField> solid{rcAllocHeightfield()};
    if (!rcCreateHeightfield(&ctx, *solid.p, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs,
                             cfg.ch))
        return fail("out of memory for the heightfield");
    const NavFloorSoup& soup = plan.soup;
    const int nverts = soup.vertCount(), ntris = soup.triCount();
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
        !rcBuildRegions(&ctx, *chf.p, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea) ||
        !rcBuildContours(&ctx, *chf.p, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours.p,
                         nav::kContourTessWallEdges) ||
        !rcBuildPolyMesh(&ctx, *contours.p, cfg.maxVertsPerPoly, *poly.p) ||
        !rcBuildPolyMeshDetail(&ctx, *poly.p, *chf.p, cfg.detailSampleDist,
                               cfg.detailSampleMaxError, *detail.p))
        return fail("could not build the navigation mesh");
    if (poly.p->npolys == 0) return fail("nothing walkable in the floor");
    for (int i = 0; i < poly.p->npolys; ++i)
        poly.p->flags[i] = nav::kWalkable;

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
    params.walkableHeight = c.agentHeight;
    params.walkableRadius = c.agentRadius;
    params.walkableClimb = c.climb;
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
    if (!query || dtStatusFailed(query->init(mesh, nav::kQueryNodes)) || !crowd ||
        !crowd->init(nav::kMaxAgents, CrowdRadius(c.agentRadius), mesh))
        return fail("out of memory for the crowd");
    assert(crowd->getAgentCount() == nav::kMaxAgents);
    for (int i = 0; i < nav::kMaxAgents; ++i)
        agents[size_t(i)] = crowd->getEditableAgent(i);
    filter.setIncludeFlags(nav::kIncludeAll);
    filter.setExcludeFlags(0);
    dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(nav::kAvoidanceSlot);
    avoid.velBias = kNavAvoidance.velBias;
    avoid.adaptiveDivs = (unsigned char)kNavAvoidance.adaptiveDivs;
    avoid.adaptiveRings = (unsigned char)kNavAvoidance.adaptiveRings;
    avoid.adaptiveDepth = (unsigned char)kNavAvoidance.adaptiveDepth;
    crowd->setObstacleAvoidanceParams(nav::kAvoidanceSlot, &avoid);
    return true;
}

int RecastNavigation::AddAgent(glm::vec3 position, const NavAgentParams& p) {
    if (!crowd) return -1;
    dtPolyRef ref = 0;
    float at[3];
    if (!Nearest(position, ref, at)) return -1;
    const NavAgentSteering steer = SteeringFor(p);
    dtCrowdAgentParams ap{};
    ap.radius = p.radius;
    ap.height = p.height;
    ap.maxAcceleration = p.acceleration;
    ap.maxSpeed = p.speed;
    ap.collisionQueryRange = steer.collisionQueryRange;
    ap.pathOptimizationRange = steer.pathOptimizationRange;
    ap.separationWeight = steer.separationWeight;
    ap.updateFlags = steer.updateFlags;
    ap.obstacleAvoidanceType = steer.obstacleAvoidanceType;
    ap.queryFilterType = steer.queryFilterType;
    const int agent = crowd->addAgent(at, &ap);
    if (agent < 0) return agent;
    clock.Place(agent, At(at));
    settling[size_t(agent)] = true; // it stands until sent somewhere
    return agent;
}

bool RecastNavigation::NearestDestination(glm::vec3 target, dtPolyRef& ref, float out[3]) {
    // Matched bit for bit: a nearby target may have another nearest point.
    const auto same = [&](const Destination& d) { return SameBits(d.target, target); };
    auto known = std::find_if(destinations.begin(), destinations.end(), same);
    if (known == destinations.end()) {
        Destination d{target, glm::vec3(0.0f), 0};
        if (!Nearest(target, d.ref, &d.at.x)) return false;
        // Sent anywhere at all, the list would only grow; it starts over instead.
        if (destinations.size() == kDestinationsKept) destinations.clear();
        destinations.push_back(d);
        known = destinations.end() - 1;
    }
    ref = known->ref;
    std::memcpy(out, &known->at.x, sizeof known->at);
    return true;
}

bool RecastNavigation::SetDestination(int agent, glm::vec3 target) {
    if (!Valid(agent)) return false;
    dtPolyRef ref = 0;
    float at[3];
    if (!NearestDestination(target, ref, at)) return false;
    agents[size_t(agent)]->state = DT_CROWDAGENT_STATE_WALKING;
    settling[size_t(agent)] = false;
    return crowd->requestMoveTarget(agent, ref, at);
}

} // namespace

std::unique_ptr<Navigation> MakeNavigation() {
    return std::make_unique<RecastNavigation>();
}

} // namespace platform
