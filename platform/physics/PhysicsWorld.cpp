#include "platform/physics/PhysicsWorld.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace platform {

using geometry::Aabb;
using geometry::Shape;

namespace {

constexpr float kCellSize = 2.0f;
constexpr int64_t kMaxCellsPerCollider = 1024; // larger colliders are checked by every query
constexpr int64_t kMaxCellsPerQuery = 4096;    // larger queries scan the whole static set
constexpr float kBodySkin = 0.001f;            // gap a body keeps from what it rests on
constexpr float kBounceSpeed = 0.5f;           // slower impacts do not bounce
constexpr float kSleepSpeed = 0.05f;
constexpr float kSleepSpin = 0.1f;
constexpr float kSleepDelay = 0.5f; // seconds at rest before sleeping
constexpr float kContactSpinDamping = 10.0f;

enum TriggerKind { kEnter, kStay, kExit };

// The cell index along one axis: floor(v / kCellSize) as an int. Truncating and stepping down is
// the same for every quotient an int holds, and cheaper than floor; the rest, non-finite
// included, go the long way as before.
int CellAlong(float v) {
    const float q = v / kCellSize;
    if (!(std::fabs(q) < 1e9f)) return int(std::floor(q));
    const int i = int(q);
    return float(i) > q ? i - 1 : i;
}

glm::ivec3 CellOf(const glm::vec3& p) {
    return {CellAlong(p.x), CellAlong(p.y), CellAlong(p.z)};
}

// Packs 21 bits per axis, biased so that cells -1048576 to 1048575 get distinct values. Cells
// further out wrap and may share a list with others, which costs extra candidates but no wrong
// hits, as the users of a list test the boxes too.
uint64_t CellKey(int x, int y, int z) {
    const auto part = [](int v) { return uint64_t(uint32_t(v + (1 << 20)) & 0x1FFFFF); };
    return part(x) | part(y) << 21 | part(z) << 42;
}

int64_t CellCount(const glm::ivec3& lo, const glm::ivec3& hi) {
    return int64_t(hi.x - lo.x + 1) * (hi.y - lo.y + 1) * (hi.z - lo.z + 1);
}

// The comparison is false for NaN as well as for infinity, so a box that fails here is handled by
// the oversized list or a full scan instead of a walk over its cells.
bool Finite(const Aabb& box) {
    return glm::all(glm::lessThan(glm::abs(box.min), glm::vec3(1e7f))) &&
           glm::all(glm::lessThan(glm::abs(box.max), glm::vec3(1e7f)));
}

// The members of each grid cell by cell key: open addressing over a power-of-two table, since
// every step looks up several cells per moving collider. A cell left empty is erased, or the
// table would grow without end as the pits go deeper; its list keeps its storage for the next
// new cell, so a collider moving between cells allocates nothing once warmed up.
class CellTable {
  public:
    const std::vector<int>* Find(uint64_t key) const {
        const size_t i = Slot(key);
        return i != kNone ? &lists[size_t(at[i])] : nullptr;
    }
    std::vector<int>& operator[](uint64_t key) {
        if (2 * (live + 1) > keys.size()) Grow();
        size_t i = Home(key);
        for (; keys[i] != kFree; i = (i + 1) & mask())
            if (keys[i] == key) return lists[size_t(at[i])];
        keys[i] = key;
        if (spare.empty()) {
            at[i] = int(lists.size());
            lists.emplace_back();
        } else {
            at[i] = spare.back();
            spare.pop_back();
        }
        ++live;
        return lists[size_t(at[i])];
    }
    std::vector<int>* FindMutable(uint64_t key) { return const_cast<std::vector<int>*>(Find(key)); }
    // Removes an empty cell; later probes are shifted back so no lookup meets a gap.
    void Erase(uint64_t key) {
        size_t i = Slot(key);
        if (i == kNone) return;
        spare.push_back(at[i]);
        --live;
        keys[i] = kFree;
        for (size_t j = (i + 1) & mask(); keys[j] != kFree; j = (j + 1) & mask()) {
            const size_t home = Home(keys[j]);
            const bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
            if (stays) continue;
            keys[i] = keys[j];
            at[i] = at[j];
            keys[j] = kFree;
            i = j;
        }
    }
    size_t size() const { return live; }

  private:
    static constexpr uint64_t kFree = ~uint64_t(0); // cell keys use 63 bits
    static constexpr size_t kNone = ~size_t(0);
    size_t mask() const { return keys.size() - 1; }
    size_t Home(uint64_t key) const { return size_t((key * 0x9E3779B97F4A7C15ull) >> 32) & mask(); }
    size_t Slot(uint64_t key) const {
        if (keys.empty()) return kNone;
        for (size_t i = Home(key);; i = (i + 1) & mask()) {
            if (keys[i] == key) return i;
            if (keys[i] == kFree) return kNone;
        }
    }
    void Grow() {
        const std::vector<uint64_t> oldKeys = std::move(keys);
        const std::vector<int> oldAt = std::move(at);
        keys.assign(std::max<size_t>(64, 2 * oldKeys.size()), kFree);
        at.assign(keys.size(), -1);
        for (size_t j = 0; j < oldKeys.size(); ++j) {
            if (oldKeys[j] == kFree) continue;
            size_t i = Home(oldKeys[j]);
            while (keys[i] != kFree)
                i = (i + 1) & mask();
            keys[i] = oldKeys[j];
            at[i] = oldAt[j];
        }
    }
    std::vector<uint64_t> keys;
    std::vector<int> at; // index into lists
    std::vector<std::vector<int>> lists;
    std::vector<int> spare; // lists of erased cells, empty, for reuse
    size_t live = 0;
};

} // namespace

struct PhysicsWorld::Pair {
    uint64_t serialA, serialB; // serialA < serialB
    int slotA, slotB;
    // The count of components attached anywhere as of which neither side took a stay call-in;
    // while it stands, a stay needs no look at either side. 0: not known.
    uint64_t quietAsOf = 0;
    bool operator<(const Pair& o) const {
        return serialA != o.serialA ? serialA < o.serialA : serialB < o.serialB;
    }
    bool SameAs(const Pair& o) const { return serialA == o.serialA && serialB == o.serialB; }
};

struct PhysicsWorld::State {
    static constexpr size_t kNoBody = SIZE_MAX;
    // The fields every step reads for every collider fill the first cache line; the scans over
    // many slots are bound by memory, not arithmetic.
    struct alignas(64) Slot {
        Collider* collider = nullptr;
        uint64_t serial = 0; // registration order; 0 while the slot is free
        Aabb box;
        uint64_t placedRound = 0; // the trigger round in which it was last placed anew
        const GameObject* bodyObject = nullptr;
        uint32_t stamp = 0;
        bool gone = false; // destruction requested: out of every pair
        bool trigger = false;
        int8_t grid = -1; // static grid holding it (kSolid, kTrigger) or none
        int layer = 0;    // as of its placing
        bool oversized = false;
        // What the shape and body were derived from; unchanged, they are reused.
        uint64_t worldVersion = 0; // of the collider's transform; 0 while never placed
        uint64_t bodyEpoch = 0, carrierEpoch = 0;
        uint64_t parentChanges = 0; // the engine's, when the body was found
        bool written = false;       // a setting written since it was placed
        uint64_t rebodiedRound = 0; // the trigger round in which its body object last changed
        bool queued = false;        // in dirtySlots
        bool isBody = false;        // in bodySlots
        uint64_t sweptRound = 0;    // the trigger round in which `sweep` was last sorted out
        int32_t watch = -1;         // its object's entry in `watches`
        // Per side told (own object, body object): the trigger call-ins every component there
        // leaves to the base, as of `heard` components attached there (and `heardAnywhere`
        // anywhere). A component's unused marks never go away, so while none is attached those
        // call-ins need no look at the list.
        struct Deafness {
            const GameObject* object = nullptr;
            uint32_t heard = 0;
            uint8_t unused = 0;
            uint64_t heardAnywhere = 0;
        } deaf[2];
        GameObject* object = nullptr; // the collider's own
        Rigidbody* body = nullptr;    // the enabled Rigidbody it moves with
        size_t bodyAt = kNoBody;      // that body's place in `bodies`
        Shape shape;
        glm::ivec3 cellMin{0}, cellMax{0};
        // For a collider with a body: every static member of the cells its box touched, with
        // its box, kept while the box stays in those cells and no static changes (as of
        // nearEpoch). The boxes sit in the list so the check per step reads no other slot. It
        // keeps no statics its layer ignores (as of nearIgnores), and no solids when it pairs
        // with triggers only.
        struct Near {
            Aabb box;
            int index;
        };
        std::vector<Near> nearStatics;
        glm::ivec3 nearLo{0}, nearHi{-1};
        uint64_t nearEpoch = 0;
        bool nearSolids = true;
        uint32_t nearIgnores = 0;
    };

