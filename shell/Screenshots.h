#pragma once
#include "platform/core/Component.h"
#include "platform/core/RunReset.h"
#include <filesystem>

namespace Corvanth {

// The developer's store-image tool: "f" pauses and resumes time, "s" saves the screen as
// <data directory>/Screenshots/Bonepit_<n>.png under the first number not taken, so no picture
// is ever overwritten. The name is made here from the number alone.
class Corv_Screenshots : public platform::Component {
  public:
    static inline int s = 0; // the next number to try
    static inline bool bl_exists = false;
    static inline const platform::RunReset resetRun{[] {
        s = 0;
        bl_exists = false;
    }};
    static constexpr const char* kProductName = "Bonepit";

    static std::filesystem::path Folder(const platform::Engine& engine);
    // Takes the first free name from s on, asks for the screen under it, and raises s past it.
    void TakeScreenshot();

  protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnFrame() override;

  private:
    bool owner = false;
};

} // namespace Corvanth
