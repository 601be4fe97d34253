/*
 * Raises the building's wings one after another, following the animator's state. OnStart records
 * each part's full scale, which Apply needs before it can pose anything. OnFrame maps a new state
 * to a wing and advances t, Raised turns that into a height from 0 to 1, and Apply writes it to
 * the parts.
 */
#include "museum/MuseumBuilding.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/SameBits.h"
#include <algorithm>
#include <limits>

void MuseumBuilding::OnStart() {
    fullScale.clear();
    applied.clear();
    for (const Wing& wing : wings) {
        auto& scales = fullScale.emplace_back();
        // A missing part still takes a slot, so indices match wings[w].parts; those lists must not
        // grow afterwards.
        for (const auto& part : wing.parts)
            scales.push_back(part ? part->transform.localScale : glm::vec3(1.0f));
    }
    Apply();
}

int MuseumBuilding::WingOf(const std::string& state) const {
    for (size_t i = 0; i < wings.size(); ++i)
        if (wings[i].state == state) return int(i);
    return -1;
}

void MuseumBuilding::OnFrame() {
    if (anim && anim->currentState() != playing) {
        playing = anim->currentState();
        // A state that belongs to no wing leaves the current one rising.
        if (const int wing = WingOf(playing); wing >= 0) {
            current = wing;
            // Joins an animation already under way: normalized time 0.5 with duration 2 starts t
            // at 1.
            t = std::clamp(anim->normalizedTime(), 0.0f, 1.0f) * duration;
        }
    }
    if (t < duration) t += engine().time.deltaTime;
    Apply();
}

float MuseumBuilding::Raised(size_t wing) const {
    if (int(wing) < current) return 1;
    if (int(wing) > current) return 0;
    return duration > 0 ? std::clamp(t / duration, 0.0f, 1.0f) : 1;
}

void MuseumBuilding::Apply() {
    // NaN never equals a height, so the first pass poses every wing.
    applied.resize(fullScale.size(), std::numeric_limits<float>::quiet_NaN());
    for (size_t w = 0; w < wings.size() && w < fullScale.size(); ++w) {
        const float k = Raised(w);
        // A wing that stands (or waits hidden) as last posed is left alone: writing its parts
        // again would mark them all moved every frame.
        if (platform::SameBits(k, applied[w])) continue;
        applied[w] = k;
        // A little overshoot near the end, so the wing lands with a bounce.
        const float grow = k < 1 ? k + 0.15f * std::sin(k * 3.14159f) : 1;
        for (size_t i = 0; i < wings[w].parts.size(); ++i) {
            platform::GameObject* part = wings[w].parts[i].Get();
            if (!part) continue;
            part->SetActive(k > 0);
            glm::vec3 s = fullScale[w][i];
            // The floor keeps the y scale from reaching zero.
            s.y *= std::max(grow, 0.01f);
            part->transform.localScale = s;
        }
    }
}