    struct Grid {
        CellTable cells;
        std::vector<int> oversized;
        Aabb bounds; // of the members not oversized
        bool any = false;
    };
    static constexpr int kSolid = 0, kTrigger = 1;

    explicit State(Engine& engine) : engine(engine) {}
    Engine& engine;
    std::vector<Slot> slots;
    std::vector<int> freeSlots;
    // The colliders the next refresh places: registered, written or moved since the last.
    // Moves arrive as the watch indices of the moved objects' transforms.
    std::vector<int> dirtySlots;
    // How many of them were not bodies' when queued. A collider turns body or static only in a
    // full refresh, which empties the list, so this says whether RefreshStatics has any to place.
    size_t dirtyStatics = 0;
    struct Watch {
        GameObject* object = nullptr; // null while free
        std::vector<int> slots;       // its colliders
    };
    std::vector<Watch> watches;
    std::vector<int32_t> freeWatches, moves;
    // As of the last refresh; a change makes the next one look at every collider, since each
    // may have a new body or be doomed.
    uint64_t seenCarrierEpoch = 0, seenBodyEpoch = 0, seenDestructions = 0;
    uint64_t seenParentChanges = 0; // the engine's, as of the last refresh
    bool partsStale = true;         // bodyParts and bodyBalls are to be made again

    void MarkDirty(int index) {
        Slot& s = slots[size_t(index)];
        if (s.queued) return;
        s.queued = true;
        dirtySlots.push_back(index);
        if (!s.isBody) dirtyStatics++;
    }
    // Queues the colliders of the transforms moved since last asked; false when moves were
    // lost, so any collider may have moved.
    bool TakeMoves() {
        const bool kept = engine.TakeWatchedMoves(moves);
        for (int32_t watch : moves)
            if (watch >= 0 && size_t(watch) < watches.size())
                for (int index : watches[size_t(watch)].slots)
                    MarkDirty(index);
        return kept;
    }
    // Keeps bodySlots in serial order as a slot becomes a body's or stops being one.
    void SetBody(int index, bool isBody) {
        Slot& s = slots[size_t(index)];
        if (s.isBody == isBody) return;
        s.isBody = isBody;
        partsStale = true;
        sweepStale = true;
        if (!isBody) {
            std::erase(bodySlots, index);
            return;
        }
        const auto at = std::lower_bound(
            bodySlots.begin(), bodySlots.end(), s.serial,
            [&](int k, uint64_t serial) { return slots[size_t(k)].serial < serial; });
        bodySlots.insert(at, index);
    }
    uint64_t nextSerial = 1;
    size_t live = 0;

    std::vector<Rigidbody*> bodies; // enabled, in registration order
    std::unordered_map<const GameObject*, std::vector<Component*>> carriers;
    uint64_t bodyEpoch = 1;    // bumped when bodies or carriers change
    uint64_t carrierEpoch = 1; // bumped when carriers change
    // The first enabled Rigidbody on each object, by its place in `bodies`, as of
    // enabledBodiesEpoch; an entry of an older epoch stands for none. Entries are overwritten
    // rather than cleared, so pooled bodies switching on and off allocate nothing.
    struct EnabledBody {
        size_t at = kNoBody;
        uint64_t epoch = 0;
    };
    std::unordered_map<const GameObject*, EnabledBody> enabledBodies;
    uint64_t enabledBodiesEpoch = 0;
    size_t EnabledBodyOf(const GameObject* o) const {
        auto it = enabledBodies.find(o);
        return it != enabledBodies.end() && it->second.epoch == enabledBodiesEpoch ? it->second.at
                                                                                   : kNoBody;
    }
    void FindEnabledBodies() {
        enabledBodiesEpoch = bodyEpoch;
        // Objects that had a body once and are gone for good are let go now and then.
        if (enabledBodies.size() > 2 * bodies.size() + 64) enabledBodies.clear();
        for (size_t i = 0; i < bodies.size(); ++i) {
            EnabledBody& e = enabledBodies[&bodies[i]->gameObject()];
            if (e.epoch != enabledBodiesEpoch) e = {i, enabledBodiesEpoch};
        }
    }
    // The enabled body a collider moves with, as the bodies now stand.
    void FindBody(Slot& s) {
        s.bodyEpoch = bodyEpoch;
        const size_t bodyAt = s.bodyObject ? EnabledBodyOf(s.bodyObject) : kNoBody;
        if (bodyAt != s.bodyAt) partsStale = true;
        s.bodyAt = bodyAt;
        s.body = bodyAt != kNoBody ? bodies[bodyAt] : nullptr;
    }

    Grid grids[2];
    // Per layer, the layers it makes no trigger pairs with.
    std::array<uint32_t, 32> ignoredLayers{};
    uint32_t triggersOnlyLayers = 0; // layers whose colliders pair with triggers only
    uint32_t staticLayers = 0;       // every layer a static collider was ever placed on
    uint32_t bodyLayers = 0;         // every layer a body's collider was ever placed on
    // Whether a body's collider on `layer` may pair with another body's: the sweep leaves out
    // the others.
    bool SweepsWithBodies(int layer) const {
        return (bodyLayers & ~ignoredLayers[size_t(layer & 31)]) != 0;
    }
    std::vector<int> bodySlots;              // slots with a body, by serial
    std::vector<std::vector<int>> bodyBalls; // per entry of `bodies`: its solid colliders
    std::vector<std::vector<int>> bodyParts; // per entry of `bodies`: all its colliders
    // Per entry of `bodies`: the solids whose boxes met `box` as of staticEpoch, by serial.
    // While the static geometry stands, any query within the box is answered from them.
    struct Reach {
        Aabb box;
        uint64_t staticEpoch = 0;
        bool known = false;
        std::vector<int> solids;
    };
    std::vector<Reach> bodyReach;
    std::vector<Pair> pairs;      // overlapping last step, sorted
    std::vector<Pair> nowPairs;   // this step's, while they are found
    std::vector<Pair> freshPairs; // with a collider placed anew, while found
    uint64_t triggerRound = 1;    // bumped as each step's pairs are settled
    bool allPairsAgain = true;    // every pair is looked for: a static placed anew, layers' rules
    uint64_t staticEpoch = 0;     // bumped whenever static geometry changes
    // Working storage kept from step to step, so a step allocates nothing once warmed up.
    struct Ball {
        glm::vec3 offset;
        float radius;
    };
    std::vector<Ball> balls;
    // The box round a body's contact spheres with its origin at `pos`; `of` is not empty.
    static Aabb BallsBox(const glm::vec3& pos, const std::vector<Ball>& of) {
        Aabb box{pos + of[0].offset, pos + of[0].offset};
        for (const Ball& b : of) {
            const glm::vec3 c = pos + b.offset;
            box.min = glm::min(box.min, c - glm::vec3(b.radius));
            box.max = glm::max(box.max, c + glm::vec3(b.radius));
        }
        return box;
    }
    std::vector<int> found;
    std::vector<uint8_t> tested;
    std::vector<int> alongRay;
    // The calls of a step but its quiet stays, which are told only if a call-in attaches a
    // component somewhere (see UpdateTriggers).
    struct Event {
        int kind;
        uint32_t at; // place in `pairs` of an enter or stay; of the next pair after an exit
        Pair pair;
    };
    std::vector<Event> events;
    uint64_t gridEpoch = 1; // bumped whenever a grid's membership or a static's box changes
    // The cells each of the latest such changes touched, oldest first, so a near list clear of
    // them all is still right. A change to an oversized member touches every cell.
    struct GridChange {
        uint64_t epoch;
        glm::ivec3 lo, hi;
        bool solid;
    };
    std::vector<GridChange> gridChanges;
    static constexpr size_t kGridChangesKept = 256;

