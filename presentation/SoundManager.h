#pragma once
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include <deque>
#include <string>
#include <vector>

// Short sound effects by kind: one audio source per kind, a random clip of the kind per play,
// and each kind gated to one play per 0.08 s of scaled time.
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
        SpendMoney = 8,
        Click = 9
    };
    static constexpr int kSoundCount = 10;

    // One entry of the sound table, set in the scene.
    struct Sounds {
        std::string soundName;
        SoundType sound = SoundType::Dig;
        std::vector<platform::AudioClipRef> audioClip;
    };
    // A play that passed the gate, kept for tests and the state dump.
    struct Play {
        SoundType sound;
        float volume, pitch;
        double time;
        const platform::AudioClip* clip; // none when the kind has no clips
    };

    static inline platform::Ref<SoundManager> scr;

    std::vector<Sounds> sounds;
    // Made at start. Gates and sources are indexed by the kind's value, clips found by kind.
    int soundCounts = 0;
    std::vector<platform::Ref<platform::AudioSource>> audioSource;
    std::vector<bool> canPlay;
    std::vector<float> t;
    // The most recent plays (kRecentPlays at most), for tests and inspection; a long session
    // must not grow it without end.
    static constexpr size_t kRecentPlays = 256;
    std::deque<Play> played;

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
    const Sounds* EntryOf(SoundType sound) const;
};
