// Wave-out on the headless backend: nothing is heard. What is sent is written
// to DIR/audio.wav (TINYDESK_CAPTURE) as it is queued, and each buffer plays
// in virtual time: its `played` comes when the clock reaches its end.
#pragma once

#include <cstdio>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "backend/backend.h"
#include "backend/wave_out.h"

namespace tinydesk {

class HeadlessWaveOut final : public WaveOutDevice {
public:
    // `capture_dir` empty: no audio.wav. `failing`: open always fails.
    HeadlessWaveOut(std::string capture_dir, bool failing, std::function<Ticks()> clock);
    ~HeadlessWaveOut() override;

    bool open(const PcmFormat& format) override;
    bool play(const std::uint8_t* bytes, std::size_t size, std::function<void()> played) override;
    void close() override;

    // When the buffer playing now ends, if one is.
    std::optional<Ticks> next_due() const;
    // Whether a buffer ends by `now` (asked at every look at input: inline).
    bool due_by(Ticks now) const { return !queue_.empty() && queue_.front().ends <= now; }
    // The clock has reached `now`: reports the buffers played by then, each
    // with the clock at its end.
    void reach(Ticks now, const std::function<void(Ticks)>& set_clock);

private:
    struct Queued {
        Ticks ends = 0;
        std::function<void()> played;
    };
    void write_wav(const std::uint8_t* bytes, std::size_t size);

    std::string capture_dir_;
    bool failing_;
    std::function<Ticks()> clock_;
    bool open_ = false;
    PcmFormat format_;
    std::deque<Queued> queue_;
    std::FILE* wav_ = nullptr;
    std::uint64_t wav_data_bytes_ = 0;
    PcmFormat wav_format_;
};

}  // namespace tinydesk