    void GridChanged(const Slot& s) {
        constexpr int kAll = std::numeric_limits<int>::max();
        if (gridChanges.size() >= kGridChangesKept)
            gridChanges.erase(gridChanges.begin(), gridChanges.begin() + kGridChangesKept / 2);
        gridChanges.push_back({++gridEpoch, s.oversized ? glm::ivec3(-kAll) : s.cellMin,
                               s.oversized ? glm::ivec3(kAll) : s.cellMax, s.grid == kSolid});
    }
    // Whether no grid change since `epoch` touched the cells lo..hi (of the solid grid only,
    // when `solidOnly`).
    bool CellsUnchanged(uint64_t epoch, const glm::ivec3& lo, const glm::ivec3& hi,
                        bool solidOnly = false) const {
        if (gridChanges.empty() || gridChanges.front().epoch > epoch + 1) return false;
        for (auto c = gridChanges.rbegin(); c != gridChanges.rend() && c->epoch > epoch; ++c)
            if ((c->solid || !solidOnly) && glm::all(glm::lessThanEqual(c->lo, hi)) &&
                glm::all(glm::lessThanEqual(lo, c->hi)))
                return false;
        return true;
    }
    // What the sweep reads of each body slot, so pairs ruled out by layers or by being parts
    // of one body read no slot.
    struct SweepEntry {
        Aabb box;
        int index;
        bool placed;
        bool trigger = false;
        uint32_t layerBit = 0;
        const GameObject* bodyObject = nullptr;
    };
    std::vector<SweepEntry> sweep; // body slots by the low x of their boxes
    bool sweepStale = true;        // bodies came or went since `sweep` was sorted out
    // The places in `sweep` layer by layer, in its order, and the layers holding any: only
    // layers that pair are swept against each other.
    std::array<std::vector<uint32_t>, 32> sweepByLayer;
    uint32_t sweepLayers = 0;
    uint32_t stamp = 0;
    bool dirty = true;
    bool heard = false; // the last pair delivered found a side taking its call-in

    void GridInsert(int index, int which) {
        Slot& s = slots[size_t(index)];
        Grid& g = grids[which];
        s.grid = int8_t(which);
        GridChanged(s);
        if (which == kSolid) staticEpoch++;
        if (s.oversized) {
            g.oversized.push_back(index);
            return;
        }
        for (int x = s.cellMin.x; x <= s.cellMax.x; ++x)
            for (int y = s.cellMin.y; y <= s.cellMax.y; ++y)
                for (int z = s.cellMin.z; z <= s.cellMax.z; ++z)
                    g.cells[CellKey(x, y, z)].push_back(index);
    }

    void GridRemove(int index) {
        Slot& s = slots[size_t(index)];
        if (s.grid < 0) return;
        Grid& g = grids[s.grid];
        if (s.grid == kSolid) staticEpoch++;
        GridChanged(s);
        s.grid = -1;
        if (s.oversized) {
            std::erase(g.oversized, index);
            return;
        }
        for (int x = s.cellMin.x; x <= s.cellMax.x; ++x)
            for (int y = s.cellMin.y; y <= s.cellMax.y; ++y)
                for (int z = s.cellMin.z; z <= s.cellMax.z; ++z) {
                    const uint64_t key = CellKey(x, y, z);
                    if (std::vector<int>* members = g.cells.FindMutable(key)) {
                        std::erase(*members, index);
                        if (members->empty()) g.cells.Erase(key);
                    }
                }
    }

    // Calls f(slot) once for each member of the grid whose bounds meet `box`.
    template <class F> void Query(int which, const Aabb& box, uint32_t mark, F&& f) {
        const Grid& g = grids[which];
        auto visit = [&](int index) {
            Slot& s = slots[size_t(index)];
            // Marked before the box test, so a collider that fails the test is not tried again
            // from the next cell.
            if (s.stamp == mark) return;
            s.stamp = mark;
            if (s.box.Overlaps(box)) f(index);
        };
        for (int index : g.oversized)
            visit(index);
        // The grid's bounds leave out oversized members, so those had to be visited before this
        // exit.
        if (!g.any || !box.Overlaps(g.bounds)) return;
        // Clipping to the space the members occupy saves a large box from walking empty cells. A
        // clipped region from 0 to 30 on each axis is 16 cells a side, 4096 in all, and is still
        // walked; one more layer switches to scanning the slots.
        const glm::ivec3 lo = CellOf(glm::max(box.min, g.bounds.min));
        const glm::ivec3 hi = CellOf(glm::min(box.max, g.bounds.max));
        if (CellCount(lo, hi) > kMaxCellsPerQuery || !Finite(box)) {
            for (size_t i = 0; i < slots.size(); ++i)
                if (slots[i].serial && slots[i].grid == which && !slots[i].oversized) visit(int(i));
            return;
        }
        for (int x = lo.x; x <= hi.x; ++x)
            for (int y = lo.y; y <= hi.y; ++y)
                for (int z = lo.z; z <= hi.z; ++z) {
                    if (const std::vector<int>* members = g.cells.Find(CellKey(x, y, z)))
                        for (int index : *members)
                            visit(index);
                }
    }
    // Each query takes a new stamp, which makes the marks of earlier queries stale without
    // clearing them.
    template <class F> void QuerySolid(const Aabb& box, F&& f) { Query(kSolid, box, ++stamp, f); }
    template <class F> void QueryStatic(const Aabb& box, F&& f) {
        const uint32_t mark = ++stamp;
        Query(kSolid, box, mark, f);
        Query(kTrigger, box, mark, f);
    }

    // QueryStatic for the box of a body's collider, from the members of its cells as kept.
    template <class F> void NearStatics(Slot& s, F&& f) {
        const glm::ivec3 lo = CellOf(s.box.min), hi = CellOf(s.box.max);
        if (!Finite(s.box) || CellCount(lo, hi) > kMaxCellsPerQuery) {
            QueryStatic(s.box, f);
            return;
        }
        const bool solids = !((triggersOnlyLayers >> (s.layer & 31)) & 1u);
        const uint32_t ignores = ignoredLayers[size_t(s.layer & 31)];
        if (s.nearEpoch != gridEpoch && lo == s.nearLo && hi == s.nearHi &&
            CellsUnchanged(s.nearEpoch, lo, hi))
            s.nearEpoch = gridEpoch;
        if (s.nearEpoch != gridEpoch || lo != s.nearLo || hi != s.nearHi ||
            solids != s.nearSolids || ignores != s.nearIgnores) {
            s.nearStatics.clear();
            const uint32_t mark = ++stamp;
            auto add = [&](int index) {
                Slot& t = slots[size_t(index)];
                if (t.stamp == mark || ((ignores >> (t.layer & 31)) & 1u)) return;
                t.stamp = mark;
                s.nearStatics.push_back({t.box, index});
            };
            for (const Grid& g : grids) {
                if (&g == &grids[kSolid] && !solids) continue;
                for (int index : g.oversized)
                    add(index);
                for (int x = lo.x; x <= hi.x; ++x)
                    for (int y = lo.y; y <= hi.y; ++y)
                        for (int z = lo.z; z <= hi.z; ++z)
                            if (const std::vector<int>* members = g.cells.Find(CellKey(x, y, z)))
                                for (int index : *members)
                                    add(index);
            }
            s.nearLo = lo;
            s.nearHi = hi;
            s.nearEpoch = gridEpoch;
            s.nearSolids = solids;
            s.nearIgnores = ignores;
        }
        for (const Slot::Near& n : s.nearStatics)
            if (n.box.Overlaps(s.box)) f(n.index);
    }

    // As std::sort by serials, moving 16-byte keys rather than whole pairs while serials fit
    // in 32 bits (always, in practice).
    struct PairKey {
        uint64_t key;
        uint32_t at;
    };
    std::vector<PairKey> pairKeys;
    // Fresh pairs by key (open addressing, indices into them), and which an old pair matched.
    std::vector<int32_t> freshTable;
    std::vector<uint8_t> freshMatched;
    std::vector<int32_t> oldFates;
    std::vector<Pair> enteringPairs;
    static size_t KeyHash(const Pair& p) {
        return size_t((p.serialA * 0x9E3779B97F4A7C15ull ^ p.serialB * 0xC2B2AE3D27D4EB4Full) >>
                      32);
    }
    void IndexFresh(const std::vector<Pair>& fresh) {
        size_t size = 16;
        while (size < 2 * fresh.size())
            size *= 2;
        freshTable.assign(size, -1);
        freshMatched.assign(fresh.size(), 0);
        for (size_t k = 0; k < fresh.size(); ++k) {
            size_t h = KeyHash(fresh[k]) & (size - 1);
            while (freshTable[h] >= 0)
                h = (h + 1) & (size - 1);
            freshTable[h] = int32_t(k);
        }
    }
    // The fresh pair with the key of `p`, marked matched, or -2.
    int32_t FindFresh(const std::vector<Pair>& fresh, const Pair& p) {
        const size_t mask = freshTable.size() - 1;
        for (size_t h = KeyHash(p) & mask; freshTable[h] >= 0; h = (h + 1) & mask) {
            const int32_t k = freshTable[h];
            if (fresh[size_t(k)].SameAs(p)) {
                freshMatched[size_t(k)] = 1;
                return k;
            }
        }
        return -2;
    }
    std::vector<Pair> sortedPairs;
    void SortPairs(std::vector<Pair>& pairs) {
        if (nextSerial > (uint64_t(1) << 32) || pairs.size() > UINT32_MAX) {
            std::sort(pairs.begin(), pairs.end());
            return;
        }
        pairKeys.clear();
        for (size_t k = 0; k < pairs.size(); ++k)
            pairKeys.push_back({pairs[k].serialA << 32 | pairs[k].serialB, uint32_t(k)});
        std::sort(pairKeys.begin(), pairKeys.end(),
                  [](const PairKey& x, const PairKey& y) { return x.key < y.key; });
        sortedPairs.clear();
        for (const PairKey& k : pairKeys)
            sortedPairs.push_back(pairs[k.at]);
        pairs.swap(sortedPairs);
    }

