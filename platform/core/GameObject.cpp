/*
 * Keeps world placements derived from local values up to date, and maintains the links, active
 * state and component lists of the object tree. A write or a new parent marks a subtree moved, and
 * the next read of a world value climbs to the parent first, then derives its own. Version numbers
 * tie the kept matrix, inverse and rotations together, so each is recomputed only when its version
 * falls behind. Changes to the tree set the links first and only then hand over to the engine,
 * which runs activation.
 */
#include "platform/core/GameObject.h"
#include "platform/core/AffineMath.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/SameBits.h"
#include <algorithm>

namespace platform {

namespace {
// Most children sit where their parents are, so their local matrix is this one. Made by Compose
// itself, it holds the bits Compose gives those values.
const glm::vec3 kNoOffset(0.0f), kUnitScale(1.0f);
const glm::quat kNoTurn(1.0f, 0.0f, 0.0f, 0.0f);
const glm::mat4 kUnmovedLocal = affine::Compose(kNoOffset, kNoTurn, kUnitScale);
} // namespace

glm::mat4 Transform::LocalMatrix() const {
    if (SameBits(localPosition.get(), kNoOffset) && SameBits(localRotation.get(), kNoTurn) &&
        SameBits(localScale.get(), kUnitScale))
        return kUnmovedLocal;
    return affine::Compose(localPosition, localRotation, localScale);
}

void Transform::MarkMoved() {
    // Set before the children are visited, so the mark holds from the top down and Moved can stop
    // at a marked transform.
    derived.moved = true;
    if (watch >= 0) owner.engine().NoteWatchedMove(watch);
    // A character's limbs and a flying item's looks are mostly never read: each visit to
    // one marked already would cost a miss on its object for nothing.
    if (!derived.childDerived) return;
    derived.childDerived = false;
    for (GameObject* child : owner.children())
        child->transform.Moved();
}

uint64_t Transform::Derive() const {
    // Versions come from one counter, so a new parent at a dead one's address never matches.
    static uint64_t lastVersion = 0;
    const Transform* p = parent();
    // Asking the parent first brings its matrix up to date, going up as far as the chain is marked
    // moved; the product below relies on that.
    const uint64_t parentVersion = p ? p->WorldVersion() : 0;
    derived.moved = false;
    // Needed even when the early return below is taken: this transform is no longer marked, so the
    // parent's next move has to visit it.
    if (p) p->derived.childDerived = true;
    // Compared bit for bit: the matrix is a function of these bits (-0 and NaN included). A
    // write of the same values leaves the version as it was.
    if (derived.version && derived.parent == p && derived.parentVersion == parentVersion &&
        SameBits(derived.position, localPosition.get()) &&
        SameBits(derived.rotation, localRotation.get()) &&
        SameBits(derived.scale, localScale.get()))
        return derived.version;
    derived.matrix = p ? affine::Product(p->derived.matrix, LocalMatrix()) : LocalMatrix();
    derived.position = localPosition;
    derived.rotation = localRotation;
    derived.scale = localScale;
    derived.parent = p;
    derived.parentVersion = parentVersion;
    // Counting starts at 1, which leaves 0 to mean not derived yet.
    derived.version = ++lastVersion;
    return derived.version;
}

glm::mat4 Transform::LocalToWorldMatrix() const {
    WorldVersion();
    return derived.matrix;
}

const glm::mat4& Transform::Invert(uint64_t version) const {
    derived.inverse = glm::inverse(derived.matrix);
    derived.inverseVersion = version;
    return derived.inverse;
}

// Multiplies rotations down the chain instead of extracting them from the matrix, so scale does
// not enter.
const glm::quat& Transform::Turn(uint64_t version) const {
    const Transform* p = parent();
    derived.rotationInWorld = p ? p->rotation() * localRotation : localRotation;
    derived.rotationVersion = version;
    return derived.rotationInWorld;
}

void Transform::SetRotation(const glm::quat& world) {
    const Transform* p = parent();
    localRotation = p ? p->InverseRotation() * world : world;
}

const glm::quat& Transform::InverseRotation() const {
    // Called first because it brings derived.version up to date for the comparison below.
    const glm::quat world = rotation();
    if (derived.inverseRotationVersion != derived.version) {
        derived.inverseRotation = glm::inverse(world);
        derived.inverseRotationVersion = derived.version;
    }
    return derived.inverseRotation;
}

// Multiplies scales per axis up the chain, ignoring rotation: a parent at (2, 1, 1) and a local
// (3, 1, 1) give (6, 1, 1).
glm::vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? p->lossyScale() * localScale : localScale;
}

