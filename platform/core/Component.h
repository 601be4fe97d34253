#pragma once
#include "platform/core/GameObject.h"
#include "platform/core/Sequence.h"
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

class Collider;

// Base of every behaviour. The engine calls the call-ins below in the order documented in
// Engine.h; none is called on a component whose object has never been active.
class Component {
  public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *object; }
    Transform& transform() const { return object->transform; }
    Engine& engine() const { return object->engine(); }

    bool enabled() const { return isEnabled; }
    void SetEnabled(bool enable);
    bool isActiveAndEnabled() const { return isEnabled && object->activeInHierarchy(); }
    bool created() const { return wasCreated; }
    bool started() const { return wasStarted; }
    bool destroyRequested() const { return destroyPending; }
    std::shared_ptr<const Lifetime> LifetimeToken() const { return lifetime; }

    // Delayed call of one of this component's operations, by name, after `seconds` of scaled
    // time. Not stopped by deactivation or disabling; dropped when the component is destroyed.
    void Invoke(std::string operation, double seconds, std::function<void()> call);
    void CancelInvoke(const std::string& operation);
    bool IsInvoking(const std::string& operation) const;

    // Runs the sequence up to its first wait at once. Refused (with a warning, returning 0)
    // when the object is inactive; stopped for good when the object is deactivated.
    uint64_t StartSequence(Sequence sequence);
    void StopSequence(uint64_t id);
    void StopAllSequences();

  protected:
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    // The base physics-step, trigger, frame and after-frame call-ins do nothing; the first call
    // to one marks it unused, and the engine stops calling it on this component.
    virtual void OnPhysicsStep() { unusedCallIns |= kPhysicsStepCallIn; }
    // Trigger contacts, delivered after each physics step to the components of the collider's
    // own object and of the object carrying its body.
    virtual void OnTriggerEnter(Collider& /*other*/) { unusedCallIns |= kTriggerEnterCallIn; }
    virtual void OnTriggerStay(Collider& /*other*/) { unusedCallIns |= kTriggerStayCallIn; }
    virtual void OnTriggerExit(Collider& /*other*/) { unusedCallIns |= kTriggerExitCallIn; }
    virtual void OnFrame() { unusedCallIns |= kFrameCallIn; }
    virtual void OnAfterFrame() { unusedCallIns |= kAfterFrameCallIn; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnQuit() {}

    // The per-frame call-ins, as bits for Rest and Wake.
    enum CallIn : uint8_t { kPhysicsStepCallIn = 1, kFrameCallIn = 2, kAfterFrameCallIn = 4 };
    // A component with nothing to do in those call-ins until something wakes it may rest from
    // them: the engine leaves it out of them, which spares the walk a visit, until Wake. Only
    // exact while a call would change nothing, so whatever ends that must Wake. Woken during a
    // walk of one of them, it is called in that walk if its place in creation order is still
    // ahead; otherwise from the next, as a call that found nothing to do would have been.
    void Rest(uint8_t callIns) { restingCallIns |= callIns; }
    void Wake(uint8_t callIns);

  private:
    friend class Engine;
    friend class GameObject;
    friend class PhysicsWorld; // delivers the trigger call-ins

    enum : uint8_t {
        kTriggerEnterCallIn = 8,
        kTriggerStayCallIn = 16,
        kTriggerExitCallIn = 32,
    };

    GameObject* object = nullptr;
    std::shared_ptr<Lifetime> lifetime = std::make_shared<Lifetime>();
    bool isEnabled = true;
    bool wasCreated = false;
    bool creating = false; // inside OnCreate: enabling waits for it to return
    bool isLive = false;   // OnEnable has run and OnDisable not yet
    bool wasStarted = false;
    bool startQueued = false;
    bool destroyPending = false;
    uint8_t unusedCallIns = 0;
    uint8_t restingCallIns = 0;
    uint8_t listedCallIns = 0; // the per-frame call-in lists it is on
    uint64_t creationOrder = 0;
};

} // namespace platform
