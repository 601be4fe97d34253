/*
 * Carries one payment through the air: StartMove fixes the arc and switches the object on, OnFrame
 * moves it along that arc, and Land switches it off and hands the amount to the receiver. The
 * object's own active flag is the flight state, so an item counts as flying from StartMove until
 * Land.
 */
#include "transfers/PayMover.h"
#include "platform/core/Engine.h"
#include "transfers/CurveManager.h"
#include "transfers/PayObject.h"
#include "transfers/SettingsScript.h"
#include <algorithm>

void PayMover::StartMove(platform::GameObject& start, PayObject& target, PayType type, int amount) {
    startMove = &start;
    targetPayObject = &target;
    payType = type;
    SetLook();
    value = amount;
    ComputeArc();
    transform().SetPosition(a);
    t = 0;
    launchFrame = engine().time.frameCount;
    gameObject().SetActive(true);
}

void PayMover::SetLook() {
    for (const ObjectTypes& look : objectTypes)
        if (look.o) look.o->SetActive(look.type == payType);
}

void PayMover::ComputeArc() {
    a = startMove->transform.position();
    c = targetPayObject->LandingPoint();
    b = (a + c) / 2.0f;
    const float randomness =
        SettingsScript::instance ? SettingsScript::instance->moveRandomness : 0;
    const float spread = glm::distance(a, c) * 0.5f * randomness;
    const float r = engine().random.Range(-1.0f, 1.0f);
    b.x += spread * r;
    b.z += spread * r;
    // This is the control point, not the peak: with a.y 0, c.y 1 and spread 1 it sits at 4, and
    // the curve passes 2.25 at t = 0.5.
    b.y = std::max(a.y, c.y) + 2 + spread;
}

void PayMover::OnFrame() {
    if (engine().time.frameCount == launchFrame) return;
    t += engine().time.deltaTime / kFlightSeconds;
    transform().SetPosition(CurveManager::Curve(a, b, c, t));
    if (platform::Time::Reached(t, 1)) {
        t = 0;
        Land();
    }
}

void PayMover::Land() {
    // Amount and target are taken out and cleared first, because AddValue can run onFinish
    // listeners before this call ends.
    const int amount = value;
    value = 0;
    gameObject().SetActive(false);
    PayObject* target = targetPayObject.Get();
    targetPayObject.Reset();
    if (!target) return;
    target->AddValue(payType, amount);
    if (PayObject::PayTypeClass* entry = target->GetPayType(payType))
        for (int i = 0; i < amount; ++i)
            entry->onReachedEnd.Invoke();
}
