/*
 * Drives a game one frame at a time: it owns the objects, orders the call-ins of their components,
 * runs delayed calls and coroutines, and switches scenes. RunFrame is the hub, passing through
 * physics steps, starts, frame call-ins, timed behaviour, destruction and scene requests in a
 * fixed order. Activation feeds the call-in lists and the start queue that the frame then walks.
 * Destroy and, during a frame, LoadScene only record a request, acted on once those walks are
 * over. Game code can change almost any list from inside a call-in, so loops go by index, entries
 * are marked first and erased later, and shared lifetime flags are checked before raw pointers are
 * followed.
 */
#include "platform/core/Engine.h"
#include "platform/audio/Audio.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/PhysicsWorld.h"
#include <algorithm>
#include <cassert>
#include <unordered_set>
#include <utility>

namespace platform {

namespace {
// Not owning. The engine constructed last takes the place, and its destructor clears it only if no
// later engine has taken over.
Engine* current = nullptr;

std::string PathOf(const GameObject& object) {
    return object.parent() ? PathOf(*object.parent()) + "/" + object.name : object.name;
}

// Destroying an object takes its subtree with it, so a request on any ancestor counts.
bool DestroyRequested(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (o->destroyRequested()) return true;
    return false;
}
} // namespace

// PhysicsWorld receives *this while the members declared after physicsWorld, such as objects and
// the call-in lists, are not yet constructed, so its constructor may keep the reference but must
// not reach into them.
Engine::Engine()
    : audioService(std::make_unique<NullAudio>()),
      physicsWorld(std::make_unique<PhysicsWorld>(*this)) {
    current = this;
    physicsSimulation = [this](float dt) { physicsWorld->Step(dt); };
    console.SetClock([this] { return time.unscaledTime; });
    sdk.social = std::make_unique<SocialSdk>(console);
    sdk.browser = std::make_unique<SystemBrowser>(console);
}

// Quit comes first, while the clock, console and services that call-ins may use still exist.
// Coroutine handles do not free their frames by themselves, so those still listed are destroyed by
// hand.
Engine::~Engine() {
    Quit();
    for (RunningSequence& s : sequences)
        if (s.handle) s.handle.destroy();
    if (current == this) current = nullptr;
}

// A null service is replaced by a NullAudio, which keeps the dereference in audio() valid.
void Engine::SetAudio(std::unique_ptr<Audio> service) {
    audioService = service ? std::move(service) : std::make_unique<NullAudio>();
}

void Engine::SetDataDir(std::filesystem::path dir) {
    dataDir = std::move(dir);
    sdk.eventStream = std::make_unique<EventStream>(console, dataDir / "analytics-events.jsonl");
}

Engine& Engine::Current() {
    assert(current && "no engine is running");
    return *current;
}

bool Engine::HasCurrent() {
    return current != nullptr;
}

PhysicsWorld& Engine::physics() const {
    return *physicsWorld;
}

// Made on first use, even through a const engine. RunFrame tests the pointer instead of calling
// this, so a game that never asks for navigation never creates it.
Navigation& Engine::navigation() const {
    if (!navigationService) navigationService = MakeNavigation();
    return *navigationService;
}

// ---------------------------------------------------------------------------------- objects

GameObject* Engine::CreateObject(std::string name, GameObject* parent, bool active) {
    // The engine holds the only owning pointer; the parent's child list, the batch and the caller
    // get raw ones, valid until DestroyNow erases the object.
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* object = owned.get();
    object->serial = nextSerial++;
    object->scene = parent ? parent->scene : activeScene;
    object->selfActive = active;
    objects.push_back(std::move(owned));
    if (!parent) rootsStale = true;
    if (parent) {
        object->parentObject = parent;
        parent->childObjects.push_back(object);
    }
    // Inactive objects join the batch too, so one switched on later in the build keeps its place
    // in creation order. BuildBatch passes over those still inactive at their turn.
    if (batch) JoinBatch(*object);
    if (active && (!parent || parent->hierarchyActive)) ActivateTree(*object);
    return object;
}

GameObject* Engine::Instantiate(const std::function<GameObject*(Engine&)>& templateBuilder) {
    GameObject* root = nullptr;
    BuildBatch([&] { root = templateBuilder(*this); });
    return root;
}

// Only queues the object, so the pointer stays usable until DestroyPending. The flag makes
// repeated requests harmless: the object is queued once and counted once.
void Engine::Destroy(GameObject* object) {
    if (!object || object->destroyPending) return;
    object->destroyPending = true;
    destroysRequested++;
    pendingDestroyObjects.push_back(object);
}

void Engine::Destroy(Component* component) {
    if (!component || component->destroyPending) return;
    component->destroyPending = true;
    destroysRequested++;
    pendingDestroyComponents.push_back(component);
}

void Engine::KeepAcrossLoads(GameObject* object) {
    if (!object) return;
    if (object->parent()) {
        console.Warning("KeepAcrossLoads works on root objects only: " + PathOf(*object));
        return;
    }
    object->kept = true;
}

GameObject* Engine::Find(const std::string& name) const {
    for (const auto& o : objects)
        if (o->name == name && o->hierarchyActive && !o->destroyPending) return o.get();
    return nullptr;
}

// The cached list is rebuilt from objects, which is in creation order, only after rootsStale was
// set. The result is a copy, so a caller can destroy roots while going through it.
std::vector<GameObject*> Engine::RootObjects() const {
    if (rootsStale) {
        roots.clear();
        for (const auto& o : objects)
            if (!o->parentObject) roots.push_back(o.get());
        rootsStale = false;
    }
    return roots;
}

// ------------------------------------------------------------------------ activation call-ins

void Engine::JoinBatch(GameObject& object) {
    // The mark holds the serial of the last batch joined. As each outermost batch takes a new
    // serial, old marks lapse without being reset and an object is listed once per batch.
    if (object.batchMark == batchSerial) return;
    object.batchMark = batchSerial;
    batch->push_back(&object);
}

// The children as they were when the walk reached their parent, since call-ins may reparent
// them; kept in one buffer per depth, so switching items on and off allocates nothing.
struct Engine::ChildrenWalk {
    // Walks must end in the reverse of the order they began, as walkDepth works like a stack
    // pointer. The buffer is swapped out into list because a deeper walk may grow walkBuffers and
    // move its elements; swapping it back in the destructor keeps its capacity for the next walk.
    ChildrenWalk(Engine& engine, const GameObject& parent) : engine(engine) {
        if (engine.walkDepth == engine.walkBuffers.size()) engine.walkBuffers.emplace_back();
        list.swap(engine.walkBuffers[engine.walkDepth++]);
        list.assign(parent.childObjects.begin(), parent.childObjects.end());
    }
    ~ChildrenWalk() {
        list.clear();
        engine.walkBuffers[--engine.walkDepth].swap(list);
    }
    Engine& engine;
    std::vector<GameObject*> list;
};

// The flag is set before any call-in, so components already see their object as active. Without a
// batch, an object's components are created and enabled before its children are visited.
void Engine::ActivateTree(GameObject& object) {
    object.hierarchyActive = true;
    if (batch) {
        // Objects of the batch, and objects from outside it switched on meanwhile, are
        // activated with the batch once it is built.
        JoinBatch(object);
    } else {
        // The length and the flag are read again on each pass because OnCreate or OnEnable may add
        // components or switch the object off. A component already activated by such a call is
        // passed over inside ActivateComponent.
        for (size_t i = 0; i < object.componentList.size() && object.hierarchyActive; ++i)
            ActivateComponent(*object.componentList[i]);
    }
    const ChildrenWalk children(*this, object);
    for (GameObject* child : children.list) {
        if (!object.hierarchyActive) break;
        // An earlier call-in may have moved this child elsewhere, switched it off or already
        // activated it; each case would make a second or wrong activation.
        if (child->parentObject == &object && child->selfActive && !child->hierarchyActive)
            ActivateTree(*child);
    }
}

// The flag drops first, so StartSequence refuses a sequence begun from OnDisable. isLive is
// likewise cleared before OnDisable, which keeps a nested deactivation from calling it twice.
void Engine::DeactivateTree(GameObject& object) {
    object.hierarchyActive = false;
    StopSequencesOfTree(object);
    for (size_t i = 0; i < object.componentList.size(); ++i) {
        Component& c = *object.componentList[i];
        if (c.isLive) {
            c.isLive = false;
            c.OnDisable();
        }
    }
    const ChildrenWalk children(*this, object);
    for (GameObject* child : children.list)
        if (child->parentObject == &object && child->hierarchyActive) DeactivateTree(*child);
}

// Creation happens once, guarded by wasCreated; enabling can happen many times, guarded by isLive.
// Calling this again on a live component therefore does nothing.
void Engine::ActivateComponent(Component& c) {
    if (c.destroyPending) return;
    if (!c.wasCreated) {
        c.wasCreated = true;
        // Appending with a growing number keeps all four lists sorted by creationOrder, which the
        // binary search in JoinCallees depends on.
        c.creationOrder = ++componentsCreated;
        components.push_back(&c);
        physicsStepCallees.push_back(&c);
        frameCallees.push_back(&c);
        afterFrameCallees.push_back(&c);
        c.listedCallIns =
            Component::kPhysicsStepCallIn | Component::kFrameCallIn | Component::kAfterFrameCallIn;
        c.creating = true;
        c.OnCreate();
        c.creating = false;
    }
    // Everything is tested again after OnCreate, which may have disabled the component, requested
    // its destruction or deactivated its object.
    if (c.isEnabled && !c.isLive && !c.destroyPending && c.object->hierarchyActive) {
        c.isLive = true;
        JoinCallees(c);
        c.OnEnable();
        QueueStart(c);
    }
}

void Engine::QueueStart(Component& c) {
    if (c.wasStarted || c.startQueued) return;
    c.startQueued = true;
    pendingStarts.push_back(&c);
}

// A component enabled by an OnStart is appended to the list being walked and starts in the same
// pass. One no longer live is dropped with startQueued cleared, so its next enabling can queue it
// again.
void Engine::RunPendingStarts() {
    for (size_t i = 0; i < pendingStarts.size(); ++i) {
        Component* c = pendingStarts[i];
        c->startQueued = false;
        if (c->isLive && !c->wasStarted && !c->destroyPending) {
            c->wasStarted = true;
            c->OnStart();
        }
    }
    pendingStarts.clear();
}

// Only objects in the destroy queue (or being torn down) carry the request.
bool Engine::DestructionRequested(const GameObject& object) const {
    // The cheap test comes first: with no object's destruction under way, the climb through the
    // ancestors is skipped for every component called.
    return AnyDestructionRequested() && DestroyRequested(object);
}

namespace {
// At index 10 the walk fetches entry 14; the last four entries of a list have nothing left to
// fetch ahead.
constexpr size_t kPrefetchAhead = 4;
}

// Calls one kind of call-in on the components entitled to it. callIn is a single bit, tested
// against the masks of call-ins a component does not use or is resting from. The walk's position
// lives in the engine, not in a local, so that JoinCallees can correct it from inside a call.
template <class F> void Engine::ForEachTicking(int callIn, F&& call) {
    std::vector<Component*>& callees = callIn == Component::kPhysicsStepCallIn ? physicsStepCallees
                                       : callIn == Component::kFrameCallIn     ? frameCallees
                                                                               : afterFrameCallees;
    // Indexed: a call-in may create components, which are appended, or bring one back, which
    // JoinCallees places, moving the walk on if it lands before it.
    walkedCallees = &callees;
    size_t leaving = 0;
    for (walkedAt = 0; walkedAt < callees.size(); ++walkedAt) {
        // Components lie all over the heap and most calls are short: fetching a few ahead
        // hides the miss on each one's flags and table.
        if (walkedAt + kPrefetchAhead < callees.size())
            __builtin_prefetch(callees[walkedAt + kPrefetchAhead]);
        Component* c = callees[walkedAt];
        const bool away = (c->unusedCallIns | c->restingCallIns) & callIn;
        if (c->isLive && !away && c->wasStarted && !c->destroyPending &&
            !DestructionRequested(*c->object))
            call(*c);
        // isLive is read after the call, so a component that switched itself off during it is
        // counted at once. With 40 entries, 5 leaving trigger the pruning (5 * 8 >= 40), while 4
        // do not.
        leaving += !c->isLive || away;
    }
    walkedCallees = nullptr;
    // Those that left stay listed until they are an eighth of the list: pooled objects come
    // back within frames, and each drop and re-insert would cost a pass over the list.
    if (leaving > 0 && leaving * 8 >= callees.size())
        std::erase_if(callees, [callIn](Component* c) {
            if (c->isLive && !((c->unusedCallIns | c->restingCallIns) & callIn)) return false;
            // Clearing the bit is what lets JoinCallees insert the component again; if it stayed
            // set, the component would be taken as still listed and get no more of these call-ins.
            c->listedCallIns &= uint8_t(~callIn);
            return true;
        });
}

void Engine::JoinCallees(Component& c) {
    const std::pair<int, std::vector<Component*>*> lists[] = {
        {Component::kPhysicsStepCallIn, &physicsStepCallees},
        {Component::kFrameCallIn, &frameCallees},
        {Component::kAfterFrameCallIn, &afterFrameCallees}};
    for (const auto& [callIn, callees] : lists) {
        if ((c.listedCallIns | c.unusedCallIns | c.restingCallIns) & callIn) continue;
        c.listedCallIns |= uint8_t(callIn);
        const auto at = std::lower_bound(
            callees->begin(), callees->end(), c.creationOrder,
            [](const Component* x, uint64_t order) { return x->creationOrder < order; });
        // Inserting at or before the current entry pushes that entry one place on. With the walk
        // at 5 and an insertion at 3, the current component moves to 6; walkedAt follows, and the
        // loop goes on to 7 instead of calling it again.
        if (callees == walkedCallees && size_t(at - callees->begin()) <= walkedAt) walkedAt++;
        callees->insert(at, &c);
    }
}

// Must run after the lifetimes are marked dead but before the components are freed, since the test
// reads each component's lifetime.
void Engine::ForgetDeadComponents() {
    const auto dead = [](Component* c) { return !c->lifetime->alive; };
    std::erase_if(components, dead);
    std::erase_if(physicsStepCallees, dead);
    std::erase_if(frameCallees, dead);
    std::erase_if(afterFrameCallees, dead);
    std::erase_if(pendingStarts, dead);
}

void Engine::BuildBatch(const std::function<void()>& build) {
    if (batch) { // a template instantiated while building joins the outer batch
        build();
        return;
    }
    std::vector<GameObject*> built;
    ++batchSerial;
    // Taken before the build, so a load requested by the builder itself, not just by an OnCreate,
    // also stops the creations below.
    const uint64_t loadsBefore = loadRequests;
    const bool wasBuilding = buildingBatch;
    buildingBatch = true;
    batch = &built;
    build();
    // Cleared before the creations, so an object made by an OnCreate is activated at once, and a
    // template instantiated there forms a batch of its own. buildingBatch stays true through all
    // of it and holds back scene switches.
    batch = nullptr;
    for (size_t i = 0; i < built.size() && loadRequests == loadsBefore; ++i) {
        GameObject& object = *built[i];
        for (size_t k = 0; k < object.componentList.size(); ++k) {
            if (!object.hierarchyActive || loadRequests != loadsBefore) break;
            Component& c = *object.componentList[k];
            if (!c.isLive) ActivateComponent(c);
        }
    }
    buildingBatch = wasBuilding;
}

// ----------------------------------------------------------------------------------- frame

void Engine::RunFrame(double realDeltaSeconds) {
    inFrame = true;
    // The clocks sum the step in double: summed as float, 0.02 s steps fall behind by more
    // than the waits' tolerance within a few frames.
    const double raw = std::max(0.0, realDeltaSeconds);
    // The clamp applies before the scale: with a maximumDeltaTime of 0.1 and a timeScale of 2, a
    // real step of 0.5 s becomes 0.2 s of game time. Negative real steps count as 0.
    const double scaled = std::min(raw, double(time.maximumDeltaTime)) * time.timeScale;
    time.frameCount++;
    time.unscaledDeltaTime = float(raw);
    time.unscaledTime += raw;
    time.deltaTime = float(scaled);
    time.time += scaled;

    physicsAccumulator += scaled;
    time.physicsStepsThisFrame = 0;
    const float frameDelta = time.deltaTime;
    // With a fixedDeltaTime of 0.02, a scaled frame of 0.05 runs two steps and carries 0.01 over.
    // The epsilon lets a step run when rounding leaves the sum just short of it, so the remainder
    // can be slightly negative.
    while (physicsAccumulator + Time::kEpsilon >= time.fixedDeltaTime) {
        physicsAccumulator -= time.fixedDeltaTime;
        time.physicsStepsThisFrame++;
        RunPendingStarts();
        time.inPhysicsStep = true;
        // Call-ins in a physics step read the fixed step from deltaTime; the frame's own value is
        // put back after each step for the code that follows.
        time.deltaTime = time.fixedDeltaTime;
        time.fixedTime += time.fixedDeltaTime;
        ForEachTicking(Component::kPhysicsStepCallIn, [](Component& c) { c.OnPhysicsStep(); });
        if (physicsSimulation) physicsSimulation(time.fixedDeltaTime);
        time.inPhysicsStep = false;
        time.deltaTime = frameDelta;
    }

    RunPendingStarts();
    if (navigationService) navigationService->Step(time.deltaTime);
    ForEachTicking(Component::kFrameCallIn, [](Component& c) { c.OnFrame(); });
    RunTimedBehaviour();
    ForEachTicking(Component::kAfterFrameCallIn, [](Component& c) { c.OnAfterFrame(); });

    // Destruction comes after all the walks of the frame, which hold raw component pointers, and
    // before scene requests and rendering.
    DestroyPending();
    inFrame = false;
    TickAsyncLoad();
    ProcessSceneRequests();
    if (render) render();
    input.EndFrame();
}

void Engine::SendQuit() {
    if (quitSent) return;
    quitSent = true;
    for (size_t i = 0; i < components.size(); ++i)
        if (components[i]->isLive && !components[i]->destroyPending) components[i]->OnQuit();
}

// SendQuit may already have run on its own, in which case OnQuit is not repeated. Objects kept
// across loads go as well, since RootObjects makes no exception for them.
void Engine::Quit() {
    if (quitDone) return;
    SendQuit();
    quitDone = true;
    DestroyPending();
    DestroyNow(RootObjects());
}

// ---------------------------------------------------------------------------- timed behaviour

void Engine::ScheduleInvoke(Component& owner, std::string operation, double seconds,
                            std::function<void()> call) {
    invocations.push_back({&owner, owner.lifetime, std::move(operation), time.time + seconds,
                           time.frameCount, std::move(call)});
}

// Empties the call instead of erasing the entry, because a delayed call may cancel others while
// RunTimedBehaviour is walking the list. A null operation cancels everything the owner has
// scheduled.
void Engine::CancelInvoke(const Component& owner, const std::string* operation) {
    for (Invocation& inv : invocations)
        if (inv.owner == &owner && (!operation || inv.operation == *operation)) inv.call = nullptr;
}

bool Engine::IsInvoking(const Component& owner, const std::string& operation) const {
    for (const Invocation& inv : invocations)
        if (inv.owner == &owner && inv.call && inv.ownerLife->alive && inv.operation == operation)
            return true;
    return false;
}

// Runs the coroutine up to its first suspension before returning, so part of its work is done by
// the time the caller has the id. Ids start at 1, leaving 0 to mean not started here and all
// sequences in StopSequences.
uint64_t Engine::StartSequence(Component& owner, Sequence sequence) {
    if (!owner.object->hierarchyActive || owner.destroyPending) {
        console.Warning("Timed sequence not started: '" + PathOf(*owner.object) + "' is inactive");
        return 0;
    }
    const uint64_t id = ++nextSequenceId;
    sequences.push_back({id, &owner, owner.object, owner.lifetime, sequence.Release(), 0, 0, 0});
    ResumeSequence(sequences.back());
    return id;
}

// Only marks them. A sequence may stop itself, and destroying a coroutine that is still running
// would be undefined behaviour; SweepSequences frees the frame later.
void Engine::StopSequences(const Component& owner, uint64_t id) {
    for (RunningSequence& s : sequences)
        if (s.owner == &owner && (id == 0 || s.id == id)) s.stopped = true;
}

// Handles the one object given; DeactivateTree reaches the rest of the subtree by calling it for
// each object it visits.
void Engine::StopSequencesOfTree(GameObject& object) {
    for (RunningSequence& s : sequences)
        if (s.object == &object && !s.stopped && s.ownerLife->alive) s.stopped = true;
}

bool Engine::WaitIsOver(const RunningSequence& s) const {
    // No wait can end in the frame it began, whatever its kind, so a sequence advances at most
    // once per frame from RunTimedBehaviour.
    if (time.frameCount <= s.waitFrame) return false;
    const SequenceWait& wait = s.handle.promise().wait;
    switch (wait.kind) {
    case SequenceWait::Kind::NextFrame:
        return true;
    case SequenceWait::Kind::GameSeconds:
        return time.time + Time::kEpsilon >= s.waitStartGame + wait.seconds;
    case SequenceWait::Kind::RealSeconds:
        return time.unscaledTime + Time::kEpsilon >= s.waitStartReal + wait.seconds;
    case SequenceWait::Kind::Until:
        return !wait.until || wait.until();
    }
    return true;
}

// Entries are only appended while sequences run (sweeping happens outside any resume), so the
// entry is found again by index after the coroutine returns.
void Engine::ResumeSequence(RunningSequence& entry) {
    // The coroutine may start further sequences and make the vector reallocate, which would leave
    // entry dangling. The index and the copied handle stay good.
    const size_t index = size_t(&entry - sequences.data());
    Sequence::Handle handle = entry.handle;
    const bool wasResuming = std::exchange(resumingSequence, true);
    handle.resume();
    resumingSequence = wasResuming;
    RunningSequence& s = sequences[index];
    if (handle.done()) {
        s.stopped = true;
        return;
    }
    // The wait is measured from the moment the coroutine suspended, using the clocks as they stand
    // after it ran.
    s.waitStartGame = time.time;
    s.waitStartReal = time.unscaledTime;
    s.waitFrame = time.frameCount;
}

void Engine::RunTimedBehaviour() {
    for (size_t i = 0; i < invocations.size(); ++i) {
        Invocation& inv = invocations[i];
        // The lifetime is tested before owner is followed, as the component may already be freed
        // while the shared lifetime record remains.
        if (!inv.call || !inv.ownerLife->alive || inv.owner->destroyPending ||
            DestructionRequested(*inv.owner->object)) {
            inv.call = nullptr;
            continue;
        }
        if (inv.issuedFrame >= time.frameCount || time.time + Time::kEpsilon < inv.deadline)
            continue;
        auto call = std::move(inv.call);
        inv.call = nullptr; // `inv` may move if the call schedules another
        call();
    }
    std::erase_if(invocations, [](const Invocation& inv) { return !inv.call; });

    // The count is fixed up front, so sequences started by those resumed here, which have already
    // run their first step, wait for a later frame.
    const size_t count = sequences.size();
    for (size_t i = 0; i < count; ++i) {
        RunningSequence& s = sequences[i];
        if (s.stopped || !s.ownerLife->alive) {
            s.stopped = true;
            continue;
        }
        if (WaitIsOver(s)) ResumeSequence(s);
    }
    SweepSequences();
}

void Engine::SweepSequences() {
    std::erase_if(sequences, [](RunningSequence& s) {
        if (!s.stopped && s.ownerLife->alive) return false;
        s.handle.destroy();
        return true;
    });
}

// -------------------------------------------------------------------------------- destroying

void Engine::DestroyPending() {
    while (!pendingDestroyObjects.empty() || !pendingDestroyComponents.empty()) {
        auto doomedComponents = std::move(pendingDestroyComponents);
        pendingDestroyComponents.clear();
        for (Component* c : doomedComponents) {
            if (!c->lifetime->alive) continue;
            if (c->isLive) {
                c->isLive = false;
                c->OnDisable();
            }
            if (c->wasCreated) c->OnDestroy();
            c->lifetime->alive = false;
        }
        ForgetDeadComponents();
        std::erase_if(sequences, [](RunningSequence& s) {
            if (s.ownerLife->alive) return false;
            s.handle.destroy();
            return true;
        });
        // Freed only now, after the call-in lists and sequences have let go of them. Erasing the
        // owning pointer deletes the component, so c must not be used afterwards.
        for (Component* c : doomedComponents)
            std::erase_if(c->object->componentList, [c](const std::unique_ptr<Component>& owned) {
                return owned.get() == c;
            });

        auto doomedObjects = std::move(pendingDestroyObjects);
        pendingDestroyObjects.clear();
        DestroyNow(doomedObjects);
    }
}

// Tears down whole subtrees in phases: every OnDisable, then every OnDestroy, then the marking of
// lifetimes, then the lists, and the memory last. An OnDestroy can therefore still reach the other
// objects going with it.
void Engine::DestroyNow(const std::vector<GameObject*>& roots) {
    std::vector<GameObject*> all;
    std::unordered_set<GameObject*> seen;
    std::function<void(GameObject*)> collect = [&](GameObject* o) {
        // The roots may include an object and one of its descendants, both queued for destruction;
        // the set keeps the descendant from being torn down twice.
        if (!seen.insert(o).second) return;
        all.push_back(o);
        for (GameObject* child : o->childObjects)
            collect(child);
    };
    for (GameObject* root : roots)
        if (root->lifetime->alive) collect(root);
    if (all.empty()) return;

    // DestroyPending has already emptied its queue by now, so this flag is what keeps
    // AnyDestructionRequested true during the call-ins. The old value is restored for a teardown
    // nested in another.
    const bool wasTearingDown = std::exchange(tearingDown, true);
    for (GameObject* o : all)
        if (o->hierarchyActive) DeactivateTree(*o);
    for (GameObject* o : all)
        for (size_t i = 0; i < o->componentList.size(); ++i)
            if (o->componentList[i]->wasCreated && o->componentList[i]->lifetime->alive)
                o->componentList[i]->OnDestroy();
    for (GameObject* o : all) {
        o->destroyPending = true;
        o->lifetime->alive = false;
        for (auto& c : o->componentList)
            c->lifetime->alive = false;
    }
    ForgetDeadComponents();
    std::erase_if(pendingDestroyComponents, [](Component* c) { return !c->lifetime->alive; });
    std::erase_if(pendingDestroyObjects, [](GameObject* o) { return !o->lifetime->alive; });
    SweepSequences();
    for (GameObject* o : all) {
        // Only a parent that stays needs its child list corrected; one that is going too is freed
        // just below.
        if (o->parentObject && o->parentObject->lifetime->alive)
            std::erase(o->parentObject->childObjects, o);
    }
    std::erase_if(objects,
                  [](const std::unique_ptr<GameObject>& o) { return !o->lifetime->alive; });
    rootsStale = true;
    tearingDown = wasTearingDown;
}

// ------------------------------------------------------------------------------------ scenes

void Engine::RegisterScene(int buildIndex, std::string name, SceneBuilder builder) {
    scenes[buildIndex] = {std::move(name), std::move(builder)};
}

bool Engine::CanLoad(int buildIndex) {
    if (scenes.count(buildIndex)) return true;
    console.Error("Scene with build index " + std::to_string(buildIndex) + " is not registered");
    return false;
}

std::string Engine::activeSceneName() const {
    auto it = scenes.find(activeScene);
    return it == scenes.end() ? std::string() : it->second.name;
}

void Engine::LoadScene(int buildIndex) {
    if (!CanLoad(buildIndex)) return;
    pendingScene = buildIndex;
    ++loadRequests;
    // A sequence's first step runs inside StartSequence; switching there would free the
    // coroutine that is running, so that load waits for the end of the next frame.
    if (!inFrame && !buildingBatch && !resumingSequence) ProcessSceneRequests();
}

// The engine and the caller share the operation, so the caller can still read its final progress
// after the engine lets go of it.
std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(int buildIndex) {
    if (!CanLoad(buildIndex)) return nullptr;
    asyncLoad = std::make_shared<AsyncOperation>();
    asyncScene = buildIndex;
    asyncFramesDone = 0;
    return asyncLoad;
}

// With 4 frames progress reads 0.225, 0.45, 0.675 and 0.9, and if activation is allowed the fourth
// tick goes straight on to 1. While it is held back, each later tick sets 0.9 again and looks at
// the flag anew.
void Engine::TickAsyncLoad() {
    if (!asyncLoad || asyncLoad->isDone) return;
    asyncFramesDone++;
    // Exactly 0.9 on the last preparing frame: 0.9 * n / n can round below it.
    asyncLoad->progress = asyncFramesDone >= asyncLoadFrames
                              ? 0.9f
                              : 0.9f * float(asyncFramesDone) / float(asyncLoadFrames);
    if (asyncLoad->progress >= 0.9f && asyncLoad->allowSceneActivation) {
        asyncLoad->progress = 1;
        asyncLoad->isDone = true;
        pendingScene = asyncScene;
        ++loadRequests;
        asyncLoad.reset();
    }
}

void Engine::ProcessSceneRequests() {
    // The request is cleared before the switch, so a load asked for while the new scene is being
    // built is kept and handled by the next round.
    while (pendingScene >= 0 && !buildingBatch) {
        const int index = pendingScene;
        pendingScene = -1;
        SwitchScene(index);
    }
}

void Engine::SwitchScene(int buildIndex) {
    // Settles outstanding requests first, which also removes kept objects whose destruction was
    // asked for. The old scene is torn down while activeScene still names it; the new index must
    // be set before the builder runs, because CreateObject stamps it on root objects.
    DestroyPending();
    std::vector<GameObject*> doomed;
    for (GameObject* root : RootObjects())
        if (!root->kept) doomed.push_back(root);
    DestroyNow(doomed);
    activeScene = buildIndex;
    // Leftover time from the old scene would otherwise bring the new scene's first physics step
    // forward.
    physicsAccumulator = 0;
    BuildBatch([&] { scenes.at(buildIndex).builder(*this); });
}

} // namespace platform
