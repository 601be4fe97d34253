#pragma once
#include "platform/core/Component.h"
#include "platform/core/Console.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/StateDump.h"
#include "platform/core/Time.h"
#include "platform/sdk/Sdk.h"
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Audio;
class PhysicsWorld;
class Navigation;
class VirtualCamera;

// The engine's rules, in one place. Game code relies on every line below; tests pin them.
//
// Creation and enabling
//  - A component's OnCreate runs when its object first becomes active in the hierarchy,
//    synchronously inside the SetActive or AddComponent call, and OnEnable follows at once
//    (per component: create, enable, then the next component). Components under inactive
//    objects get nothing until then. OnCreate runs even for a disabled component; it never
//    repeats.
//  - While a batch is being built (a scene or an instantiated template), creation waits until
//    the whole batch exists, then runs object by object in creation order. An object from
//    outside the batch that is switched on, or given a component, meanwhile is activated with
//    the batch, after the objects made before that.
//  - OnStart runs once per component, after the creations of its batch and before the
//    component's first physics step or frame: pending starts are run, in the order the
//    components were enabled, at the beginning of each physics step and of the frame phase. A
//    component deactivated before its start is started when next enabled.
//  - Physics-step, frame and after-frame call-ins go only to started, enabled components of
//    active objects, in creation (OnCreate) order. A component created during a frame joins
//    after its start, so it gets no after-frame call in the frame it was created in. Once
//    destruction of a component, its object or any ancestor is requested, it gets none of them.
//    A component resting from one of them (Component::Rest) is left out until it wakes; woken
//    during that call-in's walk, it is called in it if its turn is still to come.
//  - Deactivation calls OnDisable on the enabled components of the subtree (the flag
//    activeInHierarchy already reads false) and stops their timed sequences for good.
//
// One frame (RunFrame)
//  input (pushed by the driver) → fixed physics steps of fixedDeltaTime from an accumulator of
//  scaled time (each: starts, OnPhysicsStep, physics simulation and trigger call-ins) → starts
//  → navigation agents move by the frame's scaled time → OnFrame → delayed calls, then timed
//  sequences, each in the order issued → OnAfterFrame → end of frame: destroyed objects go
//  (OnDisable, OnDestroy, handles read none), then a requested scene load happens → render.
//
// Time
//  - A frame's real step is clamped to maximumDeltaTime before scaling; time scale 0 stops
//    scaled time and physics steps, while unscaled time runs on.
//  - Waits and delayed calls end on the first frame at or after their deadline, never in the
//    frame they began (a 0 s wait ends on the next frame).
//  - A delayed call by name runs on scaled time, survives deactivation and disabling, and is
//    dropped once destruction of its owner (or of the owner's object or an ancestor) is
//    requested. A timed sequence stops when its owner's object is deactivated or destroyed;
//    disabling only the component does not stop it.
//
// Scenes
//  - Scenes are builders registered by build index. LoadScene takes effect at the end of the
//    current frame (at once when called between frames, except from the first step of a timed
//    sequence, which runs inside StartSequence: that load waits for the end of the next frame):
//    the whole old scene, except objects kept across loads, is disabled and destroyed, then the
//    new scene is built as one batch (all creations, then all starts on the next frame). A load
//    requested while a batch is being created stops the creation of the rest of that batch.
//  - An asynchronous load prepares over asyncLoadFrames frames, reporting progress up to 0.9;
//    with activation held it waits there, and once allowed the scene is switched at the end of
//    that frame (progress 1, done).
//
// Statics and single instances belong to game code; the engine keeps none but Current().

struct AsyncOperation {
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
};

using SceneBuilder = std::function<void(Engine&)>;

