#pragma once
#include "platform/physics/Physics.h"
#include "platform/ui/Text.h"
#include "tests/player/PlayerFixture.h"
#include "transfers/PayMover.h"
#include "transfers/PayObject.h"
#include "transfers/PayPool.h"
#include "transfers/PaySender.h"
#include "transfers/SettingsScript.h"

namespace testing_support {

// The player fixture with the pay settings and a pool of flying items. The player's character
// carries its sender, as in the game; receivers and workers are added by the tests.
struct TransfersFixture : PlayerFixture {
    SettingsScript* settings;
    PayPool* pool;

    explicit TransfersFixture(int poolSize = 60)
        : PlayerFixture([this, poolSize](platform::Engine& e) {
              settings = e.CreateObject("PaySettings")->AddComponent<SettingsScript>();
              settings->moveRandomness = 0;
              pool = e.CreateObject("PayPool")->AddComponent<PayPool>();
              pool->count = poolSize;
              pool->pref = [](platform::Engine& en) {
                  platform::GameObject* o = en.CreateObject("Item");
                  o->AddComponent<PayMover>();
                  return o;
              };
          }) {
        Frames(1); // the pool's items exist from its start
    }

    // A receiver of one type whose zone is a trigger box at `at`; active at once.
    PayObject* Receiver(const std::string& id, int need, PayType type = PayType::Bones,
                        glm::vec3 at = {0, 0, 5}, glm::vec3 size = {2, 2, 2}) {
        platform::GameObject* o = engine.CreateObject("Receiver " + id, nullptr, false);
        o->transform.localPosition = at;
        auto* box = o->AddComponent<platform::BoxCollider>();
        box->isTrigger = true;
        box->center = {0, 1, 0};
        box->size = size;
        auto* r = o->AddComponent<PayObject>();
        r->id = id;
        PayObject::PayTypeClass entry;
        entry.payType = type;
        entry.need = need;
        entry.txtNeed = engine.CreateObject("Need", o)->AddComponent<platform::Text>();
        r->payTypes.push_back(entry);
        r->moveTarget = engine.CreateObject("Target", o);
        r->moveTarget->transform.localPosition = {0, 1, 0};
        o->SetActive(true);
        return r;
    }
    // A worker standing at `at` with its own bones, paying with its own sender.
    PaySender* Worker(glm::vec3 at, int bones) {
        platform::GameObject* o = engine.CreateObject("Worker", nullptr, false);
        o->transform.localPosition = at;
        auto* body = o->AddComponent<platform::Rigidbody>();
        body->isKinematic = true;
        auto* trigger = o->AddComponent<platform::SphereCollider>();
        trigger->isTrigger = true;
        trigger->radius = 0.4f;
        trigger->center = {0, 0.9f, 0};
        auto* worker = o->AddComponent<PlayerScript>();
        worker->bones = bones;
        worker->capacityInt = 100;
        auto* sender = o->AddComponent<PaySender>();
        o->SetActive(true);
        return sender;
    }
    PaySender& sender() { return *player->gameObject().GetComponent<PaySender>(); }
    void GiveBones(int n) { save().bones1 = n; }
    // Runs frames and checks the receiver's rule on every one; false on the first breach.
    bool FramesKeeping(const PayObject& r, int n) {
        for (int i = 0; i < n; ++i) {
            Frames(1);
            for (const auto& e : r.payTypes)
                if (e.have + e.sending > e.need) return false;
        }
        return true;
    }
};

} // namespace testing_support
