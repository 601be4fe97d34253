/*
 * Provides the silent sound service and chooses the service a driver gets. NullAudio hands out
 * voice numbers and records plays; a play on an unknown voice or without a clip leaves its counts
 * untouched. OpenAudio tries OpenAL where it is built in and otherwise falls back to NullAudio.
 */
#include "platform/audio/Audio.h"
#include "platform/core/Console.h"
#include <atomic>

#if BONEPIT_HAVE_OPENAL
#include "platform/audio/OpenAlAudio.h"
#include "platform/audio/StderrCapture.h"
#endif

namespace platform {

uint64_t Audio::NextSerial() {
    // Starts at 1, so the 0 an AudioSource begins with matches no service.
    static std::atomic<uint64_t> next{1};
    return next++;
}

Audio::Voice NullAudio::CreateVoice() {
    const Voice voice = nextVoice++;
    voices[voice] = {};
    return voice;
}

void NullAudio::PlayOneShot(Voice voice, const AudioClipRef& clip, float volume, float volumeScale,
                            float pitch) {
    auto it = voices.find(voice);
    if (it == voices.end() || !clip) return;
    // Tested after the voice and the clip, so dropped counts only plays that would otherwise have
    // been recorded.
    if (isPaused) {
        ++dropped;
        return;
    }
    ++totalOneShots;
    VoiceCounts& counts = it->second;
    ++counts.oneShots;
    counts.lastGain = volume * volumeScale;
    counts.lastPitch = pitch;
    // A plain pointer, which does not keep the clip alive.
    counts.lastClip = clip.get();
}

NullAudio::VoiceCounts NullAudio::Counts(Voice voice) const {
    auto it = voices.find(voice);
    return it == voices.end() ? VoiceCounts{0, 0, 0, nullptr} : it->second;
}

std::unique_ptr<Audio> OpenAudio(Console& console, const AudioOptions& options) {
    // Sound was switched off on request, so there is no warning.
    if (!options.enabled) return std::make_unique<NullAudio>();
#if BONEPIT_HAVE_OPENAL
    std::string error, said;
    std::unique_ptr<OpenAlAudio> device;
    {
        // Without a sound card the sound libraries print a dozen lines of their own; they go
        // to the console (seen with --verbose) and the driver says it in one line.
        StderrCapture capture;
        device = OpenAlAudio::Open(options.device, &error);
        said = capture.Release();
    }
    // Output made of newlines alone becomes empty here and is not logged.
    while (!said.empty() && said.back() == '\n')
        said.pop_back();
    if (!said.empty()) console.Info("Sound libraries said: " + said);
    if (device) return device;
    console.Warning("Sound is off: " + error);
#else
    console.Warning("Sound is off: this build has no sound backend");
#endif
    return std::make_unique<NullAudio>();
}

} // namespace platform
