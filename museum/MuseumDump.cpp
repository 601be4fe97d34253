/*
 * Writes a museum's stands and progress into a JSON state that several museums may share. Each
 * stand with a receiver goes into "receivers", and each existing stand into "stands" under the
 * same name, so the two entries can be matched. The "museum" entry is written by the first call
 * only.
 */
#include "museum/MuseumDump.h"
#include "economy/GameManager.h"
#include "museum/DinoStand.h"
#include "museum/MuseumScript.h"
#include "museum/WorkPlace.h"
#include "platform/ui/Text.h"
#include "transfers/PayObject.h"
#include "transfers/TransferDump.h"

namespace {
// Looks up the model of the stand's own type; null when the type has no entry, no object or no
// ReadAmount.
const ReadAmount* SkeletonOf(const DinoStand& stand) {
    const DinoStand::BoneModel* model = stand.GetBoneModel(stand.modelType);
    return model && model->o ? model->o->GetComponent<ReadAmount>() : nullptr;
}
} // namespace

void DumpMuseum(const MuseumScript& museum, nlohmann::ordered_json& state) {
    auto& receivers = state["receivers"];
    if (!receivers.is_array()) receivers = nlohmann::ordered_json::array();
    auto& stands = state["stands"];
    if (!stands.is_array()) stands = nlohmann::ordered_json::array();
    for (size_t l = 0; l < museum.upgrades.size(); ++l)
        for (const auto& ref : museum.upgrades[l].dinoStands) {
            const DinoStand* stand = ref.Get();
            if (!stand) continue;
            const std::string name(ModelTypeName(stand->modelType));
            if (stand->payObject)
                receivers.push_back(DumpReceiver(*stand->payObject, name, "stand"));
            // Both stay 0 for a stand without a skeleton.
            int pieces = 0, shown = 0;
            if (const ReadAmount* skeleton = SkeletonOf(*stand))
                for (const auto& piece : skeleton->boneStructure) {
                    ++pieces;
                    // An empty slot counts as a piece but never as shown, and the pieces of an
                    // inactive stand count as hidden.
                    shown += piece && piece->activeInHierarchy();
                }
            // DinoStand turns the receiver on as the last step of unlocking, so a stand whose lock
            // has only just vanished still reads as locked.
            const bool unlocked = stand->gameObject().activeInHierarchy() && stand->payObject &&
                                  stand->payObject->gameObject().activeSelf();
            stands.push_back({{"name", name},
                              {"island", museum.workPlace ? std::string(museum.workPlace->Island())
                                                          : std::string()},
                              {"level", int(l)},
                              {"unlocked", unlocked},
                              {"finished", stand->finish},
                              {"pieces", pieces},
                              {"piecesShown", shown}});
        }
    // "museum" is the first island's: the dump is asked in build order.
    if (state.contains("museum")) return;
    // Null at the last level, where there is no next board, and then written as JSON null.
    // Otherwise the text goes out with its colour tags.
    const platform::Text* text = museum.CurrentText();
    state["museum"] = {
        {"island", museum.workPlace ? std::string(museum.workPlace->Island()) : std::string()},
        {"level", museum.level},
        {"upgradeText", text ? nlohmann::ordered_json(text->text) : nullptr}};
}
