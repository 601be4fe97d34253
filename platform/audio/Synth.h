#pragma once
#include <vector>

namespace platform {
class Random;
}

// Building blocks for sounds made at start-up instead of loaded: tones and filtered noise with
// simple envelopes, mixed into a mono float buffer.
namespace platform::synth {

constexpr int kSampleRate = 44100;

enum class Wave { Sine, Triangle, Square };

// A tone with an attack ramp and an exponential fall; `glideTo` bends the frequency
// exponentially to that value over the length (0: a steady pitch).
struct Tone {
    double start = 0, length = 0.2; // seconds
    double frequency = 440, glideTo = 0;
    float amplitude = 0.5f;
    double attack = 0.003; // seconds to full level
    double decay = 0.1;    // time constant of the fall, seconds
    Wave wave = Wave::Sine;
};

// White noise through a one-pole low-pass, with the same envelope as a tone.
struct Noise {
    double start = 0, length = 0.1;
    float amplitude = 0.5f;
    double attack = 0.001, decay = 0.05;
    double lowpass = 2000; // cut-off, Hz
};

std::vector<float> Silence(double seconds, int rate = kSampleRate);
// Mixes into out, growing it when the sound runs past its end. Every sound ends with a short
// fade so a cut never clicks.
void Add(std::vector<float>& out, const Tone& tone, int rate = kSampleRate);
void Add(std::vector<float>& out, const Noise& noise, Random& random, int rate = kSampleRate);
// Scales so the loudest sample is `peak` (silence stays silent).
void Normalize(std::vector<float>& out, float peak);

} // namespace platform::synth
