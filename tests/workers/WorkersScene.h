#pragma once
#include "economy/GameManager.h"
#include "museum/WorkPlace.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Toggle.h"
#include "player/PlayerScript.h"
#include "scenes/Session.h"
#include "shell/Corv.h"
#include "shell/save/Nrbf.h"
#include "tests/shell/ShellFixture.h"
#include "transfers/PayObject.h"
#include "workers/EmployerManager.h"
#include <fstream>
#include <functional>
#include <string>

namespace testing_support {

// The real game scene on the first island, started from a prepared save (its stage, money and
// hired employers) and past the menu with one tap. Until the customer has its own receiver,
// AddCustomerReceiver gives it one, so sellers have somewhere to sell.
struct WorkersScene {
    TempDir data;
    std::unique_ptr<scenes::Session> session;
    static constexpr double kFrame = 1.0 / 60.0;

    void Start(const Corvanth::SaveData& save, uint64_t seed = 1) {
        Launch(save, seed);
        for (int i = 0; i < 600 && engine().activeSceneIndex() != 1; ++i)
            Step();
        Frames(30);
        engine().input.PointerDown({360, 700});
        engine().input.PointerUp({360, 700});
        Frames(1);
    }
    // The game with this save, not yet stepped.
    void Launch(const Corvanth::SaveData& save, uint64_t seed = 1) {
        const std::vector<uint8_t> bytes = Corvanth::save::Serialize(save);
        std::ofstream(data.path / "save.data", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        scenes::SessionOptions options;
        options.dataDir = data.path.string();
        options.assetsDir = BONEPIT_TEST_ASSETS;
        options.seed = seed;
        session = std::make_unique<scenes::Session>(options);
    }
    // A save at `stage` with `money`, and the first island's employers of the given names hired
    // at level 0.
    static Corvanth::SaveData Save(int stage, int money, std::vector<std::string> hired = {}) {
        Corvanth::SaveData d;
        d.privacyPolicyAccepted = true;
        d.currency = money;
        d.stage.emplace();
        d.stage->Set("normal", stage);
        if (!hired.empty()) {
            d.employersLevel.emplace();
            d.employerBuild.emplace();
            for (const std::string& name : hired) {
                d.employersLevel->Set(name, 0);
                d.employerBuild->Set(name, false);
            }
        }
        return d;
    }
    platform::Engine& engine() { return session->engine(); }
    double now() { return engine().time.unscaledTime; }
    void Step() { session->Step(kFrame); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Step();
    }
    template <class F> bool Until(F&& done, double seconds) {
        for (int i = 0; i < int(seconds / kFrame) && !done(); ++i)
            Step();
        return done();
    }
    WorkPlace& workPlace() { return *GameManager::instance->workplaceNormal; }
    EmployerManager& manager() { return *workPlace().employerManager; }
    PlayerScript& worker(int i) { return *manager().employers[size_t(i)].player; }
    EmployerDisplay& card(int i) { return *workPlace().employers[size_t(i)]; }

    // A looping receiver of 5 bones at the customer's place: what the customer will bring.
    PayObject* AddCustomerReceiver() {
        CustomerScript& customer = *workPlace().customer;
        platform::GameObject* o = engine().CreateObject("CustomerReceiver", nullptr, false);
        o->transform.SetPosition(customer.transform().position() + glm::vec3(-1.5f, 0, 0));
        auto* zone = o->AddComponent<platform::BoxCollider>();
        zone->isTrigger = true;
        zone->size = {2, 2, 2};
        zone->center = {0, 1, 0};
        auto* receiver = o->AddComponent<PayObject>();
        receiver->id = "CustomerTestRecv";
        receiver->loop = true;
        receiver->delay = 0.5f;
        PayObject::PayTypeClass bones;
        bones.payType = PayType::Bones;
        bones.need = 5;
        receiver->payTypes.push_back(bones);
        o->SetActive(true);
        customer.payObject = receiver;
        return receiver;
    }
};

} // namespace testing_support
