#include "platform/navigation/NavMeshAgent.h"
#include "platform/core/Engine.h"
#include "platform/core/SameBits.h"
#include "platform/render/Camera.h"
#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace platform {

void NavMeshAgent::OnEnable() {
    agent = engine().navigation().AddAgent(transform().position(), params);
    if (agent < 0) {
        engine().console.Warning(gameObject().name + ": no navigation floor under it");
        return;
    }
    if (hasTarget && !stopped) engine().navigation().SetDestination(agent, target);
}

void NavMeshAgent::OnDisable() {
    if (agent >= 0) engine().navigation().RemoveAgent(agent);
    agent = -1;
}

void NavMeshAgent::OnFrame() {
    if (agent < 0) return;
    Navigation& nav = engine().navigation();
    const glm::vec3 at = nav.Position(agent);
    glm::vec3 heading = nav.Velocity(agent);
    heading.y = 0;
    // A write marks the visitor's whole body moved, so what already stands as this component
    // left it is not written again: a standing agent, or a walker already facing its way.
    const bool untouched = transform().WorldVersion() == placedVersion;
    // Below a slow shuffle the heading is the crowd's jitter, not a direction.
    const bool turn = updateRotation && glm::dot(heading, heading) >= 0.04f &&
                      (!untouched || heading != facedHeading);
    // Read before the move, while the world placement is still the one derived last frame:
    // after it, reading the rotation would derive the whole placement once more.
    const glm::quat from = turn ? transform().rotation() : glm::quat(1, 0, 0, 0);
    if (!untouched || at != placedAt) {
        transform().SetPosition(at);
        placedAt = at;
    }
    if (turn) {
        if (!SameBits(heading, lookHeading)) {
            look = LookRotation(heading);
            lookHeading = heading;
        }
        const glm::quat to = look;
        const float angle =
            glm::degrees(2 * std::acos(std::min(std::abs(glm::dot(from, to)), 1.0f)));
        const float step = angularSpeed * engine().time.deltaTime;
        const bool faces = angle <= step;
        transform().SetRotation(faces ? to : glm::slerp(from, to, step / angle));
        facedHeading = faces ? heading : glm::vec3(kNotFaced);
    }
    placedVersion = transform().WorldVersion();
}

bool NavMeshAgent::SetDestination(glm::vec3 to) {
    target = to;
    hasTarget = true;
    if (agent < 0) return false;
    // While stopped, the target is only recorded, and true says nothing about a floor near it.
    return stopped || engine().navigation().SetDestination(agent, to);
}

void NavMeshAgent::SetStopped(bool on) {
    stopped = on;
    if (agent < 0) return;
    if (on)
        engine().navigation().Stop(agent);
    else if (hasTarget)
        engine().navigation().SetDestination(agent, target);
}

void NavMeshAgent::SetSpeed(float speed) {
    params.speed = speed;
    if (agent >= 0) engine().navigation().SetSpeed(agent, speed);
}

glm::vec3 NavMeshAgent::velocity() const {
    return agent >= 0 ? engine().navigation().Velocity(agent) : glm::vec3(0.0f);
}

} // namespace platform
