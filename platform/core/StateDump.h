#pragma once
#include "platform/core/Ref.h"
#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

namespace platform {

class GameObject;

// The game's observable state as JSON, for --dump-state and outside checks. Each subsystem
// adds its own writer where its scene content is built, so a new feature adds its fields
// without editing anyone else's. Writers run in the order they were added; a writer tied to an
// object writes only while that object lives (a scene's writers go with the scene).
class StateDump {
  public:
    using Writer = std::function<void(nlohmann::ordered_json& state)>;

    void Add(Writer writer, const GameObject* owner = nullptr);
    nlohmann::ordered_json Write() const;

  private:
    struct Entry {
        Writer writer;
        bool owned = false;
        Ref<const GameObject> owner;
    };
    std::vector<Entry> entries;
};

} // namespace platform
