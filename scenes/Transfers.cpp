/*
 * Builds what is needed to hand money and bones over: the shared pay settings, the pool of flying
 * items and the zones that receive them. BuildTransfers runs once per scene setup and gives the
 * pool a factory for its items, while BuildPayZone makes one receiver at a time. The two meet in
 * PayType: an item carries one look per type, and a zone asks for a single type.
 */
#include "scenes/Transfers.h"
#include "digging/BoneID.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "platform/ui/Text.h"
#include "scenes/Pieces.h"
#include "scenes/tuning/TuningReader.h"
#include "transfers/PayMover.h"
#include "transfers/PayObject.h"
#include "transfers/PayPool.h"
#include "transfers/SettingsScript.h"
#include "transfers/TransferDump.h"
#include <glm/gtc/quaternion.hpp>

namespace scenes {

using platform::GameObject;

void TransfersTuning::Read(TuningReader& r) {
    r.Curve("paySpeed", paySpeed);
    r.Number("moveRandomness", moveRandomness, 0);
    r.Count("poolSize", poolSize, 1);
    r.Color("coinColor", coinColor);
    r.Color("bone1Color", boneColors[0]);
    r.Color("bone2Color", boneColors[1]);
    r.Color("bone3Color", boneColors[2]);
}

PayPool* BuildTransfers(platform::Engine& engine, const TransfersTuning& t) {
    auto* settings = engine.CreateObject("PaySettings")->AddComponent<SettingsScript>();
    settings->paySpeed = t.paySpeed;
    settings->moveRandomness = t.moveRandomness;

    const platform::MaterialRef coin = platform::MakeMaterial("pay-coin", t.coinColor);
    std::vector<platform::MaterialRef> bones;
    // boneColors has three entries and is indexed by bone kind, so a fourth kind needs a fourth
    // colour here and in Read.
    for (size_t i = 0; i < kBoneKinds.size(); ++i)
        bones.push_back(
            platform::MakeMaterial("pay-" + std::string(kBoneKinds[i].name), t.boneColors[i]));
    auto* pool = engine.CreateObject("PayPool")->AddComponent<PayPool>();
    pool->count = t.poolSize;
    // The factory captures the material references by value because it may run after this
    // function's locals are gone. Items made by it share these materials instead of creating their
    // own.
    pool->pref = [coin, bones](platform::Engine& e) {
        GameObject* root = e.CreateObject("PayItem");
        auto* mover = root->AddComponent<PayMover>();
        // A coin stands on its edge facing the view; a bone lies across the arc.
        const glm::quat edge = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
        // The capsule is long along y, so a quarter turn about z lays it along x.
        const glm::quat across = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
        // A cylinder mesh is 2 high and 1 wide at scale 1, which makes the coin 0.45 across and
        // 0.1 thick.
        mover->objectTypes.push_back({"Money", PayType::Money,
                                      MeshPart(e, "Coin", root, platform::MeshKind::Cylinder, coin,
                                               {}, {0.45f, 0.05f, 0.45f}, edge)});
        for (size_t i = 0; i < kBoneKinds.size(); ++i)
            mover->objectTypes.push_back({std::string(PayTypeName(kBoneKinds[i].payType)),
                                          kBoneKinds[i].payType,
                                          MeshPart(e, "Bone", root, platform::MeshKind::Capsule,
                                                   bones[i], {}, {0.16f, 0.22f, 0.16f}, across)});
        return root;
    };
    engine.stateDump.Add([p = platform::Ref<PayPool>(pool)](
                             nlohmann::ordered_json& s) { DumpTransfers(p.Get(), s); },
                         &pool->gameObject());
    return pool;
}

// The zone is built for exactly one pay type, and its position is relative to the parent.
PayObject* BuildPayZone(platform::Engine& engine, GameObject* parent, glm::vec3 at,
                        const PayZoneSetup& setup, bool active) {
    GameObject* zone = engine.CreateObject("PayZone", parent, active);
    zone->transform.localPosition = at;
    auto* trigger = zone->AddComponent<platform::BoxCollider>();
    trigger->isTrigger = true;
    // With a height of 2, a centre at 1 puts the bottom of the box on the zone's floor. The y of
    // setup.size is the depth along z.
    trigger->center = {0, 1, 0};
    trigger->size = {setup.size.x, 2, setup.size.y};
    auto* receiver = zone->AddComponent<PayObject>();
    receiver->id = setup.id;
    PayObject::PayTypeClass entry;
    entry.payType = setup.type;
    entry.n = std::string(PayTypeName(setup.type));
    entry.need = setup.need;
    entry.txtNeed = Label(engine, "Need", zone, {0, 0.1f, 0}, "", 34);
    // push_back copies the entry, so its fields, the label included, have to be set before this
    // line.
    receiver->payTypes.push_back(entry);
    receiver->colorNoFocus = setup.color;
    receiver->colorFocus = setup.focusColor;
    // The patch is 0.04 high and centred at 0.02, so it rests on the floor, and the label at 0.1
    // stays clear above it.
    GameObject* ground = MeshPart(engine, "Ground", zone, platform::MeshKind::Box,
                                  platform::MakeMaterial("zone-" + setup.id, setup.color),
                                  {0, 0.02f, 0}, {setup.ground.x, 0.04f, setup.ground.y});
    receiver->groundImage = ground->GetComponent<platform::MeshRenderer>();
    return receiver;
}

} // namespace scenes
