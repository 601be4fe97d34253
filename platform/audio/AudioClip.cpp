/*
 * Builds clips from float or 16-bit samples and reads both kinds back as floats. Only the vector
 * that matches the format is filled. A sample rate of zero or below throws before a clip is made.
 */
#include "platform/audio/AudioClip.h"
#include <algorithm>
#include <stdexcept>

namespace platform {

namespace {
void CheckRate(int sampleRate) {
    if (sampleRate <= 0) throw std::invalid_argument("audio clip: sample rate must be positive");
}
} // namespace

std::shared_ptr<const AudioClip> AudioClip::FromFloat(std::string name, std::vector<float> samples,
                                                      int sampleRate) {
    CheckRate(sampleRate);
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<AudioClip> clip(new AudioClip);
    clip->clipName = std::move(name);
    clip->clipFormat = Format::Float32;
    clip->rate = sampleRate;
    clip->floats = std::move(samples);
    return clip;
}

std::shared_ptr<const AudioClip>
AudioClip::FromPcm16(std::string name, std::vector<int16_t> samples, int sampleRate) {
    CheckRate(sampleRate);
    std::shared_ptr<AudioClip> clip(new AudioClip);
    clip->clipName = std::move(name);
    clip->clipFormat = Format::Pcm16;
    clip->rate = sampleRate;
    clip->pcm = std::move(samples);
    return clip;
}

float AudioClip::Sample(size_t i) const {
    // Limits the value read, not the stored sample; i must be below frames().
    if (clipFormat == Format::Float32) return std::clamp(floats[i], -1.0f, 1.0f);
    // -32768 gives exactly -1, while 32767 gives just under 1.
    return pcm[i] / 32768.0f;
}

} // namespace platform
