/*
 * Writes the state of the workplaces' shops and workers into a JSON object. One pass over the
 * workplaces fills two arrays, cards first and then that workplace's workers, and both are stored
 * in the caller's object at the end. Game state is only read. Worker actions are written as text
 * through a name table indexed by the enum's value.
 */
#include "workers/WorkersDump.h"
#include "museum/WorkPlace.h"
#include "platform/ui/Toggle.h"
#include "ui/UiDump.h"
#include "workers/EmployerManager.h"
#include <array>

std::string_view AiActionName(PlayerScript::AiAction action) {
    // The order must match the values of AiAction: a name inserted or moved here alone would
    // mislabel each action after it.
    static constexpr std::array<std::string_view, 14> names = {"GoToLadderBottom",
                                                               "GoToLadderTop",
                                                               "MoveLadderUp",
                                                               "MoveLadderDown",
                                                               "Sell",
                                                               "Dig",
                                                               "GoToElevatorBottom",
                                                               "GoToElevatorTop",
                                                               "InElevatorUp",
                                                               "InElevatorDown",
                                                               "EnterMuseum",
                                                               "GoDino",
                                                               "ExitMuseum",
                                                               "ExitMuseumToSell"};
    const size_t i = size_t(action);
    // A value past the table gives "?"; a negative one becomes a huge size_t and ends there too.
    return i < names.size() ? names[i] : "?";
}

// Null cards, managers and players are skipped, but each workplace pointer must be non-null.
void DumpEmployers(const std::vector<const WorkPlace*>& workplaces, nlohmann::ordered_json& state) {
    auto employers = nlohmann::ordered_json::array();
    auto workers = nlohmann::ordered_json::array();
    for (const WorkPlace* wp : workplaces) {
        for (const auto& card : wp->employers) {
            if (!card) continue;
            employers.push_back({{"name", card->employerName},
                                 {"island", wp->Island()},
                                 {"hired", card->Exist()},
                                 {"level", card->Level()},
                                 {"price", card->costsValue},
                                 {"buildDino", card->buildToggle && card->buildToggle->isOn},
                                 {"offered", card->objCan && card->objCan->activeInHierarchy()},
                                 {"button", ScreenPoint(card->gameObject().FindChild("Buy"))}});
        }
        if (!wp->employerManager) continue;
        for (const auto& employer : wp->employerManager->employers) {
            const PlayerScript* w = employer.player.Get();
            // A card can be hired while its worker is still inactive, for instance during the
            // staggered start, so "employers" may show a hire that has no entry in "workers".
            if (!w || !w->gameObject().activeInHierarchy()) continue;
            const glm::vec3 p = w->transform().position();
            workers.push_back({{"name", employer.name},
                               {"island", wp->Island()},
                               {"action", AiActionName(w->currentAction)},
                               {"bones", w->bones},
                               {"capacity", w->capacityInt},
                               {"position", {p.x, p.y, p.z}},
                               {"speed", w->moveSpeed}});
        }
    }
    // Both keys are written even with nothing to list, as empty arrays, and replace earlier
    // values.
    state["employers"] = std::move(employers);
    state["workers"] = std::move(workers);
}
