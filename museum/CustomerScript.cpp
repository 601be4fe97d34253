/*
 * Turns completed sales into money and runs the timed opening of the black market. Entering the
 * closed market asks for a rewarded advertisement, and its grant calls ActiveBlackMarket, which
 * swaps the advertisement zone for the selling zone. OnFrame then adds up frame time in t and
 * swaps them back at openTime. PayMe stands apart from that cycle and does not look at active.
 */
#include "museum/CustomerScript.h"
#include "economy/GameManager.h"
#include "monetisation/AdScript.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/PlayerScript.h"
#include "presentation/DamageIndicator.h"
#include "presentation/SoundManager.h"
#include <algorithm>
#include <cstdint>
#include <limits>

namespace {
void Show(const platform::Ref<platform::GameObject>& object, bool on) {
    if (object) object->SetActive(on);
}
void Enable(const platform::Ref<platform::Collider>& collider, bool on) {
    if (collider) collider->SetEnabled(on);
}
// Sales are heard only near the player: workers selling far away stay silent.
constexpr float kHearingDistance = 4;
} // namespace

void CustomerScript::OnCreate() {
    if (txtMoney) txtMoney->text = "X" + std::to_string(giveMoney);
    if (blackMarket) ActiveBlackMarket(active);
}

void CustomerScript::ActiveBlackMarket(bool on) {
    active = on;
    Show(objAdIcon, !on);
    Show(objTimer, on);
    if (imgFill) imgFill->fillAmount = 1;
    Enable(triggerAd, !on);
    Enable(triggerPay, on);
}

void CustomerScript::OnFrame() {
    if (!blackMarket || !active) return;
    t += engine().time.deltaTime;
    // With openTime 10, the ring stands at 0.6 after 4 s.
    if (imgFill) imgFill->fillAmount = std::max(0.0f, 1 - t / openTime);
    if (platform::Time::Reached(t, openTime)) {
        // ActiveBlackMarket leaves t alone, so without this reset the next opening would end at
        // once.
        t = 0;
        ActiveBlackMarket(false);
    }
}

void CustomerScript::Enter() {
    if (!blackMarket || active) return;
    // The reward may come much later, so the callback holds a Ref and checks that the customer
    // still exists.
    AdScript::StartReward("blackmarket", [self = platform::Ref<CustomerScript>(this)] {
        if (self) self->ActiveBlackMarket(true);
    });
}

void CustomerScript::PayMe(int amount) {
    // A price tuned high must not wrap the sale into a loss.
    const int64_t product = int64_t(amount) * giveMoney;
    // For example, 10 units at 300,000,000 make 3,000,000,000, which is paid as 2,147,483,647.
    const int money = int(std::clamp<int64_t>(product, std::numeric_limits<int>::min(),
                                              std::numeric_limits<int>::max()));
    if (GameManager::instance)
        GameManager::instance->AddMoney(money,
                                        blackMarket ? MoneyKind::BlackMarketSale : MoneyKind::Sale);
    const glm::vec3 at = transform().position();
    if (DamageIndicator::scr)
        DamageIndicator::scr->Show(at + glm::vec3(0, 2, 0) + engine().random.InsideUnitSphere(),
                                   "+" + std::to_string(money), DamageIndicator::ColorType::White);
    const PlayerScript* player = PlayerScript::scr.Get();
    if (!player) return;
    const glm::vec3 d = player->transform().position() - at;
    // Compares squared distances, 16 for the limit of 4, so no square root is needed.
    if (glm::dot(d, d) < kHearingDistance * kHearingDistance)
        SoundManager::PlaySound(SoundManager::SoundType::Sell, 0.2f, 1, 0);
}
