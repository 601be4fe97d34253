#include <emscripten.h>
#include <string>

// The browser build's way of opening an address: a new tab, the page itself staying open.
EM_JS(void, bonepit_open_tab, (const char* url),
      { window.open(UTF8ToString(url), "_blank", "noopener"); });

namespace platform {
void OpenInNewTab(const std::string& url) {
    bonepit_open_tab(url.c_str());
}
} // namespace platform