class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine driving the game; game code's static operations reach services through it.
    static Engine& Current();
    static bool HasCurrent();

    // Objects.
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr, bool active = true);
    // Builds a copy from a template (a function that builds one) as a batch; returns its root.
    GameObject* Instantiate(const std::function<GameObject*(Engine&)>& templateBuilder);
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // Makes a root object survive scene loads.
    void KeepAcrossLoads(GameObject* object);
    GameObject* Find(const std::string& name) const; // first active object with that name
    std::vector<GameObject*> RootObjects() const;
    size_t objectCount() const { return objects.size(); }
    // False while no object's destruction is requested: then none of them needs a climb up
    // the hierarchy to know that it stays.
    bool AnyDestructionRequested() const { return !pendingDestroyObjects.empty() || tearingDown; }
    // Grows with every change of parent, so a holder can tell every object's ancestors are as
    // they were.
    uint64_t parentChanges() const { return reparented; }
    // Grows with every destruction requested, of an object or a component.
    uint64_t destructionRequests() const { return destroysRequested; }
    // The watch indices of the transforms moved since last taken (see Transform::watch), with
    // repeats; false when more were queued than kept, so any transform may have moved.
    bool WatchedMovesKept() const { return !watchedMovesLost; }
    bool TakeWatchedMoves(std::vector<int32_t>& out) {
        out.swap(watchedMoves);
        watchedMoves.clear();
        return !std::exchange(watchedMovesLost, false);
    }
    void NoteWatchedMove(int32_t watch) {
        if (watchedMoves.size() >= kWatchedMovesKept) {
            watchedMoves.clear();
            watchedMovesLost = true;
        }
        if (!watchedMovesLost) watchedMoves.push_back(watch);
    }
    template <class T> T* FindObjectOfType() const {
        for (Component* c : components)
            if (auto* t = CastComponent<T>(c); t && !c->destroyPending) return t;
        return nullptr;
    }

    // Scenes.
    void RegisterScene(int buildIndex, std::string name, SceneBuilder builder);
    void LoadScene(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    int activeSceneIndex() const { return activeScene; }
    std::string activeSceneName() const;
    int asyncLoadFrames = 4;

    // Runs one frame of realDeltaSeconds. The browser calls this once per animation frame; the
    // native drivers call it in a loop.
    void RunFrame(double realDeltaSeconds);
    // Application quit: OnQuit to enabled components of active objects, then every object is
    // disabled and destroyed.
    void Quit();
    // Just the OnQuit call-ins (once), leaving the objects in place to be looked at.
    void SendQuit();
    bool quitRequested() const { return quitFlag; }
    void RequestQuit() { quitFlag = true; }

    // Hook run in each physics step after the OnPhysicsStep call-ins (simulation, triggers);
    // steps physics() unless replaced.
    std::function<void(float dt)> physicsSimulation;
    PhysicsWorld& physics() const;
    // The scene's navigation floor and its agents; stepped once a frame before OnFrame.
    Navigation& navigation() const;
    // The sound service: null until the driver hands over the one it chose, before any scene.
    Audio& audio() const { return *audioService; }
    void SetAudio(std::unique_ptr<Audio> service); // null: back to the null service
    // Hook run at the end of each frame (rendering).
    std::function<void()> render;
    // The virtual cameras between their enable and disable call-ins, in enable order; kept by
    // VirtualCamera so the camera brain need not look over the scene every frame.
    std::vector<VirtualCamera*> liveVirtualCameras;

    // Frame-rate control; the window driver honours them.
    int vSyncCount = 1;
    int targetFrameRate = -1;

    Time time;
    Console console;
    Input input;
    Random random;
    Resources resources;
    std::filesystem::path dataDir;
    Sdk sdk;
    StateDump stateDump;
    // Sets the persistent data directory; the local SDK stand-ins keep their files there.
    void SetDataDir(std::filesystem::path dir);

    // Used by Component.
    void ScheduleInvoke(Component& owner, std::string operation, double seconds,
                        std::function<void()> call);
    void CancelInvoke(const Component& owner, const std::string* operation);
    bool IsInvoking(const Component& owner, const std::string& operation) const;
    uint64_t StartSequence(Component& owner, Sequence sequence);
    void StopSequences(const Component& owner, uint64_t id /* 0: all */);

  private:
    friend class GameObject;
    friend class Component;

    struct Invocation {
        Component* owner;
        std::shared_ptr<const Lifetime> ownerLife;
        std::string operation;
        double deadline;
        int64_t issuedFrame;
        std::function<void()> call;
    };
    struct RunningSequence {
        uint64_t id;
        Component* owner;
        const GameObject* object; // the owner's, which never changes; read without the owner
        std::shared_ptr<const Lifetime> ownerLife;
        Sequence::Handle handle;
        double waitStartGame, waitStartReal;
        int64_t waitFrame;
        bool stopped = false;
    };
    struct SceneEntry {
        std::string name;
        SceneBuilder builder;
    };

    struct ChildrenWalk;
    void ActivateTree(GameObject& object);
    void JoinBatch(GameObject& object);
    void DeactivateTree(GameObject& object);
    void ActivateComponent(Component& component);
    void QueueStart(Component& component);
    void RunPendingStarts();
    template <class F> void ForEachTicking(int callIn, F&& call);
    // Puts a component that went live back on the call-in lists it left, in creation order.
    void JoinCallees(Component& component);
    bool DestructionRequested(const GameObject& object) const;
    void ForgetDeadComponents();
    void RunTimedBehaviour();
    bool WaitIsOver(const RunningSequence& s) const;
    void ResumeSequence(RunningSequence& s);
    void StopSequencesOfTree(GameObject& object);
    void DestroyPending();
    void DestroyNow(const std::vector<GameObject*>& roots);
    void SweepSequences();
    void SwitchScene(int buildIndex);
    void ProcessSceneRequests();
    void BuildBatch(const std::function<void()>& build);
    void TickAsyncLoad();
    bool CanLoad(int buildIndex);

    std::unique_ptr<Audio> audioService;        // before the objects, so it outlives them
    std::unique_ptr<PhysicsWorld> physicsWorld; // before the objects, so it outlives them
    mutable std::unique_ptr<Navigation> navigationService; // made on first use; outlives agents
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<Component*> components; // created components, in creation order
    // Per physics-step, frame and after-frame call-in: the created components, in creation
    // order, less those found to leave it to the base (which does nothing).
    // In creation order: every live component taking the call-in, and some that stopped
    // being live or were found unused, pruned once they are an eighth of the list (most
    // objects in a scene sit switched off, pooled ones come and go every frame).
    std::vector<Component*> physicsStepCallees, frameCallees, afterFrameCallees;
    std::vector<Component*>* walkedCallees = nullptr; // the list being walked, and where
    size_t walkedAt = 0;
    uint64_t componentsCreated = 0;
    std::vector<std::vector<GameObject*>> walkBuffers; // ChildrenWalk's, one per depth
    size_t walkDepth = 0;
    mutable std::vector<GameObject*> roots; // root objects in creation order, when not stale
    mutable bool rootsStale = true;
    uint64_t reparented = 0;
    uint64_t destroysRequested = 0;
    // Taken by the physics world every step; a long pause without steps drops them.
    static constexpr size_t kWatchedMovesKept = 1 << 16;
    std::vector<int32_t> watchedMoves;
    bool watchedMovesLost = false;
    std::vector<Component*> pendingStarts;
    std::vector<GameObject*> pendingDestroyObjects;
    std::vector<Component*> pendingDestroyComponents;
    std::vector<Invocation> invocations;
    std::vector<RunningSequence> sequences;
    std::map<int, SceneEntry> scenes;
    std::vector<GameObject*>* batch = nullptr; // objects of the batch being built
    uint64_t batchSerial = 0;
    int activeScene = -1;
    int pendingScene = -1;
    std::shared_ptr<AsyncOperation> asyncLoad;
    int asyncScene = -1;
    int asyncFramesDone = 0;
    double physicsAccumulator = 0;
    uint64_t nextSerial = 0;
    uint64_t nextSequenceId = 0;
    uint64_t loadRequests = 0;
    bool buildingBatch = false;
    bool resumingSequence = false;
    bool inFrame = false;
    bool quitFlag = false;
    bool quitDone = false;
    bool quitSent = false;
    bool tearingDown = false; // inside DestroyNow, where objects are marked as they go
};

} // namespace platform
