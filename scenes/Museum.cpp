/*
 * Builds a workplace's museum from its tuning: the room, the wings and decoration of later levels,
 * and the stands where bones are handed in. Tuning is read first, and a stand entry that fails a
 * check is dropped, so the builders meet only entries that passed. BuildMuseum then makes the root
 * and materials, calls the piece builders and fills one upgrade per level. Each stand ties a pay
 * zone to a skeleton: the zone's events drive the DinoStand, and ReadAmount holds the zone and the
 * bone meshes. The WorkPlace must already have its island id, bone kind and bone material.
 */
#include "scenes/Museum.h"
#include "economy/GameManager.h"
#include "museum/MuseumBuilding.h"
#include "museum/MuseumDump.h"
#include "museum/MuseumScript.h"
#include "museum/WorkPlace.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Render.h"
#include "platform/ui/Text.h"
#include "scenes/Pieces.h"
#include "scenes/Transfers.h"
#include "scenes/tuning/TuningReader.h"
#include "transfers/PayObject.h"
#include <cmath>

namespace scenes {

using platform::GameObject;
using platform::MaterialRef;
using Model = DinoStand::ModelType;

// ---------------------------------------------------------------------------------- tuning

std::vector<std::vector<StandTuning>> MuseumTuning::DefaultLevels() {
    // The outer list is the museum level, so the levels hold 2, 3 and 2 stands. All seven share
    // one room, so their places must not overlap: on the row z = -1 the centres at 2.6 and 5.6 are
    // 3 apart, which leaves 0.7 between plinths 2.3 wide.
    return {{{Model::Fish, "u8jzPde0IgxLd6Gn", 10, 0, {-5.6f, -1.0f}},
             {Model::Dino1, "cfBAepfJBd0Kh8oO", 20, 1, {5.6f, -1.0f}}},
            {{Model::Dino2, "OL8dKLzdocJ2isAj", 30, 2, {-4.2f, 3.2f}},
             {Model::Dino3, "IhKtJ0RlgLKOmxgJ", 40, 3, {0.0f, 3.2f}},
             {Model::Dino4, "TeKdNnFRIBXuDL7D", 50, 4, {4.2f, 3.2f}}},
            {{Model::Dino5, "xtpYlSXpfKtHF4vU", 60, 6, {-2.6f, -1.0f}},
             {Model::Dino6, "CsMehGAkWvj7FAc9", 80, 7, {2.6f, -1.0f}}}};
}

// Returns false at the first value a stand cannot be built with, leaving the later keys unread;
// MuseumTuning::Read then drops the entry.
bool StandTuning::Read(TuningReader& r) {
    std::string name(ModelTypeName(model));
    r.Text("model", name);
    bool known = false;
    // Finds the model by comparing names, which relies on the enum's values running from 0 to 15
    // without gaps: Fish and Dino1 to Dino15 make the 16.
    for (int k = 0; k < 16 && !known; ++k)
        if (ModelTypeName(Model(k)) == name) {
            model = Model(k);
            known = true;
        }
    if (!known) {
        r.Error("model: expected Fish or Dino1 to Dino15, got \"" + name + "\"; left out");
        return false;
    }
    r.Text("id", id);
    // The id is handed to the pay zone as its key, so it must have exactly the generator's length
    // and use only its alphabet; an empty id fails on length.
    const bool keyed =
        id.size() == size_t(PayObject::GenerateRandom::kLength) &&
        id.find_first_not_of(PayObject::GenerateRandom::kAlphabet) == std::string::npos;
    if (!keyed) {
        r.Error("id: expected 16 letters and digits, got \"" + id + "\"; left out");
        return false;
    }
    // The very low limit lets zero and negative counts reach the test below, so that a stand with
    // 0 or -5 bones is dropped with its own message.
    r.Count("bones", bones, -1'000'000'000);
    if (bones < 1) {
        // The skeleton shows the fraction that has arrived, which a stand needing nothing has not.
        r.Error("bones: a stand needs at least 1 bone, got " + std::to_string(bones) +
                "; left out");
        return false;
    }
    r.Count("stage", stage, 0);
    r.Vector("at", at);
    return true;
}

void MuseumTuning::Read(TuningReader& r) {
    r.Text("island", island);
    r.Vector("offset", offset);
    r.Vector("size", size);
    r.Number("wallHeight", wallHeight, 0.5f);
    r.Number("frontHeight", frontHeight, 0.2f);
    r.Number("doorWidth", doorWidth, 1);
    r.Color("wallColor", wallColor);
    r.Color("floorColor", floorColor);
    r.Color("trimColor", trimColor);
    r.Color("plinthColor", plinthColor);
    r.Color("zoneColor", zoneColor);
    r.Color("zoneFocusColor", zoneFocusColor);
    r.Color("lockColor", lockColor);
    r.Color("signColor", signColor);
    r.Color("decoColor", decoColor);
    r.Color("bannerColor", bannerColor);
    r.Number("hopHeight", hopHeight, 0);
    r.Number("hopDuration", hopDuration, 0.05f);
    // A missing "levels" key keeps the levels already held; a present one replaces them all, with
    // no merging by level or stand.
    if (!r.Has("levels")) return;
    levels.clear();
    r.List("levels", [&](TuningReader& level, int) {
        // The level is added before its stands are read, so one whose stands are all rejected
        // still keeps its index and the levels after it do not move down.
        std::vector<StandTuning>& stands = levels.emplace_back();
        level.List("stands", [&](TuningReader& s, int) {
            StandTuning stand;
            if (stand.Read(s)) stands.push_back(stand);
        });
    });
}

// ---------------------------------------------------------------------------------- pieces

namespace {

// Made once per museum and shared by its parts. The bones are not among them: they take the
// workplace's own boneMaterial.
struct Looks {
    MaterialRef wall, floor, trim, plinth, lock, sign, deco, banner, mark;
};

// A capsule piece from a to b, local to the skeleton.
GameObject* BoneMesh(platform::Engine& engine, GameObject* parent, const BonePiece& p,
                     const MaterialRef& look) {
    const glm::vec3 d = p.to - p.from;
    const float length = std::max(glm::length(d), 0.01f);
    const glm::vec3 dir = d / length, up{0, 1, 0};
    // The cosine between up and the piece's direction picks the rotation. Near 1 none is needed,
    // near -1 it is a half turn; both are kept apart because the cross product vanishes there and
    // gives no axis. For a piece along +x, c is 0, the angle 90 degrees and the axis (0, 0, -1),
    // which turns up into +x.
    const float c = glm::dot(up, dir);
    glm::quat rotation(1, 0, 0, 0);
    if (c < -0.9999f)
        rotation = glm::angleAxis(glm::radians(180.0f), glm::vec3(1, 0, 0));
    else if (c < 0.9999f)
        rotation = glm::angleAxis(std::acos(c), glm::normalize(glm::cross(up, dir)));
    // A capsule of scale 1 is 2 long and 1 thick.
    return MeshPart(engine, "Bone", parent, platform::MeshKind::Capsule, look,
                    (p.from + p.to) / 2.0f, {p.thickness, length / 2, p.thickness}, rotation);
}

// The listeners hold a Ref and test it on each call, so an event that comes after the stand is
// gone does nothing. The receiver must already have its first pay type.
void Wire(DinoStand& stand, PayObject& receiver) {
    const platform::Ref<DinoStand> s(&stand);
    receiver.onFocus.AddListener([s] {
        if (s) s->OnFocus();
    });
    receiver.onFocusExit.AddListener([s] {
        if (s) s->OnFocusExit();
    });
    receiver.payTypes[0].onReachedEnd.AddListener([s] {
        if (s) s->PlayBoneSound();
    });
    // Both ways of finishing end in the same Finish; the flag tells a finish restored by loading
    // from one reached in play.
    receiver.onFinish.AddListener([s] {
        if (s) s->Finish(false);
    });
    receiver.onFinishLoad.AddListener([s] {
        if (s) s->Finish(true);
    });
}

// Parts are placed relative to the museum, but the cameras are given world positions, so both the
// parent and its world centre travel together.
struct StandPlace {
    GameObject* museum;
    glm::vec3 centre; // the museum's, in world space
};

// Builds one stand and enters it in the workplace's list. With `shown` false the whole stand
// starts inactive, as it does for the levels above 0.
DinoStand* BuildStand(platform::Engine& engine, const StandPlace& place, WorkPlace& wp,
                      const StandTuning& t, const MuseumTuning& m, const Looks& looks, bool shown) {
    const std::string name(ModelTypeName(t.model));
    GameObject* root = engine.CreateObject("Stand " + name, place.museum, shown);
    // The tuning's `at` is a floor position: its y becomes z, so (-5.6, -1) stands at (-5.6, 0,
    // -1).
    root->transform.localPosition = {t.at.x, 0, t.at.y};
    auto* stand = root->AddComponent<DinoStand>();
    stand->modelType = t.model;
    stand->stageNeed = t.stage;
    stand->workPlace = &wp;
    // Plain addition gives the world position only because the museum's root is neither turned nor
    // scaled; the cameras below would miss the stand otherwise.
    const glm::vec3 world = place.centre + glm::vec3(t.at.x, 0, t.at.y);

    // Half a unit high and centred at 0.25, the plinth ends at 0.5, where the skeleton's origin
    // is. Changing one means changing the other.
    Box(engine, "Plinth", root, {0, 0.25f, 0}, {2.3f, 0.5f, 1.7f}, looks.plinth);
    GameObject* skeleton = Marker(engine, "Skeleton", root, {0, 0.5f, 0});
    auto* read = skeleton->AddComponent<ReadAmount>();
    auto* hop = skeleton->AddComponent<AnimBones>();
    hop->height = m.hopHeight;
    hop->duration = m.hopDuration;
    // The meshes are stored in the order SkeletonOf gives the pieces.
    for (const BonePiece& piece : SkeletonOf(t.model))
        read->boneStructure.push_back(BoneMesh(engine, skeleton, piece, wp.boneMaterial));
    stand->boneModels.push_back({name, t.model, skeleton});

    // Cage and stage label hang under one object, so switching objStage hides or shows both. The
    // cage is not solid; the plinth is what blocks the way.
    GameObject* lock = Marker(engine, "Lock", root, {0, 0, 0});
    Box(engine, "Cage", lock, {0, 1.1f, 0}, {2.2f, 1.2f, 1.6f}, looks.lock, false);
    stand->txtStage = Label(engine, "Label", lock, {0, 2.0f, 0}, "", 30, {1, 0.85f, 0.35f, 1});
    stand->objStage = lock;

    GameObject* signObject = Marker(engine, "Sign", root, {1.45f, 0, -0.75f});
    Box(engine, "Post", signObject, {0, 0.45f, 0}, {0.08f, 0.9f, 0.08f}, looks.sign, false);
    auto* sign = signObject->AddComponent<SignScript>();
    GameObject* mark =
        Box(engine, "Mark", signObject, {0, 0.95f, 0}, {0.5f, 0.35f, 0.05f}, looks.mark, false);
    Label(engine, "Text", mark, {0, 0, -0.05f}, "?", 26, {0.2f, 0.2f, 0.2f, 1});
    sign->objMark = mark;
    // Picture and question mark occupy the same spot on the post, so the picture starts switched
    // off; otherwise the two would overlap.
    GameObject* picture =
        Box(engine, "Picture", signObject, {0, 0.95f, 0}, {0.6f, 0.4f, 0.05f}, looks.banner, false);
    Label(engine, "Name", picture, {0, 0, -0.05f}, name, 22);
    picture->SetActive(false);
    sign->dinoImages.push_back({name, t.model, picture});
    stand->sign = sign;

    // The zone in front of the plinth, where the player stands to hand the bones over.
    PayObject* receiver = BuildPayZone(engine, root, {0, 0, -1.75f},
                                       {t.id,
                                        KindOf(wp.boneID).payType,
                                        t.bones,
                                        {1.8f, 1.5f},
                                        {1.6f, 1.3f},
                                        m.zoneColor,
                                        m.zoneFocusColor},
                                       false);
    // The target is over the plinth, 0.5 above its top, while the zone itself lies 1.75 to the
    // south.
    receiver->moveTarget = Marker(engine, "Landing", root, {0, 1.0f, 0});
    stand->payObject = receiver;
    // Links the skeleton to the zone, which had to wait until the zone existed.
    read->receiverToRead = receiver;
    Wire(*stand, *receiver);

    stand->psConfetti =
        Marker(engine, "Confetti", root, {0, 1.5f, 0})->AddComponent<platform::ParticleEmitter>();
    const glm::vec3 look = world + glm::vec3(0, 0.9f, 0);
    // From the side towards the museum's middle, so the player in the zone does not hide it.
    const float side = t.at.x > 0 ? -2.6f : 2.6f;
    // For a stand at x = -5.6 the side is +2.6, which puts the camera at x = -3 relative to the
    // museum's centre. A stand at exactly x = 0 also gets +2.6.
    stand->cam =
        Shot(engine, "CloseUp " + name, root, look + glm::vec3(side, 4.2f, -4.6f), look, 50);
    stand->camUnlock =
        Shot(engine, "Unlock " + name, root, look + glm::vec3(2.5f, 5.5f, -7), look, 50);
    // The same stand is listed twice: here for the workplace, and through the return value in its
    // level's upgrade.
    wp.dinoStands.push_back(stand);
    return stand;
}

// The shell as it starts: floor, walls and the door in the south wall.
void BuildShell(platform::Engine& engine, GameObject* museum, const MuseumTuning& m,
                const Looks& looks) {
    // Walls are centred on the room's edges, so half their thickness, 0.15, reaches inside. The
    // north wall is longer by one thickness to close the corners.
    const float w = m.size.x, d = m.size.y, h = m.wallHeight, f = m.frontHeight, th = 0.3f;
    // The floor's top lies 0.02 above the museum's origin, so it does not share a plane with
    // ground at that height.
    Box(engine, "Floor", museum, {0, 0.01f, 0}, {w, 0.02f, d}, looks.floor, false);
    GameObject* walls = engine.CreateObject("Walls", museum);
    Box(engine, "North", walls, {0, h / 2, d / 2}, {w + th, h, th}, looks.wall);
    Box(engine, "West", walls, {-w / 2, h / 2, 0}, {th, h, d}, looks.wall);
    Box(engine, "East", walls, {w / 2, h / 2, 0}, {th, h, d}, looks.wall);
    // The south wall stays low so the view from the south sees in.
    const float side = (w - m.doorWidth) / 2;
    // With a room 16 wide and a door of 4, each side is 6 long and centred 5 from the middle,
    // covering 2 to 8 and leaving the door free.
    Box(engine, "SouthWest", walls, {-(m.doorWidth + side) / 2, f / 2, -d / 2}, {side, f, th},
        looks.wall);
    Box(engine, "SouthEast", walls, {(m.doorWidth + side) / 2, f / 2, -d / 2}, {side, f, th},
        looks.wall);
    Box(engine, "Trim", walls, {0, h + 0.1f, d / 2}, {w + th + 0.2f, 0.2f, th + 0.2f}, looks.trim,
        false);
    Label(engine, "Title", museum, {0, h + 0.9f, d / 2}, "MUSEUM", 44, {1, 0.85f, 0.35f, 1});
}

// A part of a wing: it grows from its origin on the ground.
GameObject* WingPart(platform::Engine& engine, GameObject* wing, glm::vec3 at, glm::vec3 size,
                     const MaterialRef& look, platform::MeshKind kind = platform::MeshKind::Box) {
    // The mesh is raised by half its height inside the marker, so scaling the marker keeps a box's
    // foot in place: a box 0.4 high sits at 0.2.
    GameObject* part = Marker(engine, "Part", wing, at);
    MeshPart(engine, "Mesh", part, kind, look, {0, size.y / 2, 0}, size);
    return part;
}

void BuildWings(platform::Engine& engine, GameObject* museum, MuseumBuilding& building,
                const MuseumTuning& m, const Looks& looks) {
    const float w = m.size.x, d = m.size.y, h = m.wallHeight;
    // Level 0 adds no parts but still has its entry, so wing indices equal museum levels. The
    // names match the animName strings BuildMuseum makes.
    building.wings.push_back({"Level0", {}});
    // Level 1: a portico of columns before the door under a beam.
    GameObject* portico = engine.CreateObject("Wing1", museum);
    MuseumBuilding::Wing one{"Level1", {}};
    // The inner columns leave 2.52 clear between them. These positions are fixed and do not follow
    // doorWidth, so a wider door needs them moved.
    for (float x : {-2.2f, -1.4f, 1.4f, 2.2f})
        one.parts.push_back(WingPart(engine, portico, {x, 0, -d / 2 - 0.7f}, {0.28f, h, 0.28f},
                                     looks.wall, platform::MeshKind::Cylinder));
    one.parts.push_back(
        WingPart(engine, portico, {0, h, -d / 2 - 0.7f}, {5.0f, 0.2f, 0.45f}, looks.trim));
    // The wing is copied into the list, so this must come after its last part is added.
    building.wings.push_back(one);
    // Level 2: towers at the north corners.
    GameObject* towers = engine.CreateObject("Wing2", museum);
    MuseumBuilding::Wing two{"Level2", {}};
    for (float x : {-w / 2, w / 2}) {
        two.parts.push_back(
            WingPart(engine, towers, {x, 0, d / 2}, {1.4f, h + 1.6f, 1.4f}, looks.wall));
        // The cap starts exactly where the tower ends: with walls 3 high, the tower reaches 4.6
        // and the cap 5.
        two.parts.push_back(
            WingPart(engine, towers, {x, h + 1.6f, d / 2}, {1.7f, 0.4f, 1.7f}, looks.trim));
    }
    building.wings.push_back(two);
}

// Decoration of a level, shown when the level is reached.
std::vector<platform::Ref<GameObject>> BuildDeco(platform::Engine& engine, GameObject* museum,
                                                 int level, const MuseumTuning& m,
                                                 const Looks& looks) {
    // Stays empty for level 0 and for levels above 2.
    std::vector<platform::Ref<GameObject>> deco;
    const float w = m.size.x, d = m.size.y;
    if (level == 1)
        for (float x : {-w / 2 + 0.7f, w / 2 - 0.7f}) { // plants in the south corners
            GameObject* plant = engine.CreateObject("Plant", museum, false);
            plant->transform.localPosition = {x, 0, -d / 2 + 0.7f};
            MeshPart(engine, "Pot", plant, platform::MeshKind::Cylinder, looks.trim, {0, 0.25f, 0},
                     {0.5f, 0.25f, 0.5f});
            MeshPart(engine, "Leaves", plant, platform::MeshKind::Sphere, looks.deco, {0, 0.8f, 0},
                     {0.9f, 0.9f, 0.9f});
            deco.push_back(plant);
        }
    if (level == 2)
        for (float x : {-w / 4, w / 4}) { // banners on the north wall
            // The wall's inner face is at d/2 - 0.15 and the banner's back at d/2 - 0.175, so a
            // small gap keeps the two surfaces apart.
            GameObject* banner =
                Box(engine, "Banner", museum, {x, m.wallHeight * 0.55f, d / 2 - 0.2f},
                    {1.0f, 1.6f, 0.05f}, looks.banner, false);
            banner->SetActive(false);
            deco.push_back(banner);
        }
    return deco;
}

} // namespace

void BuildMuseum(platform::Engine& engine, WorkPlace& wp, glm::vec3 origin, const MuseumTuning& m,
                 bool dumped) {
    // Ends every material name and the root's name, so that museums of different islands have
    // names of their own.
    const std::string id(wp.Island());
    const Looks looks{
        platform::MakeMaterial("museum-wall-" + id, m.wallColor),
        platform::MakeMaterial("museum-floor-" + id, m.floorColor),
        platform::MakeMaterial("museum-trim-" + id, m.trimColor),
        platform::MakeMaterial("museum-plinth-" + id, m.plinthColor),
        platform::MakeMaterial("museum-lock-" + id, m.lockColor),
        platform::MakeMaterial("museum-sign-" + id, m.signColor),
        platform::MakeMaterial("museum-deco-" + id, m.decoColor),
        platform::MakeMaterial("museum-banner-" + id, m.bannerColor),
        platform::MakeMaterial("museum-mark-" + id, glm::vec4(0.95f, 0.95f, 0.9f, 1))};
    const glm::vec3 centre = origin + m.offset;
    GameObject* root = engine.CreateObject("Museum " + id);
    root->transform.localPosition = centre;
    auto* museum = root->AddComponent<MuseumScript>();
    museum->workPlace = &wp;
    // One animator serves both the museum script and the building.
    museum->anim = root->AddComponent<platform::Animator>();
    auto* building = root->AddComponent<MuseumBuilding>();
    building->anim = museum->anim;
    wp.museum = museum;

    BuildShell(engine, root, m, looks);
    BuildWings(engine, root, *building, m, looks);
    const float d = m.size.y;
    // Shifted 0.4 north and shortened by 1.2, the zone starts 1 unit inside the south wall's line,
    // which is also where EnterPoint lies. With a depth of 12 it spans z from -5 to 5.8.
    Trigger(engine, "MusEnter", "MusEnter", root, {0, 1, 0.4f}, {m.size.x - 0.6f, 2, d - 1.2f});
    museum->enterPoint = Marker(engine, "EnterPoint", root, {0, 0, -d / 2 + 1});

    GameObject* board = Box(engine, "Board", root, {m.doorWidth / 2 + 3.4f, 1.6f, -d / 2 - 0.3f},
                            {2.0f, 0.9f, 0.1f}, looks.sign, false);
    Label(engine, "Heading", board, {0, 0.25f, -0.1f}, "NEXT LEVEL", 22, {1, 0.85f, 0.35f, 1});

    const StandPlace place{root, centre};
    for (size_t l = 0; l < m.levels.size(); ++l) {
        // The reference is used only within this pass, since adding the next upgrade may move the
        // earlier ones.
        MuseumScript::Upgrade& upgrade = museum->upgrades.emplace_back();
        upgrade.animName = "Level" + std::to_string(l);
        for (const StandTuning& t : m.levels[l])
            upgrade.dinoStands.push_back(BuildStand(engine, place, wp, t, m, looks, l == 0));
        upgrade.deco = BuildDeco(engine, root, int(l), m, looks);
        if (l > 0) {
            // The progress labels of all levels above 0 share one spot on the board and start
            // empty; two with text at once would overlap.
            upgrade.txtDinoFinish = Label(engine, ("Progress" + std::to_string(l)).c_str(), board,
                                          {0, -0.15f, -0.1f}, "", 30);
            upgrade.cam = Shot(engine, "CamLevel" + std::to_string(l), root,
                               centre + glm::vec3(0, 15, -15), centre, 55);
        }
    }
    // A workplace camera that is already set is kept.
    if (!wp.camWorkplace)
        wp.camWorkplace = Shot(engine, "CamWorkplace " + id, nullptr, origin + glm::vec3(0, 11, -8),
                               origin + glm::vec3(0, -1, 0));
    if (dumped)
        engine.stateDump.Add([ms = platform::Ref<MuseumScript>(museum)](
                                 nlohmann::ordered_json& s) { DumpMuseum(*ms, s); },
                             root);
}

} // namespace scenes
