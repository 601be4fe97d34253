#pragma once
#include <functional>
#include <vector>

namespace platform {

// A persistent action list (a button's onClick, a receiver's onFinish): listeners run in the
// order they were added. A listener added while the event runs waits for the next invocation.
template <class... Args> class Event {
  public:
    using Listener = std::function<void(Args...)>;

    int AddListener(Listener listener) {
        listeners.push_back({++lastId, std::move(listener)});
        return lastId;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners.clear(); }
    int listenerCount() const { return int(listeners.size()); }

    void Invoke(Args... args) const {
        const auto snapshot = listeners;
        for (const Entry& e : snapshot)
            e.call(args...);
    }

  private:
    struct Entry {
        int id;
        Listener call;
    };
    std::vector<Entry> listeners;
    int lastId = 0;
};

} // namespace platform
