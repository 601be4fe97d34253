#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include <vector>

// Short sound effects by kind, each kind gated to one play per 0.08 s. So far a play is
// recorded in `played`; the audio sources arrive with the sound backend.
class SoundManager : public platform::Component {
  public:
    enum class SoundType {
        Dig = 0,
        Build = 1,
        Collect = 2,
        Sell = 3,
        LevelUp = 4,
        DinoFinish = 5,
        NewEmployer = 6,
        UnlockNew = 7,
        SpendMoney = 8
    };
    static constexpr int kSoundCount = 9;
    struct Play {
        SoundType sound;
        float volume, pitch;
        double time;
    };

    static inline platform::Ref<SoundManager> scr;
    std::vector<Play> played;

    static void PlaySound(SoundType sound, float volume, float pitch, float delay);

  protected:
    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override {
        if (scr == this) scr.Reset();
    }

  private:
    void PlayNow(SoundType sound, float volume, float pitch);
    platform::Sequence PlayLater(SoundType sound, float volume, float pitch, float delay);
    bool canPlay[kSoundCount] = {};
    float t[kSoundCount] = {};
};
