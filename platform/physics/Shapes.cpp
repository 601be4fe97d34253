#include "platform/physics/Shapes.h"
#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::geometry {

namespace {

// Near-zero cut-off for direction components and squared lengths; for the latter it corresponds to
// a length of 1e-6.
constexpr float kTiny = 1e-12f;

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Any unit vector perpendicular to v (v need not be unit); up when v is degenerate.
glm::vec3 Perpendicular(const glm::vec3& v) {
    const glm::vec3 axis = std::abs(v.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 c = glm::cross(v, axis);
    const float len = glm::length(c);
    return len > 1e-6f ? c / len : glm::vec3(0, 1, 0);
}

bool Finite(const glm::vec3& v) {
    return glm::all(glm::lessThanEqual(glm::abs(v), glm::vec3(std::numeric_limits<float>::max())));
}

// Zero everywhere inside the box, so callers need a separate depth measure there. h must not be
// negative, or the clamp bounds cross.
float SquaredDistanceToBox(const glm::vec3& p, const glm::vec3& h) {
    const glm::vec3 d = p - glm::clamp(p, -h, h);
    return glm::dot(d, d);
}

// Parameter of the point of the segment a + t·d, t in [0, 1], nearest the box [-h, h]. The
// squared distance is a convex piecewise quadratic in t whose pieces break where a coordinate
// crosses a face plane, so minimising each piece exactly gives the exact answer.
float NearestParameterToBox(const glm::vec3& a, const glm::vec3& d, const glm::vec3& h,
                            float* squaredDistance) {
    // A point (a sphere's core): every piece below gives t = 0 and the same distance.
    if (d == glm::vec3(0.0f)) {
        *squaredDistance = SquaredDistanceToBox(a, h);
        return 0.0f;
    }
    float ts[8];
    int n = 0;
    ts[n++] = 0.0f;
    ts[n++] = 1.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < kTiny) continue;
        for (float bound : {-h[i], h[i]}) {
            const float t = (bound - a[i]) / d[i];
            if (t > 0.0f && t < 1.0f) ts[n++] = t;
        }
    }
    for (int i = 1; i < n; ++i) // at most eight: insertion sort
        for (int k = i; k > 0 && ts[k] < ts[k - 1]; --k)
            std::swap(ts[k], ts[k - 1]);
    float bestT = 0.0f, bestF = std::numeric_limits<float>::max();
    for (int k = 0; k + 1 < n; ++k) {
        const float t0 = ts[k], t1 = ts[k + 1];
        const glm::vec3 mid = a + d * (0.5f * (t0 + t1));
        float num = 0.0f, den = 0.0f;
        for (int i = 0; i < 3; ++i) {
            float bound;
            if (mid[i] > h[i])
                bound = h[i];
            else if (mid[i] < -h[i])
                bound = -h[i];
            else
                continue;
            num += d[i] * (a[i] - bound);
            den += d[i] * d[i];
        }
        const float t = den > kTiny ? std::clamp(-num / den, t0, t1) : t0;
        const float f = SquaredDistanceToBox(a + d * t, h);
        if (f < bestF) {
            bestF = f;
            bestT = t;
        }
    }
    // A piece's minimum found by round-off just inside it can come out above its end's.
    for (const float t : {0.0f, 1.0f})
        if (const float f = SquaredDistanceToBox(a + d * t, h); f < bestF) {
            bestF = f;
            bestT = t;
        }
    // Inside the box the distance is flat zero; prefer the deepest point, which gives the
    // shortest way out.
    if (bestF <= 0.0f) {
        float bestDepth = -1.0f;
        auto consider = [&](float t) {
            const glm::vec3 p = a + d * t;
            if (SquaredDistanceToBox(p, h) > 0.0f) return;
            const glm::vec3 depth = h - glm::abs(p);
            const float m = std::min({depth.x, depth.y, depth.z});
            if (m > bestDepth) {
                bestDepth = m;
                bestT = t;
            }
        };
        for (int k = 0; k < n; ++k) {
            consider(ts[k]);
            if (k + 1 < n) consider(0.5f * (ts[k] + ts[k + 1]));
        }
    }
    *squaredDistance = bestF;
    return bestT;
}

