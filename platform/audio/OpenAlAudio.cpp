/*
 * Plays one-shots through OpenAL. A voice owns a pool of at most kOneShotsPerVoice sources;
 * PlayOneShot finds the clip's buffer, takes a source from the pool, sets gain and pitch and
 * starts it. Buffers are made at a clip's first play and shared between voices until the service
 * is destroyed. Methods that issue AL calls make this service's context current first. Open uses
 * an output device, while OpenLoopback sets up one whose mix the caller fetches with Render.
 */
#include "platform/audio/OpenAlAudio.h"

#if BONEPIT_HAVE_OPENAL
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace platform {

// Owns the device, context, sources and buffers. The destructor also copes with a half-opened
// service, so the open functions can simply return on failure.
struct OpenAlAudio::Impl {
    struct Buffer {
        AudioClipRef clip; // held so the address stays this clip's for the buffer's life
        ALuint name = 0;
    };
    struct Slot {
        ALuint source = 0;
        // Kept for each play, so that SetVoice can work out the gain again when the voice's volume
        // changes.
        float volumeScale = 1;
        uint64_t started = 0; // play order, to find the oldest
    };
    struct VoiceState {
        float volume = 1, pitch = 1;
        std::vector<Slot> slots;
    };

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    using RenderFunction = void(ALC_APIENTRY*)(ALCdevice*, ALCvoid*, ALCsizei);
    RenderFunction renderSamples = nullptr; // set for loopback devices only
    // While this is false, float clips are converted to 16-bit samples before upload.
    bool floatBuffers = false;
    bool canUnspatialize = false;
    bool isPaused = false;
    std::unordered_map<const AudioClip*, Buffer> buffers;
    std::unordered_map<Voice, VoiceState> voices;
    // The sources that Pause(true) itself paused. StopVoice and DestroyVoice remove theirs, or
    // resuming would start them again or use a deleted name.
    std::vector<ALuint> heldByPause;
    Voice nextVoice = 1;
    uint64_t plays = 0;

    // The order matters: OpenAL will not delete a buffer still attached to a source, a context
    // should not be current when it is destroyed, and a device cannot be closed while it has a
    // context.
    ~Impl() {
        if (context) {
            MakeCurrent();
            for (auto& [id, voice] : voices)
                for (Slot& slot : voice.slots)
                    alDeleteSources(1, &slot.source);
            for (auto& [clip, buffer] : buffers)
                alDeleteBuffers(1, &buffer.name);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }

    // Several services may exist in one process (tests); AL state is per current context.
    void MakeCurrent() const {
        if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }

    // Needs an existing context, because AL extensions are queried on the current one.
    void ReadCapabilities() {
        MakeCurrent();
        floatBuffers = alIsExtensionPresent("AL_EXT_FLOAT32");
        canUnspatialize = alIsExtensionPresent("AL_SOFT_source_spatialize");
    }

    static bool Sounding(ALuint source) {
        // The starting value stands if the query fails, so such a source counts as idle.
        ALint state = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        // A paused source counts as sounding, which keeps FreeSlot from taking it as idle.
        return state == AL_PLAYING || state == AL_PAUSED;
    }

    // Returns the clip's buffer, uploading it on first use, or 0 on failure. A failure is not
    // stored, so the next play tries again. The caller must have made the context current.
    ALuint BufferFor(const AudioClipRef& clip) {
        if (auto it = buffers.find(clip.get()); it != buffers.end()) return it->second.name;
        // Clears any earlier error, so that the check below concerns this call alone.
        alGetError();
        ALuint name = 0;
        alGenBuffers(1, &name);
        if (alGetError() != AL_NO_ERROR) return 0;
        const auto bytes = [](auto span) { return ALsizei(span.size_bytes()); };
        if (clip->format() == AudioClip::Format::Pcm16) {
            alBufferData(name, AL_FORMAT_MONO16, clip->pcm16Samples().data(),
                         bytes(clip->pcm16Samples()), clip->sampleRate());
#ifdef AL_FORMAT_MONO_FLOAT32
        } else if (floatBuffers) {
            alBufferData(name, AL_FORMAT_MONO_FLOAT32, clip->floatSamples().data(),
                         bytes(clip->floatSamples()), clip->sampleRate());
#endif
        } else {
            std::vector<int16_t> pcm(clip->frames());
            // Scaling by 32767 keeps full volume within int16_t, where 32768 would not fit: 1.0
            // becomes 32767, 0.5 becomes 16384 and -1.0 becomes -32767.
            for (size_t i = 0; i < pcm.size(); ++i)
                pcm[i] = int16_t(std::lround(clip->Sample(i) * 32767.0f));
            alBufferData(name, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * 2),
                         clip->sampleRate());
        }
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &name);
            return 0;
        }
        buffers[clip.get()] = {clip, name};
        return name;
    }

    // A source of the voice free to play: an idle one, a new one, or else the oldest.
    Slot* FreeSlot(VoiceState& voice) {
        for (Slot& slot : voice.slots)
            if (!Sounding(slot.source)) return &slot;
        if (int(voice.slots.size()) < kOneShotsPerVoice) {
            alGetError();
            ALuint source = 0;
            alGenSources(1, &source);
            if (alGetError() != AL_NO_ERROR) return nullptr;
            // Effects are heard as they are, wherever the listener is.
            alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(source, AL_POSITION, 0, 0, 0);
            alSourcef(source, AL_ROLLOFF_FACTOR, 0);
#ifdef AL_SOURCE_SPATIALIZE_SOFT
            if (canUnspatialize) alSourcei(source, AL_SOURCE_SPATIALIZE_SOFT, AL_FALSE);
#endif
            voice.slots.push_back({source, 1, 0});
            // The pointer lasts only until slots grows again, so the caller uses it at once.
            return &voice.slots.back();
        }
        Slot* oldest =
            &*std::min_element(voice.slots.begin(), voice.slots.end(),
                               [](const Slot& a, const Slot& b) { return a.started < b.started; });
        // The caller attaches another buffer next, which OpenAL refuses on a source that is
        // playing or paused.
        alSourceStop(oldest->source);
        return oldest;
    }
};

