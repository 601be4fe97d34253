/*
 * Runs a visitor as a state machine held in a few flags (active, exit, isMove and the held point),
 * from which state() derives the name to report. Setting off stores a target and hands it to the
 * navigation agent, and OnFrame measures the distance to it; arrival starts the wait, whose end
 * picks the next point. Leaving runs through Exit, Arrive, a delayed Respawn and then a delayed
 * Delay, which switches the agent back on. A point's `taken` mark and currentPoint must change
 * together, as they do in GetNewPoint and Release.
 */
#include "visitors/AiController.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/render/Camera.h"
#include "ui/AnimationPopup.h"
#include "visitors/AiManager.h"
#include <algorithm>
#include <limits>

namespace {
constexpr float kArrival = 0.25f; // squared: closer than half a unit
constexpr float kTurnSpeed = 2;   // a turn to the exhibit takes half a second
} // namespace

std::string_view StateName(AiController::State state) {
    switch (state) {
    case AiController::State::Inactive:
        return "inactive";
    case AiController::State::Standing:
        return "standing";
    case AiController::State::Walking:
        return "walking";
    case AiController::State::Looking:
        return "looking";
    case AiController::State::Exiting:
        return "exiting";
    case AiController::State::Gone:
        return "gone";
    }
    return "inactive";
}

AiPoints* AiController::Points() const {
    return manager ? manager->aiPoints.Get() : nullptr;
}

AiPoints::Point* AiController::CurrentPoint() const {
    AiPoints* points = Points();
    if (!points || currentPoint < 0 || currentPoint >= int(points->points.size())) return nullptr;
    return &points->points[size_t(currentPoint)];
}

AiController::State AiController::state() const {
    if (!started() || !gameObject().activeInHierarchy()) return State::Inactive;
    // Tested before the movement flags, because exit stays true while the visitor is gone and only
    // Respawn clears it.
    if (!active) return State::Gone;
    if (isMove) return exit ? State::Exiting : State::Walking;
    const AiPoints::Point* p = CurrentPoint();
    return p && p->lookPoint ? State::Looking : State::Standing;
}

void AiController::OnStart() {
    active = true;
    anim = gameObject().GetComponent<platform::Animator>();
    agent = gameObject().GetComponent<platform::NavMeshAgent>();
    popup = gameObject().GetComponent<AnimationPopup>();
    if (agent) agent->SetEnabled(false);
    Invoke("Delay", kFirstDelay, [this] { Delay(); });
}

void AiController::Delay() {
    if (agent) agent->SetEnabled(true);
    // Sent out before it ever walked: it keeps to the exit.
    if (exit) return;
    GetNewPoint();
    // GetNewPoint has already set off if it found a point. This call matters when none was free:
    // it sends the visitor to the point it still holds, if any, now that the agent is on.
    GoToTarget();
}

void AiController::Release() {
    if (AiPoints::Point* p = CurrentPoint(); p && p->taken == this) p->Take(nullptr);
    currentPoint = -1;
}

void AiController::GetNewPoint() {
    AiPoints* points = Points();
    // Chosen while the current one is still held, so the one being left is never picked.
    AiPoints::Point* next = points ? points->GetRandomPoint() : nullptr;
    if (!next) return;
    // Released only once a replacement is certain. With no free point the visitor keeps its place,
    // and OnFrame tries again after another full wait.
    Release();
    currentPoint = int(next - points->points.data());
    next->Take(this);
    GoToTarget();
}

void AiController::GoToTarget() {
    const AiPoints::Point* p = CurrentPoint();
    if (!p || !p->tr) return;
    GoToTarget(p->tr->transform.position());
}

void AiController::GoToTarget(glm::vec3 pos) {
    SetMove(true);
    if (agent) agent->SetDestination(pos);
    targetPos = pos;
}

void AiController::SetMove(bool move) {
    // Cleared on setting off and on stopping, so the wait is counted from the arrival.
    waitTimer = 0;
    isMove = move;
    if (agent) agent->SetStopped(!move);
}

void AiController::Exit(glm::vec3 pos) {
    exit = true;
    Release();
    GoToTarget(pos);
}

void AiController::Respawn() {
    if (popup) popup->StartPopup(false);
    // Must be false before the delayed Delay runs, which would otherwise return without choosing a
    // point.
    exit = false;
    active = true;
    GetNewPoint();
    transform().SetRotation(glm::quat(1, 0, 0, 0));
    Invoke("Delay", kRespawnDelay, [this] { Delay(); });
}

void AiController::OnFrame() {
    if (!active) return;
    const float dt = engine().time.deltaTime;
    // Half the agent's speed: 2 units per second gives 1, the value at which WalkPose reaches its
    // full stride.
    if (anim) anim->SetFloat("speed", glm::length(agent ? agent->velocity() : glm::vec3(0)) * 0.5f);
    if (isMove) {
        const glm::vec3 d = transform().position() - targetPos;
        // Compares squares to spare a root: at 0.4 units the square is 0.16 and the visitor has
        // arrived, at 0.6 it is 0.36 and it walks on.
        if (glm::dot(d, d) < kArrival) {
            Arrive();
            if (!active) return;
        }
    }
    if (isMove) return;
    waitTimer += dt;
    if (platform::Time::Reached(waitTimer, float(wait))) {
        waitTimer = 0;
        GetNewPoint();
        if (isMove) return;
    }
    Look();
}

void AiController::Arrive() {
    SetMove(false);
    if (!exit) {
        // The turn is blended from this fixed rotation, not from the current one, so lookDelta is
        // the finished share of the whole turn: 0.5 after a quarter of a second.
        startRotation = transform().rotation();
        lookDelta = 0;
        return;
    }
    active = false;
    // Gone, it is no one in the way: off the crowd until it appears again (Delay).
    if (agent) agent->SetEnabled(false);
    if (popup) popup->StartPopup(true);
    Invoke("Respawn", engine().random.Range(kGoneMin, kGoneMax), [this] { Respawn(); });
}

void AiController::Look() {
    const AiPoints::Point* p = CurrentPoint();
    if (!p || !p->lookPoint) return;
    lookDirection = p->lookPoint->transform.position() - transform().position();
    lookDirection.y = 0;
    lookDelta += kTurnSpeed * engine().time.deltaTime;
    // Standing level with the target's own spot leaves no heading to turn to.
    if (glm::dot(lookDirection, lookDirection) < 1e-6f) return;
    // Once turned, it holds still until something turns or moves it.
    const float t = std::clamp(lookDelta, 0.0f, 1.0f);
    if (t == 1 && lookDirection == lookedAt && transform().WorldVersion() == lookedVersion) return;
    transform().SetRotation(glm::slerp(startRotation, platform::LookRotation(lookDirection), t));
    // NaN equals nothing, itself included, so the early return above cannot trigger until a
    // finished turn has been written.
    lookedAt = t == 1 ? lookDirection : glm::vec3(std::numeric_limits<float>::quiet_NaN());
    // Read after the write, so the visitor's own turn is not taken for an outside movement next
    // frame.
    lookedVersion = transform().WorldVersion();
}