// Solves in the box frame and turns the result back to world space; t carries over unchanged
// because the mapping is rigid. Distance is positive outside and negative inside, and the normal
// is the direction out of the box in both cases.
Proximity BoxProximity(const Shape& box, const glm::vec3& p, const glm::vec3& q) {
    const glm::mat3 toLocal = glm::transpose(box.axes);
    const glm::vec3 a = toLocal * (p - box.center);
    const glm::vec3 d = toLocal * (q - p);
    const glm::vec3& h = box.halfExtents;
    float f;
    const float t = NearestParameterToBox(a, d, h, &f);
    const glm::vec3 local = a + d * t;
    Proximity out;
    out.onSegment = p + (q - p) * t;
    if (f > 0.0f) {
        const glm::vec3 onBox = glm::clamp(local, -h, h);
        const glm::vec3 diff = local - onBox;
        const float len = std::sqrt(f);
        out.distance = len;
        out.normal = box.axes * (diff / len);
        out.onShape = box.center + box.axes * onBox;
        int onFaces = 0;
        // A clamped coordinate sits on its face, so two or more mean an edge or corner. The
        // tolerance grows with the box but is at least 1e-4.
        for (int i = 0; i < 3; ++i)
            if (std::abs(onBox[i]) >= h[i] - 1e-4f * std::max(h[i], 1.0f)) ++onFaces;
        out.edge = onFaces >= 2;
        return out;
    }
    // Inside: leave through the nearest face.
    const glm::vec3 depth = h - glm::abs(local);
    // Strict comparisons leave ties to the lower axis. With local (0.5, 0, 0) and h (1, 2, 3) the
    // depths are 0.5, 2 and 3, so the way out is the box's +x and the distance is -0.5.
    int axis = 0;
    if (depth.y < depth[axis]) axis = 1;
    if (depth.z < depth[axis]) axis = 2;
    glm::vec3 n(0.0f);
    n[axis] = local[axis] >= 0.0f ? 1.0f : -1.0f;
    glm::vec3 onBox = local;
    onBox[axis] = n[axis] * h[axis];
    out.distance = -depth[axis];
    out.normal = box.axes * n;
    out.onShape = box.center + box.axes * onBox;
    return out;
}

// BoxProximity(box, p, q).distance <= radius, without the contact details.
bool BoxMeetsSegment(const Shape& box, const glm::vec3& p, const glm::vec3& q, float radius) {
    const glm::mat3 toLocal = glm::transpose(box.axes);
    const glm::vec3 a = toLocal * (p - box.center);
    const glm::vec3 d = toLocal * (q - p);
    const glm::vec3& h = box.halfExtents;
    // A segment starting well inside meets the box: the search below would find its first
    // piece inside, at distance zero, and say so. The margin keeps round-off at the faces
    // out of it, so the answer is the same either way.
    const glm::vec3 margin = 1e-4f * (1.0f + h + glm::abs(d));
    if (radius >= 0.0f && glm::all(glm::lessThanEqual(glm::abs(a), h - margin))) return true;
    // The search below never ends farther than the segment's ends: an end within reach settles
    // it at once (a capsule standing among bricks touches most of them with its ends).
    if (radius >= 0.0f &&
        std::sqrt(std::min(SquaredDistanceToBox(a, h), SquaredDistanceToBox(a + d, h))) <= radius)
        return true;
    // Every point the search below tries lies within the segment's bounds (rounding is
    // monotonic), so it is at least as far from the box, in each axis, as those bounds are:
    // the same sums over the bounds' gaps are a floor under each squared distance it finds. A
    // capsule standing beside a brick's edge is ruled out here.
    if (Finite(a) && Finite(d) && Finite(h)) {
        const glm::vec3 e = a + d;
        const glm::vec3 gap =
            glm::max(glm::max(glm::min(a, e) - h, -h - glm::max(a, e)), glm::vec3(0.0f));
        const float least = glm::dot(gap, gap);
        if (least > 0.0f && std::sqrt(least) > radius) return false;
    }
    float f;
    const float t = NearestParameterToBox(a, d, h, &f);
    if (f > 0.0f) return std::sqrt(f) <= radius;
    const glm::vec3 depth = h - glm::abs(a + d * t);
    return -std::min({depth.x, depth.y, depth.z}) <= radius;
}