namespace {
// AL refuses a pitch of 0 or below.
float PlayablePitch(float pitch) {
    // A pitch of 0 or -1 is played at 0.01; the voice still stores the value it was given.
    return std::max(pitch, 0.01f);
}
} // namespace

OpenAlAudio::OpenAlAudio(std::unique_ptr<Impl> impl) : impl(std::move(impl)) {}
OpenAlAudio::~OpenAlAudio() = default;

std::unique_ptr<OpenAlAudio> OpenAlAudio::Open(const std::string& device, std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->device = alcOpenDevice(device.empty() ? nullptr : device.c_str());
    if (!impl->device) {
        if (error)
            *error = device.empty() ? "no sound device could be opened"
                                    : "the sound device '" + device + "' could not be opened";
        return nullptr;
    }
    impl->context = alcCreateContext(impl->device, nullptr);
    if (!impl->context || !alcMakeContextCurrent(impl->context)) {
        if (error) *error = "the sound device opened but gave no context";
        // Dropping impl here closes the device that was opened.
        return nullptr;
    }
    impl->ReadCapabilities();
    return std::unique_ptr<OpenAlAudio>(new OpenAlAudio(std::move(impl)));
}

// Goes from the library to the device to the context: it checks for the extension, fetches its
// functions, opens the device and asks about the format before creating a context. Each failure
// gives its own reason and returns null.
std::unique_ptr<OpenAlAudio> OpenAlAudio::OpenLoopback(int sampleRate, std::string* error) {
    const auto fail = [&](const char* why) {
        if (error) *error = why;
        return nullptr;
    };
#ifndef ALC_SOFT_loopback
    (void)sampleRate;
    return fail("this OpenAL has no loopback device");
#else
    // The null device asks the library itself, since no device is open yet.
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
        return fail("OpenAL has no loopback device");
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto formatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    // All three functions are fetched by name at run time, so each may be null.
    if (!openLoopback || !formatSupported || !render)
        return fail("OpenAL's loopback functions are missing");

    auto impl = std::make_unique<Impl>();
    impl->device = openLoopback(nullptr);
    if (!impl->device) return fail("the loopback device could not be opened");
    if (!formatSupported(impl->device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT))
        return fail("the loopback device cannot render stereo float at that rate");
    // Plain panning with nothing after the mix, so what is rendered is what was played.
    std::vector<ALCint> attributes = {
        ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
        ALC_FLOAT_SOFT,           ALC_FREQUENCY,   sampleRate};
#ifdef ALC_HRTF_SOFT
    attributes.insert(attributes.end(), {ALC_HRTF_SOFT, ALC_FALSE});
#endif
#ifdef ALC_OUTPUT_LIMITER_SOFT
    attributes.insert(attributes.end(), {ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE});
#endif
    // The attributes are pairs of key and value, and OpenAL reads them up to this 0.
    attributes.push_back(0);
    impl->context = alcCreateContext(impl->device, attributes.data());
    if (!impl->context || !alcMakeContextCurrent(impl->context))
        return fail("the loopback device gave no context");
    // Also marks the service as a loopback one: isLoopback and Render test this pointer.
    impl->renderSamples = render;
    impl->ReadCapabilities();
    return std::unique_ptr<OpenAlAudio>(new OpenAlAudio(std::move(impl)));
#endif
}

