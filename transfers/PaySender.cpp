/*
 * Turns standing in a pay zone into a stream of small payments. Trigger events decide which
 * receiver is held, and CheckTime decides on each waking frame whether a tick is due and how large
 * it may be. Spend then goes through the receiver's types, taking the amount through GiveValue,
 * launching an item with it and reserving it. The player pays from the save record, other
 * characters from the bones they carry.
 */
#include "transfers/PaySender.h"
#include "digging/BoneID.h"
#include "economy/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "player/PlayerScript.h"
#include "presentation/SoundManager.h"
#include "shell/Corv.h"
#include "transfers/PayMover.h"
#include "transfers/PayObject.h"
#include "transfers/PayPool.h"
#include "transfers/SettingsScript.h"
#include <algorithm>

using Corvanth::Corv;

namespace {
const BoneKind* KindPaidAs(PayType type) {
    for (const BoneKind& kind : kBoneKinds)
        if (kind.payType == type) return &kind;
    return nullptr;
}
} // namespace

void PaySender::OnStart() {
    player = gameObject().GetComponentInParent<PlayerScript>();
}

bool PaySender::IsPlayer() const {
    return player && player->isPlayer;
}

// Other characters have a single store, so every bone type reads the same bones count and money is
// 0.
int PaySender::SourceAmount(PayType type) const {
    if (!IsPlayer()) return type == PayType::Money || !player ? 0 : player->bones;
    if (!Corv::SaveData) return 0;
    if (type == PayType::Money) return Corv::SaveData->currency;
    const BoneKind* kind = KindPaidAs(type);
    return kind ? (*Corv::SaveData).*kind->counter : 0;
}

bool PaySender::HaveValue(PayType type) const {
    return SourceAmount(type) > 0;
}

// Returns what was really taken, which may be less than v: with 3 available and 5 asked it takes
// 3, and with -4 available it takes 0.
int PaySender::GiveValue(PayType type, int v) {
    // A damaged save can hold a negative amount: it gives nothing, never a refund.
    const int m = std::max(0, std::min(SourceAmount(type), v));
    if (m == 0) return 0;
    if (!IsPlayer()) {
        if (player) player->AddBonesEmployer(-m);
        return m;
    }
    GameManager* gm = GameManager::instance.Get();
    // Checked before any deduction, so a 0 result means nothing was taken.
    if (!gm) return 0;
    if (type == PayType::Money)
        gm->AddMoney(-m, MoneyKind::Payment);
    else if (const BoneKind* kind = KindPaidAs(type))
        gm->AddBones(-m, kind->id);
    return m;
}

// ----------------------------------------------------------------------------- the zones

void PaySender::OnTriggerEnter(platform::Collider& other) {
    if (auto* receiver = other.gameObject().GetComponent<PayObject>()) Enter(*receiver);
}

void PaySender::OnTriggerExit(platform::Collider& other) {
    auto* receiver = other.gameObject().GetComponent<PayObject>();
    if (!receiver || !payObject || payObject.Get() != receiver) return;
    Leave();
}

void PaySender::Enter(PayObject& receiver) {
    Wake(kFrameCallIn);
    // Zones may overlap: the one replaced loses its focus, or its close-up stays on.
    if (payObject && payObject.Get() != &receiver && IsPlayer()) payObject->OnFocus(false);
    payObject = &receiver;
    if (IsPlayer()) receiver.OnFocus(true);
    const platform::Curve* curve =
        SettingsScript::instance ? &SettingsScript::instance->paySpeed : nullptr;
    // Starts with the wait already served: with the first key at 0.15 s, the first tick is due on
    // the first payable frame instead of 0.15 s later.
    payTime = curve && curve->length() > 0 ? curve->keys().front().value : 0;
    plusValue = receiver.startSend;
}

void PaySender::Leave() {
    if (payObject && IsPlayer()) payObject->OnFocus(false);
    payObject.Reset();
    stayTime = 0;
    increaseValue = 0;
    plusValue = 0;
}

// ----------------------------------------------------------------------------- every frame

void PaySender::CheckTime() {
    // Out of every zone, a character's payments wait for the next one it enters.
    if (!payObject) {
        Rest(kFrameCallIn);
        return;
    }
    if (!payObject->ZoneOpen()) {
        Leave();
        return;
    }
    // The receiver stays held through a looping receiver's delay, with the timers frozen rather
    // than reset.
    if (!payObject->canSpend || !SettingsScript::instance) return;
    if (!HaveAnyValue() || !StillNeedAnyValue()) {
        ResetValues();
        return;
    }
    const platform::Curve& paySpeed = SettingsScript::instance->paySpeed;
    const float dt = engine().time.deltaTime;
    stayTime += dt;
    payTime += dt;
    // The interval shrinks as stayTime grows: with the default curve it is 0.15 s at first, 0.115
    // s after 0.75 s and 0.05 s after 3 s.
    if (platform::Time::Reached(payTime, paySpeed.Evaluate(stayTime))) {
        payTime = 0;
        Spend();
    }
    if (payObject && stayTime > paySpeed.LastKeyTime()) CheckIncreaseValue();
}

bool PaySender::HaveAnyValue() const {
    return std::any_of(payObject->payTypes.begin(), payObject->payTypes.end(),
                       [&](const PayObject::PayTypeClass& e) { return HaveValue(e.payType); });
}

bool PaySender::StillNeedAnyValue() const {
    return std::any_of(payObject->payTypes.begin(), payObject->payTypes.end(),
                       [](const PayObject::PayTypeClass& e) { return e.NeedToSend() > 0; });
}

void PaySender::CheckIncreaseValue() {
    increaseValue += engine().time.deltaTime;
    // The wait is 0.5 s divided by plusValue, but at least 0.1 s: 0.25 s at 2, 0.1 s from 5 on.
    // The inner max keeps a zero plusValue from dividing by zero.
    if (platform::Time::Reached(increaseValue,
                                std::max(0.5f / float(std::max(plusValue, 1)), 0.1f))) {
        increaseValue = 0;
        ++plusValue;
    }
}

void PaySender::ResetValues() {
    stayTime = 0;
    increaseValue = 0;
    plusValue = payObject ? payObject->startSend : 0;
}

void PaySender::Spend() {
    PayObject& receiver = *payObject;
    platform::GameObject& start = startMove ? *startMove : gameObject();
    // Index by position: a landing forced out of a reused item may reset a looping receiver.
    for (size_t i = 0; i < receiver.payTypes.size(); ++i) {
        const PayType type = receiver.payTypes[i].payType;
        if (receiver.payTypes[i].NeedToSend() <= 0) continue;
        // Fetched before the amount is worked out, because GetPayMover may first land an item on
        // this same receiver and change its need; that is why NeedToSend is read again below.
        PayMover* mover = PayPool::instance ? PayPool::instance->GetPayMover() : nullptr;
        if (!mover) return; // nothing can fly: take nothing
        const int a = receiver.payTypes[i].NeedToSend();
        if (a <= 0) continue;
        const int v = GiveValue(type, std::min(a, plusValue));
        mover->StartMove(start, receiver, type, v);
        // Reserves v, which may be less than a, so the landing releases exactly what was launched.
        receiver.SendValue(type, v);
        if (IsPlayer()) SoundManager::PlaySound(SoundManager::SoundType::SpendMoney, 0.3f, 1, 0);
    }
}
