/*
 * Writes the payment state as JSON: the count of flying items, and an object per receiver with its
 * amounts keyed by pay type name.
 */
#include "transfers/TransferDump.h"
#include "transfers/PayObject.h"
#include "transfers/PayPool.h"

void DumpTransfers(const PayPool* pool, nlohmann::ordered_json& state) {
    // An array that is already there stays, so receivers appended before this call are not lost.
    if (!state.contains("receivers")) state["receivers"] = nlohmann::ordered_json::array();
    state["itemsInFlight"] = pool ? pool->InFlight() : 0;
}

nlohmann::ordered_json DumpReceiver(const PayObject& receiver, const std::string& name,
                                    const std::string& kind) {
    // Starting from an object rather than null makes a receiver without pay types show {} for all
    // three.
    nlohmann::ordered_json need = nlohmann::ordered_json::object(), have = need, sending = need;
    for (const PayObject::PayTypeClass& e : receiver.payTypes) {
        const std::string type(PayTypeName(e.payType));
        need[type] = e.need;
        have[type] = e.have;
        sending[type] = e.sending;
    }
    const glm::vec3 p = receiver.transform().position();
    return {
        {"id", receiver.id}, {"name", name}, {"kind", kind},       {"position", {p.x, p.y, p.z}},
        {"need", need},      {"have", have}, {"sending", sending}, {"canSpend", receiver.canSpend}};
}
