#include "scenes/Island.h"
#include "digging/BonePool.h"
#include "digging/BrickManager.h"
#include "economy/GameManager.h"
#include "museum/WorkPlace.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "platform/ui/Text.h"
#include "player/LadderScript.h"
#include "scenes/Pieces.h"
#include "scenes/tuning/TuningReader.h"
#include <algorithm>
#include <cmath>
#include <vector>

namespace scenes {

using platform::GameObject;
using platform::MaterialRef;

void IslandTuning::Read(TuningReader& r, int index) {
    if (index >= 0 && size_t(index) < kBoneKinds.size()) {
        bone = kBoneKinds[size_t(index)].id;
        id = std::string(kBoneKinds[size_t(index)].island);
    }
    std::string boneName(BoneIDName(bone));
    r.Text("bone", boneName);
    if (const auto named = BoneIDFromName(boneName))
        bone = *named;
    else
        r.Error("bone: expected bone1, bone2 or bone3, got \"" + boneName + "\"");
    r.Text("id", id);
    r.Vector("origin", origin);
    r.Number("size", size, 1);
    r.Color("groundColor", groundColor);
    r.Number("shoreWidth", shoreWidth, 0.5f);
    r.Color("shoreColor", shoreColor);
    r.Number("waterWidth", waterWidth, 0);
    r.Color("waterColor", waterColor);
    r.Number("wallShade", wallShade, 0);
    r.Section("pit", [&](TuningReader& s) { pit.Read(s); });
    r.Section("rim", [&](TuningReader& s) {
        s.Number("height", rim.height, 0);
        s.Number("thickness", rim.thickness, 0.01f);
        s.Color("color", rim.color);
    });
    r.Section("ladder", [&](TuningReader& s) { ladder.Read(s); });
    r.Section("elevator", [&](TuningReader& s) { elevator.Read(s); });
    r.Color("frontColor", frontColor);
    r.Color("labelColor", labelColor);
    r.Color("labelOutlineColor", labelOutlineColor);
    r.Text("frontLabel", frontLabel);
    if (r.Has("bridge")) r.Section("bridge", [&](TuningReader& s) { hasBridge = bridge.Read(s); });
}

namespace {

// Deeper than any pit gets (1000 stages of layers) so the walls always enclose it.
constexpr float kWallDepth = 1300;

// The ground is four solid slabs leaving the pit's opening free. Its look is only their top:
// flat quads, the east and west ones reaching under the others, so no edge of a slab side
// flickers in a line across the island where two slabs meet.
void BuildGround(platform::Engine& engine, GameObject* island, const IslandTuning& t) {
    const float w = t.pit.width(), d = t.pit.depth(), half = t.size / 2;
    const MaterialRef ground = platform::MakeMaterial("ground-" + t.id, t.groundColor);
    GameObject* root = engine.CreateObject("Ground", island);
    const struct {
        const char* name;
        glm::vec3 at, size;
    } slabs[] = {{"North", {0, -0.5f, (half + d / 2) / 2}, {t.size, 1, half - d / 2}},
                 {"South", {0, -0.5f, -(half + d / 2) / 2}, {t.size, 1, half - d / 2}},
                 {"West", {-(half + w / 2) / 2, -0.5f, 0}, {half - w / 2, 1, d + 1}},
                 {"East", {(half + w / 2) / 2, -0.5f, 0}, {half - w / 2, 1, d + 1}}};
    for (const auto& slab : slabs) {
        GameObject* o = Box(engine, slab.name, root, slab.at, slab.size, nullptr);
        GameObject* top = engine.CreateObject("Top", o);
        top->transform.localPosition = {0, slab.size.y / 2, 0};
        top->transform.localScale = {slab.size.x, 1, slab.size.z};
        auto* look = top->AddComponent<platform::MeshRenderer>();
        look->mesh = platform::MeshKind::Plane;
        look->material = ground;
    }
}

// Four slabs framing a square of side `inner` with a band `width` wide, top at `top`: the
// north and south ones run the whole outer width, the east and west ones fit between.
void Frame(platform::Engine& engine, GameObject* root, float inner, float width, float top,
           float thickness, const MaterialRef& look, bool solid) {
    const float outer = inner + 2 * width, mid = (inner + width) / 2, y = top - thickness / 2;
    Box(engine, "North", root, {0, y, mid}, {outer, thickness, width}, look, solid);
    Box(engine, "South", root, {0, y, -mid}, {outer, thickness, width}, look, solid);
    Box(engine, "West", root, {-mid, y, 0}, {width, thickness, inner}, look, solid);
    Box(engine, "East", root, {mid, y, 0}, {width, thickness, inner}, look, solid);
}

// The same with a band of its own width on each side.
void Frame(platform::Engine& engine, GameObject* root, float inner, const WaterReach& width,
           float top, float thickness, const MaterialRef& look) {
    const float half = inner / 2, y = top - thickness / 2;
    const float west = -half - width.west, east = half + width.east;
    Box(engine, "North", root, {(west + east) / 2, y, half + width.north / 2},
        {east - west, thickness, width.north}, look, false);
    Box(engine, "South", root, {(west + east) / 2, y, -half - width.south / 2},
        {east - west, thickness, width.south}, look, false);
    Box(engine, "West", root, {-half - width.west / 2, y, 0}, {width.west, thickness, inner}, look,
        false);
    Box(engine, "East", root, {half + width.east / 2, y, 0}, {width.east, thickness, inner}, look,
        false);
}

// The invisible walls on one side of the water's line, `length` long along z, with a gap at
// every landing on that side.
void WallWithGaps(platform::Engine& engine, GameObject* root, const char* name, float x,
                  float length, std::vector<Landing> gaps) {
    std::sort(gaps.begin(), gaps.end(),
              [](const Landing& a, const Landing& b) { return a.z < b.z; });
    float from = -length / 2;
    const auto wall = [&](float to) {
        if (to > from) Box(engine, name, root, {x, 1, (from + to) / 2}, {1, 6, to - from}, nullptr);
    };
    for (const Landing& gap : gaps) {
        wall(gap.z - gap.width / 2);
        from = std::max(from, gap.z + gap.width / 2);
    }
    wall(length / 2);
}

// A player sees the world end where the water begins, and cannot walk past it but over a
// bridge.
void BuildShore(platform::Engine& engine, GameObject* island, const IslandTuning& t,
                const std::vector<Landing>& landings, const WaterReach& reach) {
    Frame(engine, engine.CreateObject("Shore", island), t.size, t.shoreWidth, -0.1f, 1,
          platform::MakeMaterial("shore-" + t.id, t.shoreColor), true);
    const float land = t.size + 2 * t.shoreWidth, mid = (land + 1) / 2;
    if (t.waterWidth > 0)
        Frame(engine, engine.CreateObject("Water", island), land, reach, -0.35f, 0.1f,
              platform::MakeMaterial("water-" + t.id, t.waterColor));
    GameObject* boundary = engine.CreateObject("Boundary", island);
    Box(engine, "North", boundary, {0, 1, mid}, {land + 2, 6, 1}, nullptr);
    Box(engine, "South", boundary, {0, 1, -mid}, {land + 2, 6, 1}, nullptr);
    std::vector<Landing> east, west;
    for (const Landing& l : landings)
        (l.east ? east : west).push_back(l);
    WallWithGaps(engine, boundary, "West", -mid, land, west);
    WallWithGaps(engine, boundary, "East", mid, land, east);
    for (GameObject* wall : boundary->children())
        wall->GetComponent<platform::BoxCollider>()->layer = kInvisibleWallLayer;
}

// The walls' looks reach only a little below the layer being dug: the solid walls go down
// 1300 units, but drawing all of that costs fill for nothing.
class PitWallLook : public platform::Component {
  public:
    platform::Ref<WorkPlace> workPlace;
    std::vector<platform::Ref<GameObject>> looks; // each the "Mesh" child of a wall
    static constexpr float kTop = -0.02f;         // just below ground: see BuildPitWalls