    // By serial, read once per index rather than at every comparison; serials are unique.
    struct SerialKey {
        uint64_t serial;
        int index;
        bool operator<(const SerialKey& o) const { return serial < o.serial; }
        bool operator==(const SerialKey&) const = default;
    };
    mutable std::vector<SerialKey> serialKeys;
    void SortBySerial(std::vector<int>& indices) const {
        if (indices.size() < 2) return;
        serialKeys.clear();
        for (int index : indices)
            serialKeys.push_back({slots[size_t(index)].serial, index});
        std::sort(serialKeys.begin(), serialKeys.end());
        for (size_t k = 0; k < indices.size(); ++k)
            indices[k] = serialKeys[k].index;
    }
};

PhysicsWorld::PhysicsWorld(Engine& engine) : state(std::make_unique<State>(engine)) {}

PhysicsWorld::~PhysicsWorld() {
    // Components outliving their world (never the case under an Engine) must not point at it.
    for (auto& s : state->slots)
        if (s.serial) {
            s.collider->slot = -1;
            s.collider->transform().watch = -1;
        }
    for (Rigidbody* body : state->bodies)
        body->registered = false;
}

size_t PhysicsWorld::colliderCount() const {
    return state->live;
}

size_t PhysicsWorld::gridCellCount() const {
    return state->grids[State::kSolid].cells.size() + state->grids[State::kTrigger].cells.size();
}

// --------------------------------------------------------------------------- registration

void PhysicsWorld::Register(Collider& collider) {
    if (collider.slot >= 0) return;
    State& st = *state;
    int index;
    if (!st.freeSlots.empty()) {
        index = st.freeSlots.back();
        st.freeSlots.pop_back();
    } else {
        index = int(st.slots.size());
        st.slots.emplace_back();
    }
    State::Slot& s = st.slots[size_t(index)];
    s = State::Slot{};
    s.collider = &collider;
    s.object = &collider.gameObject();
    s.serial = st.nextSerial++;
    collider.slot = index;
    Transform& transform = collider.transform();
    if (transform.watch < 0) {
        if (st.freeWatches.empty()) {
            transform.watch = int32_t(st.watches.size());
            st.watches.emplace_back();
        } else {
            transform.watch = st.freeWatches.back();
            st.freeWatches.pop_back();
        }
        st.watches[size_t(transform.watch)].object = &collider.gameObject();
    }
    st.watches[size_t(transform.watch)].slots.push_back(index);
    s.watch = transform.watch;
    st.MarkDirty(index);
    st.live++;
    st.dirty = true;
}

void PhysicsWorld::SettingsWritten(Collider& collider) {
    state->slots[size_t(collider.slot)].written = true;
    state->MarkDirty(collider.slot);
}

void PhysicsWorld::Unregister(Collider& collider) {
    if (collider.slot < 0) return;
    State& st = *state;
    const int index = collider.slot;
    st.GridRemove(index);
    st.SetBody(index, false);
    State::Watch& watch = st.watches[size_t(st.slots[size_t(index)].watch)];
    std::erase(watch.slots, index);
    if (watch.slots.empty()) {
        watch.object->transform.watch = -1;
        watch.object = nullptr;
        st.freeWatches.push_back(st.slots[size_t(index)].watch);
    }
    const bool queued = st.slots[size_t(index)].queued;
    st.slots[size_t(index)] = State::Slot{};
    st.slots[size_t(index)].queued = queued; // its place in dirtySlots stands
    st.freeSlots.push_back(index);
    collider.slot = -1;
    st.live--;
    st.dirty = true;
}

void PhysicsWorld::Register(Rigidbody& body) {
    if (body.registered) return;
    body.registered = true;
    state->bodies.push_back(&body);
    // Each slot remembers the epoch it was resolved under, so this makes the next Refresh look up
    // the body of every collider again.
    state->bodyEpoch++;
    state->dirty = true;
}

void PhysicsWorld::Unregister(Rigidbody& body) {
    if (!body.registered) return;
    body.registered = false;
    std::erase(state->bodies, &body);
    state->bodyEpoch++;
    state->dirty = true;
}

void PhysicsWorld::AddCarrier(Component& body) {
    state->carriers[&body.gameObject()].push_back(&body);
    state->bodyEpoch++;
    state->carrierEpoch++;
    state->dirty = true;
}

void PhysicsWorld::RemoveCarrier(Component& body) {
    auto it = state->carriers.find(&body.gameObject());
    if (it == state->carriers.end()) return;
    std::erase(it->second, &body);
    if (it->second.empty()) state->carriers.erase(it);
    state->bodyEpoch++;
    state->carrierEpoch++;
    state->dirty = true;
}

// True once destruction has been asked for on the component, its object or an ancestor, even
// though it is still in place. The engine-wide question comes first to skip the walk up the
// hierarchy when nothing at all is being destroyed.
bool PhysicsWorld::Doomed(const Component& c) {
    if (c.destroyPending) return true;
    if (!c.engine().AnyDestructionRequested()) return false;
    for (const GameObject* o = &c.gameObject(); o; o = o->parent())
        if (o->destroyRequested()) return true;
    return false;
}

// Asked just before each call-in, because an earlier call-in may have changed the answer.
bool PhysicsWorld::Listens(const Component& c) {
    return c.isLive && c.wasStarted && !c.destroyPending;
}

// The serial is compared first: a free slot has serial 0 and no collider to look at, and a reused
// slot has a different serial.
bool PhysicsWorld::Valid(int slot, uint64_t serial) const {
    const State::Slot& s = state->slots[size_t(slot)];
    return s.serial == serial && !s.gone && !Doomed(*s.collider);
}

geometry::Shape PhysicsWorld::CurrentShape(int slot) const {
    const State::Slot& s = state->slots[size_t(slot)];
    const Collider& c = *s.collider;
    if (s.worldVersion == c.transform().WorldVersion() && !s.written) return s.shape;
    return c.worldShape();
}

// -------------------------------------------------------------------------------- refresh

// Places the colliders that may have changed from their transforms, finds their bodies and
// keeps the static grids and the bodies' lists current. Moves, settings written and new
// registrations name those colliders; a change of carriers, or a destruction requested, may
// touch any, so then every one is looked at.
void PhysicsWorld::Refresh() const {
    State& st = *state;
    if (st.enabledBodiesEpoch != st.bodyEpoch) st.FindEnabledBodies();
    const bool movesKept = st.TakeMoves();
    const bool doomed = st.engine.AnyDestructionRequested();
    const bool everyOne = !movesKept || doomed || st.carrierEpoch != st.seenCarrierEpoch ||
                          st.engine.destructionRequests() != st.seenDestructions;
    st.seenCarrierEpoch = st.carrierEpoch;
    st.seenDestructions = st.engine.destructionRequests();
    if (st.seenBodyEpoch != st.bodyEpoch) {
        // The bodies' places in `bodies` moved; nothing else of their colliders did.
        for (int index : st.bodySlots)
            st.FindBody(st.slots[size_t(index)]);
        st.seenBodyEpoch = st.bodyEpoch;
        st.partsStale = true;
    }
    if (everyOne) {
        // The grids' bounds are found anew; between such refreshes they only grow.
        for (State::Grid& g : st.grids)
            g.any = false;
        for (size_t i = 0; i < st.slots.size(); ++i)
            if (st.slots[i].serial) Place(int(i), true);
    }
    for (int index : st.dirtySlots) {
        State::Slot& s = st.slots[size_t(index)];
        s.queued = false;
        if (s.serial && !everyOne) Place(index, false);
    }
    st.dirtySlots.clear();
    st.dirtyStatics = 0;
    st.seenParentChanges = st.engine.parentChanges();
    if (st.partsStale) {
        st.bodyBalls.resize(st.bodies.size());
        st.bodyParts.resize(st.bodies.size());
        st.bodyReach.resize(st.bodies.size());
        for (State::Reach& reach : st.bodyReach)
            reach.known = false; // the bodies may have new places
        for (std::vector<int>& balls : st.bodyBalls)
            balls.clear();
        for (std::vector<int>& parts : st.bodyParts)
            parts.clear();
        for (int index : st.bodySlots) {
            const State::Slot& s = st.slots[size_t(index)];
            if (!s.body) continue;
            st.bodyParts[s.bodyAt].push_back(index);
            if (!s.trigger) st.bodyBalls[s.bodyAt].push_back(index);
        }
        st.partsStale = false;
    }
    st.dirty = false;
}

