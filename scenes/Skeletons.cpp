#include "scenes/Museum.h"
#include <algorithm>
#include <cmath>

namespace scenes {

namespace {

// What sets one dinosaur's skeleton apart; lengths in units on a plinth about 2.4 wide.
struct Proportions {
    int legs = 4; // 0, 2 (upright, thigh and shin) or 4 (one piece each)
    float legHeight = 0.7f;
    float bodyLength = 1.0f;
    int spine = 2, ribs = 2;
    int neck = 1;
    float neckLength = 0.4f, neckRise = 35; // degrees above the horizontal
    float skull = 0.35f;
    bool jaw = false, arms = false, post = false, fins = false;
    int horns = 0, plates = 0;
    int tail = 2;
    float tailLength = 0.8f, tailDrop = 0.12f;
    float thickness = 0.12f;
};

Proportions ProportionsOf(DinoStand::ModelType model) {
    using M = DinoStand::ModelType;
    Proportions p;
    switch (model) {
    case M::Fish: // on a post, swimming along the plinth
        p = {0, 0.9f, 1.3f, 3, 4, 0, 0, 0, 0.35f, false, false, true, true, 0, 0, 1, 0.3f, 0, 0.1f};
        break;
    case M::Dino1: // a small runner on two legs
        p = {2,    0.6f,  0.7f,  2, 2, 1, 0.3f, 50,    0.3f, false,
             true, false, false, 0, 0, 2, 0.8f, 0.05f, 0.09f};
        break;
    case M::Dino2: // long neck on four legs
        p = {4,     0.75f, 0.9f,  2, 3, 3, 0.9f, 45,   0.22f, false,
             false, false, false, 0, 0, 3, 1.0f, 0.1f, 0.14f};
        break;
    case M::Dino3: // the big skull on two legs
        p = {2,     0.8f,  0.8f,  2, 3, 1, 0.25f, 20,    0.5f, true,
             false, false, false, 0, 0, 3, 0.9f,  0.08f, 0.15f};
        break;
    case M::Dino4: // plates along the back
        p = {4,     0.5f,  1.0f,  2, 2, 0, 0,    0,     0.28f, false,
             false, false, false, 0, 3, 2, 0.8f, 0.05f, 0.14f};
        break;
    case M::Dino5: // horns and a frill
        p = {4,     0.55f, 0.9f,  2, 2, 0, 0,    0,    0.45f, false,
             false, false, false, 3, 0, 1, 0.5f, 0.1f, 0.16f};
        break;
    case M::Dino6: // upright, with arms
        p = {2,    0.85f, 0.7f,  2, 2, 1, 0.35f, 60,   0.35f, true,
             true, false, false, 0, 0, 2, 1.0f,  0.1f, 0.13f};
        break;
    default: { // the later dinosaurs vary by their number
        const int k = int(model);
        p.legs = k % 2 ? 2 : 4;
        p.legHeight = 0.55f + 0.05f * float(k % 5);
        p.neck = 1 + k % 3;
        p.neckLength = 0.3f * float(p.neck);
        p.ribs = 2 + k % 2;
        p.tail = 1 + k % 3;
        p.horns = k % 4 == 0 && p.neck < 3 ? 2 : 0;
        p.thickness = 0.11f + 0.01f * float(k % 4);
    }
    }
    return p;
}

struct Builder {
    std::vector<BonePiece> out;
    float t;
    // Thick enough to read from the view over the museum.
    void Bone(glm::vec3 a, glm::vec3 b, float k = 1) { out.push_back({a, b, 1.6f * t * k}); }
    // A chain of n pieces from `start` along a direction that bends by `drop` per piece.
    glm::vec3 Chain(glm::vec3 start, glm::vec3 dir, float length, int n, float drop) {
        glm::vec3 at = start;
        for (int i = 0; i < n; ++i) {
            const glm::vec3 next = at + glm::normalize(dir) * (length / float(n));
            Bone(at, next, 1 - 0.15f * float(i));
            at = next;
            dir.y -= drop;
        }
        return at;
    }
};

} // namespace

std::vector<BonePiece> SkeletonOf(DinoStand::ModelType model) {
    const Proportions p = ProportionsOf(model);
    Builder b{{}, p.thickness};
    const float h = p.legHeight, half = p.bodyLength / 2;
    const glm::vec3 hip{-half, h, 0}, shoulder{half, h + (p.legs == 2 ? 0.1f : 0), 0};
    if (p.post) b.Bone({0, 0, 0}, {0, h, 0}, 0.8f);
    if (p.legs == 2)
        for (float z : {-0.14f, 0.14f}) {
            const glm::vec3 knee = hip + glm::vec3(0.12f, -h / 2, z);
            b.Bone(hip + glm::vec3(0, 0, z), knee);
            b.Bone(knee, {hip.x - 0.05f, 0, z});
        }
    if (p.legs == 4)
        for (const glm::vec3& joint : {hip, shoulder})
            for (float z : {-0.18f, 0.18f})
                b.Bone(joint + glm::vec3(0, 0, z), {joint.x, 0, z});
    b.Chain(hip, shoulder - hip, glm::distance(hip, shoulder), p.spine, 0);
    for (int i = 0; i < p.ribs; ++i) {
        const float k = float(i + 1) / float(p.ribs + 1);
        const glm::vec3 at = hip + (shoulder - hip) * k;
        b.Bone(at, at + glm::vec3(-0.05f, -h * 0.45f, 0), 0.6f);
    }
    if (p.arms) b.Bone(shoulder, shoulder + glm::vec3(0.2f, -0.25f, 0), 0.6f);
    const float rise = glm::radians(p.neckRise);
    const glm::vec3 head =
        p.neck > 0 ? b.Chain(shoulder, {std::cos(rise), std::sin(rise), 0}, p.neckLength, p.neck, 0)
                   : shoulder;
    b.Bone(head, head + glm::vec3(p.skull, -p.skull * 0.2f, 0), 1.6f);
    if (p.jaw) b.Bone(head + glm::vec3(0, -0.1f, 0), head + glm::vec3(p.skull * 0.9f, -0.2f, 0));
    for (int i = 0; i < p.horns; ++i) {
        const glm::vec3 base = head + glm::vec3(p.skull * (0.3f + 0.3f * float(i)), 0.05f, 0);
        b.Bone(base, base + glm::vec3(0.15f, 0.2f, 0), 0.5f);
    }
    for (int i = 0; i < p.plates; ++i) {
        const glm::vec3 base = hip + (shoulder - hip) * (float(i + 1) / float(p.plates + 1));
        b.Bone(base, base + glm::vec3(0, 0.3f, 0), 1.4f);
    }
    const glm::vec3 tip = b.Chain(hip, {-1, -0.1f, 0}, p.tailLength, p.tail, p.tailDrop);
    if (p.fins) {
        b.Bone(tip, tip + glm::vec3(-0.2f, 0.2f, 0), 0.8f);
        b.Bone(tip, tip + glm::vec3(-0.2f, -0.2f, 0), 0.8f);
    }
    return b.out;
}

} // namespace scenes
