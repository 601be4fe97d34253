#pragma once
#include <nlohmann/json.hpp>

class CameraManager;
class FeedbackScript;
namespace platform {
class CameraBrain;
}

// "camera": the live shot and the queue of shots; "feedback": the central text while it shows.
void DumpCamera(const CameraManager* director, const platform::CameraBrain* brain,
                nlohmann::ordered_json& state);
void DumpFeedback(const FeedbackScript* feedback, nlohmann::ordered_json& state);
