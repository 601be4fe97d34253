/*
 * Puts people into the museums and gives them a floor to walk on. For each workplace that has both
 * museum tuning and a museum object, the code adds that museum's ground and obstacles to one
 * shared bake input, then builds its viewing points, ticket desk and visitors. The floor is baked
 * once, after the last museum has been added. Later, a stand's onActiveNew event passes through a
 * listener to the visitors' manager. The tuning is read beforehand, and its lists may be empty, so
 * the builders have a fallback for each.
 */
#include "scenes/Visitors.h"
#include "museum/MuseumScript.h"
#include "museum/WorkPlace.h"
#include "platform/animation/Animator.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "scenes/Pieces.h"
#include "scenes/Tuning.h"
#include "scenes/tuning/TuningReader.h"
#include "ui/AnimationPopup.h"
#include "visitors/AiController.h"
#include "visitors/AiManager.h"
#include "visitors/AiPoints.h"
#include "visitors/TicketManager.h"
#include "visitors/VisitorsDump.h"
#include "visitors/WalkPose.h"
#include <string>

namespace scenes {

using platform::GameObject;

namespace {

// Reads a list of {"at": [x, z]} places; present, it replaces the defaults.
void Places(TuningReader& r, const char* name, std::vector<glm::vec2>& places) {
    // Without the key the defaults stay. The clear has to come after this test, because List only
    // appends to what is there.
    if (!r.Has(name)) return;
    places.clear();
    r.List(name, [&](TuningReader& p, int) { p.Vector("at", places.emplace_back()); });
}

} // namespace

void VisitorsTuning::Read(TuningReader& r) {
    r.Count("count", count);
    r.Number("speed", speed, 0.1f);
    r.Number("radius", radius, 0.05f);
    r.Number("height", height, 0.2f);
    if (r.Has("waits")) {
        waits.clear();
        // The element is created first and then filled in place through the reference, which is
        // used before the next entry can move the vector's storage.
        r.List("waits", [&](TuningReader& w, int) { w.Count("seconds", waits.emplace_back()); });
    }
    if (r.Has("looks")) {
        looks.clear();
        r.List("looks", [&](TuningReader& l, int) {
            // A new look starts from the struct's own default colours, not from the default look
            // that stood at the same position in the list.
            Look& look = looks.emplace_back();
            l.Color("body", look.body);
            l.Color("legs", look.legs);
        });
    }
    r.Color("skin", skin);
    Places(r, "standPoints", standPoints);
    r.Number("lookHeight", lookHeight);
    r.Count("costs", costs);
    r.Number("entranceDepth", entranceDepth, 0.1f);
    Places(r, "exits", exits);
    r.Vector("forecourt", forecourt);
    r.Number("cellSize", cellSize, 0.05f);
}

namespace {

constexpr float kClimb = 0.3f; // lower than this, a visitor steps over it

// A drawn mesh's half size at scale 1.
glm::vec3 HalfExtent(platform::MeshKind mesh) {
    using platform::MeshKind;
    // At scale 1 a capsule or cylinder is 1 wide and 2 high, while the other kinds count as a unit
    // cube. The obstacle boxes are only right while this matches the drawn meshes.
    return mesh == MeshKind::Capsule || mesh == MeshKind::Cylinder ? glm::vec3(0.5f, 1, 0.5f)
                                                                   : glm::vec3(0.5f);
}

// Every mesh under `root` that stands in a visitor's way, shown or not yet, as an upright box.
void CollectObstacles(const GameObject& root, float height, platform::NavBakeInput& out) {
    // The root itself is not tested, only what is below it. The recursion comes before the skips,
    // so the children of an object with no mesh, or with a skipped one, are still looked at.
    for (const GameObject* child : root.children()) {
        CollectObstacles(*child, height, out);
        const auto* look = child->GetComponent<platform::MeshRenderer>();
        if (!look || look->mesh == platform::MeshKind::Plane) continue;
        const glm::mat4 m = child->transform.LocalToWorldMatrix();
        const glm::vec3 h = HalfExtent(look->mesh);
        // The bounds start inside out, so the first corner sets both of them.
        glm::vec3 lo(1e30f), hi(-1e30f);
        for (int i = 0; i < 8; ++i) {
            // The three low bits of i pick the sign on x, y and z: i = 5 gives +x, -y, +z. Taking
            // all eight corners makes the upright box enclose a turned mesh, so a unit cube turned
            // 45 degrees about y is counted as about 1.41 wide.
            const glm::vec3 corner(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
            const glm::vec3 p = glm::vec3(m * glm::vec4(corner, 1));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        // Heights are world heights with the floor at 0. For a visitor 1.7 high, a slab whose top
        // is at 0.2 is stepped over and a beam whose underside is at 2 is walked under, so neither
        // blocks the floor.
        if (hi.y < kClimb || lo.y > height) continue;
        out.obstacles.push_back({(lo + hi) / 2.0f, hi - lo});
    }
}

// A bundle of arguments for the builders below. It holds references and lives for one pass of the
// loop in BuildVisitors, so a listener must not capture it.
struct Museum {
    WorkPlace& wp;
    const MuseumTuning& shape;
    GameObject* root; // the museum's object
    glm::vec3 centre; // the museum's, in the world
    glm::vec3 door;   // the door's middle, in the world
};

void AddFloor(const Museum& m, const VisitorsTuning& t, platform::NavBakeInput& in) {
    in.floors.push_back({{m.centre.x, 0, m.centre.z}, m.shape.size});
    in.floors.push_back({m.door - glm::vec3(0, 0, t.forecourt.y / 2), t.forecourt});
    CollectObstacles(*m.root, t.height, in);
}

// The points in front of every stand, each under its stand so it is usable while the stand is
// on display.
void BuildPoints(platform::Engine& engine, const Museum& m, const VisitorsTuning& t,
                 AiPoints& points) {
    for (const auto& ref : m.wp.dinoStands) {
        if (!ref) continue;
        GameObject* stand = &ref->gameObject();
        // One marker per stand, shared by all the points in front of it.
        GameObject* look = Marker(engine, "Look", stand, {0, t.lookHeight, 0});
        for (const glm::vec2& at : t.standPoints) {
            // The number is the size of the whole list, so it runs on across the museum: with
            // three places per stand, the second stand's points are 3, 4 and 5. Both names must be
            // made before the push below changes the size.
            const std::string name = stand->name + " " + std::to_string(points.points.size());
            GameObject* place =
                Marker(engine, ("Point " + std::to_string(points.points.size())).c_str(), stand,
                       {at.x, 0, at.y});
            points.points.push_back({name, place, look, nullptr});
        }
    }
}

TicketManager* BuildDesk(platform::Engine& engine, const Museum& m, const VisitorsTuning& t) {
    GameObject* deskObject = engine.CreateObject("TicketDesk", m.root);
    auto* desk = deskObject->AddComponent<TicketManager>();
    desk->costs = t.costs;
    // The desk sits at the museum's origin, so the door is turned from a world place into an
    // offset from the centre. For a museum 12 deep that is z = -6. This holds while the museum is
    // neither turned nor scaled.
    const glm::vec3 door = m.door - m.centre;
    // The trigger is 2 high and raised by 1, so it reaches from the ground up across the full
    // width of the door.
    platform::BoxCollider* entrance =
        Trigger(engine, "Entrance", "Untagged", deskObject, door + glm::vec3(0, 1, 0),
                {m.shape.doorWidth, 2, t.entranceDepth});
    entrance->layer = kTicketLayer;
    entrance->gameObject().AddComponent<TicketEnter>()->ticketManager = desk;
    for (size_t i = 0; i < t.exits.size(); ++i)
        desk->exitPoint.push_back(Marker(engine, ("Exit " + std::to_string(i)).c_str(), deskObject,
                                         door + glm::vec3(t.exits[i].x, 0, t.exits[i].y)));
    return desk;
}

void BuildPeople(platform::Engine& engine, const Museum& m, const VisitorsTuning& t) {
    const std::string id(m.wp.Island());
    // The manager's object comes first, so it deactivates the visitors before they are created.
    GameObject* group = engine.CreateObject("Visitors " + id);
    auto* points = group->AddComponent<AiPoints>();
    auto* manager = group->AddComponent<AiManager>();
    manager->aiPoints = points;
    BuildPoints(engine, m, t, *points);
    IgnoreUnheardTriggers(engine.physics());
    TicketManager* desk = BuildDesk(engine, m, t);
    for (int i = 0; i < t.count; ++i) {
        // In small groups beside the exits, so their first walk goes in through the door.
        const int n = std::max(int(t.exits.size()), 1), k = i / n;
        // Visitors are dealt to the exits in turn, and k counts those already at the same exit.
        // They stand three to a row, 0.8 apart: with two exits, visitor 5 has k = 2 and stands 0.8
        // to the right, and visitor 6 has k = 3 and starts the next row 0.8 further out. Taking n
        // as at least 1 avoids dividing by zero, and without exits they gather 1 outside the door.
        const glm::vec2 exit = t.exits.empty() ? glm::vec2(0, -1) : t.exits[size_t(i % n)];
        const glm::vec3 at =
            m.door + glm::vec3(exit.x + 0.8f * float(k % 3 - 1), 0, exit.y - 0.8f * float(k / 3));
        manager->visitors.push_back(BuildVisitor(engine, group, i, at, t, *manager));
    }
    // Every stand reports to the same manager. The listener holds a Ref and tests it, since the
    // stand belongs to the museum and could outlast the visitors' group.
    for (const auto& stand : m.wp.dinoStands)
        if (stand)
            stand->onActiveNew.AddListener([ai = platform::Ref<AiManager>(manager)](bool start) {
                if (ai) ai->ActiveNew(start);
            });
    engine.stateDump.Add(
        [ai = platform::Ref<AiManager>(manager), d = platform::Ref<TicketManager>(desk)](
            nlohmann::ordered_json& s) { DumpVisitors(*ai, d.Get(), s); },
        group);
}

} // namespace

AiController* BuildVisitor(platform::Engine& engine, GameObject* parent, int index, glm::vec3 at,
                           const VisitorsTuning& t, AiManager& manager) {
    GameObject* root = engine.CreateObject("Visitor " + std::to_string(index), parent);
    root->tag = "Visitor";
    root->transform.localPosition = at;
    // First, so the object follows its agent before the visitor reads where it is.
    auto* agent = root->AddComponent<platform::NavMeshAgent>();
    agent->params.radius = t.radius;
    agent->params.height = t.height;
    agent->params.speed = t.speed;
    // Kinematic and without gravity, so that physics does not push or drop an object that its
    // agent moves.
    auto* body = root->AddComponent<platform::Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    auto* trigger = root->AddComponent<platform::CapsuleCollider>();
    trigger->isTrigger = true;
    trigger->layer = kVisitorLayer;
    trigger->radius = t.radius;
    trigger->height = t.height;
    // Half the height up, so the capsule's lower end is at the visitor's feet.
    trigger->center = {0, t.height / 2, 0};
    auto* anim = root->AddComponent<platform::Animator>();
    root->AddComponent<AnimationPopup>();
    auto* visitor = root->AddComponent<AiController>();
    visitor->manager = &manager;
    // The waits repeat by index: with 4, 6, 5, 7, visitor 5 gets 6. An empty list leaves the
    // controller's own value and avoids a remainder by zero.
    if (!t.waits.empty()) visitor->wait = t.waits[size_t(index) % t.waits.size()];

    const VisitorsTuning::Look look =
        t.looks.empty() ? VisitorsTuning::Look{} : t.looks[size_t(index) % t.looks.size()];
    const auto clothes = platform::MakeMaterial("visitor-body-" + std::to_string(index), look.body);
    const auto trousers =
        platform::MakeMaterial("visitor-legs-" + std::to_string(index), look.legs);
    const auto skin = platform::MakeMaterial("visitor-skin", t.skin);
    const float s = t.height / 1.7f; // the model is drawn for 1.7 units
    // The upper body bobs as one: the body and the head on an unscaled pivot.
    GameObject* upper = Marker(engine, "Upper", root, {0, 0, 0});
    // At s = 1 the body spans 0.66 to 1.34 and the head 1.32 to 1.68, so they overlap slightly and
    // no gap shows.
    MeshPart(engine, "Body", upper, platform::MeshKind::Capsule, clothes, {0, 1.0f * s, 0},
             glm::vec3(0.5f, 0.34f, 0.42f) * s);
    MeshPart(engine, "Head", upper, platform::MeshKind::Sphere, skin, {0, 1.5f * s, 0},
             glm::vec3(0.36f * s));
    auto* pose = root->AddComponent<WalkPose>();
    pose->anim = anim;
    pose->body = upper;
    for (float side : {-1.0f, 1.0f}) {
        GameObject* hip =
            Marker(engine, side < 0 ? "LegL" : "LegR", root, {side * 0.12f * s, 0.62f * s, 0});
        // The leg is 0.62 long and hangs with its middle 0.31 below the hip, so its top is at the
        // pivot and its foot at the ground. Turning the hip object therefore swings the whole leg
        // from the top.
        MeshPart(engine, "Leg", hip, platform::MeshKind::Capsule, trousers, {0, -0.31f * s, 0},
                 glm::vec3(0.16f, 0.31f, 0.16f) * s);
        (side < 0 ? pose->leftLeg : pose->rightLeg) = hip;
    }
    return visitor;
}

void BuildVisitors(platform::Engine& engine, const Tuning& tuning,
                   const std::vector<WorkPlace*>& workplaces) {
    const VisitorsTuning& t = tuning.visitors;
    platform::NavBakeInput floor;
    // The bake uses the same radius and height as the agents, so the floor leaves out gaps a
    // visitor could not fit through.
    floor.agentRadius = t.radius;
    floor.agentHeight = t.height;
    floor.cellSize = t.cellSize;
    for (WorkPlace* wp : workplaces) {
        const MuseumTuning* shape = tuning.MuseumOf(std::string(wp->Island()));
        if (!shape || !wp->museum) continue;
        GameObject* root = &wp->museum->gameObject();
        const glm::vec3 centre = root->transform.position();
        // The door is the middle of the museum's edge towards -z, half its depth from the centre.
        const Museum m{*wp, *shape, root, centre, centre - glm::vec3(0, 0, shape->size.y / 2)};
        AddFloor(m, t, floor);
        BuildPeople(engine, m, t);
    }
    // With no museum built there is nothing to bake, and that is not an error.
    if (floor.floors.empty()) return;
    std::string error;
    // This must stay after the loop, as the input holds every museum's ground. A failed bake is
    // only reported, and the people and desks already built remain.
    if (!engine.navigation().Bake(floor, &error))
        engine.console.Error("The museum floor could not be baked: " + error +
                             "; visitors stand still");
}

} // namespace scenes
