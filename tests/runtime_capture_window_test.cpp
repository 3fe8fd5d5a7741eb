// The capture window of "avicap32.dll" on the headless backend: its messages,
// preview frames handed to the frame procedure inside the event calls every
// period of virtual time, the preview drawn in the parent, no frames without
// a driver, and the camera let go when the parent closes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "capture_window.h"
#include "ending.h"
#include "journal.h"
#include "scratch.h"
#include "tinydesk/event.h"
#include "tinydesk/program.h"
#include "tinydesk/window.h"
#include "window_record.h"

using tinydesk::DrawingVariant;
const tinydesk::ProgramDescription tinydesk::program_description{"runtime_capture_window_test", "tests",
                                                                 DrawingVariant::none};

namespace {
namespace fs = std::filesystem;
using namespace win32;

// One call of the frame procedure, kept for checks after the event waits. The bytes are copied
// because the header lends its buffer for the call, and a later frame may reuse it. The time
// stamped in the header and the clock read during the call are held apart, so a test can show that
// they agree.
struct Seen {
    HWND window;
    std::vector<std::uint8_t> bytes;
    DWORD used, captured, clock;
};
// The callback receives a window and a header but no user pointer, so it can reach nothing but a
// global. SetUp empties it, which lets each test count its frames from zero.
std::vector<Seen> frames;

LRESULT on_frame(HWND window, VIDEOHDR* header) {
    frames.push_back({window, std::vector<std::uint8_t>(header->lpData, header->lpData + header->dwBytesUsed),
                      header->dwBytesUsed, header->dwTimeCaptured, GetTickCount()});
    return 0;
}

class CaptureWindows : public ::testing::Test {
protected:
    // The backend and log variables are set before a test opens its first window. A test that
    // wants a camera folder or a failing camera must likewise set it before calling
    // open_previewing.
    void SetUp() override {
        ASSERT_FALSE(folder_.empty());
        fs::create_directories(folder_ / "frames");
        setenv("TINYDESK_BACKEND", "headless", 1);
        setenv("TINYDESK_LOG", (folder_ / "log.jsonl").c_str(), 1);
        frames.clear();
    }
    void TearDown() override {
        // Windows are closed while the backend still runs, and the journal is closed last. Tests
        // that called log_events have closed the journal once already, so this close must tolerate
        // a second call.
        tinydesk::close_all_windows();
        tinydesk::stop_backend();
        tinydesk::journal_close();
        // Without this, a failing camera or a frame folder chosen by one test would carry over
        // into the next one in the same process.
        for (const char* name : {"TINYDESK_LOG", "TINYDESK_FAIL", "TINYDESK_CAMERA"}) unsetenv(name);
    }

    void frame_file(const std::string& name, std::size_t size, std::uint8_t value) {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the variable points at its folder.
        std::ofstream(folder_ / "frames" / name, std::ios::binary) << std::string(size, static_cast<char>(value));
        setenv("TINYDESK_CAMERA", (folder_ / "frames").c_str(), 1);
    }

    // A 320 x 240 window with a capture window over all of it, previewing every 60 ms.
    HWND open_previewing() {
        parent_ = tinydesk::window_open(0, 0, 0, 320, 240, "", 0x00CA0001);
        EXPECT_NE(parent_, 0u);
        const HWND capture = avicap32::create_capture_window(WS_CHILD | WS_VISIBLE, 0, 0, 320, 240, parent_);
        EXPECT_NE(capture, 0u);
        // The answer is stored and not checked here because one test expects 0 and others 1. The
        // checks in this helper are EXPECT and not ASSERT since ASSERT can't be used in a function
        // that returns a value.
        connected_ = SendMessageA(capture, WM_CAP_DRIVER_CONNECT, 0, 0);
        EXPECT_EQ(SendMessageA(capture, WM_CAP_SET_PREVIEWRATE, 60, 0), 1);
        SendMessageA(capture, WM_CAP_SET_PREVIEW, 1, 0);
        // Setting the procedure after the preview is switched on loses no frame: the first is due
        // 60 ms of virtual time later, and no event wait has run yet.
        EXPECT_EQ(SendMessageA(capture, WM_CAP_SET_CALLBACK_FRAME, 0, reinterpret_cast<LPARAM>(&on_frame)), 1);
        return capture;
    }

    std::vector<std::string> log_events() {
        // The journal is closed before it is read so that its entries are in the file. Call this
        // after the last step whose log entry matters.
        tinydesk::journal_close();
        std::ifstream file(folder_ / "log.jsonl");
        std::vector<std::string> events;
        std::string line;
        while (std::getline(file, line)) events.push_back(line);
        return events;
    }

