#include "platform/navigation/NavMeshAgent.h"
#include "platform/core/Engine.h"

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
    if (agent >= 0) transform().SetPosition(engine().navigation().Position(agent));
}

bool NavMeshAgent::SetDestination(glm::vec3 to) {
    target = to;
    hasTarget = true;
    if (agent < 0) return false;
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
