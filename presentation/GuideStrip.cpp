#include "presentation/GuideStrip.h"
#include "platform/core/Engine.h"
#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace {

constexpr int kSamplesPerSegment = 8;

struct Sample {
    glm::vec3 position, normal;
    float width;
};

// Catmull-Rom through the points: each point's tangent is half the step between its
// neighbours, mirrored on both sides; the end points repeat themselves as their own neighbour.
std::vector<Sample> SampleLine(const std::vector<SplinePoint>& p, float width) {
    std::vector<Sample> out;
    const size_t n = p.size();
    const auto tangent = [&](size_t i) {
        if (p[i].tangentOut != glm::vec3(0.0f)) return p[i].tangentOut;
        return (p[std::min(i + 1, n - 1)].position - p[i > 0 ? i - 1 : 0].position) * 0.5f;
    };
    for (size_t i = 0; i + 1 < n; ++i) {
        const glm::vec3 a = p[i].position, b = p[i + 1].position, ta = tangent(i),
                        tb = tangent(i + 1);
        for (int s = 0; s < kSamplesPerSegment; ++s) {
            const float t = float(s) / kSamplesPerSegment, t2 = t * t, t3 = t2 * t;
            const glm::vec3 at = (2 * t3 - 3 * t2 + 1) * a + (t3 - 2 * t2 + t) * ta +
                                 (-2 * t3 + 3 * t2) * b + (t3 - t2) * tb;
            out.push_back({at, glm::mix(p[i].normal, p[i + 1].normal, t),
                           width * glm::mix(p[i].size, p[i + 1].size, t)});
        }
    }
    if (n > 0) out.push_back({p.back().position, p.back().normal, width * p.back().size});
    return out;
}

// The point `s` along the polyline, from its start.
Sample At(const std::vector<Sample>& line, const std::vector<float>& arc, float s) {
    const size_t i = size_t(std::upper_bound(arc.begin(), arc.end(), s) - arc.begin());
    if (i == 0) return line.front();
    if (i >= line.size()) return line.back();
    const float span = arc[i] - arc[i - 1], t = span > 0 ? (s - arc[i - 1]) / span : 0;
    return {glm::mix(line[i - 1].position, line[i].position, t),
            glm::mix(line[i - 1].normal, line[i].normal, t),
            glm::mix(line[i - 1].width, line[i].width, t)};
}

} // namespace

platform::GameObject& GuideStrip::Tile(int i) {
    while (int(tiles.size()) <= i) {
        platform::GameObject* tile = engine().CreateObject("Tile", &gameObject());
        auto* look = tile->AddComponent<platform::MeshRenderer>();
        look->mesh = platform::MeshKind::Plane;
        look->material = material;
        tiles.emplace_back(tile);
    }
    return *tiles[size_t(i)].Get();
}

void GuideStrip::SetTextureOffset(glm::vec2 offset) {
    textureOffset = offset;
    // The tiles lay the strip's length along the texture's u, where its stripes run.
    if (material) material->textureOffset = {offset.y, offset.x};
}

void GuideStrip::SetPoints(std::vector<SplinePoint> newPoints) {
    points = std::move(newPoints);
    int count = 0;
    if (points.size() >= 2) {
        const std::vector<Sample> line = SampleLine(points, width);
        std::vector<float> arc(line.size(), 0.0f);
        for (size_t i = 1; i < line.size(); ++i)
            arc[i] = arc[i - 1] + glm::distance(line[i - 1].position, line[i].position);
        const float total = arc.back();
        count = std::min(maxTiles, int(std::ceil(total / tileLength - 1e-4f)));
        for (int k = 0; k < count; ++k) {
            // Counted back from the goal: the tile nearest the start may be a short one.
            const float to = total - tileLength * float(count - 1 - k),
                        from = std::max(0.0f, to - tileLength);
            const Sample a = At(line, arc, from), b = At(line, arc, to),
                         mid = At(line, arc, (from + to) / 2);
            glm::vec3 along = b.position - a.position;
            const float length = glm::length(along);
            along = length > 1e-5f ? along / length : glm::vec3(0, 0, 1);
            glm::vec3 up = mid.normal - glm::dot(mid.normal, along) * along;
            up = glm::length(up) > 1e-4f ? glm::normalize(up) : glm::vec3(0, 1, 0);
            // The plane's u runs along its z: z points back to the start, so a growing offset
            // moves the pattern on towards the goal.
            const glm::vec3 z = -along, x = glm::cross(up, z);
            platform::GameObject& tile = Tile(k);
            tile.SetActive(true);
            tile.transform.localPosition = (a.position + b.position) * 0.5f;
            tile.transform.localRotation = glm::quat_cast(glm::mat3(x, up, z));
            tile.transform.localScale = {mid.width, 1, length};
        }
    }
    for (int k = count; k < shown; ++k)
        if (tiles[size_t(k)]) tiles[size_t(k)]->SetActive(false);
    shown = count;
}
