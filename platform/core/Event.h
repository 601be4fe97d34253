#pragma once
#include <functional>
#include <memory>
#include <vector>

namespace platform {

// A persistent action list (a button's onClick, a receiver's onFinish): listeners run in the
// order they were added. Each invocation runs the listeners as they were when it began: one
// added meanwhile waits for the next invocation, one removed meanwhile still runs in this one.
template <class... Args> class Event {
  public:
    using Listener = std::function<void(Args...)>;

    int AddListener(Listener listener) {
        Writable().push_back({++lastId, std::move(listener)});
        return lastId;
    }
    void RemoveListener(int id) {
        if (listeners) std::erase_if(Writable(), [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners.reset(); }
    int listenerCount() const { return listeners ? int(listeners->size()) : 0; }

    void Invoke(Args... args) const {
        // Holding the list keeps it as it is: a change made by a listener goes to a copy.
        const std::shared_ptr<const std::vector<Entry>> running = listeners;
        if (!running) return;
        for (const Entry& e : *running)
            e.call(args...);
    }

  private:
    struct Entry {
        int id;
        Listener call;
    };
    // Copy on write: invocations run on a shared list instead of copying it, since events
    // fire many times a frame (every item that lands) and change rarely.
    std::vector<Entry>& Writable() {
        if (!listeners)
            listeners = std::make_shared<std::vector<Entry>>();
        else if (listeners.use_count() > 1)
            listeners = std::make_shared<std::vector<Entry>>(*listeners);
        return *listeners;
    }
    std::shared_ptr<std::vector<Entry>> listeners;
    int lastId = 0;
};

} // namespace platform
