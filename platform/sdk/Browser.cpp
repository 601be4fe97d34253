/*
 * Hands an address to a browser: under Emscripten through a new-tab function, elsewhere by finding
 * the opener program and starting it as its own process. A missing opener or a failed start ends
 * in a console warning, and OpenURL does not wait for the opener to exit.
 */
#include "platform/sdk/Browser.h"
#include "platform/core/Console.h"
#include <cstdlib>
#include <string_view>
#include <vector>

#ifdef __EMSCRIPTEN__
namespace platform {
void OpenInNewTab(const std::string& url); // platform/web
}
#else
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
extern char** environ;
#endif

namespace platform {

SystemBrowser::SystemBrowser(Console& console, std::string opener)
    : console(console), opener(std::move(opener)) {}

#ifdef __EMSCRIPTEN__

std::string FindProgram(const std::string&) {
    return {};
}

void SystemBrowser::OpenURL(const std::string& url) {
    OpenInNewTab(url);
}

#else

std::string FindProgram(const std::string& name) {
    if (name.empty()) return {};
    // A name with a slash is taken as a path, and PATH is not searched.
    if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : "";
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/bin:/bin";
    while (!dirs.empty()) {
        const size_t colon = dirs.find(':');
        std::string dir(dirs.substr(0, colon));
        // For "/usr/bin:/bin" the first pass takes "/usr/bin" and leaves "/bin"; the second finds
        // no colon, takes the rest and empties dirs, which ends the loop.
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
        if (dir.empty()) continue;
        const std::string candidate = dir + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

void SystemBrowser::OpenURL(const std::string& url) {
    const std::string program = FindProgram(opener);
    if (program.empty()) {
        console.Warning("no browser opener (" + opener + ") found; cannot open " + url);
        return;
    }
    // By convention argv starts with the program's name, and it must end in a null pointer.
    std::vector<char*> argv{const_cast<char*>(opener.c_str()), const_cast<char*>(url.c_str()),
                            nullptr};
    pid_t pid = 0;
    // posix_spawn returns the error number itself, zero for success, so errno is not read.
    if (const int failed =
            posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ)) {
        console.Warning("cannot start " + program + " (error " + std::to_string(failed) +
                        "); cannot open " + url);
        return;
    }
    // The opener may outlive the request (a browser it starts keeps running); its exit is
    // collected off the game's thread so it never lingers as a zombie.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
}

#endif

} // namespace platform