// Places the moved colliders that are not bodies'; a body's stays queued for the next full
// refresh (a step's or a query's), as it cannot change the static geometry. It can turn static
// only after a change of carriers, bodies or parents, or a destruction: then, and whenever
// registrations, settings or lost moves leave the world unsure, every collider is placed.
void PhysicsWorld::RefreshStatics() const {
    State& st = *state;
    Engine& engine = st.engine;
    if (st.dirty || !engine.WatchedMovesKept() || st.seenBodyEpoch != st.bodyEpoch ||
        st.carrierEpoch != st.seenCarrierEpoch ||
        engine.destructionRequests() != st.seenDestructions || engine.AnyDestructionRequested() ||
        engine.parentChanges() != st.seenParentChanges) {
        Refresh();
        return;
    }
    st.TakeMoves();
    if (st.dirtyStatics == 0) return; // the bodies' wait for the step
    st.dirtyStatics = 0;
    std::erase_if(st.dirtySlots, [&](int index) {
        State::Slot& s = st.slots[size_t(index)];
        if (s.isBody) return false;
        s.queued = false;
        if (s.serial) Place(index, false);
        return true;
    });
}

// One collider: its shape unless hierarchy, settings and bodies are as they were, its body,
// and its place in the static grids or among the bodies.
void PhysicsWorld::Place(int index, bool everyOne) const {
    State& st = *state;
    State::Slot& s = st.slots[size_t(index)];
    const Collider& c = *s.collider;
    const uint64_t worldVersion = c.transform().WorldVersion();
    // Any setting written counts, the layer among them: layered queries and trigger pairs see
    // the collider anew.
    const bool reshaped = s.worldVersion != worldVersion || s.written;
    // The body found up the hierarchy stands while the carriers and every parent are as they
    // were. A new parent anywhere above gives the transform a new world version, so after a
    // change of parents elsewhere only colliders whose version moved look again. A body
    // switched on or off changes only which enabled Rigidbody a carried one moves with.
    const uint64_t parentChanges = st.engine.parentChanges();
    const bool newBodies = s.bodyEpoch != st.bodyEpoch;
    const bool lookAgain = s.carrierEpoch != st.carrierEpoch ||
                           (s.parentChanges != parentChanges && s.worldVersion != worldVersion);
    s.parentChanges = parentChanges;
    const GameObject* const bodyObject = s.bodyObject;
    s.gone = Doomed(c);
    if (lookAgain) {
        s.bodyObject = nullptr;
        for (const GameObject* o = &c.gameObject(); o && !s.bodyObject; o = o->parent())
            if (st.carriers.count(o)) s.bodyObject = o;
        s.carrierEpoch = st.carrierEpoch;
    }
    if (lookAgain || newBodies) st.FindBody(s);
    const int layerBefore = s.layer;
    if (reshaped) {
        if (s.trigger != c.isTrigger) st.partsStale = true;
        s.worldVersion = worldVersion;
        s.written = false;
        s.trigger = c.isTrigger;
        s.layer = c.layer;
        s.shape = c.ShapeFor(c.transform().LocalToWorldMatrix());
        s.box = s.shape.Bounds();
    }
    if (s.bodyObject != bodyObject) s.rebodiedRound = st.triggerRound;
    const bool same = !reshaped && s.bodyObject == bodyObject;
    if (!same) {
        s.placedRound = st.triggerRound;
        if (s.grid >= 0 || (!s.bodyObject && !s.gone)) st.allPairsAgain = true;
    }

    const bool isStatic = !s.bodyObject && !s.gone;
    const int grid = !isStatic ? -1 : c.isTrigger ? State::kTrigger : State::kSolid;
    st.SetBody(index, !isStatic && !s.gone);
    if (s.isBody) {
        // Which bodies the sweep holds depends on their layers.
        const uint32_t bit = 1u << (s.layer & 31);
        if (!(st.bodyLayers & bit) || s.layer != layerBefore) st.sweepStale = true;
        st.bodyLayers |= bit;
    }
    if (grid < 0) {
        st.GridRemove(index);
        return;
    }
    st.staticLayers |= 1u << (s.layer & 31);
    if (!same || s.grid != grid) {
        const glm::ivec3 lo = CellOf(s.box.min), hi = CellOf(s.box.max);
        const bool oversized = CellCount(lo, hi) > kMaxCellsPerCollider || !Finite(s.box);
        if (s.grid != grid || oversized != s.oversized || lo != s.cellMin || hi != s.cellMax) {
            st.GridRemove(index);
            s.oversized = oversized;
            s.cellMin = lo;
            s.cellMax = hi;
            st.GridInsert(index, grid);
        } else {
            st.GridChanged(s); // moved within its cells: the near lists hold its box
            if (grid == State::kSolid) st.staticEpoch++;
        }
    } else if (!everyOne) {
        return; // its box is in the grid's bounds already
    }
    State::Grid& g = st.grids[grid];
    if (!s.oversized) {
        g.bounds = g.any
                       ? Aabb{glm::min(g.bounds.min, s.box.min), glm::max(g.bounds.max, s.box.max)}
                       : s.box;
        g.any = true;
    }
}

// ---------------------------------------------------------------------------------- step

void PhysicsWorld::Step(float dt) {
    // Static geometry is placed once and holds for the whole step. Triggers come last so that they
    // see where every body ended up. Bodies meet only static solids in Simulate, so they do not
    // block each other.
    Refresh();
    State& st = *state;
    for (size_t i = 0; i < st.bodies.size(); ++i)
        Simulate(*st.bodies[i], i, dt);
    UpdateTriggers();
}

