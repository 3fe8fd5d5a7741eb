// Wave-out on the headless backend: which opens are refused and with what,
// the header's life (prepare, write, done, unprepare), the refusals while a
// buffer is queued, buffers played one after another in virtual time, what
// audio.wav holds, the log, and the end routine's release.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "ending.h"
#include "headless_run.h"
#include "journal.h"
#include "scratch.h"
#include "tinydesk/program.h"
#include "tinydesk/win32.h"

using tinydesk::DrawingVariant;
// Exercises the win32 wave-out calls inside the test process, on a backend whose clock moves by
// Sleep. The device reports to a callback that appends to one global list, and the tests compare
// that list with the return codes, the header's flags, the captured sound and the log. The fixture
// points the environment at a scratch folder before the first call and releases the device,
// backend and journal afterwards. A successful open leaves the first notice, so what a test plays
// is found from index 1 on.
const tinydesk::ProgramDescription tinydesk::program_description{"runtime_wave_out_test", "tests", DrawingVariant::none};

namespace {
namespace fs = std::filesystem;
using namespace win32;

// The clock is read inside the callback, so a notice keeps the time it came even when the
// surrounding Sleep runs on past it.
struct Notice {
    UINT message;
    DWORD_PTR instance, parameter;
    DWORD clock;
};
std::vector<Notice> notices;

void procedure(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR parameter, DWORD_PTR) {
    notices.push_back({message, instance, parameter, GetTickCount()});
}

// One frame is 2 channels of 2 bytes, so 4 bytes, and 44100 frames make 176400 bytes a second. The
// tests size their buffers by that figure.
const WAVEFORMATEX stereo16{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};

class WaveOut : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.empty());
        setenv("TINYDESK_BACKEND", "headless", 1);
        setenv("TINYDESK_CAPTURE", (folder_ / "capture").c_str(), 1);
        setenv("TINYDESK_LOG", (folder_ / "log.jsonl").c_str(), 1);
        unsetenv("TINYDESK_FAIL");
        // The list is global and outlives the fixture, so notices of an earlier test in the same
        // process would upset the counts.
        notices.clear();
    }
    void TearDown() override {
        tinydesk::release_wave_out();
        tinydesk::stop_backend();
        tinydesk::journal_close();
        unsetenv("TINYDESK_CAPTURE");
        unsetenv("TINYDESK_LOG");
        unsetenv("TINYDESK_FAIL");
    }

    // Passes 7 as the instance value, which the notices must carry back. The check is an EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    HWAVEOUT open() {
        HWAVEOUT device = 0;
        EXPECT_EQ(waveOutOpen(&device, WAVE_MAPPER, &stereo16, reinterpret_cast<DWORD_PTR>(&procedure), 7,
                              CALLBACK_FUNCTION),
                  MMSYSERR_NOERROR);
        return device;
    }

    // Closes the journal before reading it, so call this after the last event of interest. A line
    // that does not parse fails the test but still adds an entry, which keeps the count equal to
    // the number of lines.
    std::vector<tinydesk_test::LogEntry> log() {
        tinydesk::journal_close();
        std::ifstream file(folder_ / "log.jsonl");
        std::vector<tinydesk_test::LogEntry> entries;
        std::string line, error;
        while (std::getline(file, line)) {
            tinydesk_test::LogEntry entry;
            EXPECT_TRUE(tinydesk_test::parse_log_line(line, entry, error)) << error;
            entries.push_back(entry);
        }
        return entries;
    }

    std::string wav() {
        std::ifstream file(folder_ / "capture" / "audio.wav", std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    // Must stay declared before folder_: members are initialised in the order of declaration, and
    // folder_ takes its path from this one.
    tinydesk_test::TemporaryFolder scratch_{"wave"};
    const fs::path folder_ = scratch_.path();
};

TEST_F(WaveOut, OpensThatAreRefused) {
    struct Case {
        const char* what;
        UINT device_id;
        WAVEFORMATEX format;
        DWORD_PTR callback;
        DWORD flags;
        MMRESULT result;
    };
    const auto callback = reinterpret_cast<DWORD_PTR>(&procedure);
    // The bad formats differ from stereo16 in one respect and otherwise agree with themselves, so
    // the refusal can be pinned on that point. Three channels of 2 bytes make a block of 6 and
    // 44100 * 6 = 264600 bytes a second, as do two channels of 3 bytes; only the two "wrong" rows
    // break the arithmetic.
    const Case cases[] = {
        {"device 1", 1, stereo16, callback, CALLBACK_FUNCTION, MMSYSERR_BADDEVICEID},
        {"no procedure", WAVE_MAPPER, stereo16, 0, CALLBACK_FUNCTION, MMSYSERR_INVALFLAG},
        {"a window callback", WAVE_MAPPER, stereo16, callback, 0x00010000, MMSYSERR_INVALFLAG},
        {"not PCM", WAVE_MAPPER, {3, 2, 44100, 176400, 4, 16, 0}, callback, CALLBACK_FUNCTION, WAVERR_BADFORMAT},
        {"three channels", WAVE_MAPPER, {1, 3, 44100, 264600, 6, 16, 0}, callback, CALLBACK_FUNCTION, WAVERR_BADFORMAT},
        {"24 bits", WAVE_MAPPER, {1, 2, 44100, 264600, 6, 24, 0}, callback, CALLBACK_FUNCTION, WAVERR_BADFORMAT},
        {"wrong block", WAVE_MAPPER, {1, 2, 44100, 176400, 2, 16, 0}, callback, CALLBACK_FUNCTION, WAVERR_BADFORMAT},
        {"wrong byte rate", WAVE_MAPPER, {1, 2, 44100, 88200, 4, 16, 0}, callback, CALLBACK_FUNCTION, WAVERR_BADFORMAT},
        {"no frames", WAVE_MAPPER, {1, 2, 0, 0, 4, 16, 0}, callback, CALLBACK_FUNCTION, WAVERR_BADFORMAT},
    };
    for (const Case& c : cases) {
        // Starts at a value other than 0, so the 0 found afterwards shows that a refused open
        // clears the handle.
        HWAVEOUT device = 99;
        EXPECT_EQ(waveOutOpen(&device, c.device_id, &c.format, c.callback, 0, c.flags), c.result) << c.what;
        EXPECT_EQ(device, 0u) << c.what;
    }
    EXPECT_TRUE(notices.empty());
    // None of them left the device open.
    const HWAVEOUT device = open();
    EXPECT_NE(device, 0u);
    HWAVEOUT second = 0;
    // The format is good and CALLBACK_NULL needs no procedure, which leaves the device already
    // being open as the reason for the refusal. The single notice below belongs to the first open.
    EXPECT_EQ(waveOutOpen(&second, WAVE_MAPPER, &stereo16, 0, 0, CALLBACK_NULL), MMSYSERR_ALLOCATED);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].message, WOM_OPEN);
    EXPECT_EQ(notices[0].instance, 7u);
}

