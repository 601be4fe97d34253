/*
 * Sets up hired workers for each workplace that has employers in the tuning. BuildWorkers makes a
 * hidden house that carries the employer manager, a crew object with the hidden workers, and a
 * hidden shop panel with one card per employer, and links them through the workplace and the
 * manager. A small component on the crew object shows the house once the workplace is deep enough.
 * The first half of the code reads the tuning and supplies default employers, and an island
 * without an entry there gets none of this.
 */
#include "scenes/Workers.h"
#include "digging/BagDisplays.h"
#include "economy/GameManager.h"
#include "museum/WorkPlace.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Render.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "player/PlayerScript.h"
#include "scenes/Characters.h"
#include "scenes/Pieces.h"
#include "scenes/Widgets.h"
#include "scenes/tuning/TuningReader.h"
#include "transfers/PaySender.h"
#include "ui/ButtonClick.h"
#include "workers/EmployerManager.h"
#include "workers/WorkersDump.h"

namespace scenes {

using platform::GameObject;
using platform::MaterialRef;

// ------------------------------------------------------------------------------------ tuning

void EmployerTuning::Read(TuningReader& r) {
    r.Text("name", name);
    r.Count("price", price, 0);
    r.Curve("capacity", capacity);
    r.Curve("speed", speed);
    // The flag is read as a number: its present value goes in as 1 or 0, so the default survives
    // if the field is not given, and whatever is above 0 means on.
    float on = build ? 1.0f : 0.0f;
    r.Number("build", on, 0);
    build = on > 0;
}

// Three employers for each of three islands, priced by position and multiplied by the island's
// scale: the second on dune costs 400 x 3 = 1200, the third on ice 900 x 9 = 8100. Capacity, speed
// and the build flag keep the defaults of EmployerTuning.
std::vector<WorkersTuning::Place> WorkersTuning::DefaultPlaces() {
    // Money on dune counts three times, on ice nine times that of the first island.
    const struct {
        const char* island;
        int scale;
        const char* names[3];
    } islands[] = {{"normal", 1, {"Ada", "Bram", "Cleo"}},
                   {"dune", 3, {"Dara", "Emil", "Faye"}},
                   {"ice", 9, {"Gus", "Hana", "Ivo"}}};
    const int prices[] = {150, 400, 900};
    std::vector<Place> places;
    for (const auto& island : islands) {
        // The reference is good only until the next emplace_back on the same vector, so each entry
        // is finished before another is added.
        Place& p = places.emplace_back();
        p.island = island.island;
        for (int i = 0; i < 3; ++i) {
            EmployerTuning& e = p.employers.emplace_back();
            e.name = island.names[i];
            e.price = prices[i] * island.scale;
        }
    }
    return places;
}

// Returns the first entry with this island id, or null. The pointer goes into the places vector,
// so it must not be kept across a Read, which may clear it.
const WorkersTuning::Place* WorkersTuning::PlaceOf(const std::string& island) const {
    for (const Place& p : places)
        if (p.island == island) return &p;
    return nullptr;
}

void WorkersTuning::Read(TuningReader& r) {
    r.Vector("houseOffset", houseOffset);
    r.Vector("houseSize", houseSize);
    r.Color("wallColor", wallColor);
    r.Color("roofColor", roofColor);
    r.Color("zoneColor", zoneColor);
    r.Count("activeAt", activeAt, 0);
    float shot = showShot ? 1.0f : 0.0f;
    r.Number("showShot", shot, 0);
    showShot = shot > 0;
    r.Color("body", body);
    r.Color("cap", cap);
    // A given list replaces the default places as a whole. An island left out of it then has no
    // entry, and BuildWorkers skips it.
    if (!r.Has("places")) return;
    places.clear();
    r.List("places", [&](TuningReader& s, int) {
        Place p;
        s.Text("island", p.island);
        // Each employer starts from the EmployerTuning defaults, not from the default employer at
        // the same position, so a name or price has to be given again.
        s.List("employers", [&](TuningReader& e, int) { p.employers.emplace_back().Read(e); });
        places.push_back(std::move(p));
    });
}

namespace {

// ------------------------------------------------------------------------------- the house

// Scene wiring: the house (the employer manager's object) appears once its workplace is deep
// enough. Its appearance during play is announced by the workplace's employer shot, which is
// queued only while the house is still hidden.
class HouseReveal : public platform::Component {
  public:
    platform::Ref<WorkPlace> workPlace;
    platform::Ref<GameObject> house;