// One body for one step: integrate, then sweep its contact spheres through the static
// geometry so that no speed carries it through a floor.
void PhysicsWorld::Simulate(Rigidbody& rb, size_t index, float dt) {
    State& st = *state;
    Transform& tr = rb.transform();
    if (rb.isKinematic || dt <= 0.0f) {
        rb.sleeping = false;
        rb.restTime = 0.0f;
        return;
    }
    // A sleeper whose transform kept its world version is where it fell asleep.
    if (rb.sleeping && rb.velocity == glm::vec3(0.0f) && rb.angularVelocity == glm::vec3(0.0f) &&
        rb.sleepEpoch == st.staticEpoch && tr.WorldVersion() == rb.sleepWorldVersion)
        return;
    glm::vec3 pos = tr.position();
    glm::quat rot = tr.rotation();
    if (rb.sleeping) {
        const bool moved = rb.velocity != glm::vec3(0.0f) ||
                           rb.angularVelocity != glm::vec3(0.0f) || pos != rb.sleepPosition ||
                           rot != rb.sleepRotation;
        // Static geometry that changed only away from it leaves it asleep.
        if (!moved && rb.sleepEpoch != st.staticEpoch &&
            st.CellsUnchanged(rb.sleepGridEpoch, rb.sleepCellMin, rb.sleepCellMax, true)) {
            rb.sleepEpoch = st.staticEpoch;
            rb.sleepGridEpoch = st.gridEpoch;
        }
        if (!moved && rb.sleepEpoch == st.staticEpoch) return;
        rb.WakeUp();
    }

    std::vector<State::Ball>& balls = st.balls;
    balls.clear();
    for (int slot : st.bodyBalls[index]) {
        const Shape& shape = st.slots[size_t(slot)].shape;
        balls.push_back({shape.center - pos, shape.BoundingRadius()});
    }

    if (rb.useGravity) rb.velocity += gravity * dt;
    rb.velocity /= 1.0f + std::max(rb.drag, 0.0f) * dt;
    rb.angularVelocity /= 1.0f + std::max(rb.angularDrag, 0.0f) * dt;
    const float spin = glm::length(rb.angularVelocity);
    if (spin > 1e-9f) {
        const glm::quat turn = glm::angleAxis(spin * dt, rb.angularVelocity / spin);
        rot = glm::normalize(turn * rot);
        for (State::Ball& b : balls)
            b.offset = turn * b.offset;
    }

    // The static geometry a query box meets is every solid whose box overlaps it, so one query
    // over a larger box, filtered, answers each later one it holds, in the same order.
    std::vector<int>& near = st.found;
    State::Reach& reach = st.bodyReach[index];
    if (reach.staticEpoch != st.staticEpoch) reach.known = false;
    auto gather = [&](const glm::vec3& motion, float margin) {
        near.clear();
        if (balls.empty()) return;
        const Aabb query = State::BallsBox(pos, balls).Swept(motion).Expanded(margin);
        if (!reach.known || !glm::all(glm::lessThanEqual(reach.box.min, query.min)) ||
            !glm::all(glm::lessThanEqual(query.max, reach.box.max))) {
            constexpr float kReachSlack = 0.25f; // for the push-outs and bounces that follow
            reach.box = query.Expanded(kReachSlack);
            reach.known = true;
            reach.staticEpoch = st.staticEpoch;
            reach.solids.clear();
            st.QuerySolid(reach.box, [&](int slot) { reach.solids.push_back(slot); });
            st.SortBySerial(reach.solids);
        }
        for (int slot : reach.solids)
            if (st.slots[size_t(slot)].box.Overlaps(query)) near.push_back(slot);
    };

    bool contact = false;
    auto respond = [&](const glm::vec3& n) {
        contact = true;
        const float vn = glm::dot(rb.velocity, n);
        if (vn >= 0.0f) return;
        const glm::vec3 tangential = rb.velocity - n * vn;
        const float bounce = -vn > kBounceSpeed ? std::clamp(rb.bounciness, 0.0f, 1.0f) : 0.0f;
        // Coulomb friction: the tangential impulse is bounded by friction × normal impulse.
        const float normalImpulse = -vn * (1.0f + bounce);
        const float slide = glm::length(tangential);
        const float keep =
            slide > 1e-9f
                ? std::max(0.0f, 1.0f - std::max(rb.friction, 0.0f) * normalImpulse / slide)
                : 0.0f;
        rb.velocity = tangential * keep - n * (vn * bounce);
    };

    float timeLeft = dt;
    for (int iteration = 0; iteration < 4 && timeLeft > 0.0f && !balls.empty(); ++iteration) {
        const glm::vec3 motion = rb.velocity * timeLeft;
        if (glm::dot(motion, motion) < 1e-14f) break;
        gather(motion, kBodySkin);
        float first = 2.0f;
        glm::vec3 normal(0.0f);
        for (const State::Ball& b : balls) {
            const glm::vec3 c = pos + b.offset;
            for (int slot : near) {
                geometry::SweepHit hit;
                if (geometry::Sweep(st.slots[size_t(slot)].shape, c, c, b.radius + kBodySkin,
                                    motion, &hit) &&
                    hit.fraction < first) {
                    first = hit.fraction;
                    normal = hit.contact.normal;
                }
            }
        }
        if (first > 1.0f) {
            pos += motion;
            break;
        }
        pos += motion * first;
        timeLeft *= 1.0f - first;
        respond(normal);
    }
    if (balls.empty()) pos += rb.velocity * dt;

    // Push out of anything still overlapped (spin, objects appearing around it, round-off).
    // A pass that pushes nothing leaves everything as it was, so another would find the same.
    bool pushed = true;
    for (int pass = 0; pass < 2 && pushed && !balls.empty(); ++pass) {
        pushed = false;
        gather(glm::vec3(0.0f), kBodySkin);
        for (const State::Ball& b : balls)
            for (int slot : near) {
                const glm::vec3 c = pos + b.offset;
                const geometry::Proximity p =
                    geometry::SegmentProximity(st.slots[size_t(slot)].shape, c, c);
                if (p.distance >= b.radius) continue;
                pos += p.normal * (b.radius + 0.5f * kBodySkin - p.distance);
                const float vn = glm::dot(rb.velocity, p.normal);
                if (vn < 0.0f) rb.velocity -= p.normal * vn;
                contact = pushed = true;
            }
    }
    if (contact)
        rb.angularVelocity /= 1.0f + kContactSpinDamping * std::max(rb.friction, 0.0f) * dt;

    tr.SetPosition(pos);
    tr.SetRotation(rot);
    for (int slot : st.bodyParts[index]) {
        State::Slot& s = st.slots[size_t(slot)];
        const uint64_t version = s.collider->transform().WorldVersion();
        if (version == s.worldVersion) continue; // came to rest exactly where it was
        s.shape = s.collider->ShapeFor(s.collider->transform().LocalToWorldMatrix());
        s.box = s.shape.Bounds();
        s.worldVersion = version;
        s.placedRound = st.triggerRound;
    }

    const bool still =
        glm::length(rb.velocity) < kSleepSpeed && glm::length(rb.angularVelocity) < kSleepSpin;
    rb.restTime = contact && still ? rb.restTime + dt : 0.0f;
    if (rb.restTime >= kSleepDelay) {
        rb.sleeping = true;
        rb.velocity = glm::vec3(0.0f);
        rb.angularVelocity = glm::vec3(0.0f);
        rb.sleepPosition = tr.position();
        rb.sleepRotation = tr.rotation();
        rb.sleepWorldVersion = tr.WorldVersion();
        rb.sleepEpoch = st.staticEpoch;
        rb.sleepGridEpoch = st.gridEpoch;
        // The cells where a static change could reach it: its contact spheres (it sleeps only
        // touching something, so it has some), with room for the skin it keeps.
        const Aabb around = State::BallsBox(pos, balls).Expanded(2.0f * kBodySkin);
        rb.sleepCellMin = CellOf(around.min);
        rb.sleepCellMax = CellOf(around.max);
    }
}

// ------------------------------------------------------------------------------- triggers

