#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform {

// A mono sound held in memory: float samples (-1..1) or signed 16-bit PCM, at a sample rate.
// Immutable once built, so backends may upload it once and share it between sources.
class AudioClip {
  public:
    enum class Format { Float32, Pcm16 };

    static std::shared_ptr<const AudioClip> FromFloat(std::string name, std::vector<float> samples,
                                                      int sampleRate);
    static std::shared_ptr<const AudioClip> FromPcm16(std::string name,
                                                      std::vector<int16_t> samples, int sampleRate);

    const std::string& name() const { return clipName; }
    Format format() const { return clipFormat; }
    int sampleRate() const { return rate; }
    size_t frames() const { return clipFormat == Format::Float32 ? floats.size() : pcm.size(); }
    double length() const { return rate > 0 ? double(frames()) / rate : 0.0; }
    std::span<const float> floatSamples() const { return floats; }
    std::span<const int16_t> pcm16Samples() const { return pcm; }
    // Sample i as a float in -1..1, whatever the format.
    float Sample(size_t i) const;

  private:
    AudioClip() = default;
    std::string clipName;
    Format clipFormat = Format::Float32;
    int rate = 0;
    std::vector<float> floats;
    std::vector<int16_t> pcm;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

} // namespace platform
