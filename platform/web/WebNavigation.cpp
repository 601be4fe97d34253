#include "platform/navigation/Navigation.h"

namespace platform {

namespace {

// The browser build does not reach the navigation library yet (its WebAssembly build comes
// with the museum visitors): every bake fails with that reason, so nothing walks unseen.
class NoNavigation final : public Navigation {
  public:
    bool Bake(const NavBakeInput&, std::string* error) override {
        if (error) *error = "navigation is not available in the browser build yet";
        return false;
    }
    bool baked() const override { return false; }
    int AddAgent(glm::vec3, const NavAgentParams&) override { return -1; }
    void RemoveAgent(int) override {}
    bool SetDestination(int, glm::vec3) override { return false; }
    void Stop(int) override {}
    void SetSpeed(int, float) override {}
    glm::vec3 Position(int) const override { return glm::vec3(0.0f); }
    glm::vec3 Velocity(int) const override { return glm::vec3(0.0f); }
    void Step(float) override {}
    int agentCount() const override { return 0; }
};

} // namespace

std::unique_ptr<Navigation> MakeNavigation() {
    return std::make_unique<NoNavigation>();
}

} // namespace platform
