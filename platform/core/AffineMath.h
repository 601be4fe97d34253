#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// The glm products the transforms make every frame, written out so they inline and skip the work
// glm spends on the known 0s and 1s of a transform's matrices. Each one gives glm's result bit
// for bit for any values but NaNs (whose payloads may differ): the only terms left out are
// products by an exact 1 and sums of a known +0 that cannot change the outcome. Products by 0
// stay in, since they carry the signs of zero glm's sums end with, and a -0 that becomes +0
// shows in the state hash.
namespace platform::affine {

// Column j of translate(t) * mat4_cast(q), scaled by s: entry i sums the rotation's entry i and
// products by 0 of the other two and of the translation's entry i (the rotation's w is +0). At
// most one of those terms is not zero, so any order of the sums gives glm's bits.
inline glm::vec4 ScaledColumn(float x, float y, float z, const glm::vec4& translationZeros,
                              float s) {
    const glm::vec4 zero = glm::vec4(x, y, z, 0.0f) * 0.0f;
    const glm::vec4 own(x, y, z, zero.x);
    const glm::vec4 next(zero.y, zero.z, zero.x, zero.y);
    const glm::vec4 last(zero.z, zero.x, zero.y, zero.z);
    return (((own + next) + last) + translationZeros) * s;
}

// glm::scale(glm::translate(glm::mat4(1), t) * glm::mat4_cast(q), s).
inline glm::mat4 Compose(const glm::vec3& t, const glm::quat& q, const glm::vec3& s) {
    const glm::mat3 r = glm::mat3_cast(q);
    const glm::vec4 e0(1, 0, 0, 0), e1(0, 1, 0, 0), e2(0, 0, 1, 0);
    // translate's column: the identity's columns weighted by t, plus its own (0, 0, 0, 1).
    const glm::vec4 translation = ((e0 * t.x + e1 * t.y) + e2 * t.z) + glm::vec4(0, 0, 0, 1);
    const glm::vec4 zeros = translation * 0.0f;
    glm::mat4 m;
    m[0] = ScaledColumn(r[0].x, r[0].y, r[0].z, zeros, s.x);
    m[1] = ScaledColumn(r[1].x, r[1].y, r[1].z, zeros, s.y);
    m[2] = ScaledColumn(r[2].x, r[2].y, r[2].z, zeros, s.z);
    // The rotation's last column is (0, 0, 0, 1): the product adds +0s to the translation,
    // whose entries are never -0, so it keeps it as it is.
    m[3] = translation;
    return m;
}

// a * b, in glm's order of sums.
inline glm::mat4 Product(const glm::mat4& a, const glm::mat4& b) {
    glm::mat4 m;
    for (int j = 0; j < 4; ++j)
        m[j] = ((a[0] * b[j].x + a[1] * b[j].y) + a[2] * b[j].z) + a[3] * b[j].w;
    return m;
}

// glm::vec3(m * glm::vec4(p, 1)). Always inlined: left to itself the compiler calls it out of
// line from the transform writes and the colliders' shapes, which run hundreds of times a frame.
[[gnu::always_inline]] inline glm::vec3 Point(const glm::mat4& m, const glm::vec3& p) {
    return glm::vec3((m[0] * p.x + m[1] * p.y) + (m[2] * p.z + m[3]));
}

} // namespace platform::affine
