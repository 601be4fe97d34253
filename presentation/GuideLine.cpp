/*
 * Lays the guide path from the tutorial markers and the player's status. Routes() supplies the
 * waypoints for that pair, Rebuild() turns them into raised points with normals and hands them to
 * the strip, and OnAfterFrame() scrolls the texture only if that succeeded. The member lists are
 * scratch state, refilled by each successful rebuild.
 */
#include "presentation/GuideLine.h"
#include "economy/GameManager.h"
#include "platform/core/Engine.h"
#include "player/DirectionPoint.h"
#include "player/PlayerScript.h"

namespace {

using Status = PlayerScript::Status;
using Slot = platform::Ref<DirectionPoint>;

constexpr glm::vec3 kUp{0, 1, 0}, kBack{0, 0, -1};

struct Route {
    Status status;
    bool firstDino; // else the customer tutorial
    std::vector<Slot*> slots;
};

// The waypoints after the player, by status and tutorial.
const std::vector<Route>& Routes() {
    using D = DirectionPoint;
    // Slots are held by address, so a waypoint assigned later is picked up without touching this
    // table. On the ladder in the first dino tutorial the line becomes player, ladderTop, museum,
    // end: four points if no slot is empty.
    static const std::vector<Route> routes{
        {Status::Workplace, true, {&D::workplace, &D::ladderTop, &D::museum, &D::end}},
        {Status::Workplace, false, {&D::workplace, &D::ladderTop, &D::museum}},
        {Status::Ladder, true, {&D::ladderTop, &D::museum, &D::end}},
        {Status::Ladder, false, {&D::ladderTop, &D::museum}},
        {Status::Ground, true, {&D::museum, &D::end}},
        {Status::Ground, false, {&D::museum}},
        {Status::Museum, true, {&D::end}},
        {Status::Museum, false, {&D::end, &D::museum}},
    };
    return routes;
}

bool Shown(const platform::Ref<platform::GameObject>& marker) {
    return marker && marker->activeInHierarchy();
}

} // namespace

void SplineManager::OnStart() {
    if (spline) stripMesh = spline.Get();
}

void SplineManager::OnAfterFrame() {
    if (!Rebuild()) return;
    if (stripMesh)
        stripMesh->SetTextureOffset(stripMesh->TextureOffset() +
                                    glm::vec2(0, 1) * engine().time.deltaTime * moveSpeed);
}

bool SplineManager::Rebuild() {
    const GameManager* gm = GameManager::instance.Get();
    const PlayerScript* player = PlayerScript::scr.Get();
    if (!gm || !player) return false;
    // The first dino tutorial wins when both markers are on.
    const bool firstDino = Shown(gm->objFirstDinoTut);
    if (!firstDino && !Shown(gm->objCustomorTut)) return false;

    directionList.clear();
    normalList.clear();
    splinePoints.clear();
    // On the ladder the line starts up the wall, facing out of it like the wall's part.
    directionList.push_back(player->transform().position());
    // Each push to directionList needs its partner in normalList, because the loop below pairs
    // them by index.
    normalList.push_back(player->status == Status::Ladder ? kBack : kUp);
    // If no route matches, the player's point stands alone and the strip, which needs two points,
    // hides its tiles.
    for (const Route& route : Routes()) {
        if (route.status != player->status || route.firstDino != firstDino) continue;
        for (Slot* slot : route.slots) {
            if (!*slot) continue;
            directionList.push_back((*slot)->transform().position());
            // The slot's own address is compared, not the object in it, so the wall normal belongs
            // to the workplace slot whatever fills it.
            normalList.push_back(slot == &DirectionPoint::workplace ? kBack : kUp);
        }
    }
    for (size_t i = 0; i < directionList.size(); ++i) {
        SplinePoint& p = splinePoints.emplace_back();
        p.position = directionList[i] + kUp * kRaise;
        p.normal = normalList[i];
    }
    if (stripMesh) stripMesh->SetPoints(splinePoints);
    return true;
}
