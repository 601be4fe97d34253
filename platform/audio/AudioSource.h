#pragma once
#include "platform/audio/Audio.h"
#include "platform/core/Component.h"

namespace platform {

// Plays clips through the engine's sound service. Its volume and pitch apply to everything it
// plays, including one-shots already sounding; each one-shot adds its own volume scale.
class AudioSource : public Component {
  public:
    float volume() const { return sourceVolume; }
    float pitch() const { return sourcePitch; }
    void SetVolume(float volume);
    void SetPitch(float pitch);

    // Plays the clip once at volume × volumeScale, overlapping what the source plays already.
    // Refused, with a warning, while the source is disabled or its object inactive.
    void PlayOneShot(const AudioClipRef& clip, float volumeScale = 1);
    void Stop();
    // One-shots still sounding (the null service plays none).
    int playingCount() const;
    int oneShotCount() const { return oneShots; } // one-shots handed to the service
    // The source's voice in the engine's current service; 0 before its first play.
    Audio::Voice voiceHandle() const { return VoiceIsCurrent() ? voice : 0; }

  protected:
    void OnDisable() override { Stop(); }
    void OnDestroy() override;

  private:
    // The voice in the engine's current service, made on first use.
    Audio::Voice EnsureVoice();
    bool VoiceIsCurrent() const;

    float sourceVolume = 1, sourcePitch = 1;
    Audio::Voice voice = 0;
    uint64_t voiceService = 0;
    int oneShots = 0;
};

} // namespace platform
