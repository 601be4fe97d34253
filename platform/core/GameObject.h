#pragma once
#include "platform/core/AffineMath.h"
#include "platform/core/Ref.h"
#include "platform/core/Watched.h"
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace platform {

class Component;
class Engine;
class GameObject;
class Transform;

// A local value of a transform: a write that changes its bits marks the transform moved. Most
// writers set the same place frame after frame while standing still (a character against the
// ground, a camera on a still shot), and a move costs a walk of the subtree and the physics
// world's look at each collider in it.
template <class T> using TransformLocal = Watched<T, Transform, true>;

// Local position, rotation and scale relative to the parent; world values are derived on
// demand and kept. Every write that changes a local value's bits tells its transform, which marks
// itself and its subtree moved, so an unmoved transform answers for its world values at once and
// only a moved one derives them again (bit for bit as from scratch).
class Transform {
  public:
    explicit Transform(GameObject& owner) : owner(owner) {}

    TransformLocal<glm::vec3> localPosition{*this, glm::vec3(0.0f)};
    TransformLocal<glm::quat> localRotation{*this, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)};
    TransformLocal<glm::vec3> localScale{*this, glm::vec3(1.0f)};

    GameObject& gameObject() const { return owner; }
    Transform* parent() const;

    glm::mat4 LocalMatrix() const;
    glm::mat4 LocalToWorldMatrix() const;
    // Changes whenever the world matrix does (a move of this object or an ancestor, or a new
    // parent); never repeats, so a holder can tell its placement is current by it alone.
    // Asked hundreds of times a frame, mostly of transforms that stand still: that answer is
    // inline.
    uint64_t WorldVersion() const { return derived.moved ? Derive() : derived.version; }
    // Whether the world values may differ from when last derived: this transform or one above
    // it was written, or it was given a new parent, since.
    bool moved() const { return derived.moved; }
    // Marks this transform and its subtree moved; a new parent does it.
    void Moved() {
        // Stopping at a moved transform is sound: everything below one is marked already.
        if (!derived.moved) MarkMoved();
    }
    // One watcher (the physics world) may keep what it derived from this transform's placement:
    // with a watch index set, each time the transform goes from derived to moved (a write here
    // or above, a new parent), the index is queued on the engine (Engine::TakeWatchedMoves).
    int32_t watch = -1;

    glm::vec3 position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat rotation() const {
        const uint64_t version = WorldVersion();
        return derived.rotationVersion == version ? derived.rotationInWorld : Turn(version);
    }
    void SetRotation(const glm::quat& world);
    glm::vec3 lossyScale() const;
    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 TransformPoint(const glm::vec3& local) const {
        WorldVersion();
        return affine::Point(derived.matrix, local);
    }
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const {
        return affine::Point(WorldToLocalMatrix(), world);
    }

  private:
    struct World {
        bool moved = true; // then every transform below is marked moved too
        // Set when a child derives its world values; until then every child is marked moved
        // already, so a move here need not visit them.
        bool childDerived = false;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        const Transform* parent = nullptr;
        uint64_t parentVersion = 0;
        uint64_t version = 0; // 0: not derived yet
        uint64_t inverseVersion = 0, rotationVersion = 0, inverseRotationVersion = 0;
        glm::quat rotationInWorld{1.0f, 0.0f, 0.0f, 0.0f}, inverseRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::mat4 matrix{1.0f}, inverse{1.0f};
    };
    uint64_t Derive() const;
    void MarkMoved();
    const glm::quat& Turn(uint64_t version) const;
    const glm::mat4& WorldToLocalMatrix() const {
        const uint64_t version = WorldVersion();
        return derived.inverseVersion == version ? derived.inverse : Invert(version);
    }
    const glm::mat4& Invert(uint64_t version) const;
    // The inverse of the world turn, which children turned in the world apply; kept, as a
    // parent often stands still while its children turn.
    const glm::quat& InverseRotation() const;

    GameObject& owner;
    mutable World derived;
};

inline void ValueWritten(Transform& transform) {
    transform.Moved();
}

// Component lookups by type run every frame (a camera brain looks over the whole scene), and
// dynamic_cast compares type names as strings on the way. The outcome depends only on the
// component's dynamic type, so each lookup type remembers it per dynamic type: the offset from
// the component to its T part, or that it has none.
class CastCache {
  public:
    static constexpr std::ptrdiff_t kNotOne = PTRDIFF_MIN;
    // The remembered offset, or false when this dynamic type has not been seen.
    bool Find(const std::type_info* type, std::ptrdiff_t* offset) const {
        if (table.empty()) return false;
        const size_t mask = table.size() - 1;
        for (size_t i = Home(type, mask);; i = (i + 1) & mask) {
            if (table[i].type == type) {
                *offset = table[i].offset;
                return true;
            }
            if (!table[i].type) return false;
        }
    }
    void Remember(const std::type_info* type, std::ptrdiff_t offset);