  protected:
    void OnAfterFrame() override {
        if (!workPlace || workPlace->Depth() == shownDepth) return;
        shownDepth = workPlace->Depth();
        const float bottom = -workPlace->height * float(shownDepth + 3);
        for (const auto& look : looks) {
            if (!look || !look->parent()) continue;
            const float centre = look->parent()->transform.position().y;
            look->transform.localPosition.SetY((kTop + bottom) / 2 - centre);
            look->transform.localScale.SetY(kTop - bottom);
        }
    }

  private:
    int shownDepth = -1;
};

// The walls go down with the pit.
GameObject* BuildPitWalls(platform::Engine& engine, GameObject* island, const IslandTuning& t) {
    const float w = t.pit.width(), d = t.pit.depth(), y = -kWallDepth / 2;
    const MaterialRef wall =
        platform::MakeMaterial("pit-" + t.id, t.pit.otherLayerColor * t.wallShade);
    GameObject* walls = engine.CreateObject("PitWalls", island);
    Box(engine, "North", walls, {0, y, d / 2 + 0.5f}, {w + 2, kWallDepth, 1}, wall);
    Box(engine, "South", walls, {0, y, -d / 2 - 0.5f}, {w + 2, kWallDepth, 1}, wall);
    Box(engine, "West", walls, {-w / 2 - 0.5f, y, 0}, {1, kWallDepth, d}, wall);
    Box(engine, "East", walls, {w / 2 + 0.5f, y, 0}, {1, kWallDepth, d}, wall);
    // The walls' faces would share the planes of the ground's edges and of the outer bricks, and
    // flicker in stripes: their looks stand a little into the pit and stop just below ground.
    const float inset = 0.02f;
    const glm::vec3 inward[] = {
        {0, -inset, -inset}, {0, -inset, inset}, {inset, -inset, 0}, {-inset, -inset, 0}};
    int i = 0;
    for (GameObject* side : walls->children())
        if (GameObject* look = side->FindChild("Mesh"))
            look->transform.localPosition += inward[i++];
    return walls;
}

void FitWallsToDepth(GameObject* walls, WorkPlace& wp) {
    auto* fit = walls->AddComponent<PitWallLook>();
    fit->workPlace = &wp;
    for (GameObject* side : walls->children())
        if (GameObject* look = side->FindChild("Mesh")) fit->looks.push_back(look);
}

// Entering the island's area makes it the player's current workplace: the zone is the
// workplace's own object.
WorkPlace* BuildWorkPlace(platform::Engine& engine, GameObject* island, const IslandTuning& t) {
    GameObject* root = engine.CreateObject("WorkPlace " + t.id, island);
    auto* wp = root->AddComponent<WorkPlace>();
    wp->ID = t.id;
    wp->boneID = t.bone;
    wp->height = t.pit.layerHeight;
    wp->boneCount = t.pit.boneCount;
    wp->boneMaterial = platform::MakeMaterial("bone-" + t.id, t.pit.boneColor);
    wp->objShop = engine.CreateObject("Shop " + t.id, nullptr, false);
    root->tag = "Workplace";
    auto* area = root->AddComponent<platform::BoxCollider>();
    area->isTrigger = true;
    area->center = {0, 1, 0};
    area->size = {t.size, 2, t.size};
    return wp;
}

void BuildPit(platform::Engine& engine, WorkPlace& wp, const IslandTuning& t) {
    GameObject* root = &wp.gameObject();
    BrickLayout layout;
    layout.rows = t.pit.brickRows;
    layout.columns = t.pit.brickColumns;
    layout.footprint = {t.pit.brickSize, t.pit.brickSize};
    layout.activeMaterial = platform::MakeMaterial("brick-" + t.id, t.pit.brickColor);
    layout.inactiveMaterial = platform::MakeMaterial("brick-other-" + t.id, t.pit.otherLayerColor);
    BuildBrickManager(engine, root, wp, layout);
    BuildBonePool(engine, root, wp, t.pit.bonePool, wp.boneMaterial);
    wp.startWork = &Trigger(engine, "StartWork", "StartWork", root, {0, 1, 0},
                            {t.pit.width(), 2, t.pit.depth()})
                        ->gameObject();
}

// From stage 1 the rim keeps characters from walking into the pit from the start side.
void BuildRim(platform::Engine& engine, WorkPlace& wp, const IslandTuning& t) {
    const float w = t.pit.width(), d = t.pit.depth(), th = t.rim.thickness, y = t.rim.height / 2;
    const MaterialRef wood = platform::MakeMaterial("rim-" + t.id, t.rim.color);
    GameObject* rim = engine.CreateObject("Rim", &wp.gameObject());
    Box(engine, "North", rim, {0, y, d / 2 + th / 2}, {w + 2 * th, t.rim.height, th}, wood);
    Box(engine, "South", rim, {0, y, -d / 2 - th / 2}, {w + 2 * th, t.rim.height, th}, wood);
    Box(engine, "West", rim, {-w / 2 - th / 2, y, 0}, {th, t.rim.height, d}, wood);
    Box(engine, "East", rim, {w / 2 + th / 2, y, 0}, {th, t.rim.height, d}, wood);
    wp.objTopColliders = rim;
}

void Dress(platform::Text& label, const IslandTuning& t) {
    label.color = t.labelColor;
    label.outline = true;
    label.effectColor = t.labelOutlineColor;
}

// The south wall's board: it sinks with the pit and reads "START" or "STAGE n".
void BuildFrontBoard(platform::Engine& engine, WorkPlace& wp, const IslandTuning& t) {
    const float w = t.pit.width(), d = t.pit.depth();
    wp.matFront = platform::MakeMaterial("front-" + t.id, t.frontColor);
    wp.matFront->texture = "stripes"; // scrolls as the pit sinks
    GameObject* front =
        Box(engine, "Front", &wp.gameObject(), {}, {w, 0.1f, 0.05f}, nullptr, false);
    GameObject* board = engine.CreateObject("Board", front);
    board->transform.localPosition = {0, 0, -d / 2 + 0.05f};
    board->transform.localScale = {w, 0.4f, 0.05f};
    board->AddComponent<platform::MeshRenderer>()->material = wp.matFront;
    wp.trFront = front;
    wp.txtFrontStage = board->AddComponent<platform::Text>();
    Dress(*wp.txtFrontStage, t);
    wp.s = t.frontLabel;
}

void BuildStageSign(platform::Engine& engine, WorkPlace& wp, const IslandTuning& t) {
    GameObject* object = Marker(engine, "StageSign", &wp.gameObject(),
                                {t.pit.width() / 2 + 0.8f, 0, -t.pit.depth() / 2 - 1});
    auto* sign = object->AddComponent<StageDisplay>();
    sign->txtStage = Marker(engine, "Label", object, {0, 2.2f, 0})->AddComponent<platform::Text>();
    Dress(*sign->txtStage, t);
    sign->objElvevatorLocked = Marker(engine, "ElevatorLocked", object, {0, 1.6f, 0});
    sign->objElvevatorUnlocked = Marker(engine, "ElevatorUnlocked", object, {0, 1.6f, 0});
    sign->objElvevatorUnlocked->SetActive(false);
    wp.stageDisplay = sign;
}

} // namespace

glm::vec3 SpawnPoint(const IslandTuning& island) {
    return island.origin + glm::vec3(0, 0, -(island.pit.depth() / 2 + 4));
}

WaterReach WaterReachOf(const std::vector<IslandTuning>& islands, size_t i) {
    const IslandTuning& me = islands[i];
    WaterReach reach{me.waterWidth, me.waterWidth, me.waterWidth, me.waterWidth};
    const auto land = [](const IslandTuning& t) { return t.size / 2 + t.shoreWidth; };
    for (size_t j = 0; j < islands.size(); ++j) {
        if (j == i) continue;
        const glm::vec3 d = islands[j].origin - me.origin;
        const float reachOut = land(me) + land(islands[j]);
        const auto halfGap = [&](float distance) {
            return std::max(0.0f, (distance - reachOut) / 2);
        };
        if (std::abs(d.z) < reachOut) { // side by side along x
            if (d.x > 0) reach.east = std::min(reach.east, halfGap(d.x));
            if (d.x < 0) reach.west = std::min(reach.west, halfGap(-d.x));
        } else if (std::abs(d.x) < reachOut) { // one behind the other along z
            if (d.z > 0) reach.north = std::min(reach.north, halfGap(d.z));
            if (d.z < 0) reach.south = std::min(reach.south, halfGap(-d.z));
        }
    }
    return reach;
}

WorkPlace* BuildIsland(platform::Engine& engine, const IslandTuning& t, GameManager& gm,
                       const std::vector<Landing>& landings,
                       const std::optional<WaterReach>& reach) {
    GameObject* island = engine.CreateObject("Island " + t.id);
    island->transform.localPosition = t.origin;
    BuildGround(engine, island, t);
    GameObject* walls = BuildPitWalls(engine, island, t);
    BuildShore(engine, island, t, landings,
               reach.value_or(WaterReach{t.waterWidth, t.waterWidth, t.waterWidth, t.waterWidth}));
    WorkPlace* wp = BuildWorkPlace(engine, island, t);
    FitWallsToDepth(walls, *wp);
    BuildPit(engine, *wp, t);
    BuildRim(engine, *wp, t);
    wp->ladder = BuildLadder(engine, &wp->gameObject(), t.ladder, t.pit.depth(), t.pit.layerHeight);
    wp->elevator =
        BuildElevator(engine, &wp->gameObject(), t.elevator, t.pit.depth(), t.pit.layerHeight);
    BuildFrontBoard(engine, *wp, t);
    BuildStageSign(engine, *wp, t);
    gm.WorkPlaceOf(t.bone) = wp;
    return wp;
}

} // namespace scenes