  protected:
    void OnAfterFrame() override {
        // The component can only switch the house on, and does nothing while it is active.
        // Comparing with >= also covers a workplace that is already past the stage when first
        // seen. Doing this after the frame leaves the house hidden during the frame's own updates,
        // which the queueing of the employer shot depends on.
        if (house && workPlace && !house->activeSelf() &&
            workPlace->stageNumber >= workPlace->activeEmployerAt)
            house->SetActive(true);
    }
};

// Builds the house inactive and fills in the workplace's employer fields: the shot's camera, the
// stage it needs, whether to show it, and the manager. Returns the manager, whose object is the
// house itself.
EmployerManager* BuildHouse(platform::Engine& engine, const WorkersTuning& t, WorkPlace& wp,
                            GameObject* island) {
    const glm::vec3 s = t.houseSize;
    GameObject* house = engine.CreateObject("House " + wp.ID, island, false);
    house->transform.localPosition = t.houseOffset;
    const MaterialRef walls = platform::MakeMaterial("house-walls", t.wallColor);
    const MaterialRef roof = platform::MakeMaterial("house-roof", t.roofColor);
    Box(engine, "Walls", house, {0, s.y / 2, 0}, s, walls);
    // The roof is 0.7 thick with its middle 0.35 above the walls, so it rests on them, and it
    // overhangs by 0.2 on each side.
    MeshPart(engine, "Roof", house, platform::MeshKind::Box, roof, {0, s.y + 0.35f, 0},
             {s.x + 0.4f, 0.7f, s.z + 0.4f});
    // The door's middle is 0.01 outside the wall and the door is 0.05 thick, so it stands out by
    // 0.035 and its face does not share a plane with the wall.
    MeshPart(engine, "Door", house, platform::MeshKind::Box, roof, {-s.x / 2 - 0.01f, 0.9f, 0},
             {0.05f, 1.8f, 1.1f});
    // The shop zone lies in front of the door, on the pit's side.
    const glm::vec3 zoneAt{-s.x / 2 - 1.5f, 1, 0};
    Trigger(engine, "HouseZone", "House", house, zoneAt, {2.4f, 2, 2.4f});
    // The mark lies 0.02 above the house's base, so it does not flicker against a floor at that
    // height.
    MeshPart(engine, "ZoneMark", house, platform::MeshKind::Plane,
             platform::MakeMaterial("house-zone", t.zoneColor), {zoneAt.x, 0.02f, 0},
             {2.4f, 1, 2.4f});
    // The shot looks at the house from the pit's side.
    const glm::vec3 at = island->transform.position() + t.houseOffset;
    GameObject* cam = engine.CreateObject("CamEmployer " + wp.ID, nullptr, false);
    cam->transform.SetPosition(at + glm::vec3(-7, 7, -7));
    // The direction is worked out from the camera's own position, so this must follow SetPosition.
    // It aims 1 above the house's base.
    cam->transform.SetRotation(
        platform::LookRotation(at + glm::vec3(0, 1, 0) - cam->transform.position()));
    cam->AddComponent<platform::VirtualCamera>()->fieldOfView = 55;
    wp.camEmployer = cam;
    wp.activeEmployerAt = t.activeAt;
    wp.showEmployer = t.showShot;

    // Manager and workplace point at each other. BuildWorkers later adds the workers to this
    // manager's list.
    auto* manager = house->AddComponent<EmployerManager>();
    manager->workplace = &wp;
    wp.employerManager = manager;
    return manager;
}

// --------------------------------------------------------------------------------- the shop

// One card: the employer's name and what its level gives, the build/sell toggle, and the buy
// button, whose face is green while the price is affordable and grey otherwise.
EmployerDisplay* BuildCard(platform::Engine& engine, GameObject* card, const EmployerTuning& e,
                           float y, const HudTuning& t) {
    // The y passed in is a fraction of the shop card's height, worked out by BuildShop. The places
    // inside the row are fractions of the row's own 620 x 230.
    GameObject* row = Element(engine, "Card", card, {0.5f, y}, {}, {620, 230});
    auto* display = row->AddComponent<EmployerDisplay>();
    display->employerName = e.name;
    display->costsValue = e.price;
    display->capacityValue = e.capacity;
    display->speedValue = e.speed;
    display->txtName =
        Label(Element(engine, "Name", row, {0.28f, 0.18f}, {}, {320, 56}), "", kNumber, t.title);
    Label(Element(engine, "BagLabel", row, {0.14f, 0.46f}, {}, {150, 40}), "BAG", kCaption);
    display->txtCapacity =
        Label(Element(engine, "Bag", row, {0.14f, 0.62f}, {}, {150, 44}), "-", kBody);
    Label(Element(engine, "SpeedLabel", row, {0.4f, 0.46f}, {}, {150, 40}), "SPEED", kCaption);
    display->txtSpeed =
        Label(Element(engine, "Speed", row, {0.4f, 0.62f}, {}, {150, 44}), "-", kBody);

    // The button starts with no text and no action, because both depend on the toggle, which is
    // added to the button's object just below.
    ButtonClick* toggleButton = Button(engine, "Toggle", row, {0.28f, 0.88f}, {},
                                       ButtonStyle(t, {250, 60}, t.coin), "", {});
    GameObject& to = toggleButton->gameObject();
    auto* toggle = to.AddComponent<platform::Toggle>();
    toggle->isOn = e.build;
    to.AddComponent<platform::Animator>();
    to.AddComponent<ToggleScript>()->toggle = toggle;
    // This relies on Button giving its text a child object named "Label". If that name changes,
    // the lookup has to change with it.
    auto* label = to.FindChild("Label")->GetComponent<platform::Text>();
    auto show = [label = platform::Ref<platform::Text>(label)](bool on) {
        if (label) label->text = on ? "BUILD" : "SELL";
    };
    // The listener hears only later changes, so the first text is set by hand from the tuned
    // value.
    show(toggle->isOn);
    toggle->onValueChanged.AddListener(show);
    // A click flips the toggle through SetIsOn rather than writing the text, so the label and the
    // toggle's value cannot drift apart.
    toggleButton->onClick.AddListener([tg = platform::Ref<platform::Toggle>(toggle)] {
        if (tg) tg->SetIsOn(!tg->isOn);
    });
    display->buildToggle = toggle;

    ButtonClick* buy =
        Button(engine, "Buy", row, {0.78f, 0.5f}, {}, ButtonStyle(t, {240, 170}, t.button), "",
               [d = platform::Ref<EmployerDisplay>(display)] {
                   if (d) d->Click();
               });
    // Two layers of the button's size, one for each state. The first has no fill, so the button's
    // green face shows through, while the second covers it with grey. Each has its own level and
    // costs texts, and the display receives both sets.
    GameObject* can = Element(engine, "Can", &buy->gameObject(), {0.5f, 0.5f}, {}, {240, 170});
    GameObject* canNot =
        Element(engine, "CanNot", &buy->gameObject(), {0.5f, 0.5f}, {}, {240, 170});
    Fill(canNot, t.buttonOff, "rounded");
    display->objCan = can;
    display->objCanNot = canNot;
    display->txtLevel =
        Label(Element(engine, "Level", can, {0.5f, 0.32f}, {}, {220, 50}), "", kBody);
    display->txtCosts =
        Label(Element(engine, "Costs", can, {0.5f, 0.7f}, {}, {220, 56}), "", kNumber, t.coin);
    display->txtLevelNot =
        Label(Element(engine, "Level", canNot, {0.5f, 0.32f}, {}, {220, 50}), "", kBody);
    display->txtCostsNot =
        Label(Element(engine, "Costs", canNot, {0.5f, 0.7f}, {}, {220, 56}), "", kNumber, t.ink);
    return display;
}

// Makes the panel hidden and appends one display per employer to the workplace, in tuning order.
// That is also the order in which BuildWorkers adds the workers to the manager.
GameObject* BuildShop(platform::Engine& engine, const Interface& ui, WorkPlace& wp,
                      const std::vector<EmployerTuning>& employers, const HudTuning& t) {
    GameObject* panel = engine.CreateObject("Shop " + wp.ID, ui.canvas, false);
    // Each employer takes 250: a card of 230 and a gap of 20. Three employers give 180 + 750 =
    // 930.
    const float height = 180 + 250 * float(employers.size());
    // The qualifier is needed, because the helper above has the same name but builds an employer's
    // card rather than the panel's backdrop and frame.
    const Card c = scenes::BuildCard(engine, panel, "WORKERS", {660, height}, t);
    // The rows start 140 in, below the title, and 115 is half a card. For three employers the
    // middles are at 255, 505 and 755 of 930, or about 0.27, 0.54 and 0.81. The last card ends at
    // 870, leaving 60 for the edge where the close button sits.
    for (size_t i = 0; i < employers.size(); ++i)
        wp.employers.push_back(
            BuildCard(engine, c.card, employers[i], (140 + 250 * float(i) + 115) / height, t));
    // Closing only deactivates the panel, so the cards and what they show are kept for the next
    // opening.
    Button(engine, "Close", c.card, {0.5f, 1}, {0, -10}, ButtonStyle(t, {240, 80}, t.button),
           "CLOSE", [p = platform::Ref<GameObject>(panel)] {
               if (p) p->SetActive(false);
           });
    return panel;
}

} // namespace

// ------------------------------------------------------------------------------ the workers

PlayerScript* BuildWorker(platform::Engine& engine, const WorkersTuning& t, WorkPlace& wp,
                          const std::string& name, GameObject* parent, glm::vec3 at) {
    // The worker is created inactive, and nothing here activates it.
    GameObject* root = engine.CreateObject("Worker " + name, parent, false);
    root->transform.SetPosition(at);
    root->AddComponent<platform::Rigidbody>()->isKinematic = true;
    GameObject* model = engine.CreateObject("Model", root);
    auto* anim = model->AddComponent<platform::Animator>();
    model->AddComponent<AnimationHandle>();
    auto* trigger = model->AddComponent<platform::CapsuleCollider>();
    trigger->isTrigger = true;
    trigger->layer = kDiggerLayer;
    // In the pit a worker walks at its bricks' middle height: its trigger reaches below the
    // floor, wide at the floor, so it touches the bones lying there.
    trigger->radius = 0.6f;
    // With its middle at 0.5 the capsule runs from -0.8 to 1.8. Its lower round end begins at
    // -0.2, so at floor height it still has the full radius of 0.6. Changing the height, radius or
    // centre alone can lose that reach.
    trigger->height = 2.6f;
    trigger->center = {0, 0.5f, 0};
    trigger->SetEnabled(false); // on once the worker walks
    const MaterialRef body = platform::MakeMaterial("worker-body", t.body);
    const MaterialRef cap = platform::MakeMaterial("worker-cap", t.cap);
    const MaterialRef skin = platform::MakeMaterial("player-skin", {1.0f, 0.85f, 0.69f, 1});
    const MaterialRef leather = platform::MakeMaterial("bag", {0.55f, 0.33f, 0.16f, 1});
    const MaterialRef ivory = platform::MakeMaterial("bag-bone", {0.95f, 0.92f, 0.85f, 1});
    MeshPart(engine, "Body", model, platform::MeshKind::Capsule, body, {0, 0.8f, 0},
             {0.78f, 0.52f, 0.7f});
    MeshPart(engine, "Head", model, platform::MeshKind::Sphere, skin, {0, 1.5f, 0},
             glm::vec3(0.56f));
    MeshPart(engine, "Cap", model, platform::MeshKind::Cylinder, cap, {0, 1.72f, 0},
             {0.6f, 0.09f, 0.6f});
    // The shovel starts hidden and is handed to the worker's script below.
    GameObject* shovel = engine.CreateObject("Shovel", model, false);
    shovel->transform.localPosition = {0.5f, 0.85f, 0.25f};
    MeshPart(engine, "Handle", shovel, platform::MeshKind::Cylinder, leather, {0, 0.1f, 0},
             {0.07f, 0.45f, 0.07f});
    MeshPart(engine, "Blade", shovel, platform::MeshKind::Box,
             platform::MakeMaterial("steel", {0.72f, 0.75f, 0.8f, 1}), {0, -0.45f, 0},
             {0.3f, 0.32f, 0.05f});
    BagManager* bag = BuildBag(engine, model, leather, ivory, 8);
    auto* worker = root->AddComponent<PlayerScript>();
    // A worker uses the same script as the player, and this flag tells them apart. Its own and its
    // current workplace are the same from the start.
    worker->isPlayer = false;
    worker->myWorkPlace = &wp;
    worker->currentWorkPlace = &wp;
    worker->anim = anim;
    worker->bag = bag;
    worker->shovel = shovel;
    // Items the worker pays out start from the bag.
    root->AddComponent<PaySender>()->startMove = &bag->gameObject();
    return worker;
}

void BuildWorkers(platform::Engine& engine, const WorkersTuning& tuning, const Interface& ui,
                  const HudTuning& hud, GameManager& gm,
                  const std::vector<WorkPlace*>& workplaces) {
    // Refs rather than plain pointers, because the state dump may run after a workplace is gone.
    std::vector<platform::Ref<WorkPlace>> dumped;
    for (WorkPlace* wp : workplaces) {
        const WorkersTuning::Place* place = tuning.PlaceOf(std::string(wp->Island()));
        if (!place || place->employers.empty()) continue;
        // The house and crew belong beside the workplace, under its parent. A workplace without a
        // parent serves as the island itself.
        GameObject* island =
            wp->gameObject().parent() ? wp->gameObject().parent() : &wp->gameObject();
        EmployerManager* manager = BuildHouse(engine, tuning, *wp, island);
        // The crew is a separate active object, not a child of the hidden house, so the component
        // that reveals the house does not depend on the house being active.
        GameObject* crew = engine.CreateObject("Workers " + wp->ID, island);
        auto* reveal = crew->AddComponent<HouseReveal>();
        reveal->workPlace = wp;
        reveal->house = &manager->gameObject();
        // They wait hidden in front of the house, and head for the way down when hired.
        const glm::vec3 door = island->transform.position() + tuning.houseOffset +
                               glm::vec3(-tuning.houseSize.x / 2 - 1.5f, 0, 0);
        for (size_t i = 0; i < place->employers.size(); ++i) {
            const std::string& name = place->employers[i].name;
            // The workers stand in a row 1.2 apart: three of them at -1.2, 0 and 1.2, and a fourth
            // would be at 2.4. The index becomes a float before 1 is taken off, since an unsigned
            // 0 - 1 would wrap to a huge number.
            PlayerScript* w = BuildWorker(engine, tuning, *wp, name, crew,
                                          door + glm::vec3(0, 0, (float(i) - 1) * 1.2f));
            manager->employers.push_back({name, w});
        }
        // A shop the workplace already holds is destroyed before the new one takes its place, so
        // that two panels do not remain on the canvas.
        if (GameObject* old = wp->objShop.Get()) engine.Destroy(old);
        wp->objShop = BuildShop(engine, ui, *wp, place->employers, hud);
        dumped.push_back(wp);
    }
    // The game manager starts with the first workplace's shop, whatever that holds after the loop,
    // even if the workplace was skipped. The test keeps front() from being called on an empty
    // list.
    if (!workplaces.empty()) gm.objShop = workplaces.front()->objShop;
    engine.stateDump.Add(
        [dumped](nlohmann::ordered_json& s) {
            // The list is made afresh for each dump, leaving out workplaces that no longer exist.
            // The lambda keeps its own copy of the Refs, as the local vector ends with this
            // function.
            std::vector<const WorkPlace*> live;
            for (const auto& wp : dumped)
                if (wp) live.push_back(wp.Get());
            DumpEmployers(live, s);
        },
        &gm.gameObject());
}

} // namespace scenes
