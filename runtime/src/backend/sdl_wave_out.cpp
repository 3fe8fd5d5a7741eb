// Wave-out on SDL audio: the device's thread pulls the queued buffers through
// its callback and reports each one played from that same thread.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>

#include "backend/sdl_devices.h"

namespace tinydesk {

namespace {

// A buffer on its way to the speakers.
struct Queued {
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    std::size_t sent = 0;
    std::function<void()> played;
};

class SdlWaveOut final : public WaveOutDevice {
public:
    ~SdlWaveOut() override { close(); }

    bool open(const PcmFormat& format) override {
        close();
        if (format.bits_per_sample != 8 && format.bits_per_sample != 16) return false;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            say_no_device(SDL_GetError());
            return false;
        }
        SDL_AudioSpec wanted{};
        wanted.freq = format.frames_per_second;
        wanted.format = format.bits_per_sample == 16 ? AUDIO_S16LSB : AUDIO_U8;
        wanted.channels = static_cast<Uint8>(format.channels);
        wanted.samples = 2048;
        wanted.callback = &SdlWaveOut::feed;
        wanted.userdata = this;
        // No changes allowed: SDL converts to what the hardware takes.
        SDL_AudioSpec got{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
        if (device_ == 0) {
            say_no_device(SDL_GetError());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        silence_ = got.silence;
        // The device stays paused until there is something to play.
        return true;
    }

    bool play(const std::uint8_t* bytes, std::size_t size, std::function<void()> played) override {
        if (device_ == 0) return false;
        SDL_LockAudioDevice(device_);
        queue_.push_back(Queued{bytes, size, 0, std::move(played)});
        SDL_UnlockAudioDevice(device_);
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    void close() override {
        if (device_ == 0) return;
        // Closing waits for the device's thread to leave the callback.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
        queue_.clear();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

private:
    static void say_no_device(const char* why) {
        std::fprintf(stderr, "tinydesk: no wave-out device: %s\n", why != nullptr && *why ? why : "SDL audio cannot start");
    }

    // On the device's thread, the device locked: the next `length` bytes to play.
    static void SDLCALL feed(void* self, Uint8* stream, int length) {
        static_cast<SdlWaveOut*>(self)->fill(stream, static_cast<std::size_t>(length));
    }

    void fill(Uint8* stream, std::size_t length) {
        // A buffer whose last bytes went out with the previous call has now
        // been played: the device asks for more only once it has taken them.
        while (!queue_.empty() && queue_.front().sent == queue_.front().size) {
            std::function<void()> played = std::move(queue_.front().played);
            queue_.pop_front();
            if (played) played();
        }
        std::size_t filled = 0;
        for (Queued& buffer : queue_) {
            if (filled == length) break;
            const std::size_t part = std::min(length - filled, buffer.size - buffer.sent);
            std::memcpy(stream + filled, buffer.bytes + buffer.sent, part);
            buffer.sent += part;
            filled += part;
        }
        std::memset(stream + filled, silence_, length - filled);
    }

    SDL_AudioDeviceID device_ = 0;
    Uint8 silence_ = 0;
    std::deque<Queued> queue_;  // shared with the device's thread, under its lock
};

}  // namespace

std::unique_ptr<WaveOutDevice> make_sdl_wave_out() { return std::make_unique<SdlWaveOut>(); }

}  // namespace tinydesk