TEST_F(WaveOut, NoDeviceWhenSoundFails) {
    setenv("TINYDESK_FAIL", "sound", 1);
    HWAVEOUT device = 99;
    EXPECT_EQ(waveOutOpen(&device, WAVE_MAPPER, &stereo16, reinterpret_cast<DWORD_PTR>(&procedure), 0,
                          CALLBACK_FUNCTION),
              MMSYSERR_NODRIVER);
    EXPECT_EQ(device, 0u);
    EXPECT_TRUE(notices.empty());
    const auto entries = log();
    // A failed open is logged too, as a sound_open whose flag is false.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].event, "sound_open");
    EXPECT_FALSE(entries[0].flag("opened"));
}

// A second of sound, written at 500 ms: done at 1500 ms, not a millisecond before.
TEST_F(WaveOut, AHeaderPlaysInVirtualTime) {
    const HWAVEOUT device = open();
    std::vector<char> bytes(176400, 0);
    // As 7 is odd, k * 7 runs through 256 different byte values before repeating, so lost or
    // shifted bytes would show in the captured file.
    for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<char>(k * 7);
    WAVEHDR header{bytes.data(), static_cast<DWORD>(bytes.size()), 0, 0, 0, 0, nullptr, 0};
    EXPECT_EQ(waveOutWrite(device, &header, sizeof header), WAVERR_UNPREPARED);
    // The size argument is checked against the structure. Neither this refusal nor the next may
    // mark the header prepared.
    EXPECT_EQ(waveOutPrepareHeader(device, &header, 32), MMSYSERR_INVALPARAM) << "a short header";
    EXPECT_EQ(waveOutPrepareHeader(device + 1, &header, sizeof header), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveOutPrepareHeader(device, &header, sizeof header), MMSYSERR_NOERROR);
    EXPECT_EQ(header.dwFlags, WHDR_PREPARED);
    Sleep(500);
    EXPECT_EQ(waveOutWrite(device, &header, sizeof header), MMSYSERR_NOERROR);
    EXPECT_EQ(header.dwFlags, WHDR_PREPARED | WHDR_INQUEUE);
    EXPECT_EQ(waveOutWrite(device, &header, sizeof header), WAVERR_STILLPLAYING);
    EXPECT_EQ(waveOutUnprepareHeader(device, &header, sizeof header), WAVERR_STILLPLAYING);
    EXPECT_EQ(waveOutClose(device), WAVERR_STILLPLAYING);
    // Written at 500 ms, the buffer has 1000 ms to play; this stops at 1499 ms, and the next
    // millisecond brings the notice.
    Sleep(999);
    EXPECT_EQ(notices.size(), 1u) << "done too early";
    Sleep(1);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1].message, WOM_DONE);
    EXPECT_EQ(notices[1].parameter, reinterpret_cast<DWORD_PTR>(&header));
    EXPECT_EQ(notices[1].clock, 1500u);
    // Finishing swaps the queued flag for the done flag and leaves the header prepared, so it can
    // now be unprepared, which takes away only that flag.
    EXPECT_EQ(header.dwFlags, WHDR_PREPARED | WHDR_DONE);
    EXPECT_EQ(waveOutUnprepareHeader(device, &header, sizeof header), MMSYSERR_NOERROR);
    EXPECT_EQ(header.dwFlags, WHDR_DONE);
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[2].message, WOM_CLOSE);
    EXPECT_EQ(waveOutClose(device), MMSYSERR_INVALHANDLE);

    const std::string file = wav();
    // An ASSERT, since substr(44) throws on a file shorter than its 44-byte header.
    ASSERT_EQ(file.size(), 44 + bytes.size());
    EXPECT_EQ(file.substr(44), std::string(bytes.data(), bytes.size()));
    std::vector<std::string> events;
    for (const auto& entry : log()) events.push_back(entry.event);
    // The exact list also shows that the refused writes, prepares and closes above logged nothing.
    EXPECT_EQ(events, (std::vector<std::string>{"sound_open", "sound_start", "sound_done", "sound_close"}));
}

