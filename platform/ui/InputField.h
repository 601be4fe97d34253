#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include <string>

namespace platform {

class Text;

// A one-line text input: while it has focus and its object is active, typed letters and digits
// are appended and backspace takes the last one away; its Text shows what is typed.
class InputField : public Component {
  public:
    std::string text;
    Ref<Text> textComponent;
    bool focused = true;
    size_t characterLimit = 10;

  protected:
    void OnFrame() override;
};

} // namespace platform
