/*
 * Computes sounds sample by sample and sums them into a mono buffer. Both Add functions find their
 * index range through Span, which lengthens the buffer with zeros, and then add wave or noise
 * times Envelope. Overlapping sounds therefore simply sum and may pass 1.0 until Normalize
 * rescales the buffer.
 */
#include "platform/audio/Synth.h"
#include "platform/core/Random.h"
#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::synth {

namespace {

constexpr double kFade = 0.004; // seconds of fade-out at the end of every sound

// Ramp, fall and end fade multiply. With attack 0.003 and decay 0.1 the level reaches 1 at 3 ms
// and about 0.37 at 103 ms; the last 4 ms scale it down to zero.
double Envelope(double t, double length, double attack, double decay) {
    double level = attack > 0 && t < attack ? t / attack : 1.0;
    if (decay > 0) level *= std::exp(-std::max(0.0, t - attack) / decay);
    const double left = length - t;
    if (left < kFade) level *= std::max(0.0, left / kFade);
    return level;
}

double Waveform(Wave wave, double phase) { // phase in cycles
    const double p = phase - std::floor(phase);
    switch (wave) {
    case Wave::Sine:
        return std::sin(2 * std::numbers::pi * p);
    case Wave::Triangle:
        return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    case Wave::Square:
        // Softened edges keep the top end from buzzing.
        return std::tanh(4 * std::sin(2 * std::numbers::pi * p)) / std::tanh(4.0);
    }
    return 0;
}

// Index range [first, end) the sound covers, growing out to hold it.
std::pair<size_t, size_t> Span(std::vector<float>& out, double start, double length, int rate) {
    const size_t first = size_t(std::max(0.0, std::round(start * rate)));
    const size_t end = first + size_t(std::max(0.0, std::round(length * rate)));
    if (out.size() < end) out.resize(end, 0.0f);
    return {first, end};
}

} // namespace

std::vector<float> Silence(double seconds, int rate) {
    return std::vector<float>(size_t(std::max(0.0, std::round(seconds * rate))), 0.0f);
}

void Add(std::vector<float>& out, const Tone& tone, int rate) {
    const auto [first, end] = Span(out, tone.start, tone.length, rate);
    // Growth rate per second of the logarithm of the frequency: 440 to 880 Hz over 0.2 s gives ln
    // 2 / 0.2, about 3.47.
    const double glide = tone.glideTo > 0 && tone.length > 0
                             ? std::log(tone.glideTo / tone.frequency) / tone.length
                             : 0.0;
    double phase = 0;
    for (size_t i = first; i < end; ++i) {
        const double t = double(i - first) / rate;
        out[i] += float(tone.amplitude * Envelope(t, tone.length, tone.attack, tone.decay) *
                        Waveform(tone.wave, phase));
        // Phase is summed step by step, so the wave stays continuous while the frequency glides.
        phase += tone.frequency * std::exp(glide * t) / rate;
    }
}

void Add(std::vector<float>& out, const Noise& noise, Random& random, int rate) {
    const auto [first, end] = Span(out, noise.start, noise.length, rate);
    // Share of the gap to the input closed per sample: 2000 Hz at 44100 gives about 0.25.
    const double k = 1 - std::exp(-2 * std::numbers::pi * noise.lowpass / rate);
    double filtered = 0;
    for (size_t i = first; i < end; ++i) {
        const double t = double(i - first) / rate;
        filtered += k * (random.Range(-1.0f, 1.0f) - filtered);
        out[i] += float(noise.amplitude * Envelope(t, noise.length, noise.attack, noise.decay) *
                        filtered);
    }
}

void Normalize(std::vector<float>& out, float peak) {
    float loudest = 0;
    for (float s : out)
        loudest = std::max(loudest, std::abs(s));
    if (loudest <= 0) return;
    for (float& s : out)
        s *= peak / loudest;
}

} // namespace platform::synth
