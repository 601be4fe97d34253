/*
 * Writes the camera queue and the central text as JSON into the caller's state object, only
 * reading the game objects. Absent inputs still produce their keys, so a reader finds null or an
 * empty array and not a missing field.
 */
#include "presentation/FeedbackDump.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"
#include "presentation/CameraManager.h"
#include "presentation/FeedbackScript.h"

void DumpCamera(const CameraManager* director, const platform::CameraBrain* brain,
                nlohmann::ordered_json& state) {
    const platform::VirtualCamera* live = brain ? brain->LiveCamera() : nullptr;
    auto queue = nlohmann::ordered_json::array();
    if (director)
        for (size_t i = 0; i < director->cameraQueue.size(); ++i) {
            // One index reads both queues, so deactiveQueue must be at least as long as
            // cameraQueue. An empty camera slot keeps its place, with an empty name.
            const platform::GameObject* cam = director->cameraQueue[i].Get();
            queue.push_back({{"name", cam ? cam->name : std::string()},
                             {"seconds", director->deactiveQueue[i]}});
        }
    state["camera"] = {{"live", live ? nlohmann::ordered_json(live->gameObject().name) : nullptr},
                       {"queue", queue}};
}

void DumpFeedback(const FeedbackScript* feedback, nlohmann::ordered_json& state) {
    if (feedback && feedback->Showing() && feedback->feedbackText)
        state["feedback"] = feedback->feedbackText->text;
    else
        state["feedback"] = nullptr;
}
