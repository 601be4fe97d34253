#pragma once
#include "platform/audio/AudioClip.h"
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform {

class Console;

// The sound service a driver hands to the engine. Audio sources talk to it through voices: a
// voice is one source's set of playing one-shots, which share its volume and pitch.
class Audio {
  public:
    using Voice = uint32_t; // 0 is no voice
    virtual ~Audio() = default;

    virtual std::string_view backendName() const = 0;

    virtual Voice CreateVoice() = 0;
    // Stops what the voice plays and forgets it; unknown voices are ignored.
    virtual void DestroyVoice(Voice voice) = 0;
    // New volume and pitch, applied at once to the one-shots still sounding on the voice.
    virtual void SetVoice(Voice voice, float volume, float pitch) = 0;
    // Plays the clip once at gain volume × volumeScale, over whatever the voice already plays.
    virtual void PlayOneShot(Voice voice, const AudioClipRef& clip, float volume, float volumeScale,
                             float pitch) = 0;
    virtual void StopVoice(Voice voice) = 0;
    // One-shots of the voice still sounding (paused ones included).
    virtual int PlayingCount(Voice voice) const = 0;

    // Holds every sound where it is (focus loss) and resumes them. One-shots requested while
    // paused are dropped: a sound effect heard late is worse than one not heard.
    virtual void Pause(bool paused) = 0;
    virtual bool paused() const = 0;

    // Distinguishes services, so a voice made in one is never handed to another.
    uint64_t serial() const { return instanceSerial; }

  private:
    static uint64_t NextSerial();
    uint64_t instanceSerial = NextSerial();
};

// Headless sound: accepts everything and plays nothing, counting what it was asked so tests and
// the state dump can see the plays.
class NullAudio : public Audio {
  public:
    struct VoiceCounts {
        int oneShots = 0;
        float lastGain = 0, lastPitch = 1;
        const AudioClip* lastClip = nullptr;
    };

    std::string_view backendName() const override { return "null"; }
    Voice CreateVoice() override;
    void DestroyVoice(Voice voice) override { voices.erase(voice); }
    void SetVoice(Voice, float, float) override {}
    void PlayOneShot(Voice voice, const AudioClipRef& clip, float volume, float volumeScale,
                     float pitch) override;
    void StopVoice(Voice) override {}
    int PlayingCount(Voice) const override { return 0; }
    void Pause(bool paused) override { isPaused = paused; }
    bool paused() const override { return isPaused; }

    int oneShots() const { return totalOneShots; }
    int droppedWhilePaused() const { return dropped; }
    // Counts of a live voice; all zero for an unknown one.
    VoiceCounts Counts(Voice voice) const;

  private:
    std::unordered_map<Voice, VoiceCounts> voices;
    Voice nextVoice = 1;
    int totalOneShots = 0;
    int dropped = 0;
    bool isPaused = false;
};

struct AudioOptions {
    bool enabled = true; // false: the null service, without trying a device
    std::string device;  // output device name; empty: the system default
};

// The service a windowed driver uses: the OpenAL device when one opens, otherwise the null
// service after one console warning. Never fails, so the game starts without a sound card.
std::unique_ptr<Audio> OpenAudio(Console& console, const AudioOptions& options = {});

} // namespace platform
