/*
 * Charges visitors at the entrance trigger and counts down their stay. Enter appends to two
 * parallel lists, the visitor and its remaining seconds, and OnFrame erases from both at the same
 * index; neither list may change alone. GetMoney finds the payer at the end of the list, so Enter
 * must append before calling it.
 */
#include "visitors/TicketManager.h"
#include "economy/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "presentation/DamageIndicator.h"
#include "presentation/ParticleManager.h"
#include "visitors/AiController.h"
#include <string>

void TicketEnter::OnTriggerEnter(platform::Collider& other) {
    AiController* visitor = other.gameObject().GetComponent<AiController>();
    if (visitor && ticketManager) ticketManager->Enter(*visitor);
}

bool TicketManager::IsInside(const AiController& visitor) const {
    for (const auto& v : aiInside)
        if (v == &visitor) return true;
    return false;
}

void TicketManager::Enter(AiController& visitor) {
    if (IsInside(visitor) || visitor.exit) return;
    aiInside.push_back(&visitor);
    aiInsideTime.push_back(engine().random.Range(kInsideMin, kInsideMax));
    GetMoney();
}

void TicketManager::GetMoney() {
    if (GameManager::instance) GameManager::instance->AddMoney(costs, MoneyKind::Ticket);
    ++paid;
    const AiController* last = aiInside.empty() ? nullptr : aiInside.back().Get();
    if (!last) return;
    const glm::vec3 at = last->transform().position();
    if (ParticleManager::scr)
        ParticleManager::scr->PlayParticle(ParticleType::TicketSell, at + glm::vec3(0, 1.5f, 0));
    if (DamageIndicator::scr)
        DamageIndicator::scr->Show(at + glm::vec3(0, 2, 0), "+" + std::to_string(costs),
                                   DamageIndicator::ColorType::White);
}

void TicketManager::OnFrame() {
    const float dt = engine().time.deltaTime;
    for (size_t i = 0; i < aiInside.size();) {
        aiInsideTime[i] -= dt;
        // An entry whose visitor has been destroyed is dropped at once, whatever time it had left,
        // and nobody is sent out for it.
        if (aiInside[i] && aiInsideTime[i] > 0) {
            ++i;
            continue;
        }
        // Removed first, so the entry that moves into this index is counted down next.
        AiController* leaving = aiInside[i].Get();
        aiInside.erase(aiInside.begin() + long(i));
        aiInsideTime.erase(aiInsideTime.begin() + long(i));
        if (leaving) SendOut(*leaving);
    }
}

void TicketManager::SendOut(AiController& visitor) {
    // With no exit points the visitor merely leaves the list and goes on wandering, so crossing
    // the entrance again charges it anew. The check also keeps the random index from being drawn
    // out of an empty list.
    if (exitPoint.empty()) return;
    const auto& exit = exitPoint[size_t(engine().random.Range(0, int(exitPoint.size())))];
    if (exit) visitor.Exit(exit->transform.position());
}