    tinydesk_test::TemporaryFolder scratch_{"capture"};
    // This is initialised from scratch_, so it must stay declared after it: members are built in
    // the order of their declaration.
    const fs::path folder_ = scratch_.path();
    HWND parent_ = 0;
    LRESULT connected_ = 0;
};

TEST_F(CaptureWindows, FramesComeEverySixtyMillisecondsInsideTheEventWait) {
    frame_file("1.raw", 320 * 240 * 3, 0x21);
    // A full frame is 320 * 240 * 3 = 230400 bytes. 1000 bytes hold 333 whole pixels and one byte
    // of the next, which the checks on the drawn preview rely on.
    frame_file("2.raw", 1000, 0x42);
    const HWND capture = open_previewing();
    ASSERT_EQ(connected_, 1);
    EXPECT_EQ(tinydesk::event_wait(59), tinydesk::event_none);
    EXPECT_TRUE(frames.empty()) << "a frame before its time";
    // Each frame shown is a repaint of the parent.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(tinydesk::event_wait(), tinydesk::event_repaint);
    ASSERT_EQ(frames.size(), 3u);
    const DWORD expected_clock[] = {60, 120, 180};
    for (std::size_t k = 0; k < frames.size(); ++k) {
        EXPECT_EQ(frames[k].window, capture);
        EXPECT_EQ(frames[k].clock, expected_clock[k]) << k;
        EXPECT_EQ(frames[k].captured, expected_clock[k]) << k;
    }
    EXPECT_EQ(frames[0].used, 320u * 240u * 3u);
    EXPECT_EQ(frames[0].bytes.front(), 0x21);
    // A short frame is handed over with its own length, and the last one repeats.
    EXPECT_EQ(frames[1].used, 1000u);
    EXPECT_EQ(frames[1].bytes.back(), 0x42);
    // There are two files and three frames, so the third has the length of 2.raw again.
    EXPECT_EQ(frames[2].used, 1000u);

    // The preview shows the newest frame's valid pixels over the older one.
    const tinydesk::WindowRecord* window = tinydesk::find_window_by_handle(parent_);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->client.at(0, 0)[0], 0x42);
    // The 1000 valid bytes fill pixels 0 to 332. Pixel 332 lies at column 12 of row 1 and is the
    // last one replaced; pixel 333 has one valid byte of three and keeps the colour of the first
    // frame.
    EXPECT_EQ(window->client.at(332 % 320, 332 / 320)[2], 0x42);
    EXPECT_EQ(window->client.at(333 % 320, 333 / 320)[0], 0x21) << "a pixel only part of which is valid";

    // Preview off: no more frames.
    SendMessageA(capture, WM_CAP_SET_PREVIEW, 0, 0);
    // The clock stands at 180 ms, so with the preview still on this wait would have met frames at
    // 240, 300 and 360 ms.
    EXPECT_EQ(tinydesk::event_wait(200), tinydesk::event_none);
    EXPECT_EQ(frames.size(), 3u);
}

TEST_F(CaptureWindows, NoFramesWithoutACamera) {
    setenv("TINYDESK_FAIL", "camera", 1);
    const HWND capture = open_previewing();
    EXPECT_EQ(connected_, 0);
    // open_previewing has sent this message once without looking at the answer; sending it again
    // shows that the refusal is reported to the caller.
    EXPECT_EQ(SendMessageA(capture, WM_CAP_SET_PREVIEW, 1, 0), 0) << "a preview without a driver";
    EXPECT_EQ(tinydesk::event_wait(500), tinydesk::event_none);
    EXPECT_TRUE(frames.empty());
    const auto events = log_events();
    ASSERT_FALSE(events.empty());
    EXPECT_NE(events.back().find("\"connected\":false"), std::string::npos) << events.back();
}

TEST_F(CaptureWindows, TheCameraGoesWithTheParent) {
    const HWND capture = open_previewing();
    // No camera folder is set here, yet the driver connects and delivers a frame.
    ASSERT_EQ(connected_, 1);
    EXPECT_EQ(tinydesk::event_wait(), tinydesk::event_repaint);
    EXPECT_EQ(frames.size(), 1u) << "the synthetic scene";
    tinydesk::close_all_windows();
    EXPECT_EQ(SendMessageA(capture, WM_CAP_DRIVER_CONNECT, 0, 0), 0) << "the capture window outlived its parent";
    // The parent's close must also take away the capture window's timer. A deadline left behind
    // would make later waits stop for a window that is gone.
    EXPECT_EQ(tinydesk::next_event_source_due(), tinydesk::no_deadline);
    // The log is read before TearDown runs, so the disconnect found at its end comes from
    // close_all_windows above and not from the cleanup.
    const auto events = log_events();
    ASSERT_FALSE(events.empty());
    EXPECT_NE(events.back().find("camera_disconnect"), std::string::npos) << events.back();
}

TEST_F(CaptureWindows, NoCaptureWindowWithoutItsParent) {
    // This test opens no window, so 0x12345 names none: creation answers 0, and a message to that
    // handle is answered 0 as well.
    EXPECT_EQ(avicap32::create_capture_window(WS_CHILD | WS_VISIBLE, 0, 0, 320, 240, 0x12345), 0u);
    EXPECT_EQ(SendMessageA(0x12345, WM_CAP_DRIVER_CONNECT, 0, 0), 0);
}

}  // namespace
