// The wave-out calls of win32.h on the backend's wave-out device. One device
// is open at a time; its done notices come from the device's own thread, so
// the header flags they change are read and written atomically.
#include <atomic>
#include <cstdio>

#include "backend/backend.h"
#include "ending.h"
#include "tinydesk/win32.h"

namespace win32 {

using namespace tinydesk;

namespace {

// A handle no other kind of object is given: the device's own number.
constexpr HWAVEOUT wave_out_handle = 0x3BB0001;

// The state of the one device. `queued` is atomic because waveOutWrite raises it on the caller's
// thread while the done notice lowers it on the device's.
struct OpenDevice {
    bool open = false;
    WAVEOUTPROC procedure = nullptr;
    DWORD_PTR instance = 0;
    std::atomic<int> queued{0};  // buffers written and not yet done
};
OpenDevice device;

// dwFlags is a plain field of the caller's header, so every access here goes through this atomic
// view.
std::atomic_ref<DWORD> flags_of(WAVEHDR& header) { return std::atomic_ref<DWORD>(header.dwFlags); }

// Runs the procedure on the calling thread: the opener's or closer's for WOM_OPEN and WOM_CLOSE,
// the device's for WOM_DONE.
void notify(UINT message, DWORD_PTR parameter) {
    if (device.procedure != nullptr) device.procedure(wave_out_handle, message, device.instance, parameter, 0);
}

// The derived fields must agree with the basic ones: 2 channels of 16 bits need a block of 4
// bytes, and at 44100 samples a second 176400 bytes a second.
bool valid_format(const WAVEFORMATEX& format) {
    const unsigned bits = format.wBitsPerSample;
    const unsigned block = format.nChannels * bits / 8;
    return format.wFormatTag == WAVE_FORMAT_PCM && (format.nChannels == 1 || format.nChannels == 2) &&
           (bits == 8 || bits == 16) && format.nBlockAlign == block && format.nSamplesPerSec >= 1 &&
           format.nSamplesPerSec <= 192000 && format.nAvgBytesPerSec == format.nSamplesPerSec * block;
}

// A size larger than WAVEHDR is accepted; only a smaller one is refused.
MMRESULT check_header(HWAVEOUT handle, WAVEHDR* header, UINT size) {
    if (!device.open || handle != wave_out_handle) return MMSYSERR_INVALHANDLE;
    if (header == nullptr || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
    return MMSYSERR_NOERROR;
}

}  // namespace

MMRESULT waveOutOpen(HWAVEOUT* handle, UINT device_id, const WAVEFORMATEX* format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags) {
    if (handle == nullptr || format == nullptr) return MMSYSERR_INVALPARAM;
    *handle = 0;
    if (device_id != 0 && device_id != WAVE_MAPPER) return MMSYSERR_BADDEVICEID;
    if (flags != CALLBACK_NULL && (flags != CALLBACK_FUNCTION || callback == 0)) return MMSYSERR_INVALFLAG;
    // Argument errors are reported before this, so they show even while the device is open,
    // whereas a bad format does not.
    if (device.open) return MMSYSERR_ALLOCATED;
    if (!valid_format(*format)) return WAVERR_BADFORMAT;
    const PcmFormat pcm{format->nChannels, static_cast<int>(format->nSamplesPerSec), format->wBitsPerSample};
    if (!backend().wave_out().open(pcm)) return MMSYSERR_NODRIVER;
    // The state and the caller's handle are filled in before WOM_OPEN is sent, so the procedure
    // already finds an open device.
    device.open = true;
    device.procedure = flags == CALLBACK_FUNCTION ? reinterpret_cast<WAVEOUTPROC>(callback) : nullptr;
    device.instance = instance;
    device.queued = 0;
    *handle = wave_out_handle;
    notify(WOM_OPEN, 0);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT handle, WAVEHDR* header, UINT size) {
    if (const MMRESULT refused = check_header(handle, header, size)) return refused;
    if (header->lpData == nullptr) return MMSYSERR_INVALPARAM;
    auto flags = flags_of(*header);
    if (flags.load() & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    // Preparing again is allowed while the header is not queued; it clears the done mark and
    // leaves the other flags alone.
    flags.store((flags.load() | WHDR_PREPARED) & ~WHDR_DONE);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutWrite(HWAVEOUT handle, WAVEHDR* header, UINT size) {
    if (const MMRESULT refused = check_header(handle, header, size)) return refused;
    auto flags = flags_of(*header);
    // Kept so that a failed play can put the flags back exactly.
    const DWORD before = flags.load();
    if (!(before & WHDR_PREPARED)) return WAVERR_UNPREPARED;
    if (before & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    // Flag and count must be set before play, because the done notice may run on the other thread
    // before play returns. Set afterwards, WHDR_INQUEUE would overwrite the finished state and the
    // header would stay queued for good.
    flags.store((before | WHDR_INQUEUE) & ~WHDR_DONE);
    ++device.queued;
    // On the device's thread: the header is the device's until this has run.
    auto played = [header] {
        auto done = flags_of(*header);
        // The header leaves the queue before WOM_DONE is sent, so the procedure sees it as
        // finished. The closure holds only a pointer, so the header must outlive its playing.
        done.store((done.load() | WHDR_DONE) & ~WHDR_INQUEUE);
        --device.queued;
        notify(WOM_DONE, reinterpret_cast<DWORD_PTR>(header));
    };
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(header->lpData);
    // A refused buffer gets no done notice, so the count and the flags are taken back here.
    if (!backend().wave_out().play(bytes, header->dwBufferLength, played)) {
        --device.queued;
        flags.store(before);
        return MMSYSERR_ERROR;
    }
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT handle, WAVEHDR* header, UINT size) {
    if (const MMRESULT refused = check_header(handle, header, size)) return refused;
    auto flags = flags_of(*header);
    // A queued header cannot be unprepared, but one that was never prepared passes without an
    // error.
    if (flags.load() & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    flags.store(flags.load() & ~WHDR_PREPARED);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT handle) {
    if (!device.open || handle != wave_out_handle) return MMSYSERR_INVALHANDLE;
    // The device cannot be closed until each written buffer has come back.
    if (device.queued.load() != 0) return WAVERR_STILLPLAYING;
    backend().wave_out().close();
    device.open = false;
    // Sent before the procedure is cleared, since notify does nothing without one.
    notify(WOM_CLOSE, 0);
    device.procedure = nullptr;
    return MMSYSERR_NOERROR;
}

}  // namespace win32

namespace tinydesk {

// The end routine's step: whatever is playing stops, and no notice follows.
void release_wave_out() {
    // Unlike waveOutClose, this does not refuse when buffers are still queued, and it sends no
    // WOM_CLOSE. The count is reset by hand because those buffers are abandoned.
    if (!win32::device.open) return;
    backend().wave_out().close();
    win32::device.open = false;
    win32::device.procedure = nullptr;
    win32::device.queued = 0;
}

}  // namespace tinydesk
