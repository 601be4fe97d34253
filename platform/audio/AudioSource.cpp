/*
 * Ties a source to a voice that is made at its first play. The voice is kept with the serial of
 * the service that made it; once the engine's service has another serial, the voice counts as
 * none, and stops and volume changes leave the service alone until the next play makes a new one.
 * Volume and pitch are stored here and so survive the swap.
 */
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include <algorithm>

namespace platform {

bool AudioSource::VoiceIsCurrent() const {
    return voice != 0 && voiceService == engine().audio().serial();
}

Audio::Voice AudioSource::EnsureVoice() {
    if (!VoiceIsCurrent()) {
        // A service swapped since the voice was made took the voice with it.
        voice = engine().audio().CreateVoice();
        voiceService = engine().audio().serial();
        // Passes on a volume and pitch that were set before this voice existed.
        engine().audio().SetVoice(voice, sourceVolume, sourcePitch);
    }
    return voice;
}

void AudioSource::SetVolume(float volume) {
    sourceVolume = std::clamp(volume, 0.0f, 1.0f);
    if (VoiceIsCurrent()) engine().audio().SetVoice(voice, sourceVolume, sourcePitch);
}

void AudioSource::SetPitch(float pitch) {
    sourcePitch = pitch;
    if (VoiceIsCurrent()) engine().audio().SetVoice(voice, sourceVolume, sourcePitch);
}

void AudioSource::PlayOneShot(const AudioClipRef& clip, float volumeScale) {
    if (!clip) return;
    if (!isActiveAndEnabled()) {
        engine().console.Log(LogLevel::Warning, "Cannot play a disabled audio source",
                             gameObject().name);
        return;
    }
    // Counted before the service decides, so a play it drops while paused is included.
    ++oneShots;
    engine().audio().PlayOneShot(EnsureVoice(), clip, sourceVolume, volumeScale, sourcePitch);
}

void AudioSource::Stop() {
    if (VoiceIsCurrent()) engine().audio().StopVoice(voice);
}

int AudioSource::playingCount() const {
    return VoiceIsCurrent() ? engine().audio().PlayingCount(voice) : 0;
}

void AudioSource::OnDestroy() {
    if (VoiceIsCurrent()) engine().audio().DestroyVoice(voice);
    // With 0 the voice is no longer current, so later calls cannot use the destroyed one.
    voice = 0;
}

} // namespace platform
