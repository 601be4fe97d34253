/*
 * Adds one customer to a JSON state that successive calls share, plus an entry for its receiver
 * when it has one.
 */
#include "museum/CustomerDump.h"
#include "museum/CustomerScript.h"
#include "platform/ui/Image.h"
#include "transfers/PayObject.h"
#include "transfers/TransferDump.h"

void DumpCustomer(const CustomerScript& c, const std::string& name, nlohmann::ordered_json& state) {
    // Indexing a missing key creates a null, so the first call turns both into arrays and later
    // calls append.
    for (const char* list : {"customers", "receivers"})
        if (!state[list].is_array()) state[list] = nlohmann::ordered_json::array();
    // An ordinary customer is open whenever it is active in the scene; the black market must also
    // be in its open period.
    const bool open = c.gameObject().activeInHierarchy() && (!c.blackMarket || c.active);
    // A customer without a countdown never runs out.
    const float fill = c.imgFill ? c.imgFill->fillAmount : 1.0f;
    const glm::vec3 p = c.transform().position();
    state["customers"].push_back(
        {{"name", name}, {"open", open}, {"fill", fill}, {"position", {p.x, p.y, p.z}}});
    if (c.payObject) state["receivers"].push_back(DumpReceiver(*c.payObject, name, "customer"));
}