Audio::Voice OpenAlAudio::CreateVoice() {
    // Numbers start at 1, as 0 means no voice. The voice has no sources until its first play.
    const Voice voice = impl->nextVoice++;
    impl->voices[voice] = {};
    return voice;
}

void OpenAlAudio::DestroyVoice(Voice voice) {
    auto it = impl->voices.find(voice);
    if (it == impl->voices.end()) return;
    impl->MakeCurrent();
    for (Impl::Slot& slot : it->second.slots) {
        // Without this, resuming would call play on a deleted source name.
        std::erase(impl->heldByPause, slot.source);
        alDeleteSources(1, &slot.source); // deleting stops it
    }
    impl->voices.erase(it);
}

void OpenAlAudio::SetVoice(Voice voice, float volume, float pitch) {
    auto it = impl->voices.find(voice);
    if (it == impl->voices.end()) return;
    impl->MakeCurrent();
    Impl::VoiceState& v = it->second;
    v.volume = volume;
    v.pitch = pitch;
    for (const Impl::Slot& slot : v.slots) {
        // A play started with scale 0.5 moves to gain 0.4 when the volume becomes 0.8.
        alSourcef(slot.source, AL_GAIN, volume * slot.volumeScale);
        alSourcef(slot.source, AL_PITCH, PlayablePitch(pitch));
    }
}

void OpenAlAudio::PlayOneShot(Voice voice, const AudioClipRef& clip, float volume,
                              float volumeScale, float pitch) {
    auto it = impl->voices.find(voice);
    // An empty clip is turned away before a buffer is made for it.
    if (it == impl->voices.end() || !clip || clip->frames() == 0 || impl->isPaused) return;
    impl->MakeCurrent();
    const ALuint buffer = impl->BufferFor(clip);
    if (!buffer) return;
    Impl::VoiceState& v = it->second;
    v.volume = volume;
    v.pitch = pitch;
    Impl::Slot* slot = impl->FreeSlot(v);
    if (!slot) return;
    slot->volumeScale = volumeScale;
    // Grows with each play across all voices, so the smallest number in a pool is its oldest play.
    slot->started = ++impl->plays;
    alSourcei(slot->source, AL_BUFFER, ALint(buffer));
    alSourcef(slot->source, AL_GAIN, volume * volumeScale);
    alSourcef(slot->source, AL_PITCH, PlayablePitch(pitch));
    alSourcePlay(slot->source);
}

void OpenAlAudio::StopVoice(Voice voice) {
    auto it = impl->voices.find(voice);
    if (it == impl->voices.end()) return;
    impl->MakeCurrent();
    // The sources stay in the pool, where FreeSlot finds them idle.
    for (const Impl::Slot& slot : it->second.slots) {
        std::erase(impl->heldByPause, slot.source);
        alSourceStop(slot.source);
    }
}

int OpenAlAudio::PlayingCount(Voice voice) const {
    auto it = impl->voices.find(voice);
    if (it == impl->voices.end()) return 0;
    impl->MakeCurrent();
    return int(std::count_if(it->second.slots.begin(), it->second.slots.end(),
                             [](const Impl::Slot& slot) { return Impl::Sounding(slot.source); }));
}

void OpenAlAudio::Pause(bool paused) {
    // Only a change of state goes on, so repeated calls have no effect.
    if (paused == impl->isPaused) return;
    impl->MakeCurrent();
    impl->isPaused = paused;
    if (paused) {
        for (auto& [id, voice] : impl->voices)
            for (const Impl::Slot& slot : voice.slots) {
                ALint state = AL_STOPPED;
                alGetSourcei(slot.source, AL_SOURCE_STATE, &state);
                // Sources that have finished are left out, or resuming would play their sounds
                // again from the start.
                if (state != AL_PLAYING) continue;
                alSourcePause(slot.source);
                impl->heldByPause.push_back(slot.source);
            }
    } else {
        for (ALuint source : impl->heldByPause)
            alSourcePlay(source); // a paused source resumes where it stopped
        impl->heldByPause.clear();
    }
}

bool OpenAlAudio::paused() const {
    return impl->isPaused;
}

// Writes the next frames of the mix. The loopback format is stereo float, so out needs room for
// two floats per frame, 960 for 480 frames. Returns false on an ordinary device or for a negative
// count.
bool OpenAlAudio::Render(float* out, int frames) {
    if (!impl->renderSamples || frames < 0) return false;
    impl->renderSamples(impl->device, out, frames);
    return true;
}

bool OpenAlAudio::isLoopback() const {
    return impl->renderSamples != nullptr;
}

std::string OpenAlAudio::deviceName() const {
    const ALCchar* name = alcGetString(impl->device, ALC_DEVICE_SPECIFIER);
    // A null name becomes an empty string, as a std::string cannot be built from a null pointer.
    return name ? name : "";
}

} // namespace platform

#endif
