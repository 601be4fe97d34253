#pragma once
#include <functional>
#include <memory>
#include <string>

namespace platform {

class Console;

// Opening an address in the system's browser. The address is handed over exactly as given.
class Browser {
  public:
    virtual ~Browser() = default;
    virtual void OpenURL(const std::string& url) = 0;
};

// The desktop's opener program started with the address as its single argument, without a
// shell, so nothing in the address is ever read as a command. Where no opener is installed, the
// console says so in one line per request. The browser build opens a new tab instead.
class SystemBrowser : public Browser {
  public:
    explicit SystemBrowser(Console& console, std::string opener = "xdg-open");
    void OpenURL(const std::string& url) override;

  private:
    Console& console;
    std::string opener;
};

// The opener's full path when it is an executable on PATH (or a path to one); empty otherwise.
std::string FindProgram(const std::string& name);

} // namespace platform
