#include "platform/physics/CharacterController.h"
#include "platform/core/Engine.h"
#include "platform/core/SameBits.h"
#include "platform/physics/PhysicsWorld.h"
#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

using geometry::Shape;
using geometry::SweepHit;

namespace {

// How far beyond a Move's reach the static shapes are gathered: a walk of several frames reuses
// them, while a gathering made stale by a change of the geometry stays cheap.
constexpr float kGatherMargin = 1.0f;

float HorizontalLength(const glm::vec3& v) {
    return std::sqrt(v.x * v.x + v.z * v.z);
}

// The capsule against the static geometry gathered for one Move. Positions are of the
// capsule's centre; the radius includes the skin, so contact leaves the skin clear.
struct Mover {
    const std::vector<Shape>& shapes;
    float radius;    // with skin
    float halfCore;  // half the length of the capsule's axis segment
    float footBelow; // from the centre down to the bottom of the capsule
    float stepOffset;
    float minGroundNormalY;

    glm::vec3 Offset() const { return {0.0f, halfCore, 0.0f}; }
    float Foot(const glm::vec3& c) const { return c.y - footBelow; }

    bool Sweep(const glm::vec3& c, const glm::vec3& motion, SweepHit* first) const {
        bool any = false;
        for (const Shape& shape : shapes) {
            SweepHit hit;
            if (geometry::Sweep(shape, c - Offset(), c + Offset(), radius, motion, &hit) &&
                (!any || hit.fraction < first->fraction)) {
                *first = hit;
                any = true;
            }
        }
        return any;
    }

    // Ground is a face no steeper than the slope limit, or a box edge (a step's rim) no higher
    // than a step above the feet.
    bool IsGround(const geometry::Proximity& contact, float footY) const {
        if (contact.normal.y <= 1e-4f) return false;
        if (contact.edge) return contact.onShape.y <= footY + stepOffset + 1e-3f;
        return contact.normal.y >= minGroundNormalY;
    }

    bool Supported(const glm::vec3& c, float probe) const {
        SweepHit hit;
        return Sweep(c, {0.0f, -probe, 0.0f}, &hit) &&
               IsGround(hit.contact, Foot(c) - probe * hit.fraction);
    }

    // Moves out of anything the capsule starts inside (a teleport into a wall, geometry
    // appearing around it).
    glm::vec3 Depenetrate(glm::vec3 c) const {
        for (int pass = 0; pass < 4; ++pass) {
            bool clear = true;
            for (const Shape& shape : shapes) {
                const geometry::Proximity p =
                    geometry::SegmentProximity(shape, c - Offset(), c + Offset());
                if (p.distance >= radius - 1e-4f) continue;
                c += p.normal * (radius - p.distance);
                clear = false;
            }
            if (clear) break;
        }
        return c;
    }

    // Sweep and slide. With `wallsOnly` every contact blocks only horizontally (the sideways
    // leg of a step, which must not ride up what it meets).
    glm::vec3 Slide(glm::vec3 c, glm::vec3 motion, bool wallsOnly) const {
        glm::vec3 planes[3];
        int planeCount = 0;
        for (int iteration = 0; iteration < 6; ++iteration) {
            if (glm::dot(motion, motion) < 1e-12f) break;
            SweepHit hit;
            if (!Sweep(c, motion, &hit)) {
                c += motion;
                break;
            }
            c += motion * hit.fraction;
            motion *= 1.0f - hit.fraction;
            const glm::vec3 n = hit.contact.normal;
            if (!wallsOnly && IsGround(hit.contact, Foot(c))) {
                motion.y = std::max(motion.y, 0.0f); // stand, do not slide down walkable ground
            } else if (wallsOnly || n.y > 0.0f) {
                // Too steep to walk: its uphill side is a wall.
                glm::vec3 flat(n.x, 0.0f, n.z);
                const float len = glm::length(flat);
                if (len > 1e-4f) {
                    flat /= len;
                    const float into = glm::dot(motion, flat);
                    if (into < 0.0f) motion -= flat * into;
                }
            }
            const float into = glm::dot(motion, n);
            if (into < 0.0f) motion -= n * into;
            for (int k = 0; k < planeCount; ++k) {
                if (glm::dot(motion, planes[k]) >= -1e-6f) continue;
                // Wedged between two surfaces: only their crease is open.
                glm::vec3 crease = glm::cross(planes[k], n);
                const float len = glm::length(crease);
                motion = len > 1e-4f ? crease * (glm::dot(motion, crease) / (len * len))
                                     : glm::vec3(0.0f);
            }
            planes[planeCount < 3 ? planeCount++ : 2] = n;
        }
        return c;
    }
};

} // namespace

void CharacterController::OnCreate() {
    engine().physics().AddCarrier(*this);
}

