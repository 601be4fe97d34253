/*
 * Builds an island's two buyers from its tuning and connects them to the running game. Both start
 * in BuildBuyer, which makes an inactive root with a script and a price label, and each then gets
 * its own scenery, a figure and a looping pay zone. BuildCustomers must run both builders before
 * Wire, because Wire listens to the receiver that each builder stores in payObject. The finished
 * buyers then go to the workplace, the camera shots and the state dump. Callbacks that run after
 * the build hold Refs and test them first.
 */
#include "scenes/Customers.h"
#include "economy/GameManager.h"
#include "museum/CustomerDump.h"
#include "museum/CustomerScript.h"
#include "museum/WorkPlace.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/Pieces.h"
#include "scenes/Transfers.h"
#include "scenes/tuning/TuningReader.h"
#include "transfers/PayObject.h"

namespace scenes {

using platform::GameObject;
using platform::MaterialRef;
using platform::MeshKind;

// ---------------------------------------------------------------------------------- tuning

void ShopTuning::Read(TuningReader& r) {
    // Kept because the next call can overwrite id in place, and a rejected key has to be replaced
    // by the one the tuning started with.
    const std::string authored = id;
    r.Text("id", id);
    // Length and alphabet come from the key generator's own constants, so authored keys obey the
    // same form as generated ones. A key of 15 letters fails the first test, and one of 16
    // characters with a space in it fails the second.
    if (id.size() != size_t(PayObject::GenerateRandom::kLength) ||
        id.find_first_not_of(PayObject::GenerateRandom::kAlphabet) != std::string::npos) {
        // Another key would lose what the saved games hold for this receiver.
        r.Error("id: expected 16 letters and digits, got \"" + id + "\"; keeping \"" + authored +
                "\"");
        // Restored only after the message is built, which quotes the rejected text. Reading then
        // goes on with the other fields.
        id = authored;
    }
    r.Vector("place", place);
    r.Count("giveMoney", giveMoney, 0);
    // Bounded at 1, unlike the price, because a sale has to take at least one bone.
    r.Count("need", need, 1);
    r.Number("delay", delay, 0);
}

// Each buyer's section goes through ShopTuning::Read, so both keys get the same check and each
// falls back to its own authored id.
void CustomersTuning::Read(TuningReader& r) {
    r.Text("island", island);
    r.Section("customer", [&](TuningReader& s) { customer.Read(s); });
    r.Section("blackMarket", [&](TuningReader& s) { blackMarket.Read(s); });
    r.Number("openTime", openTime, 0.1f);
    r.Vector("zone", zone);
    r.Vector("zoneSize", zoneSize);
    r.Color("counterColor", counterColor);
    r.Color("awningColor", awningColor);
    r.Color("clothesColor", clothesColor);
    r.Color("skinColor", skinColor);
    r.Color("stallColor", stallColor);
    r.Color("hoodColor", hoodColor);
    r.Color("adColor", adColor);
    r.Color("ringColor", ringColor);
    r.Color("ringBackColor", ringBackColor);
    r.Color("zoneColor", zoneColor);
    r.Color("zoneFocusColor", zoneFocusColor);
}

// ---------------------------------------------------------------------------------- pieces

namespace {

// One island's materials, made once and shared by both builders. BuildCustomers fills them by
// position, so a change in the member order must be matched there.
struct Looks {
    MaterialRef counter, awning, clothes, skin, stall, hood, ad;
};

// An empty reference is skipped, so a scene may leave a guide object out.
void Show(const platform::Ref<GameObject>& object, bool on) {
    if (object) object->SetActive(on);
}

// The zone in front of the buyer where a character stands to sell, and where its bones land.
PayObject* BuildZone(platform::Engine& engine, GameObject* buyer, const ShopTuning& shop,
                     const CustomersTuning& t, PayType type, glm::vec3 landing) {
    // The second size is 0.2 smaller on both axes: the default zone of 2.2 by 1.8 gives 2.0 by
    // 1.6.
    PayObject* receiver =
        BuildPayZone(engine, buyer, t.zone,
                     {shop.id, type, shop.need, t.zoneSize, t.zoneSize - glm::vec2(0.2f),
                      t.zoneColor, t.zoneFocusColor});
    // Looping lets the same receiver start the next sale after a completed one, with the delay as
    // the pause between them.
    receiver->loop = true;
    receiver->delay = shop.delay;
    receiver->moveTarget = Marker(engine, "Landing", buyer, landing);
    return receiver;
}

// A buyer standing behind its counter: capsule body, sphere head and a cap or a hood.
void BuildFigure(platform::Engine& engine, GameObject* buyer, const MaterialRef& clothes,
                 const MaterialRef& head, const MaterialRef& top, bool hooded) {
    // The root's origin is the middle of the counter, so 0.9 along z puts the figure behind it, on
    // the side away from the zone. Part heights are measured from the figure's feet.
    GameObject* figure = Marker(engine, "Figure", buyer, {0, 0, 0.9f});
    MeshPart(engine, "Body", figure, MeshKind::Capsule, clothes, {0, 0.9f, 0}, {0.6f, 0.6f, 0.6f});
    MeshPart(engine, "Head", figure, MeshKind::Sphere, head, {0, 1.75f, 0}, glm::vec3(0.45f));
    if (hooded)
        MeshPart(engine, "Hood", figure, MeshKind::Sphere, top, {0, 1.82f, 0.05f},
                 {0.55f, 0.5f, 0.55f});
    else
        MeshPart(engine, "Cap", figure, MeshKind::Cylinder, top, {0, 2.0f, 0},
                 {0.47f, 0.07f, 0.47f});
}

// Common start of both buyers. The root has no parent, so the position is in world space, and it
// is created inactive, so the buyer stays hidden until it is activated. The price label is left
// empty here and handed to the script together with giveMoney.
CustomerScript* BuildBuyer(platform::Engine& engine, const char* kind, const std::string& island,
                           glm::vec3 at, const ShopTuning& shop, glm::vec4 priceColor) {
    GameObject* root = engine.CreateObject(std::string(kind) + " " + island, nullptr, false);
    root->transform.localPosition = at;
    auto* customer = root->AddComponent<CustomerScript>();
    customer->giveMoney = shop.giveMoney;
    customer->txtMoney = Label(engine, "Price", root, {0, 3.1f, 0.9f}, "", 44, priceColor);
    return customer;
}

CustomerScript* BuildCustomer(platform::Engine& engine, WorkPlace& wp, glm::vec3 origin,
                              const CustomersTuning& t, const Looks& looks) {
    const ShopTuning& shop = t.customer;
    CustomerScript* customer = BuildBuyer(engine, "Customer", std::string(wp.Island()),
                                          origin + shop.place, shop, {1, 0.85f, 0.35f, 1});
    GameObject* root = &customer->gameObject();
    Box(engine, "Counter", root, {0, 0.5f, 0}, {2.2f, 1, 0.9f}, looks.counter);
    // Behind the buyer, so the view from above and behind the player sees the buyer under it.
    Box(engine, "Awning", root, {0, 2.5f, 1.45f}, {2.6f, 0.15f, 0.9f}, looks.awning, false);
    // The awning is 2.6 wide and spans z from 1.0 to 1.9, so posts at 1.2 to either side and z
    // 1.75 stand under its back corners.
    for (float x : {-1.2f, 1.2f})
        MeshPart(engine, "Post", root, MeshKind::Cylinder, looks.counter, {x, 1.25f, 1.75f},
                 {0.12f, 1.25f, 0.12f});
    BuildFigure(engine, root, looks.clothes, looks.skin, looks.awning, false);
    // The pay type follows the workplace's bone, so the buyer asks for the kind dug on its own
    // island. Bones land at 1.1, just above the counter's top at 1.0.
    customer->payObject = BuildZone(engine, root, shop, t, KindOf(wp.boneID).payType, {0, 1.1f, 0});
    return customer;
}

// Differs from the customer in its blackMarket flag, its opening time and a second trigger for the
// advert. The script gets both triggers separately, as triggerAd and triggerPay, since they cover
// the same ground.
CustomerScript* BuildBlackMarket(platform::Engine& engine, WorkPlace& wp, glm::vec3 origin,
                                 const CustomersTuning& t, const Looks& looks) {
    const ShopTuning& shop = t.blackMarket;
    CustomerScript* market = BuildBuyer(engine, "BlackMarket", std::string(wp.Island()),
                                        origin + shop.place, shop, glm::vec4(1));
    market->blackMarket = true;
    market->openTime = t.openTime;
    GameObject* root = &market->gameObject();
    // The advertisement zone is the market's own trigger: entering it calls Enter on it.
    root->tag = "Blackmarket";
    auto* adZone = root->AddComponent<platform::BoxCollider>();
    adZone->isTrigger = true;
    // Raised by half its height of 2, so the box reaches from the zone's ground up to 2 rather
    // than half below it.
    adZone->center = t.zone + glm::vec3(0, 1, 0);
    adZone->size = {t.zoneSize.x, 2, t.zoneSize.y};
    market->triggerAd = adZone;

    Box(engine, "Stall", root, {0, 0.55f, 0}, {2.2f, 1.1f, 0.9f}, looks.stall);
    Box(engine, "Roof", root, {0, 2.5f, 1.45f}, {2.6f, 0.2f, 0.9f}, looks.hood, false);
    for (float x : {-1.2f, 1.2f})
        MeshPart(engine, "Post", root, MeshKind::Cylinder, looks.stall, {x, 1.25f, 1.75f},
                 {0.12f, 1.25f, 0.12f});
    BuildFigure(engine, root, looks.hood, looks.stall, looks.hood, true);

    // The icon and the timer share one spot above the stall because only one of them is shown at a
    // time.
    GameObject* icon = Marker(engine, "AdIcon", root, {0, 4.0f, 0.9f});
    Box(engine, "Screen", icon, {}, {1.0f, 0.6f, 0.08f}, looks.ad, false);
    // Set 0.1 towards the viewer, clear of the screen's front face at 0.04.
    Label(engine, "Label", icon, {0, 0, -0.1f}, "AD", 34);
    market->objAdIcon = icon;
    GameObject* timer = Marker(engine, "Timer", root, {0, 4.0f, 0.9f});
    // The order matters: every pass overwrites imgFill, so Fill has to come last for the script to
    // receive the coloured ring.
    for (const char* name : {"Back", "Fill"}) {
        auto* ring = Marker(engine, name, timer, {})->AddComponent<platform::Image>();
        ring->sprite = "ring";
        ring->raycastTarget = false;
        // Wrapping the literal in a string compares the text; two plain char pointers would
        // compare addresses.
        ring->color = name == std::string("Fill") ? t.ringColor : t.ringBackColor;
        market->imgFill = ring; // the later one, drawn over its back
    }
    market->objTimer = timer;

    PayObject* receiver = BuildZone(engine, root, shop, t, KindOf(wp.boneID).payType, {0, 1.3f, 0});
    market->payObject = receiver;
    market->triggerPay = receiver->Zone();
    return market;
}

// A completed sale is paid; the first on the first island ends the guides to the customer.
void Wire(CustomerScript& customer, int need, bool guides, GameManager& gm) {
    // Needs payObject already set. The need passed in is the one the receiver was built with, so
    // the sale pays for as many bones as it took.
    PayObject& receiver = *customer.payObject;
    receiver.onFinish.AddListener([c = platform::Ref<CustomerScript>(&customer), need] {
        if (c) c->PayMe(need);
    });
    // Both buyers get the same flag, so on the first island a sale at either one hides the guides.
    // Later sales just hide them again.
    if (!guides) return;
    receiver.onFinish.AddListener([g = platform::Ref<GameManager>(&gm)] {
        if (!g) return;
        Show(g->spline, false);
        Show(g->objCustomorTut, false);
    });
}

} // namespace

// The workplace's island name and bone must be set before this call, since they choose the object
// names, the pay type and whether guides apply.
void BuildCustomers(platform::Engine& engine, WorkPlace& wp, glm::vec3 origin,
                    const CustomersTuning& t, GameManager& gm) {
    const std::string id(wp.Island());
    // The island's id in each name keeps the materials of differently coloured islands apart.
    const Looks looks{platform::MakeMaterial("customer-counter-" + id, t.counterColor),
                      platform::MakeMaterial("customer-awning-" + id, t.awningColor),
                      platform::MakeMaterial("customer-clothes-" + id, t.clothesColor),
                      platform::MakeMaterial("customer-skin-" + id, t.skinColor),
                      platform::MakeMaterial("market-stall-" + id, t.stallColor),
                      platform::MakeMaterial("market-hood-" + id, t.hoodColor),
                      platform::MakeMaterial("market-ad-" + id, t.adColor)};
    CustomerScript* customer = BuildCustomer(engine, wp, origin, t, looks);
    CustomerScript* market = BuildBlackMarket(engine, wp, origin, t, looks);
    const bool guides = wp.boneID == BoneID::bone1;
    // A child of the tutorial object, so it disappears when Wire's listener hides that object.
    // With the default tuning it sits at 9.5, 2.6, -1.8 from the island's origin.
    if (guides && gm.objCustomorTut)
        Label(engine, "SellHere", gm.objCustomorTut.Get(),
              origin + t.customer.place + t.zone + glm::vec3(0, 2.6f, 0), "SELL BONES", 30,
              t.zoneFocusColor);
    Wire(*customer, t.customer.need, guides, gm);
    Wire(*market, t.blackMarket.need, guides, gm);
    wp.customer = customer;
    wp.blackMarket = &market->gameObject();
    const glm::vec3 c = origin + t.customer.place, b = origin + t.blackMarket.place;
    // Equal offsets of 8 up and 8 back make each shot look down on its buyer at 45 degrees.
    wp.camCustomer = Shot(engine, "CamCustomer " + id, nullptr, c + glm::vec3(0, 8, -8), c);
    wp.camBlackmarket = Shot(engine, "CamBlackmarket " + id, nullptr, b + glm::vec3(0, 8, -8), b);
    engine.stateDump.Add(
        [cs = platform::Ref<CustomerScript>(customer),
         ms = platform::Ref<CustomerScript>(market)](nlohmann::ordered_json& s) {
            // Tested one by one, so a buyer that is gone does not keep the other out of the dump.
            if (cs) DumpCustomer(*cs, "customer", s);
            if (ms) DumpCustomer(*ms, "blackMarket", s);
        },
        &customer->gameObject());
}

} // namespace scenes
