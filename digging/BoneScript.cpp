#include "digging/BoneScript.h"
#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "player/PlayerScript.h"
#include "transfers/CurveManager.h"
#include <algorithm>
#include <cmath>

namespace {
constexpr glm::vec3 kUp{0, 1, 0};
}

int BoneScript::MovingCount() {
    std::erase_if(moveBones, [](const platform::Ref<BoneScript>& b) { return !b; });
    return int(moveBones.size());
}

void BoneScript::LeaveMoveBones() {
    std::erase_if(moveBones,
                  [this](const platform::Ref<BoneScript>& b) { return !b || b.Get() == this; });
}

// Also cached at creation, so a bone placed without its pool still works.
void BoneScript::OnCreate() {
    tr = &transform();
    if (!rb) rb = gameObject().GetComponent<platform::Rigidbody>();
}

void BoneScript::Init() {
    tr = &transform();
    rb = gameObject().GetComponent<platform::Rigidbody>();
    if (auto* mr = gameObject().GetComponentInChildren<platform::MeshRenderer>())
        mr->material = mat;
}

void BoneScript::SetActive(bool on) {
    // Leaving the list on activation too: a bone handed out again by its pool mid-flight would
    // otherwise stay counted as flying for good, and the magnet would stop early.
    LeaveMoveBones();
    collectAble = false;
    moveToPlayer = false;
    t = 0;
    gameObject().SetActive(on);
}

void BoneScript::GiveVelocity() {
    const glm::vec3 r = engine().random.InsideUnitSphere() * kLaunchSpeed;
    velocity = {r.x, std::abs(r.y), r.z}; // never into the floor
    if (!rb) return;
    rb->isKinematic = false;
    rb->velocity = velocity;
    rb->angularVelocity = velocity;
}

void BoneScript::SetPosition(const glm::vec3& pos) {
    transform().SetPosition(pos);
}

void BoneScript::OnFrame() {
    if (moveToPlayer) {
        Pull();
        return;
    }
    if (!collectAble) {
        t += engine().time.deltaTime;
        if (platform::Time::Reached(t, kWait)) collectAble = true;
        return; // the magnet looks from the next frame on
    }
    // Only the player's own character pulls; workers take bones by touching them. The bones
    // already flying count against the bag, so the pulls never overfill it. Most bones lie
    // far from the player, so the distance is asked first, and a bone lying still far from a
    // player standing still stays out of reach: the world versions tell that both placements
    // are the ones measured.
    const PlayerScript* player = magnetTarget.Get();
    if (!player) return;
    const Placements now{player->transform().WorldVersion(), tr->WorldVersion(), magnetDistance};
    if (now.player == farFrom.player && now.bone == farFrom.bone && now.reach == farFrom.reach)
        return;
    const glm::vec3 d = player->transform().position() - tr->position();
    if (!(glm::dot(d, d) < magnetDistance * magnetDistance)) {
        farFrom = now;
        return;
    }
    if (!player->IsFull(MovingCount())) StartPull();
}

void BoneScript::StartPull() {
    if (rb) rb->isKinematic = true;
    moveToPlayer = true;
    tToPlayer = 0;
    startPos = tr->position();
    moveBones.push_back(this);
}

void BoneScript::Pull() {
    const PlayerScript* player = magnetTarget.Get();
    tToPlayer += engine().time.deltaTime / kPullSeconds;
    const bool arrived = platform::Time::Reached(tToPlayer, 1);
    if (arrived) tToPlayer = 1;
    if (player) {
        // The end follows the character; the arc rises over a point 1.5 above it.
        const glm::vec3 p = player->transform().position();
        const glm::vec3 m = (startPos + p + 1.5f * kUp) / 2.0f + kUp;
        tr->SetPosition(CurveManager::Curve(startPos, m, p, tToPlayer));
    }
    if (arrived || !player) {
        // Reached without being collected (or the player is gone): kicked off again, and
        // still collectable, so it can be pulled once more.
        moveToPlayer = false;
        LeaveMoveBones();
        GiveVelocity();
    }
}
