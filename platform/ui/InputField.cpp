/*
 * Edits the text from keys pressed this frame: backspace first, then digits, then letters,
 * whatever order they went down in. An empty field shows "_", which never enters text itself.
 */
#include "platform/ui/InputField.h"
#include "platform/core/Engine.h"
#include "platform/ui/Text.h"

namespace platform {

void InputField::OnFrame() {
    if (focused) {
        const Input& in = engine().input;
        if (in.GetKeyDown("backspace") && !text.empty()) text.pop_back();
        auto type = [&](char first, char last) {
            for (char c = first; c <= last; ++c)
                if (text.size() < characterLimit && in.GetKeyDown(std::string(1, c))) text += c;
        };
        type('0', '9');
        type('a', 'z');
    }
    if (textComponent) textComponent->text = text.empty() ? "_" : text;
}

} // namespace platform