GameObject::GameObject(Engine& engine, std::string name) : owner(engine), name(std::move(name)) {}

// The caller must have missed in Find first, since a type already present would be added again.
void CastCache::Remember(const std::type_info* type, std::ptrdiff_t offset) {
    // With 16 slots the ninth entry doubles the table to 32. The free half guarantees that probing
    // ends at an empty slot.
    if (2 * (used + 1) > table.size()) {
        std::vector<Entry> old = std::move(table);
        table.assign(std::max<size_t>(16, 2 * old.size()), Entry{});
        used = 0;
        for (const Entry& e : old)
            if (e.type) Remember(e.type, e.offset);
    }
    const size_t mask = table.size() - 1;
    size_t i = Home(type, mask);
    while (table[i].type)
        i = (i + 1) & mask;
    table[i] = {type, offset};
    used++;
}

GameObject::~GameObject() {
    lifetime->alive = false;
}

bool GameObject::IsGone(const Component& c) {
    return c.destroyPending;
}

void GameObject::SetActive(bool active) {
    if (selfActive == active) return;
    selfActive = active;
    const bool parentActive = parentObject ? parentObject->hierarchyActive : true;
    // Under an inactive parent only the object's own flag changes; it takes effect once the parent
    // is active.
    if (!parentActive) return;
    if (active)
        owner.ActivateTree(*this);
    else
        owner.DeactivateTree(*this);
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parentObject || newParent == this) return;
    for (GameObject* p = newParent; p; p = p->parentObject)
        if (p == this) return; // would make a cycle
    // Read while the old parent is still linked. Scale is not preserved: localScale stays as it
    // is.
    const glm::vec3 worldPos = transform.position();
    const glm::quat worldRot = transform.rotation();
    const bool wasActive = hierarchyActive;
    if (parentObject) std::erase(parentObject->childObjects, this);
    if (!parentObject || !newParent) owner.rootsStale = true;
    owner.reparented++;
    parentObject = newParent;
    if (newParent) newParent->childObjects.push_back(this);
    // A new parent changes the world placement without any local write, so the mark has to be made
    // here.
    transform.Moved();
    if (worldPositionStays) {
        transform.SetPosition(worldPos);
        transform.SetRotation(worldRot);
    }
    // Activation comes last, so call-ins see the new parent and placement.
    const bool nowActive = selfActive && (newParent ? newParent->hierarchyActive : true);
    if (nowActive && !wasActive) owner.ActivateTree(*this);
    if (!nowActive && wasActive) owner.DeactivateTree(*this);
}

void GameObject::SetSiblingIndex(int index) {
    if (!parentObject) return;
    auto& siblings = parentObject->childObjects;
    std::erase(siblings, this);
    // The index counts after removal: moving A to 2 in A, B, C gives B, C, A.
    const size_t at = size_t(std::clamp(index, 0, int(siblings.size())));
    siblings.insert(siblings.begin() + std::ptrdiff_t(at), this);
}

int GameObject::GetSiblingIndex() const {
    if (!parentObject) return 0;
    const auto& siblings = parentObject->childObjects;
    return int(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

GameObject* GameObject::FindChild(const std::string& childName) const {
    for (GameObject* child : childObjects)
        if (child->name == childName) return child;
    return nullptr;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.object = this;
    // The list takes ownership before activation, so call-ins can already find the component.
    componentList.push_back(std::move(component));
    attached++;
    attachedAnywhere++;
    if (!hierarchyActive) return;
    if (owner.batch)
        owner.JoinBatch(*this); // created with the batch being built
    else
        owner.ActivateComponent(c);
}

} // namespace platform