// Measures core to core, then subtracts the shape's radius, so the distance turns negative inside.
// A sphere of radius 1 at the origin and a query point (3, 0, 0) give distance 2 and onShape (1,
// 0, 0).
Proximity RoundProximity(const Shape& round, const glm::vec3& p, const glm::vec3& q) {
    float s, t;
    ClosestSegmentSegment(round.a, round.b, p, q, s, t);
    const glm::vec3 onCore = round.a + (round.b - round.a) * s;
    Proximity out;
    out.onSegment = p + (q - p) * t;
    const glm::vec3 diff = out.onSegment - onCore;
    const float len = glm::length(diff);
    // Where the cores meet, diff has no usable direction and dividing by its length would break
    // the normal.
    out.normal = len > 1e-7f ? diff / len : Perpendicular(round.b - round.a);
    out.distance = len - round.radius;
    out.onShape = onCore + out.normal * round.radius;
    return out;
}

// Separating-axis test over 15 directions: three face normals of each box and nine edge cross
// products. One gap is enough to return false; strict comparisons make touching boxes overlap.
bool BoxesOverlap(const Shape& x, const Shape& y) {
    // Rotation of y in x's frame, with a small bias against parallel-edge round-off.
    glm::mat3 r, absR;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[j][i] = glm::dot(x.axes[i], y.axes[j]);
            // For parallel edges the cross product vanishes, and projection and reach both
            // approach zero. The bias keeps round-off from passing for a gap.
            absR[j][i] = std::abs(r[j][i]) + 1e-6f;
        }
    const glm::vec3 tw = y.center - x.center;
    const glm::vec3 t(glm::dot(tw, x.axes[0]), glm::dot(tw, x.axes[1]), glm::dot(tw, x.axes[2]));
    const glm::vec3& ea = x.halfExtents;
    const glm::vec3& eb = y.halfExtents;
    for (int i = 0; i < 3; ++i) {
        // Reach of y along x's axis i. Aligned cubes with half extent 1 reach about 1 + 1, so
        // centres 3 apart are separated.
        const float rb = eb[0] * absR[0][i] + eb[1] * absR[1][i] + eb[2] * absR[2][i];
        if (std::abs(t[i]) > ea[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ea[0] * absR[j][0] + ea[1] * absR[j][1] + ea[2] * absR[j][2];
        const float proj = t[0] * r[j][0] + t[1] * r[j][1] + t[2] * r[j][2];
        if (std::abs(proj) > ra + eb[j]) return false;
    }
    // Cross products of edge directions: axis x_i × y_j.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // The cross axis is not normalised: both reaches and the projection carry the same
            // length factor, so the comparison holds.
            const float ra = ea[i1] * absR[j][i2] + ea[i2] * absR[j][i1];
            const float rb = eb[j1] * absR[j2][i] + eb[j2] * absR[j1][i];
            const float proj = t[i2] * r[j][i1] - t[i1] * r[j][i2];
            if (std::abs(proj) > ra + rb) return false;
        }
    }
    return true;
}

// Entry distance of a ray into a sphere, for an origin outside it.
bool RaySphere(const glm::vec3& o, const glm::vec3& d, const glm::vec3& c, float r, float* t) {
    // Needs d of unit length, as the quadratic t² + 2bt + cc = 0 has no leading coefficient. From
    // (-5, 0, 0) along +x to a unit sphere at the origin, b = -5, cc = 24, disc = 1 and t = 5 - 1
    // = 4.
    const glm::vec3 m = o - c;
    const float b = glm::dot(m, d);
    const float cc = glm::dot(m, m) - r * r;
    // Outside and heading away, both roots would lie behind the origin.
    if (cc > 0.0f && b > 0.0f) return false;
    const float disc = b * b - cc;
    if (disc < 0.0f) return false;
    *t = std::max(0.0f, -b - std::sqrt(disc));
    return true;
}

} // namespace

