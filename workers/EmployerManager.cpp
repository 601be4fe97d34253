/*
 * Hires and upgrades workers from their cards and puts the hired ones to work. A card's state
 * lives in the save record under employerName: the key's presence means hired, and its value is
 * the level counted from zero. Click pays and calls Upgrade, which changes the record; Refresh
 * then redraws the card and has the manager's Check apply the levels to the workers. Cards and
 * workers are paired by index, workplace->employers[i] with employers[i], so both lists must keep
 * the same order. The build toggle reaches its worker through Check too.
 */
#include "workers/EmployerManager.h"
#include "economy/GameManager.h"
#include "museum/WorkPlace.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/SaturatingAdd.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "player/PlayerScript.h"
#include "presentation/SoundManager.h"
#include "shell/Corv.h"
#include <cmath>

using Corvanth::Corv;

namespace {
void SetText(const platform::Ref<platform::Text>& label, const std::string& text) {
    if (label) label->text = text;
}
// A curve's value as a whole number. A linear segment evaluated between its keys lands a hair
// below the whole value it passes through (9 reads 8.9999995); that must not cost a bone.
int Whole(float value) {
    // Only values within a thousandth below a whole number are raised: 8.9995 gives 9, while 8.99
    // still gives 8.
    return int(std::floor(value + 1e-3f));
}
void Show(const platform::Ref<platform::GameObject>& object, bool on) {
    // The cards call this every frame, so the object is touched only when its state really
    // changes.
    if (object && object->activeSelf() != on) object->SetActive(on);
}
} // namespace

// ------------------------------------------------------------------------------------ card

void EmployerDisplay::OnStart() {
    SetText(txtName, employerName);
    Refresh();
}

void EmployerDisplay::OnFrame() {
    const bool can = Corv::SaveData && Corv::SaveData->currency >= costsValue;
    Show(objCan, can);
    Show(objCanNot, !can);
}

// Zero means either not hired or hired at the first level; Exist tells the two apart.
int EmployerDisplay::Level() const {
    if (!Corv::SaveData || !Corv::SaveData->employersLevel) return 0;
    const int32_t* level = Corv::SaveData->employersLevel->Find(employerName);
    return level ? *level : 0;
}

bool EmployerDisplay::Exist() const {
    return Corv::SaveData && Corv::SaveData->employersLevel &&
           Corv::SaveData->employersLevel->Contains(employerName);
}

int EmployerDisplay::CapacityAt(int level) const {
    return Whole(capacityValue.Evaluate(float(level)));
}

// The card shows speedValue(L) percent, and the worker walks exactly that much faster.
float EmployerDisplay::SpeedAt(int level) const {
    // The curve holds a percentage: a value of 25 gives 1.25 times kBaseSpeed.
    return kBaseSpeed * (1 + speedValue.Evaluate(float(level)) / 100);
}

void EmployerDisplay::Click() {
    if (!Corv::SaveData || Corv::SaveData->currency < costsValue) return;
    // Paid before Upgrade, while Exist can still tell a hire from an upgrade; afterwards the key
    // is there in both cases.
    if (GameManager::instance)
        GameManager::instance->AddMoney(-costsValue,
                                        Exist() ? MoneyKind::Upgrade : MoneyKind::Hire);
    Upgrade();
}

void EmployerDisplay::Upgrade() {
    // Remembered now, because HireNew adds the key and Exist would then answer true at the unlock
    // step below.
    const bool hire = !Exist();
    if (hire) {
        HireNew();
    } else {
        int32_t& level = (*Corv::SaveData->employersLevel)[employerName];
        // Saturating, since one more than the largest int32_t would overflow.
        level = platform::SaturatingAdd(level, 1);
        SoundManager::PlaySound(SoundManager::SoundType::NewEmployer, 0.35f, 1, 0);
    }
    Refresh();
    Corv::Save();
    // Runs after HireNew, so the count passed already includes the new worker. It covers the whole
    // record, not just this workplace.
    if (hire && GameManager::instance && workPlace)
        GameManager::instance->UnlockEmployer(std::string(workPlace->Island()),
                                              workPlace->stageNumber,
                                              int(Corv::SaveData->employersLevel->size()));
}

// The maps may be missing at any hire, not only the first: a developer reset puts an empty
// record in place.
void EmployerDisplay::HireNew() {
    Corvanth::SaveData& d = *Corv::SaveData;
    if (!d.employersLevel) d.employersLevel.emplace();
    if (!d.employerBuild) d.employerBuild.emplace();
    d.employersLevel->Set(employerName, 0);
    d.employerBuild->Set(employerName, false);
    SoundManager::PlaySound(SoundManager::SoundType::NewEmployer, 0.35f, 1, 0);
}

