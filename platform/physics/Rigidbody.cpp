/*
 * Links a body to the physics world: creation and destruction bracket its carrier role, enabling
 * and disabling its registration, so a disabled body remains a carrier.
 */
#include "platform/physics/Rigidbody.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

void Rigidbody::WakeUp() {
    sleeping = false;
    restTime = 0.0f;
}

void Rigidbody::OnCreate() {
    engine().physics().AddCarrier(*this);
}

void Rigidbody::OnEnable() {
    engine().physics().Register(*this);
}

void Rigidbody::OnDisable() {
    engine().physics().Unregister(*this);
}

void Rigidbody::OnDestroy() {
    engine().physics().RemoveCarrier(*this);
}

} // namespace platform