void CharacterController::OnEnable() {
    registered = true;
}

void CharacterController::OnDisable() {
    registered = false;
}

void CharacterController::OnDestroy() {
    engine().physics().RemoveCarrier(*this);
}

bool CharacterController::MoveInputs::operator==(const MoveInputs& o) const {
    // Bits, not values: -0 and +0 may take different turns, and a NaN must never match.
    static_assert(sizeof(MoveInputs) == 14 * sizeof(float)); // no padding
    return SameBits(*this, o);
}

const std::vector<Shape>& CharacterController::Nearby(const geometry::Aabb& region,
                                                      uint64_t geometry) {
    const bool inside = glm::all(glm::lessThanEqual(gathered.min, region.min)) &&
                        glm::all(glm::lessThanEqual(region.max, gathered.max));
    if (!hasGathered || gatheredGeometry != geometry || !inside) {
        // Grown so a walk of several frames stays inside; a shape overlapping the smaller
        // region overlaps this one, so picking by bounds below finds exactly what gathering
        // the region itself would, in the same order.
        gathered = region.Expanded(kGatherMargin);
        gatheredGeometry = geometry;
        hasGathered = true;
        around.clear();
        engine().physics().CollectStaticGeometry(gathered, around);
        aroundBounds.clear();
        for (const Shape& shape : around)
            aroundBounds.push_back(shape.Bounds());
    }
    nearby.clear();
    for (size_t i = 0; i < around.size(); ++i)
        if (aroundBounds[i].Overlaps(region)) nearby.push_back(around[i]);
    return nearby;
}

CharacterController::MoveResult CharacterController::Compute(const MoveInputs& in,
                                                             uint64_t geometry) {
    const glm::vec3& motion = in.motion;
    const float r = std::max(in.radius, 0.0f);
    const float skin = std::max(in.skinWidth, 0.0f);
    const float step = std::max(in.stepOffset, 0.0f);
    const glm::vec3 c0 = in.start + in.center;

    const float reach = glm::length(motion) + step + r + 4.0f * skin + 0.5f * in.height;
    const Mover mover{Nearby({c0 - glm::vec3(reach), c0 + glm::vec3(reach)}, geometry),
                      r + skin,
                      std::max(0.5f * in.height - r, 0.0f),
                      std::max(0.5f * in.height, r),
                      step,
                      std::cos(glm::radians(std::clamp(in.slopeLimit, 0.0f, 90.0f)))};

    const glm::vec3 from = mover.Depenetrate(c0);
    glm::vec3 end = mover.Slide(from, motion, false);

    // Up a step, across, and down again; kept when it lands on ground and gets further than
    // walking straight did.
    const glm::vec3 across(motion.x, 0.0f, motion.z);
    if (step > 0.0f && HorizontalLength(across) > 1e-6f && motion.y <= 0.0f &&
        mover.Supported(from, 2.0f * skin + 1e-4f)) {
        SweepHit hit;
        const glm::vec3 up(0.0f, step, 0.0f);
        const glm::vec3 raised = from + (mover.Sweep(from, up, &hit) ? up * hit.fraction : up);
        const glm::vec3 moved = mover.Slide(raised, across, true);
        const glm::vec3 down(0.0f, -(raised.y - from.y) + std::min(motion.y, 0.0f) - skin, 0.0f);
        if (mover.Sweep(moved, down, &hit)) {
            const glm::vec3 landed = moved + down * hit.fraction;
            // A rim counts as a step against the feet's height before stepping, or stepping
            // would ride up any rim bit by bit.
            if (mover.IsGround(hit.contact, mover.Foot(from)) &&
                HorizontalLength(landed - from) > HorizontalLength(end - from) + 1e-4f)
                end = landed;
        }
    }
    return {end, mover.Supported(end, 2.0f * skin + 1e-4f)};
}

void CharacterController::Move(const glm::vec3& motion) {
    if (!registered) return;
    Transform& tr = transform();
    const glm::vec3 start = tr.position();
    // A player standing still moves by the same small push down every frame from the same
    // place: the answer is the last one until something static changes.
    const uint64_t geometry = engine().physics().staticGeometryVersion();
    const MoveInputs inputs{start,  motion,     center,     radius,
                            height, stepOffset, slopeLimit, skinWidth};
    if (!hasLast || lastGeometry != geometry || !(lastInputs == inputs)) {
        lastResult = Compute(inputs, geometry);
        lastInputs = inputs;
        lastGeometry = geometry;
        hasLast = true;
    }

    tr.SetPosition(lastResult.end - center);
    grounded = lastResult.grounded;
    const float dt = engine().time.deltaTime;
    lastVelocity = dt > 0.0f ? (tr.position() - start) / dt : glm::vec3(0.0f);
}

} // namespace platform