// A pair of two colliders not placed anew since the last step overlaps exactly as it did then,
// so only pairs with a moved collider are looked for; when static geometry moved, all are.
void PhysicsWorld::UpdateTriggers() {
    State& st = *state;
    const uint64_t round = st.triggerRound;
    const bool all = st.allPairsAgain;
    const auto placed = [&](int x) { return all || st.slots[size_t(x)].placedRound == round; };
    std::vector<Pair>& fresh = st.freshPairs;
    fresh.clear();
    auto consider = [&](int x, int y) {
        const State::Slot& a = st.slots[size_t(x)];
        const State::Slot& b = st.slots[size_t(y)];
        if (!a.trigger && !b.trigger) return;
        if ((st.ignoredLayers[size_t(a.layer & 31)] >> (b.layer & 31)) & 1u) return;
        if (!(a.trigger && b.trigger) && (((st.triggersOnlyLayers >> (a.layer & 31)) |
                                           (st.triggersOnlyLayers >> (b.layer & 31))) &
                                          1u))
            return;
        if (a.bodyObject == b.bodyObject) return; // parts of one body
        if (!a.box.Overlaps(b.box) || !geometry::Overlap(a.shape, b.shape)) return;
        if (a.serial < b.serial)
            fresh.push_back({a.serial, b.serial, x, y});
        else
            fresh.push_back({b.serial, a.serial, y, x});
    };
    // Unless all are looked for, no static collider was placed anew. A body on a layer that
    // ignores every static's has no static to look at.
    for (int x : st.bodySlots) {
        State::Slot& s = st.slots[size_t(x)];
        if (placed(x) && (st.staticLayers & ~st.ignoredLayers[size_t(s.layer & 31)]))
            st.NearStatics(s, [&](int y) {
                if (!st.slots[size_t(y)].gone) consider(x, y);
            });
    }
    // Bodies against bodies: sweep along x, so only boxes overlapping there are looked at.
    // Bodies move little from step to step, so the last step's order, boxes updated, is
    // nearly sorted already.
    std::vector<State::SweepEntry>& sweep = st.sweep;
    const auto byLowX = [](const State::SweepEntry& x, const State::SweepEntry& y) {
        return x.box.min.x < y.box.min.x;
    };
    if (st.sweepStale) {
        // Bodies came or went: the others keep their order, and the newcomers go at the end.
        st.sweepStale = false;
        std::erase_if(sweep, [&](const State::SweepEntry& e) {
            State::Slot& s = st.slots[size_t(e.index)];
            if (!s.isBody || s.sweptRound == round || !st.SweepsWithBodies(s.layer)) return true;
            s.sweptRound = round;
            return false;
        });
        const size_t kept = sweep.size();
        for (int x : st.bodySlots)
            if (st.slots[size_t(x)].sweptRound != round &&
                st.SweepsWithBodies(st.slots[size_t(x)].layer)) {
                st.slots[size_t(x)].sweptRound = round;
                sweep.push_back({Aabb{}, x, false});
            }
        constexpr size_t kFewNew = 8; // more would take longer to insert than to sort
        if (sweep.size() - kept > kFewNew) {
            for (State::SweepEntry& e : sweep)
                e.box = st.slots[size_t(e.index)].box;
            std::sort(sweep.begin(), sweep.end(), byLowX);
        }
    }
    for (State::SweepEntry& e : sweep) {
        const State::Slot& s = st.slots[size_t(e.index)];
        e.box = s.box;
        e.placed = placed(e.index);
        e.trigger = s.trigger;
        e.layerBit = 1u << (s.layer & 31);
        e.bodyObject = s.bodyObject;
    }
    for (size_t k = 1; k < sweep.size(); ++k)
        for (size_t m = k; m > 0 && byLowX(sweep[m], sweep[m - 1]); --m)
            std::swap(sweep[m], sweep[m - 1]);
    for (uint32_t bits = st.sweepLayers; bits; bits &= bits - 1)
        st.sweepByLayer[size_t(std::countr_zero(bits))].clear();
    st.sweepLayers = 0;
    for (size_t k = 0; k < sweep.size(); ++k) {
        st.sweepByLayer[size_t(std::countr_zero(sweep[k].layerBit))].push_back(uint32_t(k));
        st.sweepLayers |= sweep[k].layerBit;
    }
    const auto pairUp = [&](const State::SweepEntry& e, const State::SweepEntry& o) {
        if ((e.placed || o.placed) && (e.trigger || o.trigger) && e.bodyObject != o.bodyObject &&
            e.box.Overlaps(o.box))
            consider(e.index, o.index);
    };
    // Each entry looks ahead, in the sweep's order, at the entries of a layer it pairs with
    // whose boxes begin within its own along x.
    const auto lookAhead = [&](const State::SweepEntry& e, const std::vector<uint32_t>& others,
                               size_t from) {
        for (size_t m = from; m < others.size() && sweep[others[m]].box.min.x <= e.box.max.x; ++m)
            pairUp(e, sweep[others[m]]);
    };
    for (uint32_t as = st.sweepLayers; as; as &= as - 1) {
        const int a = std::countr_zero(as);
        const std::vector<uint32_t>& own = st.sweepByLayer[size_t(a)];
        if (!(st.ignoredLayers[size_t(a)] >> a & 1u))
            for (size_t k = 0; k < own.size(); ++k)
                lookAhead(sweep[own[k]], own, k + 1);
        for (uint32_t bs = st.sweepLayers & ~((2u << a) - 1u) & ~st.ignoredLayers[size_t(a)]; bs;
             bs &= bs - 1) {
            const std::vector<uint32_t>& other = st.sweepByLayer[size_t(std::countr_zero(bs))];
            // Two lists merged in the sweep's order: the earlier entry looks at the other
            // list's entries not passed yet, so each pair is seen once.
            size_t i = 0, j = 0;
            while (i < own.size() && j < other.size())
                if (own[i] < other[j])
                    lookAhead(sweep[own[i++]], other, j);
                else
                    lookAhead(sweep[other[j++]], own, i);
        }
    }
    st.triggerRound++;
    st.allPairsAgain = false;

    // This step's pairs from the last step's and the fresh ones in one pass: an old pair of
    // two unmoved colliders still there stays; any other stays only if found afresh. A stay
    // known quiet (nobody took its call-in, and no component was attached anywhere since) makes
    // no event; the events still name their place among the pairs, should that change.
    const uint64_t attachedBefore = GameObject::componentsAttachedAnywhere();
    std::vector<Pair>& old = st.pairs;
    std::vector<Pair>& now = st.nowPairs;
    std::vector<State::Event>& events = st.events;
    now.clear();
    events.clear();
    const auto unmoved = [&](const Pair& p) {
        const State::Slot& a = st.slots[size_t(p.slotA)];
        const State::Slot& b = st.slots[size_t(p.slotB)];
        return a.serial == p.serialA && b.serial == p.serialB && !a.gone && !b.gone &&
               a.placedRound != round && b.placedRound != round;
    };
    const auto stay = [&](Pair p) {
        if (p.quietAsOf != attachedBefore) events.push_back({kStay, uint32_t(now.size()), p});
        now.push_back(p);
    };
    // Most fresh pairs overlapped last step too: they are found by key from the old pairs, so
    // only the new ones, few, need sorting to take their places.
    std::vector<int32_t>& fate = st.oldFates; // per old pair: unmoved, ended, or its fresh one
    constexpr int32_t kUnmoved = -1, kEnded = -2;
    st.IndexFresh(fresh);
    fate.resize(old.size());
    for (size_t i = 0; i < old.size(); ++i)
        fate[i] = !all && unmoved(old[i]) ? kUnmoved : st.FindFresh(fresh, old[i]);
    std::vector<Pair>& entering = st.enteringPairs;
    entering.clear();
    for (size_t j = 0; j < fresh.size(); ++j)
        if (!st.freshMatched[j]) entering.push_back(fresh[j]);
    st.SortPairs(entering);
    size_t i = 0, j = 0;
    while (i < old.size() || j < entering.size()) {
        if (j == entering.size() || (i < old.size() && old[i] < entering[j])) {
            const Pair& p = old[i];
            const int32_t f = fate[i++];
            if (f == kUnmoved) {
                stay(p);
            } else if (f == kEnded) {
                if (Valid(p.slotA, p.serialA) && Valid(p.slotB, p.serialB))
                    events.push_back({kExit, uint32_t(now.size()), p});
            } else {
                // Still quiet while neither side has another body to tell.
                Pair q = fresh[size_t(f)];
                if (st.slots[size_t(q.slotA)].rebodiedRound != round &&
                    st.slots[size_t(q.slotB)].rebodiedRound != round)
                    q.quietAsOf = p.quietAsOf;
                stay(q);
            }
        } else {
            events.push_back({kEnter, uint32_t(now.size()), entering[j]});
            now.push_back(entering[j++]);
        }
    }
    st.pairs.swap(now);

    // Pair by pair in order; once a call-in has attached a component, the quiet stays from
    // there on are looked at again in their places.
    size_t next = 0; // the first pair whose stay has not been considered
    const auto tellStay = [&](size_t at) {
        const uint64_t attached = GameObject::componentsAttachedAnywhere();
        if (st.pairs[at].quietAsOf == attached) return;
        st.heard = false;
        Deliver(kStay, Pair(st.pairs[at]));
        // Nobody was told, so nothing ran that could have attached a component.
        st.pairs[at].quietAsOf = st.heard ? 0 : attached;
    };
    const auto catchUp = [&](size_t to) {
        if (GameObject::componentsAttachedAnywhere() != attachedBefore)
            for (; next < to; ++next)
                tellStay(next);
        next = to;
    };
    for (const State::Event& e : events) {
        catchUp(e.at);
        if (e.kind == kStay) {
            tellStay(e.at);
            next = e.at + 1;
        } else {
            Deliver(e.kind, e.pair);
            if (e.kind == kEnter) next = e.at + 1;
        }
    }
    catchUp(st.pairs.size());
}

void PhysicsWorld::Deliver(int kind, const Pair& pair) {
    for (int side = 0; side < 2; ++side) {
        const int self = side == 0 ? pair.slotA : pair.slotB;
        const int other = side == 0 ? pair.slotB : pair.slotA;
        const uint64_t selfSerial = side == 0 ? pair.serialA : pair.serialB;
        const uint64_t otherSerial = side == 0 ? pair.serialB : pair.serialA;
        // Only a call-in can take either collider out of the world, so the pair is checked
        // before the first call and again after each; a side nobody hears needs no check.
        bool checked = false;
        const auto stillValid = [&] {
            if (checked) return true;
            checked = true;
            return Valid(self, selfSerial) && Valid(other, otherSerial);
        };
        if (state->slots[size_t(self)].serial != selfSerial ||
            state->slots[size_t(other)].serial != otherSerial)
            return;
        GameObject* own = state->slots[size_t(self)].object;
        const GameObject* body = state->slots[size_t(self)].bodyObject;
        GameObject* targets[2] = {own,
                                  body && body != own ? const_cast<GameObject*>(body) : nullptr};
        const uint8_t callIn = kind == kEnter  ? Component::kTriggerEnterCallIn
                               : kind == kStay ? Component::kTriggerStayCallIn
                                               : Component::kTriggerExitCallIn;
        for (int t = 0; t < 2; ++t) {
            GameObject* target = targets[t];
            if (!target) continue;
            const State::Slot::Deafness& deaf = state->slots[size_t(self)].deaf[t];
            if (deaf.object == target && (deaf.unused & callIn) &&
                (deaf.heardAnywhere == GameObject::componentsAttachedAnywhere() ||
                 deaf.heard == target->componentsAttached()))
                continue;
            state->heard = true;
            // Indexed, as a call-in may add components. A component's unused marks are read
            // once it has been told: its own call-in is what sets them.
            uint8_t unused = 0xFF;
            for (size_t k = 0; k < target->components().size(); ++k) {
                if (!stillValid()) return;
                Component& c = *target->components()[k];
                if (Listens(c) && !(c.unusedCallIns & callIn)) {
                    Collider& them = *state->slots[size_t(other)].collider;
                    checked = false;
                    if (kind == kEnter)
                        c.OnTriggerEnter(them);
                    else if (kind == kStay)
                        c.OnTriggerStay(them);
                    else
                        c.OnTriggerExit(them);
                }
                unused &= target->components()[k]->unusedCallIns;
            }
            // The call-ins may have taken the slot out of the world and handed it to another.
            if (State::Slot& s = state->slots[size_t(self)]; s.serial == selfSerial)
                s.deaf[t] = {target, target->componentsAttached(), unused,
                             GameObject::componentsAttachedAnywhere()};
        }
    }
}

