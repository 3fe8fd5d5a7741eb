/*
 * Simulates a sound device by working out when each buffer would end and, if a capture folder is
 * set, appending the bytes to one wave file. play puts a buffer on queue_ with its end time;
 * next_due tells when the first one ends, and reach removes those that have ended and calls their
 * callbacks. close empties the queue but leaves the wave file open, so buffers from later opens
 * join the same file until the destructor closes it.
 */
#include "backend/headless_wave_out.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>

#include "ending.h"
#include "journal.h"

namespace tinydesk {

namespace {

// Low byte first, as RIFF wants; bits above the sixteenth are dropped.
void put16(std::uint8_t* at, unsigned value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}
void put32(std::uint8_t* at, std::uint32_t value) {
    put16(at, value & 0xFFFF);
    put16(at + 2, value >> 16);
}

// The 44-byte RIFF header of a PCM wave file holding `data_bytes` bytes.
std::array<std::uint8_t, 44> wav_header(const PcmFormat& format, std::uint32_t data_bytes) {
    std::array<std::uint8_t, 44> header{};
    std::uint8_t* h = header.data();
    std::memcpy(h, "RIFF", 4);
    // The size counts what follows this field: 44 header bytes less the first 8, so 1000 bytes of
    // data give 1036.
    put32(h + 4, 36 + data_bytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, 1);  // PCM
    put16(h + 22, static_cast<unsigned>(format.channels));
    put32(h + 24, static_cast<std::uint32_t>(format.frames_per_second));
    put32(h + 28, static_cast<std::uint32_t>(format.frames_per_second * format.bytes_per_frame()));
    put16(h + 32, static_cast<unsigned>(format.bytes_per_frame()));
    put16(h + 34, static_cast<unsigned>(format.bits_per_sample));
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, data_bytes);
    return header;
}

std::int64_t ms_of(Ticks ticks) { return ticks / ticks_per_ms; }

}  // namespace

HeadlessWaveOut::HeadlessWaveOut(std::string capture_dir, bool failing, std::function<Ticks()> clock)
    : capture_dir_(std::move(capture_dir)), failing_(failing), clock_(std::move(clock)) {}

HeadlessWaveOut::~HeadlessWaveOut() {
    close();
    if (wav_ != nullptr) std::fclose(wav_);
}

bool HeadlessWaveOut::open(const PcmFormat& format) {
    close();
    const bool known = (format.bits_per_sample == 8 || format.bits_per_sample == 16) && format.channels >= 1 &&
                       format.channels <= 2 && format.frames_per_second > 0;
    journal("sound_open", {{"channels", format.channels},
                           {"rate", format.frames_per_second},
                           {"bits", format.bits_per_sample},
                           {"opened", !failing_ && known}});
    if (failing_ || !known) return false;
    format_ = format;
    open_ = true;
    return true;
}

bool HeadlessWaveOut::play(const std::uint8_t* bytes, std::size_t size, std::function<void()> played) {
    if (!open_) return false;
    const Ticks now = clock_();
    // A buffer waits for the last one queued: sent at 100 ms while that one ends at 250, it starts
    // at 250.
    const Ticks starts = queue_.empty() ? now : std::max(now, queue_.back().ends);
    const auto bytes_per_second = static_cast<Ticks>(format_.frames_per_second) * format_.bytes_per_frame();
    // Multiplied before dividing to keep the fraction: 44100 bytes at 88200 bytes a second last
    // half a second, not 0.
    const Ticks length = static_cast<Ticks>(size) * ticks_per_second / bytes_per_second;
    queue_.push_back(Queued{starts + length, std::move(played)});
    journal("sound_start", {{"bytes", static_cast<std::int64_t>(size)}, {"ms", ms_of(starts)}, {"length_ms", ms_of(length)}});
    write_wav(bytes, size);
    return true;
}

void HeadlessWaveOut::close() {
    if (!open_) return;
    open_ = false;
    // Callbacks of buffers still queued are dropped without being called.
    queue_.clear();
    journal("sound_close", {{"ms", ms_of(clock_())}});
}

std::optional<Ticks> HeadlessWaveOut::next_due() const {
    if (queue_.empty()) return std::nullopt;
    return queue_.front().ends;
}

void HeadlessWaveOut::reach(Ticks now, const std::function<void(Ticks)>& set_clock) {
    while (!queue_.empty() && queue_.front().ends <= now) {
        // Taken off the queue before its callback runs, since that may call play or close and
        // change queue_. The loop then looks at the queue afresh, so a buffer added there that
        // also ends by now is reported in the same call.
        Queued done = std::move(queue_.front());
        queue_.pop_front();
        set_clock(done.ends);
        journal("sound_done", {{"ms", ms_of(done.ends)}});
        if (done.played) done.played();
    }
}

// Every buffer sent goes on the end of one file; its header follows the size.
void HeadlessWaveOut::write_wav(const std::uint8_t* bytes, std::size_t size) {
    if (capture_dir_.empty()) return;
    const std::string path = (std::filesystem::path(capture_dir_) / "audio.wav").string();
    if (wav_ == nullptr) {
        wav_ = std::fopen(path.c_str(), "wb");
        if (wav_ == nullptr) {
            // With the folder name cleared, later buffers return at the top and the failure is
            // reported once.
            capture_dir_.clear();
            output_failed("TINYDESK_CAPTURE: cannot write '" + path + "'");
            return;
        }
        wav_format_ = format_;
    }
    // A wave file holds at most 4 GiB of data.
    if (wav_data_bytes_ + size > 0xFFFFFFFFu - 36) return;
    wav_data_bytes_ += size;
    const auto header = wav_header(wav_format_, static_cast<std::uint32_t>(wav_data_bytes_));
    // The header is rewritten with the new total for each buffer and flushed with the data, so the
    // file can be read between buffers.
    std::fseek(wav_, 0, SEEK_SET);
    std::fwrite(header.data(), 1, header.size(), wav_);
    std::fseek(wav_, 0, SEEK_END);
    if (std::fwrite(bytes, 1, size, wav_) != size || std::fflush(wav_) != 0) {
        capture_dir_.clear();
        output_failed("TINYDESK_CAPTURE: cannot write '" + path + "'");
    }
}

}  // namespace tinydesk
