// The wave-out device: PCM buffers played once each, in the order they are
// handed over. What a backend supplies for the wave-out calls of win32.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace tinydesk {

// Interleaved little-endian PCM: 8-bit unsigned or 16-bit signed samples.
struct PcmFormat {
    int channels = 2;
    int frames_per_second = 44100;
    int bits_per_sample = 16;

    int bytes_per_frame() const { return channels * bits_per_sample / 8; }
};

class WaveOutDevice {
public:
    virtual ~WaveOutDevice() = default;

    // Opens the device for the format: false when there is no device, or
    // when it cannot play that format.
    virtual bool open(const PcmFormat& format) = 0;

    // Queues the bytes to be played after those queued before; they must stay
    // untouched until `played` has been called. `played` is called once, when
    // the last of them has been played: on the real device from the device's
    // own thread, headless when the virtual clock reaches the buffer's end.
    virtual bool play(const std::uint8_t* bytes, std::size_t size, std::function<void()> played) = 0;

    // Stops at once, drops what is queued without calling `played`, and
    // closes the device. Nothing is called back once close has returned.
    virtual void close() = 0;
};

}  // namespace tinydesk