// -------------------------------------------------------------------------------- queries

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius,
                                                   std::string_view tag) const {
    State& st = *state;
    if (st.dirty) Refresh();
    const Shape probe = Shape::Sphere(center, radius);
    const Aabb box = probe.Bounds();
    std::vector<int> found;
    auto test = [&](int index) {
        const State::Slot& s = st.slots[size_t(index)];
        if (s.gone || (!tag.empty() && s.collider->tag() != tag)) return;
        const Shape shape = CurrentShape(index);
        // Candidates were picked by their stored boxes. The shape may have moved since, so its own
        // bounds are tested before the exact overlap.
        if (shape.Bounds().Overlaps(box) && geometry::Overlap(shape, probe)) found.push_back(index);
    };
    st.QueryStatic(box, test);
    // Colliders with a body are in no grid and have to be tried one by one.
    for (int index : st.bodySlots)
        test(index);
    st.SortBySerial(found);
    std::vector<Collider*> out;
    out.reserve(found.size());
    for (int index : found)
        out.push_back(st.slots[size_t(index)].collider);
    return out;
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           RaycastHit* hit, bool bodies, uint32_t layers) const {
    State& st = *state;
    const float len = glm::length(direction);
    // Written as negated comparisons so that a NaN length or distance is refused along with a zero
    // direction and a negative range.
    if (!(len > 1e-12f) || !(maxDistance >= 0.0f)) return false;
    if (st.dirty) Refresh();
    const glm::vec3 dir = direction / len;
    float best = maxDistance;
    int bestSlot = -1;
    glm::vec3 bestNormal(0.0f);
    auto test = [&](int index) {
        const State::Slot& s = st.slots[size_t(index)];
        if (s.gone || s.collider->isTrigger) return;
        // Masking the layer keeps the shift below 32. A `layers` value of 5 sees layers 0 and 2.
        if (!((layers >> (s.collider->layer & 31)) & 1u)) return;
        geometry::RayHit h;
        // `best` is both the nearest hit so far and the limit for the next test. Equal distances
        // go to the lower serial, so the result does not depend on the order of testing. A hit
        // exactly at maxDistance counts as long as nothing else was found.
        if (geometry::Raycast(CurrentShape(index), origin, dir, best, &h) &&
            (h.distance < best || (h.distance == best && bestSlot < 0) ||
             (h.distance == best && s.serial < st.slots[size_t(bestSlot)].serial))) {
            best = h.distance;
            bestSlot = index;
            bestNormal = h.normal;
        }
    };
    // Bodies go first, since a near hit among them shortens the walk through the static cells.
    if (bodies)
        for (int index : st.bodySlots)
            test(index);

    // Static geometry: walk the ray a cell at a time, within the bounds the statics occupy.
    float from = 0.0f, to = best;
    const State::Grid& solids = st.grids[State::kSolid];
    std::vector<uint8_t>& tested = st.tested;
    // One flag per slot for the whole ray. The stamps cannot serve here, because each stretch of
    // the ray is a query with its own stamp.
    tested.assign(st.slots.size(), 0);
    for (int index : solids.oversized) {
        // Every QuerySolid below hands over the oversized colliders again, so they are flagged now
        // to be tested just once.
        tested[size_t(index)] = 1;
        test(index);
    }
    if (solids.any) {
        const Aabb bounds = solids.bounds.Expanded(1e-3f);
        // Narrows the ray to the part inside the bounds. From x = 0 along +x with bounds 4..10,
        // `from` becomes 4 and `to` becomes 10 or less. A ray parallel to an axis either lies
        // between those two sides and changes nothing, or misses, and -1 ends the walk.
        for (int i = 0; i < 3 && from <= to; ++i) {
            if (std::abs(dir[i]) < 1e-12f) {
                if (origin[i] < bounds.min[i] || origin[i] > bounds.max[i]) to = -1.0f;
                continue;
            }
            float t0 = (bounds.min[i] - origin[i]) / dir[i];
            float t1 = (bounds.max[i] - origin[i]) / dir[i];
            if (t0 > t1) std::swap(t0, t1);
            from = std::max(from, t0);
            to = std::min(to, t1);
        }
        std::vector<int>& candidates = st.alongRay;
        // Stops at the first stretch that starts beyond the nearest hit, as anything found from
        // there on would be further away.
        for (float t = from; t <= to && t <= best; t += kCellSize) {
            const glm::vec3 p0 = origin + dir * t;
            const glm::vec3 p1 = origin + dir * std::min(t + kCellSize, to);
            candidates.clear();
            st.QuerySolid(Aabb{glm::min(p0, p1), glm::max(p0, p1)}.Expanded(1e-4f),
                          [&](int index) { candidates.push_back(index); });
            st.SortBySerial(candidates);
            for (int index : candidates) {
                // A collider is tested against the whole ray up to `best`, not just this stretch,
                // so meeting it again further along would add nothing.
                if (tested[size_t(index)]) continue;
                tested[size_t(index)] = 1;
                test(index);
            }
        }
    }
    if (bestSlot < 0) return false;
    if (hit) {
        hit->collider = st.slots[size_t(bestSlot)].collider;
        hit->distance = best;
        hit->point = origin + dir * best;
        hit->normal = bestNormal;
    }
    return true;
}

void PhysicsWorld::IgnoreLayerTriggers(int layerA, int layerB, bool ignore) {
    const uint32_t a = uint32_t(layerA & 31), b = uint32_t(layerB & 31);
    if (LayerTriggersIgnored(layerA, layerB) == ignore) return;
    state->ignoredLayers[a] ^= 1u << b;
    if (a != b) state->ignoredLayers[b] ^= 1u << a;
    state->allPairsAgain = true; // every pair is looked at again
    state->sweepStale = true;    // with bodies the sweep may have left out
}

bool PhysicsWorld::LayerTriggersIgnored(int layerA, int layerB) const {
    return (state->ignoredLayers[size_t(layerA & 31)] >> (layerB & 31)) & 1u;
}

void PhysicsWorld::PairWithTriggersOnly(int layer, bool only) {
    if (PairsWithTriggersOnly(layer) == only) return;
    state->triggersOnlyLayers ^= 1u << (layer & 31);
    state->allPairsAgain = true;
}

bool PhysicsWorld::PairsWithTriggersOnly(int layer) const {
    return (state->triggersOnlyLayers >> (layer & 31)) & 1u;
}

uint64_t PhysicsWorld::staticGeometryVersion() const {
    RefreshStatics();
    return state->staticEpoch;
}

// Appends copies of the solid static shapes meeting the region, leaving what is already in `out`;
// the caller clears it. Serial order keeps a mover's pushes and ties repeatable from call to call.
void PhysicsWorld::CollectStaticGeometry(const Aabb& region, std::vector<Shape>& out) const {
    State& st = *state;
    if (st.dirty) Refresh();
    std::vector<int>& found = st.found;
    found.clear();
    st.QuerySolid(region, [&](int index) { found.push_back(index); });
    st.SortBySerial(found);
    for (int index : found) {
        // A collider moved since the last Refresh is judged by where it is now, and dropped if it
        // has left the region.
        const Shape shape = CurrentShape(index);
        if (shape.Bounds().Overlaps(region)) out.push_back(shape);
    }
}

} // namespace platform
