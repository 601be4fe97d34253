/*
 * Keeps the account of one pay receiver, from restoring saved amounts at start to announcing that
 * everything needed has arrived. A payment passes through twice: SendValue reserves it at launch,
 * and AddValue later counts it, saves it, releases the reservation and checks for completion.
 * Completion requires every entry to be full; a looping receiver then empties itself and stays
 * closed until OnFrame has counted out its delay. OnFrame also blends the ground colour after a
 * focus change.
 */
#include "transfers/PayObject.h"
#include "platform/core/Engine.h"
#include "platform/core/SaturatingAdd.h"
#include "platform/physics/Collider.h"
#include "platform/render/Render.h"
#include "platform/ui/Text.h"
#include "shell/Corv.h"
#include <algorithm>

using Corvanth::Corv;

namespace {

// The receiver's inner map in the save record, made when it is missing: a developer reset or
// an older save may have no payHave at all, and an entry read as null counts as empty.
Corvanth::SaveData::PayMap& InnerMap(Corvanth::SaveData& save, const std::string& id) {
    if (!save.payHave) save.payHave.emplace();
    auto& inner = (*save.payHave)[id];
    if (!inner) inner.emplace();
    return *inner;
}

} // namespace

// ------------------------------------------------------------------------------ one type

void PayObject::PayTypeClass::AddValue(int v) {
    have = platform::SaturatingAdd(have, v);
    RefreshText();
}

void PayObject::PayTypeClass::RefreshText() {
    // Widened before subtracting, so a large need with a negative have cannot overflow int. With
    // need 50 and have 20 the text shows 30; amounts still flying are not deducted.
    if (txtNeed) txtNeed->text = std::to_string(int64_t(need) - have);
}

void PayObject::PayTypeClass::Reset() {
    have = 0;
    sending = 0;
    RefreshText();
}

std::string PayObject::GenerateRandom::GenerateRandomKey() {
    platform::Random& random = platform::Engine::Current().random;
    std::string key;
    for (int i = 0; i < kLength; ++i)
        key += kAlphabet[size_t(random.Range(0, int(kAlphabet.size())))];
    return key;
}

// ------------------------------------------------------------------------------ receiver

void PayObject::OnStart() {
    if (infinity) return;
    // The id must exist before LoadData, which uses it as the key into the save record.
    CheckID();
    LoadData();
    for (PayTypeClass& entry : payTypes)
        entry.RefreshText();
}

void PayObject::CheckID() {
    if (id.empty()) id = GenerateRandom::GenerateRandomKey();
}

void PayObject::LoadData() {
    if (!Corv::SaveData) return;
    Corvanth::SaveData::PayMap& saved = InnerMap(*Corv::SaveData, id);
    // Types the record lacks are added with the entry's own have, so the lookup in the second loop
    // finds a value for every entry and can be dereferenced.
    for (const PayTypeClass& entry : payTypes)
        if (!saved.Contains(entry.payType)) saved.AppendNew(entry.payType, entry.have);
    for (PayTypeClass& entry : payTypes)
        entry.have = *saved.Find(entry.payType);
    // Bypasses Finish, so a looping receiver restored as complete is not emptied or closed here.
    if (CheckFinish()) onFinishLoad.Invoke();
}

void PayObject::SendValue(PayType type, int v) {
    if (infinity) return;
    if (PayTypeClass* entry = GetPayType(type))
        entry->sending = platform::SaturatingAdd(entry->sending, v);
}

void PayObject::AddValue(PayType type, int v) {
    if (infinity) return;
    PayTypeClass* entry = GetPayType(type);
    if (!entry) return;
    entry->AddValue(v);
    SavePay(type);
    // Releasing the reservation must come before Finish: a looping receiver zeroes sending there,
    // and releasing 5 afterwards would leave -5 and inflate NeedToSend by 5.
    SendValue(type, -v);
    if (CheckFinish()) Finish();
}

// True as well for an empty payTypes, since there is no entry to fail the test.
bool PayObject::CheckFinish() const {
    return std::all_of(payTypes.begin(), payTypes.end(),
                       [](const PayTypeClass& e) { return e.have >= e.need; });
}

void PayObject::Finish() {
    // Listeners run while have still holds the full amounts; the reset comes after them.
    onFinish.Invoke();
    if (!loop) return;
    canSpend = false;
    Wake(kFrameCallIn);
    ResetValues();
}

void PayObject::ResetValues() {
    for (PayTypeClass& entry : payTypes)
        entry.Reset();
    SavePay();
}

void PayObject::SavePay(PayType type) {
    const PayTypeClass* entry = GetPayType(type);
    if (!Corv::SaveData || !entry) return;
    InnerMap(*Corv::SaveData, id).Set(type, entry->have);
    Corv::SaveSoon();
}

void PayObject::SavePay() {
    for (const PayTypeClass& entry : payTypes)
        SavePay(entry.payType);
}

PayObject::PayTypeClass* PayObject::GetPayType(PayType type) {
    for (PayTypeClass& entry : payTypes)
        if (entry.payType == type) return &entry;
    return nullptr;
}

const PayObject::PayTypeClass* PayObject::GetPayType(PayType type) const {
    return const_cast<PayObject*>(this)->GetPayType(type);
}

void PayObject::OnFocus(bool focus) {
    isFocus = focus;
    lerpColor = true;
    Wake(kFrameCallIn);
    if (focus)
        onFocus.Invoke();
    else
        onFocusExit.Invoke();
}

// Asked every frame by each sender in a zone, so it reads the list in place.
platform::Collider* PayObject::Zone() const {
    // A disabled trigger is still returned, since ZoneOpen tests that itself; one already marked
    // for destruction is passed over.
    for (const auto& component : gameObject().components())
        if (auto* c = platform::CastComponent<platform::Collider>(component.get());
            c && !c->destroyRequested() && c->isTrigger)
            return c;
    return nullptr;
}

bool PayObject::ZoneOpen() const {
    const platform::Collider* zone = Zone();
    return zone && zone->isActiveAndEnabled();
}

glm::vec3 PayObject::LandingPoint() const {
    return moveTarget ? moveTarget->transform.position() : transform().position();
}

// ------------------------------------------------------------------------------ every frame

void PayObject::OnFrame() {
    CheckDelay();
    ColorFocusLerp();
    // Payable and its colour settled: nothing to count down or blend until a finish of a
    // looping receiver or a focus change.
    if (canSpend && !lerpColor) Rest(kFrameCallIn);
}

void PayObject::CheckDelay() {
    if (canSpend) return;
    delayTime += engine().time.deltaTime;
    if (platform::Time::Reached(delayTime, delay)) {
        canSpend = true;
        delayTime = 0;
    }
}

void PayObject::ColorFocusLerp() {
    if (!lerpColor) return;
    const float step = 5 * engine().time.deltaTime;
    // Moves on from the current blend, so a focus change midway reverses without a jump. At 5 per
    // second a full blend takes 0.2 s.
    colorTime = std::clamp(colorTime + (isFocus ? step : -step), 0.0f, 1.0f);
    if (groundImage && groundImage->material)
        groundImage->material->color = glm::mix(colorNoFocus, colorFocus, colorTime);
    if (colorTime >= 1) lerpColor = false;
}