Aabb Shape::BoxBounds() const {
    const glm::vec3 reach = glm::abs(axes[0]) * halfExtents.x + glm::abs(axes[1]) * halfExtents.y +
                            glm::abs(axes[2]) * halfExtents.z;
    return {center - reach, center + reach};
}

// Yields s and t in [0, 1] for the closest points of p1-q1 and p2-q2. Zero-length segments are
// handled first because the general case divides by a and e.
void ClosestSegmentSegment(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2,
                           const glm::vec3& q2, float& s, float& t) {
    const glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    if (a <= kTiny && e <= kTiny) {
        s = t = 0.0f;
        return;
    }
    if (a <= kTiny) {
        s = 0.0f;
        t = Clamp01(f / e);
        return;
    }
    const float c = glm::dot(d1, r);
    if (e <= kTiny) {
        t = 0.0f;
        s = Clamp01(-c / a);
        return;
    }
    const float b = glm::dot(d1, d2);
    const float denom = a * e - b * b;
    // Parallel segments have no unique closest pair, so s starts at 0 and t follows from it.
    // Scaling the threshold by a·e makes the test depend on the angle, not the lengths.
    s = denom > kTiny * a * e ? Clamp01((b * f - c * e) / denom) : 0.0f;
    t = (b * s + f) / e;
    // Moving t to an end invalidates s, so s is solved again for that end. For (0,0,0)-(4,0,0) and
    // (1,1,0)-(1,3,0), t comes out as -0.5, becomes 0, and s = 4/16 = 0.25.
    if (t < 0.0f) {
        t = 0.0f;
        s = Clamp01(-c / a);
    } else if (t > 1.0f) {
        t = 1.0f;
        s = Clamp01((b - c) / a);
    }
}

Proximity SegmentProximity(const Shape& shape, const glm::vec3& p, const glm::vec3& q) {
    return shape.kind == ShapeKind::Box ? BoxProximity(shape, p, q) : RoundProximity(shape, p, q);
}

// A round shape enters as its core segment, with its radius as the allowed distance. Touching
// counts as overlap.
bool Overlap(const Shape& x, const Shape& y) {
    const bool xBox = x.kind == ShapeKind::Box, yBox = y.kind == ShapeKind::Box;
    if (xBox && yBox) return BoxesOverlap(x, y);
    if (xBox) return BoxMeetsSegment(x, y.a, y.b, y.radius);
    if (yBox) return BoxMeetsSegment(y, x.a, x.b, x.radius);
    return RoundProximity(x, y.a, y.b).distance <= y.radius;
}

