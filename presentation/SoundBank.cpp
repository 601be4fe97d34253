/*
 * Synthesises the sound table: each maker layers tones and noise into a float buffer and
 * normalises it, and Build() runs the makers through a recipe list and wraps the buffers as clips.
 * One random generator passes through all of them in turn, so the result depends on the seed and
 * on the order of the draws. Table() keeps a single build for the process, and Fill() copies it
 * into a manager.
 */
#include "presentation/SoundBank.h"
#include "platform/audio/Synth.h"
#include "platform/core/Random.h"
#include <array>
#include <cmath>
#include <functional>
#include <string>

namespace SoundBank {

namespace {

using namespace platform::synth;
using Kind = SoundManager::SoundType;
using platform::Random;

// Equal-tempered note frequency, semitones from A4.
double Note(int semitones) {
    // Twelve semitones double the frequency, and negative values go below A4: 3 gives about 523.25
    // Hz, -12 gives 220 Hz.
    return 440.0 * std::pow(2.0, semitones / 12.0);
}

// Shovel into packed earth: a falling low body under a burst of dull noise.
std::vector<float> Thud(Random& r) {
    std::vector<float> s;
    // The random body pitch and noise cutoff are what make the Dig variants differ. A body of 80
    // Hz glides down to 44 Hz.
    const double body = r.Range(75.0f, 100.0f);
    Add(s, Tone{.length = 0.18,
                .frequency = body,
                .glideTo = body * 0.55,
                .amplitude = 0.9f,
                .attack = 0.002,
                .decay = 0.05});
    Add(s,
        Noise{
            .length = 0.14, .amplitude = 0.8f, .decay = 0.035, .lowpass = r.Range(600.0f, 1000.0f)},
        r);
    Normalize(s, 0.8f);
    return s;
}

// A short upward chirp with a touch of its octave.
std::vector<float> Blip(Random& r) {
    std::vector<float> s;
    // Both tones glide by the same factor of 1.5, so the upper one starts and ends an octave above
    // the lower: from 1200 Hz the pair goes to 1800 and 3600 Hz.
    const double f = r.Range(1100.0f, 1300.0f);
    Add(s, Tone{.length = 0.1,
                .frequency = f,
                .glideTo = f * 1.5,
                .amplitude = 0.7f,
                .attack = 0.002,
                .decay = 0.05});
    Add(s, Tone{.length = 0.1,
                .frequency = f * 2,
                .glideTo = f * 3,
                .amplitude = 0.15f,
                .attack = 0.002,
                .decay = 0.03});
    Normalize(s, 0.7f);
    return s;
}

// Wood on wood: two inharmonic modes that die fast, and the click of the contact.
std::vector<float> Knock(Random& r) {
    std::vector<float> s;
    // The second mode sits at 2.6 times the first, for example 572 Hz over 220 Hz. A whole-number
    // ratio would make it a harmonic and the knock would sound like a pitched note.
    const double f = r.Range(200.0f, 240.0f);
    Add(s, Tone{.length = 0.12, .frequency = f, .amplitude = 0.8f, .attack = 0.001, .decay = 0.03});
    Add(s, Tone{.length = 0.08,
                .frequency = f * 2.6,
                .amplitude = 0.4f,
                .attack = 0.001,
                .decay = 0.015});
    Add(s, Noise{.length = 0.02, .amplitude = 0.5f, .decay = 0.004, .lowpass = 3000}, r);
    Normalize(s, 0.8f);
    return s;
}

// A coin: a bright ringing note with its harmonics, so it has one clear pitch.
std::vector<float> Ding(Random&, int semitones) {
    // The generator is left unused, so a coin sound takes no draws and its variants differ by note
    // alone. For 19 semitones the partials lie near 1319, 2637 and 3956 Hz.
    std::vector<float> s;
    const double f = Note(semitones);
    Add(s, Tone{.length = 0.45, .frequency = f, .amplitude = 0.6f, .attack = 0.002, .decay = 0.18});
    Add(s,
        Tone{
            .length = 0.3, .frequency = f * 2, .amplitude = 0.25f, .attack = 0.002, .decay = 0.08});
    Add(s,
        Tone{.length = 0.2, .frequency = f * 3, .amplitude = 0.1f, .attack = 0.002, .decay = 0.04});
    Normalize(s, 0.7f);
    return s;
}

// Four notes up a major chord.
std::vector<float> Arpeggio(Random&) {
    std::vector<float> s;
    const std::array<int, 4> steps = {3, 7, 10, 15}; // C5 E5 G5 C6
    // Notes start 0.08 s apart but last 0.16 s, so each runs on under the next. The last starts at
    // 0.24 s and is held for 0.4 s, ending the sound at 0.64 s.
    for (size_t i = 0; i < steps.size(); ++i)
        Add(s, Tone{.start = 0.08 * i,
                    .length = i + 1 == steps.size() ? 0.4 : 0.16,
                    .frequency = Note(steps[i]),
                    .amplitude = 0.5f,
                    .attack = 0.004,
                    .decay = i + 1 == steps.size() ? 0.15 : 0.07,
                    .wave = Wave::Triangle});
    Normalize(s, 0.7f);
    return s;
}

// Three pick-up notes into a held chord, brassy.
std::vector<float> Fanfare(Random&) {
    std::vector<float> s;
    const std::array<int, 3> pickup = {-2, 3, 7}; // G4 C5 E5
    // Each pick-up lasts 0.01 s longer than the step to the next, which leaves no gap between
    // them. The third ends at 0.34 s, just after the chord enters at 0.33 s.
    for (size_t i = 0; i < pickup.size(); ++i)
        Add(s, Tone{.start = 0.11 * i,
                    .length = 0.12,
                    .frequency = Note(pickup[i]),
                    .amplitude = 0.35f,
                    .attack = 0.01,
                    .decay = 0.2,
                    .wave = Wave::Square});
    // Three notes sound at once here, so each is quieter than a pick-up note to keep the chord
    // from swamping them.
    for (int note : {10, 15, 19}) // G5 C6 E6
        Add(s, Tone{.start = 0.33,
                    .length = 0.7,
                    .frequency = Note(note),
                    .amplitude = 0.25f,
                    .attack = 0.02,
                    .decay = 0.35,
                    .wave = Wave::Square});
    Normalize(s, 0.7f);
    return s;
}

// Two bell strikes a fifth apart, each with the bell's out-of-tune partials.
std::vector<float> Chime(Random&, int root) {
    std::vector<float> s;
    for (int i = 0; i < 2; ++i) {
        // Seven semitones make the fifth, a ratio of about 1.498. A root of 17 strikes at about
        // 1175 Hz and then, 0.12 s later, at 1760 Hz.
        const double f = Note(root + 7 * i);
        struct Partial {
            double ratio;
            float level;
            double decay;
        };
        // Higher partials start weaker and decay faster, so the strike is bright at first and the
        // fundamental is what rings on.
        for (const Partial p :
             {Partial{1.0, 0.5f, 0.35}, Partial{2.76, 0.2f, 0.15}, Partial{5.4, 0.08f, 0.06}})
            Add(s, Tone{.start = 0.12 * i,
                        .length = 0.7,
                        .frequency = f * p.ratio,
                        .amplitude = p.level,
                        .attack = 0.002,
                        .decay = p.decay});
    }
    Normalize(s, 0.7f);
    return s;
}

// A shower of tiny high pips.
std::vector<float> Sparkle(Random& r) {
    std::vector<float> s;
    // The random shift stays below the 0.04 s step, so the pips keep their order while losing
    // their even beat. Amplitude falls from 0.4 to 0.16 over the nine; many more pips would take
    // it below zero.
    for (int i = 0; i < 9; ++i)
        Add(s, Tone{.start = 0.04 * i + r.Range(0.0f, 0.015f),
                    .length = 0.12,
                    .frequency = r.Range(2200.0f, 5200.0f),
                    .amplitude = 0.4f - 0.03f * i,
                    .attack = 0.001,
                    .decay = 0.03});
    Normalize(s, 0.6f);
    return s;
}

// The quiet click of a coin leaving the hand; played many times a second, so it stays soft.
std::vector<float> Tick(Random& r) {
    std::vector<float> s;
    Add(s, Tone{.length = 0.04,
                .frequency = r.Range(1800.0f, 2300.0f),
                .amplitude = 0.6f,
                .attack = 0.0005,
                .decay = 0.008});
    Add(s, Noise{.length = 0.02, .amplitude = 0.2f, .decay = 0.004, .lowpass = 5000}, r);
    // This is the lowest level passed to Normalize in the bank; raising the amplitudes above
    // changes the balance of tone and click, not the final loudness.
    Normalize(s, 0.45f);
    return s;
}

} // namespace

std::vector<SoundManager::Sounds> Build(uint64_t seed) {
    // All variants draw from this one generator, so adding, removing or reordering a recipe or a
    // draw changes the random sounds made after it.
    Random random(seed);
    using Maker = std::function<std::vector<float>(Random&)>;
    // These wrappers bind the note, giving makers with an extra parameter the one signature that
    // the recipe list can hold.
    const auto sell = [](int semitones) {
        return Maker([semitones](Random& r) { return Ding(r, semitones); });
    };
    const auto chime = [](int root) { return Maker([root](Random& r) { return Chime(r, root); }); };
    struct Recipe {
        Kind kind;
        const char* name;
        std::vector<Maker> variants;
    };
    const Recipe recipes[] = {
        {Kind::Dig, "Dig", {Thud, Thud, Thud}},
        {Kind::Build, "Build", {Knock, Knock, Knock}},
        {Kind::Collect, "Collect", {Blip, Blip, Blip}},
        {Kind::Sell, "Sell", {sell(19), sell(22)}}, // E6, G6
        {Kind::LevelUp, "LevelUp", {Arpeggio}},
        {Kind::DinoFinish, "DinoFinish", {Fanfare}},
        {Kind::NewEmployer, "NewEmployer", {chime(19), chime(17)}},
        {Kind::UnlockNew, "UnlockNew", {Sparkle, Sparkle, Sparkle}},
        {Kind::SpendMoney, "SpendMoney", {Tick, Tick, Tick}},
        {Kind::Click, "Click", {Knock}},
    };
    std::vector<SoundManager::Sounds> table;
    for (const Recipe& recipe : recipes) {
        SoundManager::Sounds entry{recipe.name, recipe.kind, {}};
        // Repeated makers are not duplicates: each call continues the random stream and gives a
        // new take. Clips are numbered from 1, as in "Dig 1" to "Dig 3".
        for (size_t i = 0; i < recipe.variants.size(); ++i)
            entry.audioClip.push_back(platform::AudioClip::FromFloat(
                std::string(recipe.name) + " " + std::to_string(i + 1), recipe.variants[i](random),
                kSampleRate));
        table.push_back(std::move(entry));
    }
    return table;
}

const std::vector<SoundManager::Sounds>& Table() {
    // A function-local static is built on the first call, so that call bears the cost of the whole
    // synthesis and later ones just return the reference.
    static const std::vector<SoundManager::Sounds> table = Build(kSeed);
    return table;
}

void Fill(SoundManager& manager) {
    // The manager sizes its audio sources from this list when it starts. Filled later, it would
    // find clips but have no sources to play them on.
    manager.sounds = Table();
}

} // namespace SoundBank