// Buffers queue: the second starts when the first ends; audio.wav holds both.
TEST_F(WaveOut, BuffersPlayOneAfterAnother) {
    const HWAVEOUT device = open();
    // At 176400 bytes a second these last 250 ms and 500 ms, so the notices are due at 250 and 250
    // + 500 = 750 ms.
    std::vector<char> first(44100, 1), second(88200, 2);
    WAVEHDR a{first.data(), static_cast<DWORD>(first.size()), 0, 0, 0, 0, nullptr, 0};
    WAVEHDR b{second.data(), static_cast<DWORD>(second.size()), 0, 0, 0, 0, nullptr, 0};
    waveOutPrepareHeader(device, &a, sizeof a);
    waveOutPrepareHeader(device, &b, sizeof b);
    EXPECT_EQ(waveOutWrite(device, &a, sizeof a), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutWrite(device, &b, sizeof b), MMSYSERR_NOERROR);
    Sleep(2000);
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[1].parameter, reinterpret_cast<DWORD_PTR>(&a));
    EXPECT_EQ(notices[1].clock, 250u);
    EXPECT_EQ(notices[2].parameter, reinterpret_cast<DWORD_PTR>(&b));
    EXPECT_EQ(notices[2].clock, 750u);
    EXPECT_EQ(tinydesk::backend().now() / tinydesk::ticks_per_ms, 2000) << "the clock goes on to the sleep's end";
    const std::string file = wav();
    ASSERT_EQ(file.size(), 44 + first.size() + second.size());
    // 44100 + 88200 = 132300, or 0x000204CC, stored low byte first. The explicit length 4 is
    // needed because the last byte is zero and would be dropped from a plain literal.
    EXPECT_EQ(file.substr(40, 4), std::string("\xCC\x04\x02\x00", 4)) << "the data size of both";
}

// The end routine stops what is playing; no notice comes afterwards.
TEST_F(WaveOut, ReleaseStopsWithoutNotice) {
    const HWAVEOUT device = open();
    std::vector<char> bytes(176400, 3);
    WAVEHDR header{bytes.data(), static_cast<DWORD>(bytes.size()), 0, 0, 0, 0, nullptr, 0};
    waveOutPrepareHeader(device, &header, sizeof header);
    waveOutWrite(device, &header, sizeof header);
    tinydesk::release_wave_out();
    // The buffer would have ended at 1000 ms, so sleeping to 2000 ms gives a stray notice time to
    // appear.
    Sleep(2000);
    EXPECT_EQ(notices.size(), 1u) << "only the open notice";
    EXPECT_EQ(waveOutClose(device), MMSYSERR_INVALHANDLE);
    // The device can be opened again.
    EXPECT_NE(open(), 0u);
}

}  // namespace
