/*
 * Builds the built-in meshes as indexed triangle lists. Flat faces come from Quad and Disc, curved
 * ones from Revolve, which spins a profile around Y. These helpers append to the mesh they are
 * given and offset their indices by its vertex count on entry, so several can fill one mesh.
 * Indices are 16-bit, which limits a mesh to 65,536 vertices; the largest here, the capsule, has
 * 170.
 */
#include "platform/render/Meshes.h"
#include <cmath>
#include <numbers>

namespace platform {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// `u` and `v` are half-edges, so each side is twice their length. The normal is u × v and the
// corners run counter-clockwise around it, so swapping the two flips the face.
void Quad(MeshData& m, glm::vec3 c, glm::vec3 u, glm::vec3 v) {
    const glm::vec3 n = glm::normalize(glm::cross(u, v));
    const auto base = uint16_t(m.vertices.size());
    m.vertices.push_back({c - u - v, n, {0, 0}});
    m.vertices.push_back({c + u - v, n, {1, 0}});
    m.vertices.push_back({c + u + v, n, {1, 1}});
    m.vertices.push_back({c - u + v, n, {0, 1}});
    for (uint16_t i : {0, 1, 2, 0, 2, 3})
        m.indices.push_back(uint16_t(base + i));
}

MeshData Box() {
    MeshData m;
    const float h = 0.5f;
    Quad(m, {h, 0, 0}, {0, h, 0}, {0, 0, h});
    Quad(m, {-h, 0, 0}, {0, 0, h}, {0, h, 0});
    Quad(m, {0, h, 0}, {0, 0, h}, {h, 0, 0});
    Quad(m, {0, -h, 0}, {h, 0, 0}, {0, 0, h});
    Quad(m, {0, 0, h}, {h, 0, 0}, {0, h, 0});
    Quad(m, {0, 0, -h}, {0, h, 0}, {h, 0, 0});
    return m;
}

// A surface of revolution around Y from a profile of (radius, y, normal in the r-y plane).
struct ProfilePoint {
    float r, y;
    glm::vec2 n;
};
void Revolve(MeshData& m, const std::vector<ProfilePoint>& profile, int segments) {
    const auto base = uint16_t(m.vertices.size());
    for (size_t i = 0; i < profile.size(); ++i) {
        // The last vertex of a ring repeats the first position with a texture u of 1 instead of 0,
        // so the texture does not run backwards across the seam.
        for (int s = 0; s <= segments; ++s) {
            const float a = 2 * kPi * float(s) / float(segments);
            const float c = std::cos(a), sn = std::sin(a);
            const ProfilePoint& p = profile[i];
            m.vertices.push_back(
                {{p.r * c, p.y, p.r * sn},
                 glm::normalize(glm::vec3(p.n.x * c, p.n.y, p.n.x * sn)),
                 {float(s) / float(segments), float(i) / float(profile.size() - 1)}});
        }
    }
    const int ring = segments + 1;
    for (size_t i = 0; i + 1 < profile.size(); ++i)
        for (int s = 0; s < segments; ++s) {
            const auto a = uint16_t(base + i * ring + s), b = uint16_t(a + 1);
            const auto c = uint16_t(a + ring), d = uint16_t(c + 1);
            // Faces outward only while the profile climbs in y; a descending profile would turn
            // the surface inside out.
            for (uint16_t k : {a, c, b, b, c, d})
                m.indices.push_back(k);
        }
}

std::vector<ProfilePoint> Arc(float cy, float radius, float from, float to, int steps) {
    std::vector<ProfilePoint> out;
    for (int i = 0; i <= steps; ++i) {
        const float a = from + (to - from) * float(i) / float(steps);
        out.push_back(
            {radius * std::cos(a), cy + radius * std::sin(a), {std::cos(a), std::sin(a)}});
    }
    return out;
}

void Disc(MeshData& m, float y, float radius, bool up, int segments) {
    const glm::vec3 n{0, up ? 1.0f : -1.0f, 0};
    const auto centre = uint16_t(m.vertices.size());
    m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
    for (int s = 0; s <= segments; ++s) {
        const float a = 2 * kPi * float(s) / float(segments);
        m.vertices.push_back({{radius * std::cos(a), y, radius * std::sin(a)},
                              n,
                              {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}});
    }
    for (int s = 0; s < segments; ++s) {
        const auto a = uint16_t(centre + 1 + s), b = uint16_t(a + 1);
        // Rim angles run from +X towards +Z, clockwise seen from above, so the upward face takes
        // them in reverse.
        if (up) {
            for (uint16_t k : {centre, b, a})
                m.indices.push_back(k);
        } else {
            for (uint16_t k : {centre, a, b})
                m.indices.push_back(k);
        }
    }
}

} // namespace

MeshData BuildMesh(MeshKind kind) {
    MeshData m;
    constexpr int kSegments = 16;
    switch (kind) {
    case MeshKind::Box:
        return Box();
    case MeshKind::Plane:
        Quad(m, {0, 0, 0}, {0, 0, 0.5f}, {0.5f, 0, 0});
        return m;
    case MeshKind::Sphere:
        Revolve(m, Arc(0, 0.5f, -kPi / 2, kPi / 2, 8), kSegments);
        return m;
    case MeshKind::Capsule: {
        // The arcs end and start at radius 0.5, at y -0.5 and 0.5, so Revolve's strip between
        // those two points forms the straight side.
        auto profile = Arc(-0.5f, 0.5f, -kPi / 2, 0, 4);
        const auto top = Arc(0.5f, 0.5f, 0, kPi / 2, 4);
        profile.insert(profile.end(), top.begin(), top.end());
        Revolve(m, profile, kSegments);
        return m;
    }
    case MeshKind::Cylinder:
        Revolve(m, {{0.5f, -1, {1, 0}}, {0.5f, 1, {1, 0}}}, kSegments);
        // The caps bring their own rim vertices, since the side's normals are horizontal and
        // sharing them would round off the edge.
        Disc(m, 1, 0.5f, true, kSegments);
        Disc(m, -1, 0.5f, false, kSegments);
        return m;
    }
    return Box();
}

} // namespace platform
