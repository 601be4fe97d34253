#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include <glm/glm.hpp>

namespace platform {
class Image;
}

// Fades its image in from transparent when enabled, or out on request, in real time.
class ImageFadeIn : public platform::Component {
  public:
    platform::Ref<platform::Image> _image;
    glm::vec4 _imageColor{1.0f}; // the image's own colour, where a fade in ends
    glm::vec4 _startColor{0.0f}; // transparent black, where a fade in starts
    bool reverse = false;
    bool _animate = false;
    float _time = 0;

    void StartFade(bool reverse);

  protected:
    void OnCreate() override;
    void OnEnable() override { StartFade(false); }
    void OnAfterFrame() override;

  private:
    void Apply();
};
