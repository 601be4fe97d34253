#pragma once
#include "platform/audio/Audio.h"
#include <memory>
#include <string>

namespace platform {

// Sound through OpenAL: one device and context, a buffer per clip (uploaded on first play and
// kept while the service lives), and a small pool of AL sources per voice so one-shots overlap.
class OpenAlAudio : public Audio {
  public:
    // Opens the named output device (empty: the default one); null with a reason on failure.
    static std::unique_ptr<OpenAlAudio> Open(const std::string& device, std::string* error);
    // A device that renders only on request, into memory: stereo float frames at sampleRate.
    static std::unique_ptr<OpenAlAudio> OpenLoopback(int sampleRate, std::string* error);
    ~OpenAlAudio() override;

    std::string_view backendName() const override { return "openal"; }
    Voice CreateVoice() override;
    void DestroyVoice(Voice voice) override;
    void SetVoice(Voice voice, float volume, float pitch) override;
    void PlayOneShot(Voice voice, const AudioClipRef& clip, float volume, float volumeScale,
                     float pitch) override;
    void StopVoice(Voice voice) override;
    int PlayingCount(Voice voice) const override;
    void Pause(bool paused) override;
    bool paused() const override;

    // Loopback devices only: mixes the next frames into out (interleaved left, right).
    bool Render(float* out, int frames);
    bool isLoopback() const;
    std::string deviceName() const;

    // At most this many one-shots sound at once on one voice; a further one replaces the
    // oldest.
    static constexpr int kOneShotsPerVoice = 8;

  private:
    struct Impl;
    explicit OpenAlAudio(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};

} // namespace platform
