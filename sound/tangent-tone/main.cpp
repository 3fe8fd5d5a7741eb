// Sound synthesis: tangent-tone
//
// 75 seconds of 16-bit stereo sound at 44,100 frames a second, computed into
// one memory block before a note is heard. A running step grows by the
// rounded tangent of each word's byte offset; for the first 8 1/3 seconds the
// sample climbs by that step, wrapping at 32767, and then it becomes the sine
// of the offset modulo a period that lengthens with every millisecond the
// computing takes, scaled by the step. The block is played once through
// wave-out, and the program ends when the device says it has been played.

#include <atomic>
#include <cmath>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;
using namespace win32;

namespace {
// 75 s x 44,100 frames x 4 bytes (two channels of 16 bits).
constexpr std::int32_t N = 13'230'000;
constexpr std::int32_t modulus = 32767;
constexpr float tangent_factor = 3.0f;

std::int32_t i;   // byte offset of the next word
std::int32_t a;   // the step: a running sum of rounded tangents
std::int32_t s;   // the sample
std::int32_t t0;  // the tick count at the start of the second phase
std::int32_t e;   // milliseconds since t0
std::int32_t p;   // the sine's argument
// Set by the device's thread, read by ours between sleeps.
std::atomic<std::int32_t> done;
HWAVEOUT handle;
std::uint8_t* buffer;

WAVEFORMATEX format;
WAVEHDR header;

// From the wave-out device's thread: the buffer has been played.
void wave_done_callback(HWAVEOUT, UINT message, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
    if (message == WOM_DONE) done = 1;
}
}  // namespace

int main() {
    ProgramStart();

    // A block that cannot be had ends the program: nothing is written through it.
    buffer = memory_alloc(N);

    format = {WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
    header = {reinterpret_cast<char*>(buffer), static_cast<DWORD>(N), 0, 0, 0, 0, nullptr, 0};

    // Without a device no done notice can come: free the block and end.
    if (waveOutOpen(&handle, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(&wave_done_callback), 0,
                    CALLBACK_FUNCTION) != MMSYSERR_NOERROR) {
        memory_free(buffer);
        ProgramEnd();
    }
    done = 0;
    a = 1000;
    if (waveOutPrepareHeader(handle, &header, sizeof header) != MMSYSERR_NOERROR) {
        waveOutClose(handle);
        memory_free(buffer);
        ProgramEnd();
    }

    // First phase: the sample climbs by the step.
    while (i < N / 9) {
        s = wrap_add(s, a) % modulus;
        memory_write_word(buffer + i, s);
        a = round_to_int(std::tan(static_cast<double>(i)) + a);
        i = i + 2;
    }

    // Second phase: the sine of the offset modulo a period that follows the clock.
    t0 = static_cast<std::int32_t>(GetTickCount());
    while (i < N - 2) {
        e = static_cast<std::int32_t>(GetTickCount() - static_cast<DWORD>(t0));
        p = i % ((e % 2700) + 700);
        s = round_to_int(std::sin(static_cast<double>(p)) * a);
        s = s % modulus;
        memory_write_word(buffer + i, s);
        a = round_to_int(std::tan(static_cast<double>(tangent_factor) * i) + a);
        i = i + 2;
    }

    // The whole block goes to the device; a refused write has nothing to wait for.
    if (waveOutWrite(handle, &header, sizeof header) == MMSYSERR_NOERROR) {
        while (done == 0) Sleep(10);
    }

    waveOutUnprepareHeader(handle, &header, sizeof header);
    waveOutClose(handle);
    memory_free(buffer);

    ProgramEnd();
}
