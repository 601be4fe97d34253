/*
 * Reads a bridge's tuning and builds the crossing between two neighbouring islands, working in a
 * local space whose origin is the middle of the deck and whose X axis runs from shore to shore.
 * BuildBridge creates the solid parts and the pay zone, then hands them to a BridgeScript. Both
 * finishing events of the pay receiver activate that script and then hide the gate and the zone.
 * The listeners and the state dump hold Ref handles and test them before use, because they can run
 * after the objects are gone.
 */
#include "scenes/Bridge.h"
#include "museum/WorkPlace.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Text.h"
#include "player/BridgeScript.h"
#include "scenes/Island.h"
#include "scenes/Pieces.h"
#include "scenes/Transfers.h"
#include "scenes/tuning/TuningReader.h"
#include "transfers/PayObject.h"
#include "transfers/PayType.h"
#include "transfers/TransferDump.h"

namespace scenes {

using platform::GameObject;

// The result depends on the id alone. The other fields are read before the id is judged, so a bad
// id does not keep them from being read.
bool BridgeTuning::Read(TuningReader& r) {
    r.Text("id", id);
    r.Count("needStage", needStage, 0);
    r.Count("price", price, 1);
    r.Number("z", z);
    r.Number("length", length, 1);
    r.Number("width", width, 1);
    r.Color("deckColor", deckColor);
    r.Color("boughtColor", boughtColor);
    r.Color("lockColor", lockColor);
    r.Color("zoneColor", zoneColor);
    r.Color("zoneFocusColor", zoneFocusColor);
    // The length test also rejects an empty id, which the alphabet test alone would accept, since
    // an empty string has no foreign character.
    const bool keyed =
        id.size() == size_t(PayObject::GenerateRandom::kLength) &&
        id.find_first_not_of(PayObject::GenerateRandom::kAlphabet) == std::string::npos;
    if (!keyed) r.Error("id: expected 16 letters and digits, got \"" + id + "\"; no bridge");
    return keyed;
}

namespace {

// Tolerates a bridge whose workplace, lock or receiver is gone: "from" becomes an empty string,
// "unlocked" true, "bought" false and "receiver" null.
nlohmann::ordered_json DumpBridge(const BridgeScript& b) {
    const WorkPlace* wp = b.workPlace.Get();
    const std::string from = wp ? std::string(wp->Island()) : std::string();
    // Starts false for an empty pay list, because the loop below can only turn true into false.
    // With a need of 1500, having 1499 leaves the bridge unbought and 1500 makes it bought.
    bool bought = b.payObject && !b.payObject->payTypes.empty();
    if (b.payObject)
        for (const auto& e : b.payObject->payTypes)
            bought = bought && e.have >= e.need;
    return {{"from", from},
            {"to", b.nextIsland},
            {"needStage", b.needStage},
            {"unlocked", !(b.unlock && b.unlock->activeSelf())},
            {"bought", bought},
            {"receiver", b.payObject ? nlohmann::ordered_json(b.payObject->id) : nullptr}};
}

// Fills in the shared pay zone's settings for a bridge. The scenes:: prefix on the call is needed:
// the bare name would find this function first and not the shared one.
PayObject* BuildPayZone(platform::Engine& engine, GameObject* root, const BridgeTuning& t,
                        glm::vec3 at) {
    // The second size is 0.2 smaller than the first both ways, so a width of 3 gives 2 by 3 and
    // 1.8 by 2.8.
    PayObject* receiver = scenes::BuildPayZone(engine, root, at,
                                               {t.id,
                                                PayType::Money,
                                                t.price,
                                                {2, t.width},
                                                {1.8f, t.width - 0.2f},
                                                t.zoneColor,
                                                t.zoneFocusColor},
                                               false);
    receiver->moveTarget = Marker(engine, "Landing", &receiver->gameObject(), {0, 1, 0});
    return receiver;
}

// The way over the water, between the two shores' gaps in their boundaries: rails keep a walker
// on the deck, and the gate closes both gaps until the bridge is bought.
GameObject* BuildWayOver(platform::Engine& engine, GameObject* root, const BridgeTuning& t,
                         float nearShore, float farShore) {
    // Both ends in the bridge's own X, with the shores taken off. A length of 20 and shores 2 wide
    // give -8 to 8.
    const float from = -t.length / 2 + nearShore, to = t.length / 2 - farShore;
    GameObject* rails = engine.CreateObject("Rails", root);
    // The rails are 1 thick and centred half a unit outside the deck, so their inner faces meet
    // its edges: for a width of 3 they cover 1.5 to 2.5 on either side.
    for (const float side : {-1.0f, 1.0f})
        Box(engine, "Rail", rails, {(from + to) / 2, 1, side * (t.width / 2 + 0.5f)},
            {to - from, 6, 1}, nullptr);
    // Kept apart from the rails so that buying the bridge can switch off the gate while the rails
    // stay.
    GameObject* gate = engine.CreateObject("Gate", root);
    Box(engine, "Near", gate, {from + 0.5f, 1, 0}, {1, 6, t.width}, nullptr);
    Box(engine, "Far", gate, {to - 0.5f, 1, 0}, {1, 6, t.width}, nullptr);
    // Walls added under either object need a BoxCollider, which this loop uses without a test.
    for (GameObject* part : {rails, gate})
        for (GameObject* wall : part->children())
            wall->GetComponent<platform::BoxCollider>()->layer = kInvisibleWallLayer;
    return gate;
}

} // namespace

BridgeScript* BuildBridge(platform::Engine& engine, WorkPlace& wp, const IslandTuning& island,
                          const IslandTuning& next, const BridgeTuning& t) {
    const std::string id(wp.Island());
    GameObject* root = engine.CreateObject("Bridge " + id);
    // The root sits in the middle of the water. An island of size 40 and a length of 20 put it 30
    // east of the island's origin, with the water from 20 to 40.
    root->transform.localPosition =
        island.origin + glm::vec3(island.size / 2 + t.length / 2, 0, t.z);
    auto* bridge = root->AddComponent<BridgeScript>();
    bridge->workPlace = &wp;
    bridge->nextIsland = next.id;
    bridge->needStage = t.needStage;
    // The deck reaches a little onto both islands so no seam opens where it meets the ground.
    GameObject* deck = Box(engine, "Deck", root, {0, -0.13f, 0}, {t.length + 1, 0.3f, t.width},
                           platform::MakeMaterial("bridge-" + id, t.deckColor));
    // Relies on Box keeping its renderer on a child named "Mesh".
    bridge->meshRenderer = deck->FindChild("Mesh")->GetComponent<platform::MeshRenderer>();
    bridge->unlocked = platform::MakeMaterial("bridge-bought-" + id, t.boughtColor);
    const float nearEnd = -t.length / 2;
    GameObject* lock = Box(engine, "Lock", root, {nearEnd + 0.5f, 1, 0}, {0.4f, 2, t.width},
                           platform::MakeMaterial("bridge-lock-" + id, t.lockColor));
    // DumpBridge reports the bridge as unlocked once this object is inactive.
    bridge->unlock = lock;
    bridge->txt = Label(engine, "Label", lock, {-0.3f, 1.4f, 0}, "", 30, island.labelColor);
    bridge->txt->effectColor = island.labelOutlineColor;
    // The zone reaches the gate, so a player who walks straight at the bridge and stops
    // against the gate stands in it.
    const float gateAt = nearEnd + island.shoreWidth;
    // The zone is 2 long and centred 1 before the gate, so it ends where the gate begins. With a
    // length of 20 and a shore 2 wide it covers -10 to -8.
    bridge->payObject = BuildPayZone(engine, root, t, {gateAt - 1.0f, 0, 0});
    // The root has no parent, so its local position is also its world position, which the
    // parentless camera shot needs.
    const glm::vec3 world = root->transform.localPosition;
    bridge->cam = Shot(engine, "CamBridge " + id, nullptr, world + glm::vec3(-4, 9, -10),
                       world + glm::vec3(nearEnd / 2, 0, 0));
    const platform::Ref<GameObject> gate(
        BuildWayOver(engine, root, t, island.shoreWidth, next.shoreWidth));
    const platform::Ref<BridgeScript> self(bridge);
    // A bought bridge has nothing left to pay: its zone would only show "0".
    const auto open = [self, gate] {
        if (gate) gate->SetActive(false);
        if (self && self->payObject) self->payObject->gameObject().SetActive(false);
    };
    // The two events differ only in the flag given to the script. Both must run open, or a bridge
    // that is already paid for would keep its gate closed.
    bridge->payObject->onFinish.AddListener([self, open] {
        if (self) self->ActivateBrigde(false);
        open();
    });
    bridge->payObject->onFinishLoad.AddListener([self, open] {
        if (self) self->ActivateBrigde(true);
        open();
    });
    wp.bridge = bridge;
    engine.stateDump.Add(
        [self](nlohmann::ordered_json& s) {
            // The list is made before the handle is tested, so "bridges" is an array even when
            // this bridge is gone. Other bridges append to the same list.
            auto& list = s["bridges"];
            if (!list.is_array()) list = nlohmann::ordered_json::array();
            if (!self) return;
            list.push_back(DumpBridge(*self));
            if (self->payObject)
                s["receivers"].push_back(DumpReceiver(*self->payObject, "bridge", "bridge"));
        },
        root);
    return bridge;
}

} // namespace scenes
