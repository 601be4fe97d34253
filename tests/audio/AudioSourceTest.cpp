/*
 * Checks how a source's settings and state shape what reaches the audio service, how clips convert
 * samples, and which service OpenAudio picks. The source tests run against the null service, which
 * sounds nothing but records what it was asked to play, so they compare exact counts and gains.
 * The last test opens services directly and checks the backend together with the warnings logged.
 */
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using platform::AudioClip;
using platform::AudioSource;
using platform::NullAudio;

struct AudioSourceOnNull : ::testing::Test {
    platform::Engine engine;
    AudioSource* source = engine.CreateObject("Speaker")->AddComponent<AudioSource>();
    platform::AudioClipRef clip = AudioClip::FromPcm16("click", {0, 8000, -8000, 0}, 22050);
    // Looks the service up at each call, so after SetAudio it reads the new one; the cast throws
    // if the engine holds another kind of service.
    NullAudio& null() { return dynamic_cast<NullAudio&>(engine.audio()); }
    NullAudio::VoiceCounts counts() {
        // The voice is the service's only one.
        return null().Counts(1);
    }
};

TEST_F(AudioSourceOnNull, OneShotsReachTheServiceWithTheSourcesVolumeAndPitch) {
    EXPECT_EQ(engine.audio().backendName(), "null"); // an engine starts with the null service
    source->SetVolume(0.5f);
    source->SetPitch(1.5f);
    source->PlayOneShot(clip, 0.4f);
    source->PlayOneShot(clip, 0.8f);
    EXPECT_EQ(null().oneShots(), 2);
    EXPECT_EQ(counts().oneShots, 2);
    // The last call's values count: 0.5 * 0.8 = 0.4, where the first shot had 0.2.
    EXPECT_FLOAT_EQ(counts().lastGain, 0.5f * 0.8f);
    EXPECT_FLOAT_EQ(counts().lastPitch, 1.5f);
    EXPECT_EQ(counts().lastClip, clip.get());
    EXPECT_EQ(source->playingCount(), 0); // the null service sounds nothing
}

TEST_F(AudioSourceOnNull, RefusesWhileDisabledOrInactiveAndDropsWhilePaused) {
    source->SetEnabled(false);
    source->PlayOneShot(clip);
    source->SetEnabled(true);
    source->gameObject().SetActive(false);
    source->PlayOneShot(clip);
    source->gameObject().SetActive(true);
    EXPECT_EQ(null().oneShots(), 0);
    // One warning for the disabled component and one for the inactive object; neither shot got as
    // far as the service.
    EXPECT_EQ(engine.console.Count(platform::LogLevel::Warning, "disabled audio source"), 2);

    engine.audio().Pause(true);
    source->PlayOneShot(clip);
    EXPECT_EQ(null().oneShots(), 0);
    // Unlike a refused shot, one played during a pause does reach the service, which counts it as
    // dropped. The count of 1 also shows that the two refusals above were not added here.
    EXPECT_EQ(null().droppedWhilePaused(), 1);
    engine.audio().Pause(false);
    source->PlayOneShot(clip);
    EXPECT_EQ(null().oneShots(), 1);
}

TEST_F(AudioSourceOnNull, AServiceHandedOverLaterGetsANewVoiceAndDestroyFreesIt) {
    source->SetPitch(2);
    source->PlayOneShot(clip);
    engine.SetAudio(std::make_unique<NullAudio>());
    // Zero because this is the new service's own count; the shot above went to the old one.
    EXPECT_EQ(null().oneShots(), 0);
    source->PlayOneShot(clip, 0.25f);
    EXPECT_EQ(counts().oneShots, 1);        // the new service's first voice
    EXPECT_FLOAT_EQ(counts().lastPitch, 2); // the source's settings carried over

    engine.Destroy(&source->gameObject());
    // A frame is run before the check, so that the destruction has taken effect; source must not
    // be used from here on.
    engine.RunFrame(1.0 / 60);
    EXPECT_EQ(counts().lastClip, nullptr); // the voice is gone
}

// The 16-bit scale is 1/32768: -32768 reads as exactly -1 and 16384 as exactly 0.5. Dividing by
// 32767 would miss both.
TEST(AudioClip, KeepsItsFormatAndReadsSamplesAsFloats) {
    auto pcm = AudioClip::FromPcm16("p", {-32768, 0, 16384}, 8000);
    EXPECT_EQ(pcm->format(), AudioClip::Format::Pcm16);
    EXPECT_DOUBLE_EQ(pcm->length(), 3.0 / 8000);
    EXPECT_FLOAT_EQ(pcm->Sample(0), -1.0f);
    EXPECT_FLOAT_EQ(pcm->Sample(2), 0.5f);
    auto floats = AudioClip::FromFloat("f", {0.25f, 3.0f}, 44100);
    EXPECT_FLOAT_EQ(floats->Sample(1), 1.0f); // out-of-range samples read clamped
    // A rate of 0 is refused at creation, as a clip's length is its sample count over its rate.
    EXPECT_THROW(AudioClip::FromFloat("bad", {0}, 0), std::invalid_argument);
}

// OpenAL reads its driver list once, at its first use in the process: its null driver stands in
// for a sound card from the start, so these tests run the same on any machine.
[[maybe_unused]] const bool kNullDriver = setenv("ALSOFT_DRIVERS", "null", 1) == 0;

TEST(OpenAudio, FallsBackToTheNullServiceWithOneWarning) {
    struct Case {
        platform::AudioOptions options;
        std::string_view backend;
        int warnings;
    };
#if BONEPIT_HAVE_OPENAL
    // The first case needs the null driver set in the environment above, which happens during
    // static initialization, before any test runs. An unknown device name falls back with a
    // warning, while sound switched off by option is no failure and stays silent.
    const Case cases[] = {
        {{.enabled = true, .device = ""}, "openal", 0},
        {{.enabled = true, .device = "bonepit: no such device"}, "null", 1},
        {{.enabled = false, .device = ""}, "null", 0},
    };
#else
    // Without OpenAL, asking for sound still earns the warning.
    const Case cases[] = {
        {{.enabled = true, .device = ""}, "null", 1},
        {{.enabled = false, .device = ""}, "null", 0},
    };
#endif
    for (const Case& c : cases) {
        // A fresh console for each case keeps one case's warnings out of the next count.
        platform::Console console;
        auto audio = platform::OpenAudio(console, c.options);
        ASSERT_TRUE(audio);
        EXPECT_EQ(audio->backendName(), c.backend) << c.options.device;
        EXPECT_EQ(console.Count(platform::LogLevel::Warning, "Sound is off"), c.warnings)
            << c.options.device;
        // The total equals the expected warnings, so nothing else was logged at any level.
        EXPECT_EQ(console.Entries().size(), size_t(c.warnings));
    }
}

} // namespace
