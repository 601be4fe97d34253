// The OpenAL service rendering into memory: what a source plays is measured in the mix.
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "presentation/SoundBank.h"
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

#if BONEPIT_HAVE_OPENAL
#include "platform/audio/OpenAlAudio.h"
#endif

namespace {

#if BONEPIT_HAVE_OPENAL

constexpr int kRate = 44100;

double Rms(const std::vector<float>& x) {
    double sum = 0;
    for (float v : x)
        sum += double(v) * v;
    return x.empty() ? 0 : std::sqrt(sum / x.size());
}

// The strongest period, in samples, by autocorrelation past its first dip, refined with a
// parabola through the peak so a halving shows to a fraction of a sample.
double DominantPeriod(const std::vector<float>& x, int maxLag) {
    std::vector<double> r(maxLag + 2, 0.0);
    for (int lag = 0; lag <= maxLag + 1; ++lag)
        for (size_t i = 0; i + lag < x.size(); ++i)
            r[lag] += double(x[i]) * x[i + lag];
    int lag = 1;
    while (lag < maxLag && r[lag] > 0)
        ++lag;
    int best = lag;
    for (; lag <= maxLag; ++lag)
        if (r[lag] > r[best]) best = lag;
    const double a = r[best - 1], b = r[best], c = r[best + 1];
    return best + 0.5 * (a - c) / (a - 2 * b + c);
}

struct OpenAlLoopback : ::testing::Test {
    platform::Engine engine;
    platform::OpenAlAudio* audio = nullptr;
    platform::AudioSource* source = nullptr;
    // The first coin clip: one clear pitch with harmonics, decaying over 0.45 s.
    platform::AudioClipRef ding =
        SoundBank::Table()[size_t(SoundManager::SoundType::Sell)].audioClip.front();

    void SetUp() override {
        std::string error;
        auto device = platform::OpenAlAudio::OpenLoopback(kRate, &error);
        if (!device) GTEST_SKIP() << "no OpenAL loopback device: " << error;
        audio = device.get();
        engine.SetAudio(std::move(device));
        source = engine.CreateObject("Speaker")->AddComponent<platform::AudioSource>();
    }
    // The next `seconds` of the mix, left and right averaged.
    std::vector<float> Render(double seconds) {
        const int frames = int(seconds * kRate);
        std::vector<float> stereo(size_t(frames) * 2);
        EXPECT_TRUE(audio->Render(stereo.data(), frames));
        std::vector<float> mono(frames);
        for (int i = 0; i < frames; ++i)
            mono[i] = 0.5f * (stereo[2 * i] + stereo[2 * i + 1]);
        return mono;
    }
    std::vector<float> PlayAndRender(float volumeScale, float pitch, double seconds) {
        source->SetPitch(pitch);
        source->PlayOneShot(ding, volumeScale);
        return Render(seconds);
    }
};

TEST_F(OpenAlLoopback, VolumeScalesTheMixAndPitchHalvesThePeriod) {
    ASSERT_EQ(ding->sampleRate(), kRate);
    const double clipPeriod = DominantPeriod(
        {ding->floatSamples().begin(), ding->floatSamples().begin() + kRate / 10}, 80);
    const auto full = PlayAndRender(1, 1, 0.6);
    const auto half = PlayAndRender(0.5f, 1, 0.6);
    const auto fast = PlayAndRender(1, 2, 0.6);
    ASSERT_GT(Rms(full), 0.01);
    const std::vector<float> start(full.begin(), full.begin() + kRate / 10);
    const std::vector<float> fastStart(fast.begin(), fast.begin() + kRate / 10);
    const double period = DominantPeriod(start, 80), fastPeriod = DominantPeriod(fastStart, 80);
    std::printf("loopback: rms %.5f at 1, %.5f at 0.5 (ratio %.4f); period %.3f samples in the "
                "clip, %.3f at pitch 1, %.3f at pitch 2 (ratio %.4f)\n",
                Rms(full), Rms(half), Rms(half) / Rms(full), clipPeriod, period, fastPeriod,
                period / fastPeriod);

    EXPECT_NEAR(Rms(half) / Rms(full), 0.5, 0.005);
    EXPECT_NEAR(period, clipPeriod, 0.1); // played as it is at pitch 1
    EXPECT_NEAR(period / fastPeriod, 2.0, 0.02);
    // At twice the speed the clip is over in half its length.
    const auto tail = [](const std::vector<float>& x, double from) {
        return Rms({x.begin() + size_t(from * kRate), x.end()});
    };
    EXPECT_LT(tail(fast, ding->length() / 2 + 0.01), 1e-6);
    EXPECT_GT(tail(full, ding->length() / 2 + 0.01), 0.01);
}

TEST_F(OpenAlLoopback, OneShotsOverlapOnOneSourceAndItsPitchBendsThemAll) {
    const double single = Rms(PlayAndRender(1, 1, 0.05));
    Render(1); // let it end
    source->PlayOneShot(ding);
    source->PlayOneShot(ding); // in step with the first: the mix doubles
    EXPECT_EQ(source->playingCount(), 2);
    EXPECT_NEAR(Rms(Render(0.05)) / single, 2.0, 0.02);

    // A live pitch change reaches the one-shots already sounding.
    const double before = DominantPeriod(Render(0.05), 80);
    source->SetPitch(2);
    Render(0.005); // past the parameter ramp
    EXPECT_NEAR(before / DominantPeriod(Render(0.05), 80), 2.0, 0.02);

    // The pool has room for a burst; one more replaces the oldest instead of piling up.
    for (int i = 0; i < platform::OpenAlAudio::kOneShotsPerVoice + 3; ++i)
        source->PlayOneShot(ding);
    EXPECT_EQ(source->playingCount(), platform::OpenAlAudio::kOneShotsPerVoice);
    source->Stop();
    EXPECT_EQ(source->playingCount(), 0);
}

TEST_F(OpenAlLoopback, PauseHoldsTheSoundAndResumesIt) {
    PlayAndRender(1, 1, 0.05);
    audio->Pause(true);
    EXPECT_EQ(Rms(Render(0.1)), 0.0);
    source->PlayOneShot(ding); // dropped, not kept for later
    EXPECT_EQ(source->playingCount(), 1);
    audio->Pause(false);
    EXPECT_GT(Rms(Render(0.05)), 0.01);
    EXPECT_EQ(source->playingCount(), 1);
}

TEST_F(OpenAlLoopback, SixteenBitClipsPlayLikeFloatOnes) {
    std::vector<int16_t> pcm(ding->frames());
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = int16_t(std::lround(ding->Sample(i) * 32767));
    const auto pcmDing = platform::AudioClip::FromPcm16("ding16", std::move(pcm), kRate);
    const double floatRms = Rms(PlayAndRender(1, 1, 0.3));
    Render(1);
    source->PlayOneShot(pcmDing);
    EXPECT_NEAR(Rms(Render(0.3)) / floatRms, 1.0, 0.001);
}

#else

TEST(OpenAlLoopback, NeedsOpenAL) {
    GTEST_SKIP() << "built without OpenAL";
}

#endif

} // namespace
