/*
 * Runs the registered writers over one JSON object, skipping those whose owner is gone.
 */
#include "platform/core/StateDump.h"
#include "platform/core/GameObject.h"

namespace platform {

void StateDump::Add(Writer writer, const GameObject* owner) {
    std::erase_if(entries, [](const Entry& e) { return e.owned && !e.owner; });
    // The flag is kept because an empty owner alone could also mean that none was given.
    entries.push_back({std::move(writer), owner != nullptr, owner});
}

nlohmann::ordered_json StateDump::Write() const {
    nlohmann::ordered_json state = nlohmann::ordered_json::object();
    for (const Entry& e : entries)
        if (!e.owned || e.owner) e.writer(state);
    return state;
}

} // namespace platform
