#include "presentation/SoundManager.h"
#include "platform/core/Engine.h"
#include "presentation/SoundBank.h"
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

#if BONEPIT_HAVE_OPENAL
#include "platform/audio/OpenAlAudio.h"
#endif

namespace {

using Kind = SoundManager::SoundType;
using platform::AudioClip;
using platform::AudioClipRef;

constexpr float kFrame = 0.02f; // four frames make the 0.08 s gate exactly

const char* const kNames[] = {"Dig",        "Build",       "Collect",   "Sell",       "LevelUp",
                              "DinoFinish", "NewEmployer", "UnlockNew", "SpendMoney", "Click"};

struct SoundManagerPlays : ::testing::Test {
    platform::Engine engine;
    SoundManager* manager = nullptr;

    // Builds the manager with the table and runs the frame it starts in.
    void Start(std::vector<SoundManager::Sounds> table) {
        engine.RegisterScene(0, "Sounds", [&](platform::Engine& e) {
            manager = e.CreateObject("SoundManager")->AddComponent<SoundManager>();
            manager->sounds = std::move(table);
        });
        engine.LoadScene(0);
        Frames(1);
    }
    static std::vector<SoundManager::Sounds> Table(int digClips) {
        // Entries in reverse kind order: clips are found by kind, not by position.
        std::vector<SoundManager::Sounds> table;
        for (int k = SoundManager::kSoundCount - 1; k >= 0; --k) {
            SoundManager::Sounds entry{kNames[k], Kind(k), {}};
            for (int i = 0; i < (Kind(k) == Kind::Dig ? digClips : 1); ++i)
                entry.audioClip.push_back(
                    AudioClip::FromFloat(std::string(kNames[k]) + std::to_string(i), {0.1f}, 8000));
            table.push_back(std::move(entry));
        }
        return table;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.RunFrame(kFrame);
    }
    int Plays(Kind kind) const {
        return int(std::count_if(manager->played.begin(), manager->played.end(),
                                 [&](const SoundManager::Play& p) { return p.sound == kind; }));
    }
    platform::AudioSource& SourceOf(Kind kind) { return *manager->audioSource[size_t(kind)]; }
};

TEST_F(SoundManagerPlays, StartMakesOneChildSourcePerEntryAndPlaysOnlyTheKindsClips) {
    Start(Table(3));
    ASSERT_EQ(manager->soundCounts, SoundManager::kSoundCount);
    ASSERT_EQ(manager->audioSource.size(), size_t(SoundManager::kSoundCount));
    for (const auto& source : manager->audioSource)
        EXPECT_EQ(source->gameObject().parent(), &manager->gameObject());
    const auto& digClips = manager->sounds.back().audioClip; // Dig is the last entry
    Frames(4);

    // A kind with three clips plays each with equal chance, and never another kind's clip.
    std::map<const AudioClip*, int> picks;
    constexpr int kPlays = 300;
    for (int i = 0; i < kPlays; ++i) {
        SoundManager::PlaySound(Kind::Dig, 0.08f, 1.25f, 0);
        picks[manager->played.back().clip]++;
        Frames(4);
    }
    ASSERT_EQ(picks.size(), 3u);
    for (const AudioClipRef& clip : digClips)
        EXPECT_NEAR(picks[clip.get()], kPlays / 3, 30) << clip->name();

    // Each play went to the Dig source, with the pitch on the source and the volume as the
    // one-shot's scale.
    platform::AudioSource& dig = SourceOf(Kind::Dig);
    EXPECT_EQ(dig.oneShotCount(), kPlays);
    EXPECT_FLOAT_EQ(dig.pitch(), 1.25f);
    EXPECT_FLOAT_EQ(dig.volume(), 1.0f);
    const auto counts =
        dynamic_cast<platform::NullAudio&>(engine.audio()).Counts(dig.voiceHandle());
    EXPECT_FLOAT_EQ(counts.lastGain, 0.08f);
    EXPECT_EQ(counts.lastClip, manager->played.back().clip);
    for (int k = 1; k < SoundManager::kSoundCount; ++k)
        EXPECT_EQ(SourceOf(Kind(k)).oneShotCount(), 0) << kNames[k];
}

TEST_F(SoundManagerPlays, EachKindIsGatedToOnePlayPer80Milliseconds) {
    Start(Table(1));
    // All gates start closed; the start frame is the first of the 0.08 s.
    SoundManager::PlaySound(Kind::Dig, 1, 1, 0);
    Frames(2);
    SoundManager::PlaySound(Kind::Dig, 1, 1, 0); // 0.06 s in: still closed
    EXPECT_EQ(manager->played.size(), 0u);
    Frames(1);

    SoundManager::PlaySound(Kind::Dig, 1, 1, 0);
    Frames(2);
    SoundManager::PlaySound(Kind::Collect, 1, 1, 0); // another kind's gate is its own
    SoundManager::PlaySound(Kind::Dig, 1, 1, 0);     // 0.04 s after the play: dropped
    Frames(2);
    SoundManager::PlaySound(Kind::Dig, 1, 1, 0); // 0.08 s after it: plays
    EXPECT_EQ(Plays(Kind::Dig), 2);
    EXPECT_EQ(Plays(Kind::Collect), 1);
    EXPECT_EQ(SourceOf(Kind::Dig).oneShotCount(), 2);
}

TEST_F(SoundManagerPlays, DelayedRequestsAreGatedWhenMadeAndAllPlayWhenDue) {
    Start(Table(1));
    Frames(4);
    SoundManager::PlaySound(Kind::Sell, 0.2f, 1, 0.1f);
    SoundManager::PlaySound(Kind::Sell, 0.2f, 1, 0.1f); // the gate is still open
    Frames(3);
    EXPECT_EQ(Plays(Kind::Sell), 0);
    Frames(3);
    EXPECT_EQ(Plays(Kind::Sell), 2);
    SoundManager::PlaySound(Kind::Sell, 0.2f, 1, 0); // playing closed the gate
    EXPECT_EQ(Plays(Kind::Sell), 2);
}

TEST_F(SoundManagerPlays, WithoutATableRequestsAreStillGatedAndRecorded) {
    Start({});
    EXPECT_TRUE(manager->audioSource.empty());
    Frames(4);
    SoundManager::PlaySound(Kind::LevelUp, 0.4f, 1, 0);
    SoundManager::PlaySound(Kind::LevelUp, 0.4f, 1, 0);
    ASSERT_EQ(Plays(Kind::LevelUp), 1);
    EXPECT_EQ(manager->played.back().clip, nullptr);
}

TEST(SoundBank, OneEntryPerKindOfShortCleanDeterministicClips) {
    const auto& table = SoundBank::Table();
    ASSERT_EQ(table.size(), size_t(SoundManager::kSoundCount));
    const auto again = SoundBank::Build(SoundBank::kSeed);
    const auto other = SoundBank::Build(SoundBank::kSeed + 1);
    for (size_t k = 0; k < table.size(); ++k) {
        const SoundManager::Sounds& entry = table[k];
        SCOPED_TRACE(entry.soundName);
        EXPECT_EQ(entry.sound, Kind(k));
        EXPECT_EQ(entry.soundName, kNames[k]);
        ASSERT_FALSE(entry.audioClip.empty());
        for (size_t i = 0; i < entry.audioClip.size(); ++i) {
            const AudioClip& clip = *entry.audioClip[i];
            const auto samples = clip.floatSamples();
            EXPECT_GT(clip.length(), 0.02);
            EXPECT_LT(clip.length(), 1.5);
            float peak = 0;
            for (float s : samples)
                peak = std::max(peak, std::abs(s));
            EXPECT_GT(peak, 0.3f);
            EXPECT_LE(peak, 0.81f);
            // Starts and ends at rest, so no play clicks.
            EXPECT_LT(std::abs(samples.front()), 0.05f);
            EXPECT_LT(std::abs(samples.back()), 1e-3f);
            const auto same = again[k].audioClip[i]->floatSamples();
            EXPECT_TRUE(std::equal(samples.begin(), samples.end(), same.begin(), same.end()));
        }
    }
    // The seed drives the variation: the noisy kinds change with it, variants differ.
    const auto dig = table[0].audioClip[0]->floatSamples();
    const auto otherDig = other[0].audioClip[0]->floatSamples();
    EXPECT_FALSE(std::equal(dig.begin(), dig.end(), otherDig.begin(), otherDig.end()));
    const auto dig2 = table[0].audioClip[1]->floatSamples();
    EXPECT_FALSE(std::equal(dig.begin(), dig.end(), dig2.begin(), dig2.end()));
}

#if BONEPIT_HAVE_OPENAL

TEST_F(SoundManagerPlays, PlaysOfAKindOverlapOnItsSource) {
    std::string error;
    auto device = platform::OpenAlAudio::OpenLoopback(44100, &error);
    if (!device) GTEST_SKIP() << "no OpenAL loopback device: " << error;
    platform::OpenAlAudio& audio = *device;
    engine.SetAudio(std::move(device));
    Start(SoundBank::Table());
    Frames(4);
    std::vector<float> mix(44100 / 10 * 2);

    SoundManager::PlaySound(Kind::Sell, 0.2f, 1, 0);
    Frames(5);
    audio.Render(mix.data(), int(mix.size() / 2)); // 0.1 s of the first coin
    SoundManager::PlaySound(Kind::Sell, 0.2f, 1, 0);
    ASSERT_EQ(Plays(Kind::Sell), 2);
    EXPECT_EQ(SourceOf(Kind::Sell).playingCount(), 2); // the first still rings under the second
    audio.Render(mix.data(), int(mix.size() / 2));
    EXPECT_EQ(SourceOf(Kind::Sell).playingCount(), 2);
    for (int k = 0; k < SoundManager::kSoundCount; ++k)
        if (Kind(k) != Kind::Sell) {
            EXPECT_EQ(SourceOf(Kind(k)).playingCount(), 0) << kNames[k];
        }
}

#endif

} // namespace