void EmployerDisplay::Refresh() {
    SetText(txtCosts, std::to_string(costsValue));
    SetText(txtCostsNot, std::to_string(costsValue));
    // Reapplies every hired card of the workplace, not only this one, and happens even when this
    // card is not hired yet.
    if (workPlace && workPlace->employerManager) workPlace->employerManager->Check(false);
    if (!Exist()) {
        SetText(txtLevel, "HIRE");
        SetText(txtLevelNot, "HIRE");
        onInactive.Invoke();
        return;
    }
    const int level = Level();
    // Levels are stored from 0 and shown from 1, so a new hire reads LEVEL 1. Widening before the
    // addition keeps the largest stored level from overflowing.
    const std::string shown = "LEVEL " + std::to_string(int64_t(level) + 1);
    SetText(txtLevel, shown);
    SetText(txtLevelNot, shown);
    SetText(txtCapacity, std::to_string(CapacityAt(level)));
    SetText(txtSpeed, std::to_string(Whole(speedValue.Evaluate(float(level)))) + "%");
    onActive.Invoke();
}

// --------------------------------------------------------------------------------- manager

void EmployerManager::Check(bool start) {
    if (!workplace || !Corv::SaveData || !Corv::SaveData->employersLevel) return;
    for (int i = 0; i < int(workplace->employers.size()); ++i) {
        const EmployerDisplay* card = workplace->employers[size_t(i)].Get();
        if (!card || !card->Exist()) continue;
        // At the start workers appear at their index in seconds: card 0 without a wait, card 2
        // after two seconds, even if card 1 is not hired. Later calls apply at once.
        if (start)
            workplace->StartSequence(ActivateAfter(this, i));
        else
            Activate(i);
    }
}

// The reference is held by value in the coroutine, so a manager destroyed during the wait is
// noticed afterwards. Activate reads the level only then, so an upgrade made meanwhile counts.
platform::Sequence EmployerManager::ActivateAfter(platform::Ref<EmployerManager> manager, int i) {
    co_await platform::WaitSeconds(double(i));
    if (manager) manager->Activate(i);
}

void EmployerManager::Activate(int i) {
    // The two lists may differ in length; a card without a worker at its index is skipped.
    if (!workplace || i >= int(employers.size()) || i >= int(workplace->employers.size())) return;
    const EmployerDisplay* card = workplace->employers[size_t(i)].Get();
    PlayerScript* worker = employers[size_t(i)].player.Get();
    if (!card || !worker) return;
    const int level = card->Level();
    platform::GameObject& o = worker->gameObject();
    o.SetActive(true);
    worker->capacityInt = card->CapacityAt(level);
    worker->moveSpeed = card->SpeedAt(level);
    worker->buildDino = card->buildToggle && card->buildToggle->isOn;
    platform::GameObject* root = &gameObject();
    // Climbs to the topmost ancestor, which becomes the worker's parent; later calls find it there
    // already and skip the move.
    while (root->parent())
        root = root->parent();
    if (o.parent() != root) o.SetParent(root, true);
    worker->ActiveAi();
    // Set after the change of parent, because a local scale is relative to whichever parent the
    // object has.
    o.transform.localScale = glm::vec3(1);
}

// ---------------------------------------------------------------------------------- toggle

void ToggleScript::OnStart() {
    if (!toggle) toggle = gameObject().GetComponent<platform::Toggle>();
    // The listener holds a checked reference instead of a bare this, since the toggle may outlive
    // this script.
    if (toggle)
        toggle->onValueChanged.AddListener([self = platform::Ref<ToggleScript>(this)](bool) {
            if (self) self->Refresh();
        });
}

void ToggleScript::Refresh() {
    // Looks the toggle up itself when the field is empty, so Refresh also works before OnStart has
    // filled it.
    const platform::Toggle* t =
        toggle ? toggle.Get() : gameObject().GetComponent<platform::Toggle>();
    if (!t) return;
    if (auto* anim = gameObject().GetComponent<platform::Animator>()) anim->SetBool("on", t->isOn);
    // Check leads to Activate, which copies the toggle's state into the worker's buildDino.
    const auto* card = gameObject().GetComponentInParent<EmployerDisplay>();
    if (card && card->workPlace && card->workPlace->employerManager)
        card->workPlace->employerManager->Check(false);
}