  private:
    struct Entry {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
    };
    static size_t Home(const std::type_info* type, size_t mask) {
        return (reinterpret_cast<uintptr_t>(type) >> 4) * 0x9E3779B97F4A7C15ull >> 32 & mask;
    }
    std::vector<Entry> table; // open addressing, a power of two in size, at most half full
    size_t used = 0;
};

// dynamic_cast<T*>(c), from the cache after the first time a dynamic type is seen.
template <class T, class C> T* CastComponent(C* c) {
    thread_local CastCache cache;
    const std::type_info* type = &typeid(*c);
    std::ptrdiff_t offset;
    if (!cache.Find(type, &offset)) {
        T* t = dynamic_cast<T*>(c);
        offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : CastCache::kNotOne;
        cache.Remember(type, offset);
    }
    return offset == CastCache::kNotOne ? nullptr
                                        : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
}

// A named node of the scene hierarchy carrying components. Created and owned by the Engine.
class GameObject {
    // What every frame call-in and transform write reads, ahead of the transform's local values,
    // so that an object touched in passing costs a cache line or two.
    Engine& owner;
    GameObject* parentObject = nullptr;
    bool selfActive = true;
    bool hierarchyActive = false;
    bool kept = false;
    bool destroyPending = false;

  public:
    GameObject(Engine& engine, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    Transform transform{*this};
    std::string name;
    std::string tag = "Untagged";

    Engine& engine() const { return owner; }
    bool activeSelf() const { return selfActive; }
    bool activeInHierarchy() const { return hierarchyActive; }
    // Activation runs the creation and enable call-ins of the subtree synchronously; see
    // Engine.h for the full set of rules.
    void SetActive(bool active);

    GameObject* parent() const { return parentObject; }
    const std::vector<GameObject*>& children() const { return childObjects; }
    void SetParent(GameObject* newParent, bool worldPositionStays = true);
    GameObject* FindChild(const std::string& childName) const;
    // Moves this object to a place among its siblings (clamped), which is the order interface
    // elements are drawn in.
    void SetSiblingIndex(int index);
    int GetSiblingIndex() const;

    template <class T, class... Args> T* AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    template <class T> T* GetComponent() const {
        for (const auto& c : componentList)
            if (auto* t = CastComponent<T>(c.get()); t && !IsGone(*c)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : componentList)
            if (auto* t = CastComponent<T>(c.get()); t && !IsGone(*c)) out.push_back(t);
        return out;
    }
    template <class T> T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parentObject)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T> T* GetComponentInChildren() const {
        if (T* t = GetComponent<T>()) return t;
        for (GameObject* child : childObjects)
            if (T* t = child->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return componentList; }
    // Grows with every component attached, so a holder can tell the list gained none since.
    uint32_t componentsAttached() const { return attached; }
    // Grows with every component attached to any object, so a holder of many objects' counts
    // can tell none changed without reading the objects.
    static uint64_t componentsAttachedAnywhere() { return attachedAnywhere; }

    int sceneIndex() const { return scene; }
    bool keptAcrossLoads() const { return kept; }
    bool destroyRequested() const { return destroyPending; }
    std::shared_ptr<const Lifetime> LifetimeToken() const { return lifetime; }

  private:
    friend class Engine;
    friend class Component;
    void Attach(std::unique_ptr<Component> component);
    static bool IsGone(const Component& c);

    std::shared_ptr<Lifetime> lifetime = std::make_shared<Lifetime>();
    std::vector<std::unique_ptr<Component>> componentList;
    std::vector<GameObject*> childObjects;
    int scene = -1;
    uint32_t attached = 0;
    static inline uint64_t attachedAnywhere = 0;
    uint64_t serial = 0;    // creation order
    uint64_t batchMark = 0; // the batch this object's activation waits for, if any
};

inline Transform* Transform::parent() const {
    GameObject* p = owner.parent();
    return p ? &p->transform : nullptr;
}

inline glm::vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->TransformPoint(localPosition) : localPosition;
}

inline void Transform::SetPosition(const glm::vec3& world) {
    const Transform* p = parent();
    localPosition = p ? p->InverseTransformPoint(world) : world;
}

} // namespace platform
