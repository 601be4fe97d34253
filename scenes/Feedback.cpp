/*
 * Builds the camera director, the floating-number spawner and the central text box from one tuning
 * struct. BuildFeedback creates the three objects, copies the tuned values into their components,
 * fills both colour palettes and registers two state dumps. The interface's canvas must exist
 * first, since the text box becomes its child. The caller gets the director back and can move it
 * under another object.
 */
#include "scenes/Feedback.h"
#include "economy/GameManager.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/CameraManager.h"
#include "presentation/DamageIndicator.h"
#include "presentation/FeedbackDump.h"
#include "presentation/FeedbackScript.h"
#include "scenes/Interface.h"
#include "scenes/tuning/TuningReader.h"

namespace scenes {

using platform::GameObject;

void FeedbackTuning::Read(TuningReader& r) {
    r.Count("floatingCount", floatingCount, 1);
    r.Number("floatingSpeed", floatingSpeed, 0.01f);
    r.Number("floatingSize", floatingSize, 1);
    r.Curve("floatingMove", floatingMove);
    r.Curve("floatingScale", floatingScale);
    r.Number("feedbackSpeed", feedbackSpeed, 0.01f);
    r.Number("feedbackSize", feedbackSize, 1);
    r.Curve("popup", popup);
}

namespace {

// The palettes: the colour names are the kinds', the values ours.
void FillPalettes(DamageIndicator& numbers, FeedbackScript& feedback) {
    using D = DamageIndicator::ColorType;
    const std::pair<D, glm::vec4> floating[] = {
        {D::White, {1, 1, 1, 1}},         {D::Red, {0.95f, 0.25f, 0.2f, 1}},
        {D::Orange, {1, 0.6f, 0.15f, 1}}, {D::Yellow, {1, 0.88f, 0.25f, 1}},
        {D::Green, {0.5f, 1, 0.4f, 1}},   {D::Blue, {0.35f, 0.65f, 1, 1}},
        {D::Purple, {0.7f, 0.45f, 1, 1}}};
    // Looked up by the enumerator's value, so the names must stand in the order of the enum's
    // values; the rows of the colour table above may stand in any order.
    static const char* const dNames[] = {"White", "Red",  "Orange", "Yellow",
                                         "Green", "Blue", "Purple"};
    for (const auto& [kind, color] : floating)
        numbers.colors.push_back({dNames[int(kind)], kind, color});
    using F = FeedbackScript::ColorType;
    static const char* const fNames[] = {"White",  "Back",  "Grey", "Red",    "Orange",
                                         "Yellow", "Green", "Blue", "Purple", "Pink"};
    // Runs parallel to fNames and to the enum's values: index 4 pairs "Orange" with F(4) and {1,
    // 0.6, 0.15}. A colour added here needs its name at the same index, and the loop's bound of 10
    // has to grow with them.
    const glm::vec4 central[] = {
        {1, 1, 1, 1},        {0.1f, 0.1f, 0.1f, 1}, {0.6f, 0.6f, 0.6f, 1}, {0.95f, 0.25f, 0.2f, 1},
        {1, 0.6f, 0.15f, 1}, {1, 0.88f, 0.25f, 1},  {0.5f, 1, 0.4f, 1},    {0.35f, 0.65f, 1, 1},
        {0.7f, 0.45f, 1, 1}, {1, 0.5f, 0.8f, 1}};
    for (int i = 0; i < 10; ++i)
        feedback.colors.push_back({fNames[i], F(i), central[i]});
}

} // namespace

CameraManager* BuildFeedback(platform::Engine& engine, const Interface& ui,
                             const FeedbackTuning& t) {
    auto* director = engine.CreateObject("CameraDirector")->AddComponent<CameraManager>();

    auto* numbers = engine.CreateObject("DamageIndicator")->AddComponent<DamageIndicator>();
    // The cast needs a count that is not negative: -1 would wrap to 4294967295.
    numbers->count = uint32_t(t.floatingCount);
    numbers->speed = t.floatingSpeed;
    numbers->moveCurve = t.floatingMove;
    numbers->scaleCurve = t.floatingScale;
    // Makes one floating text per call, a root with the script and a child with the text. The size
    // is captured by value because t refers to the caller's tuning, which may be gone by the time
    // this runs.
    numbers->prefText = [size = t.floatingSize](platform::Engine& e) {
        GameObject* root = e.CreateObject("FloatingText");
        root->AddComponent<DamageTextScript>();
        auto* text = e.CreateObject("Text", root)->AddComponent<platform::Text>();
        text->fontSize = size;
        text->outline = true;
        return root;
    };

    GameObject* box = engine.CreateObject("Feedback", ui.canvas);
    auto* rt = box->AddComponent<platform::RectTransform>();
    rt->anchorMin = rt->anchorMax = {0.5f, 0.4f};
    rt->sizeDelta = {600, 120};
    auto* text = box->AddComponent<platform::Text>();
    text->fontSize = t.feedbackSize;
    text->outline = true;
    text->effectColor = {0, 0, 0, 0.8f};
    auto* feedback = box->AddComponent<FeedbackScript>();
    feedback->speed = t.feedbackSpeed;
    feedback->popupCurve = t.popup;
    feedback->scaleObj = box;
    feedback->feedbackText = text;
    feedback->feedbacks = {"GREAT!", "AWESOME!", "WELL DONE!"};
    FillPalettes(*numbers, *feedback);

    // The game manager is looked up anew at each dump instead of being captured; while there is
    // none, the dump gets a null camera brain.
    engine.stateDump.Add(
        [d = platform::Ref<CameraManager>(director)](nlohmann::ordered_json& s) {
            GameManager* gm = GameManager::instance.Get();
            DumpCamera(d.Get(), gm ? gm->cameraBrain.Get() : nullptr, s);
        },
        &director->gameObject());
    engine.stateDump.Add([f = platform::Ref<FeedbackScript>(feedback)](
                             nlohmann::ordered_json& s) { DumpFeedback(f.Get(), s); },
                         &feedback->gameObject());
    return director;
}

} // namespace scenes
