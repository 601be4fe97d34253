#include "platform/ui/Image.h"
#include "scenes/Scenes.h"
#include "shell/FadeScript.h"
#include "shell/Initialize.h"
#include "shell/LoadFillBar.h"

namespace scenes {

using namespace Corvanth;
using platform::Engine;
using platform::GameObject;
using platform::Image;

namespace {
Image* AddImage(GameObject* object, glm::vec4 color, bool raycastTarget = false) {
    auto* image = object->AddComponent<Image>();
    image->color = color;
    image->raycastTarget = raycastTarget;
    return image;
}
} // namespace

// Drawn back to front: the loading screen, the plain loading image over it (shown only for the
// black loading style), and the fade on top.
void BuildBootstrapScene(Engine& engine) {
    engine.CreateObject("Shell")->AddComponent<Initialize>();

    GameObject* canvas = engine.CreateObject("Canvas");
    GameObject* screen = engine.CreateObject("LoadingScreen", canvas);
    AddImage(screen, {0.96f, 0.87f, 0.70f, 1});
    AddImage(engine.CreateObject("FillBarBack", screen), {0.25f, 0.2f, 0.15f, 1});
    GameObject* fill = engine.CreateObject("FillBar", screen);
    Image* fillImage = AddImage(fill, {0.48f, 0.75f, 0.26f, 1});
    fillImage->sprite = "filled-horizontal";
    screen->AddComponent<LoadFillBar>()->fillImage = fillImage;

    GameObject* black = engine.CreateObject("LoadBlackImage", canvas);
    AddImage(black, {0, 0, 0, 1});
    black->AddComponent<LoadBlackImage>();

    GameObject* fade = engine.CreateObject("Fade", canvas);
    AddImage(fade, {0, 0, 0, 1}, true);
    fade->AddComponent<FadeScript>();
}

} // namespace scenes
