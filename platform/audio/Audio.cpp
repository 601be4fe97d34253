#include "platform/audio/Audio.h"
#include "platform/core/Console.h"
#include <atomic>

#if BONEPIT_HAVE_OPENAL
#include "platform/audio/OpenAlAudio.h"
#endif

namespace platform {

uint64_t Audio::NextSerial() {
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
    if (isPaused) {
        ++dropped;
        return;
    }
    ++totalOneShots;
    VoiceCounts& counts = it->second;
    ++counts.oneShots;
    counts.lastGain = volume * volumeScale;
    counts.lastPitch = pitch;
    counts.lastClip = clip.get();
}

NullAudio::VoiceCounts NullAudio::Counts(Voice voice) const {
    auto it = voices.find(voice);
    return it == voices.end() ? VoiceCounts{0, 0, 0, nullptr} : it->second;
}

std::unique_ptr<Audio> OpenAudio(Console& console, const AudioOptions& options) {
    if (!options.enabled) return std::make_unique<NullAudio>();
#if BONEPIT_HAVE_OPENAL
    std::string error;
    if (auto device = OpenAlAudio::Open(options.device, &error)) return device;
    console.Warning("Sound is off: " + error);
#else
    console.Warning("Sound is off: this build has no sound backend");
#endif
    return std::make_unique<NullAudio>();
}

} // namespace platform
