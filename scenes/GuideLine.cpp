/*
 * Sets up what the guide line needs: direction points at the places it can lead to, and the strip
 * with its manager on the game manager's guide object. IslandPoints and CustomerPoints take most
 * positions from finished ladders, museums, stands and customers, so those must be built first. A
 * missing part costs only the points that depend on it. Without a guide object the points are
 * still created, but the strip, its manager and the state dump entry are not.
 */
#include "scenes/GuideLine.h"
#include "economy/GameManager.h"
#include "museum/CustomerScript.h"
#include "museum/DinoStand.h"
#include "museum/MuseumScript.h"
#include "museum/WorkPlace.h"
#include "platform/physics/Physics.h"
#include "player/DirectionPoint.h"
#include "player/LadderScript.h"
#include "presentation/GuideLine.h"
#include "scenes/Tuning.h"
#include "scenes/tuning/TuningReader.h"
#include "transfers/PayObject.h"

namespace scenes {

using platform::GameObject;
using Status = PlayerScript::Status;

void GuideTuning::Read(TuningReader& r) {
    r.Number("moveSpeed", moveSpeed);
    r.Number("width", width, 0.05f);
    r.Number("tileLength", tileLength, 0.1f);
    r.Count("maxTiles", maxTiles, 1);
    r.Color("color", color);
    r.Text("texture", texture);
    r.Number("doorDistance", doorDistance, 0);
    r.Number("wallGap", wallGap, 0);
}

namespace {

// Creates the object inactive and switches it on last, so the point never becomes active with a
// wrong position or status. The position is a world one and is set after parenting, so the
// parent's own offset does not shift it.
void Point(platform::Engine& engine, const char* name, GameObject* parent, bool on, Status status,
           glm::vec3 world) {
    GameObject* o = engine.CreateObject(name, parent, false);
    o->transform.SetPosition(world);
    o->AddComponent<DirectionPoint>()->status = status;
    o->SetActive(on);
}

// An empty reference gives the world origin. The calls below test their reference first, so they
// do not get that fallback.
glm::vec3 At(const platform::Ref<GameObject>& o) {
    return o ? o->transform.position() : glm::vec3(0.0f);
}

void IslandPoints(platform::Engine& engine, WorkPlace& wp, const GuideTuning& t, bool on) {
    // The line climbs the wall a little in front of it, where the ladder is, facing out.
    if (wp.ladder && wp.ladder->colBot && wp.ladder->colTop && wp.ladder->botExitPoint) {
        GameObject* bottom = &wp.ladder->colBot->gameObject();
        GameObject* top = &wp.ladder->colTop->gameObject();
        // The pit lies on the low z side of the ladder: with the ladder at z = 3 and a gap of 0.5
        // both points get z = 2.5.
        const glm::vec3 wall = wp.ladder->transform().position() - glm::vec3(0, 0, t.wallGap);
        // Only the height comes from the exit point; x and z are those of the upper point, so the
        // stretch between the two runs straight up.
        Point(engine, "Direction Workplace", bottom, on, Status::Workplace,
              {wall.x, At(wp.ladder->botExitPoint).y, wall.z});
        Point(engine, "Direction LadderTop", top, on, Status::Ladder, wall);
    }
    // Inside the door, so the way on to a stand does not cut through the museum's wall.
    if (wp.museum && wp.museum->enterPoint)
        Point(engine, "Direction Museum", &wp.gameObject(), on, Status::Ground,
              At(wp.museum->enterPoint));
    // The order of the tests matters: front() may not be called on an empty list, and the first
    // stand may be null or have no pay object.
    if (!wp.dinoStands.empty() && wp.dinoStands.front() && wp.dinoStands.front()->payObject) {
        DinoStand& first = *wp.dinoStands.front();
        Point(engine, "Direction End", &first.gameObject(), on, Status::Museum,
              first.payObject->transform().position());
    }
}

// The exit is worked out from the tuning, with size.y as the museum's depth along z. With the
// island at z = 0, an offset of 10, a depth of 8 and a door distance of 1.5 it lies at 10 - 4 -
// 1.5 = 4.5.
void CustomerPoints(platform::Engine& engine, GameManager& gm, WorkPlace& wp,
                    const IslandTuning& island, const MuseumTuning* museum, const GuideTuning& t) {
    GameObject* marker = gm.objCustomorTut.Get();
    if (!marker) return;
    if (wp.customer && wp.customer->payObject)
        Point(engine, "Direction Customer", marker, true, Status::Ground,
              wp.customer->payObject->transform().position());
    // Outside the door, so the way out to the customer does not cut through the wall.
    if (museum)
        Point(engine, "Direction Exit", marker, true, Status::Museum,
              island.origin + museum->offset +
                  glm::vec3(0, 0, -museum->size.y / 2 - t.doorDistance));
}

} // namespace

void BuildGuideLine(platform::Engine& engine, GameManager& gm, const Tuning& tuning,
                    const std::vector<WorkPlace*>& workplaces) {
    const GuideTuning& t = tuning.guide;
    // Workplaces and island tunings are paired by index, so both lists must keep the same order;
    // the shorter one ends the loop.
    for (size_t i = 0; i < workplaces.size() && i < tuning.islands.size(); ++i)
        IslandPoints(engine, *workplaces[i], t, i == 0);
    if (!workplaces.empty() && !tuning.islands.empty())
        CustomerPoints(engine, gm, *workplaces.front(), tuning.islands.front(),
                       tuning.MuseumOf(tuning.islands.front().id), t);

    GameObject* guide = gm.spline.Get();
    if (!guide) return;
    auto* strip = guide->AddComponent<GuideStrip>();
    strip->material = platform::MakeMaterial("guide", t.color);
    strip->material->texture = t.texture;
    strip->width = t.width;
    strip->tileLength = t.tileLength;
    strip->maxTiles = t.maxTiles;
    auto* manager = guide->AddComponent<SplineManager>();
    manager->spline = strip;
    manager->moveSpeed = t.moveSpeed;
    engine.stateDump.Add(
        [guide = platform::Ref<GameObject>(guide),
         strip = platform::Ref<GuideStrip>(strip)](nlohmann::ordered_json& s) {
            s["guide"] = {{"shown", guide && guide->activeInHierarchy()},
                          {"points", strip ? strip->Points().size() : 0}};
        },
        guide);
}

} // namespace scenes