// Writes hit only on success. For round shapes dir must have unit length, because RaySphere relies
// on it.
bool Raycast(const Shape& shape, const glm::vec3& origin, const glm::vec3& dir, float maxDistance,
             RayHit* hit) {
    if (shape.kind == ShapeKind::Box) {
        const glm::mat3 toLocal = glm::transpose(shape.axes);
        const glm::vec3 o = toLocal * (origin - shape.center);
        const glm::vec3 d = toLocal * dir;
        const glm::vec3& h = shape.halfExtents;
        if (glm::all(glm::lessThanEqual(glm::abs(o), h))) return false;
        float tMin = 0.0f, tMax = maxDistance;
        int entryAxis = -1;
        for (int i = 0; i < 3; ++i) {
            // Parallel to this pair of faces, the ray is either between them all along or misses
            // the box.
            if (std::abs(d[i]) < kTiny) {
                if (std::abs(o[i]) > h[i]) return false;
                continue;
            }
            float t0 = (-h[i] - o[i]) / d[i], t1 = (h[i] - o[i]) / d[i];
            if (t0 > t1) std::swap(t0, t1);
            // The last face plane entered is where the ray meets the box, so its axis gives the
            // normal. From (-5, 0, 0) along +x to a cube with h = 1, x gives t0 = 4 and t1 = 6:
            // distance 4, normal -x.
            if (t0 > tMin) {
                tMin = t0;
                entryAxis = i;
            }
            tMax = std::min(tMax, t1);
            if (tMin > tMax) return false;
        }
        if (entryAxis < 0) return false;
        glm::vec3 n(0.0f);
        n[entryAxis] = d[entryAxis] > 0.0f ? -1.0f : 1.0f;
        hit->distance = tMin;
        hit->normal = shape.axes * n;
        return true;
    }

    // The origin goes in as a zero-length segment; on or inside the surface there is no hit.
    const Proximity inside = RoundProximity(shape, origin, origin);
    if (inside.distance <= 0.0f) return false;
    float best = std::numeric_limits<float>::infinity();
    float t;
    if (RaySphere(origin, dir, shape.a, shape.radius, &t)) best = std::min(best, t);
    if (shape.kind == ShapeKind::Capsule) {
        if (RaySphere(origin, dir, shape.b, shape.radius, &t)) best = std::min(best, t);
        // The side of the cylinder between the two caps.
        const glm::vec3 axis = shape.b - shape.a;
        const float len = glm::length(axis);
        if (len > 1e-7f) {
            const glm::vec3 u = axis / len;
            const glm::vec3 m = origin - shape.a;
            // Dropping the parts along the axis turns the cylinder into a circle problem. dp is
            // generally not unit, so qa stays in the quadratic; near zero, the ray runs along the
            // axis and can only enter through a cap.
            const glm::vec3 dp = dir - u * glm::dot(dir, u);
            const glm::vec3 mp = m - u * glm::dot(m, u);
            const float qa = glm::dot(dp, dp);
            if (qa > kTiny) {
                const float qb = glm::dot(mp, dp);
                const float qc = glm::dot(mp, mp) - shape.radius * shape.radius;
                const float disc = qb * qb - qa * qc;
                if (disc >= 0.0f) {
                    const float tc = (-qb - std::sqrt(disc)) / qa;
                    const float along = glm::dot(m + dir * tc, u);
                    // The quadratic describes an endless cylinder, so entries beyond either end of
                    // the core are left to the caps.
                    if (tc >= 0.0f && along >= 0.0f && along <= len) best = std::min(best, tc);
                }
            }
        }
    }
    if (std::isinf(best) || best > maxDistance) return false;
    const glm::vec3 point = origin + dir * best;
    hit->distance = best;
    hit->normal = RoundProximity(shape, point, point).normal;
    return true;
}

bool Sweep(const Shape& shape, const glm::vec3& p, const glm::vec3& q, float radius,
           const glm::vec3& motion, SweepHit* hit) {
    // The distance from the moving segment to a convex shape is convex in the fraction moved,
    // so each tangent step (Newton on gap = 0) stays short of the true contact and the
    // iteration closes in on it from the free side.
    constexpr float kTolerance = 1e-5f;
    const float minApproach = 1e-6f * glm::length(motion);
    float t = 0.0f;
    for (int i = 0; i < 32; ++i) {
        const glm::vec3 shift = motion * t;
        const Proximity prox = SegmentProximity(shape, p + shift, q + shift);
        const float gap = prox.distance - radius;
        const float approach = -glm::dot(prox.normal, motion);
        // On the first pass touching alone is no hit: a mover that starts in contact may slide
        // along or leave the surface. Later passes got here by approaching, so a closed gap is
        // enough.
        if (gap <= kTolerance && (i > 0 || approach > minApproach)) {
            hit->fraction = t;
            hit->contact = prox;
            return true;
        }
        // By convexity, a gap that has stopped shrinking will not shrink later in the motion. This
        // also ends a zero motion and keeps the division below from a zero approach.
        if (approach <= minApproach) return false;
        t += gap / approach;
        if (t > 1.0f) return false;
        if (i == 31) { // grazing: stop here, still short of contact
            hit->fraction = t;
            hit->contact = SegmentProximity(shape, p + motion * t, q + motion * t);
            return true;
        }
    }
    return false;
}

} // namespace platform::geometry
