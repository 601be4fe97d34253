/*
 * Shows short texts that rise, scale and vanish, and turns labels towards the camera. OnStart
 * builds a pool of inactive texts; Show hands the next one its place, colour, curves and speed,
 * and from then on the text runs itself each frame and switches itself off. Facing supplies the
 * rotation for both the texts and the standalone labels.
 */
#include "presentation/DamageIndicator.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {
platform::GameObject* MainCamera(platform::Engine& engine) {
    auto* cam = engine.FindObjectOfType<platform::Camera>();
    return cam ? &cam->gameObject() : nullptr;
}
} // namespace

void DamageIndicator::OnStart() {
    damageTexts.clear();
    if (!prefText) return;
    for (uint32_t i = 0; i < count; ++i) {
        platform::GameObject* object = engine().Instantiate(prefText);
        DamageTextScript* text = object ? object->GetComponent<DamageTextScript>() : nullptr;
        // Instances without the script are left out, so the pool can be smaller than count.
        if (!text) continue;
        object->SetParent(&gameObject(), false);
        // Init looks for a Canvas among the parents, so the object must be attached first.
        text->Init();
        object->SetActive(false);
        damageTexts.push_back(text);
    }
}

void DamageIndicator::Show(glm::vec3 position, const std::string& txt, ColorType color) {
    if (damageTexts.empty()) return;
    // Texts are taken in turn: with 10 in the pool, the eleventh call restarts the first one even
    // if it is still running.
    DamageTextScript* text = damageTexts[size_t(index) % damageTexts.size()].Get();
    // White stays if no entry has the requested type; otherwise the first match wins.
    glm::vec4 colour{1.0f};
    for (const ColorClass& entry : colors)
        if (entry.colorType == color) {
            colour = entry.color;
            break;
        }
    if (text) text->StartShow(position, txt, colour, moveCurve, scaleCurve, speed);
    ++index;
}

// ------------------------------------------------------------------------- one floating text

void DamageTextScript::Init() {
    txt = gameObject().GetComponentInChildren<platform::Text>();
    trMove = txt ? &txt->gameObject() : nullptr;
    trCamera = MainCamera(engine());
    isWorld = !gameObject().GetComponentInParent<platform::Canvas>();
}

void DamageTextScript::StartShow(glm::vec3 position, const std::string& text, glm::vec4 color,
                                 const platform::Curve& move, const platform::Curve& scale,
                                 float playSpeed) {
    gameObject().SetActive(true);
    transform().SetPosition(position);
    if (txt) {
        txt->text = text;
        txt->color = color;
    }
    moveCurve = move;
    scaleCurve = scale;
    moveCurveLength = move.LastKeyTime();
    scaleCurveLength = scale.LastKeyTime();
    FaceCamera();
    // Applied at once, so the text does not appear at the height and size where its last run
    // ended.
    MoveAndScale(0);
    speed = playSpeed;
    t = 0;
    active = true;
}

void DamageTextScript::OnFrame() {
    if (!active) return;
    FaceCamera();
    // t is curve time: at speed 2, curves that end at 1 are done in half a second.
    t += engine().time.deltaTime * speed;
    MoveAndScale(t);
    if (platform::Time::Reached(t, moveCurveLength) &&
        platform::Time::Reached(t, scaleCurveLength)) {
        active = false;
        gameObject().SetActive(false);
    }
}

void DamageTextScript::MoveAndScale(float time) {
    if (!trMove) return;
    // Only the child moves, so the object stays at the start point as the pivot for turning.
    trMove->transform.localPosition = {0, moveCurve.Evaluate(time), 0};
    trMove->transform.localScale = glm::vec3(scaleCurve.Evaluate(time));
}

void DamageTextScript::FaceCamera() {
    if (!isWorld || !trCamera) return;
    const glm::vec3 own = transform().position(), cam = trCamera->transform.position();
    v3Look = {0, own.y - cam.y, own.z - cam.z};
    transform().SetRotation(LookToCamera::Facing(own, cam));
}

// ------------------------------------------------------------------------- facing the camera

glm::quat LookToCamera::Facing(glm::vec3 own, glm::vec3 camera) {
    // The vector points from the camera to the label with x dropped: a label at (2, 1, 0) and a
    // camera at (5, 4, -6) give (0, -3, 6).
    const glm::vec3 v{0, own.y - camera.y, own.z - camera.z};
    // A camera at the same height and depth leaves no direction to look in, so the label stays
    // unrotated.
    return glm::length(v) > 1e-6f ? platform::LookRotation(v) : glm::quat(1, 0, 0, 0);
}

void LookToCamera::OnStart() {
    if (!trCamera) trCamera = MainCamera(engine());
}

void LookToCamera::OnFrame() {
    if (!trCamera) return;
    const glm::vec3 own = transform().position(), cam = trCamera->transform.position();
    v = {0, own.y - cam.y, own.z - cam.z};
    transform().SetRotation(Facing(own, cam));
}
