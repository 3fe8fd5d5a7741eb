// tangent-tone: the sound it sends to wave-out, read back from audio.wav (its
// format and size, the worked words of both phases, the range of every word,
// the untouched last word), the 75 seconds of virtual time it waits for the
// done notice, its ends without memory or a device, and the real path through
// SDL's disk audio driver, where the done notice comes from the audio thread.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "checks.h"
#include "headless_run.h"
#include "tinydesk/arith.h"

using namespace tinydesk_test;
namespace fs = std::filesystem;

namespace {
constexpr std::int64_t N = 13'230'000;
constexpr std::int64_t second_phase = N / 9;  // 1,470,000

std::string read_bytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::uint32_t le32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int k = 3; k >= 0; --k) value = value << 8 | static_cast<unsigned char>(bytes[at + k]);
    return value;
}
std::uint16_t le16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// The 16-bit signed word at byte offset `offset` of the sound.
std::int16_t word_at(const std::string& sound, std::int64_t offset) {
    return static_cast<std::int16_t>(le16(sound, static_cast<std::size_t>(offset)));
}

// One headless run, shared by the checks of its sound, with its audio.wav
// read at once: the run's folder goes when the test that made it ends.
struct HeadlessRun {
    RunResult run;
    std::string wav;
};
const HeadlessRun& headless() {
    static const HeadlessRun made = [] {
        HeadlessRun result{run_program(TINYDESK_PROGRAM), {}};
        result.wav = read_bytes(result.run.capture_dir / "audio.wav");
        return result;
    }();
    return made;
}
const RunResult& headless_run() { return headless().run; }

// The sound of that run: the data of audio.wav, whose header is checked.
const std::string& headless_sound() {
    static const std::string sound = headless().wav.size() < 44 ? std::string() : headless().wav.substr(44);
    return sound;
}

TEST(TangentTone, SendsSeventyFiveSecondsOfStereoPcm) {
    const RunResult& run = headless_run();
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    const std::string& wav = headless().wav;
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(le16(wav, 20), 1) << "PCM";
    EXPECT_EQ(le16(wav, 22), 2) << "channels";
    EXPECT_EQ(le32(wav, 24), 44100u) << "frames a second";
    EXPECT_EQ(le32(wav, 28), 176400u) << "bytes a second";
    EXPECT_EQ(le16(wav, 32), 4) << "block";
    EXPECT_EQ(le16(wav, 34), 16) << "bits";
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(le32(wav, 40), static_cast<std::uint32_t>(N));
    EXPECT_EQ(wav.size(), static_cast<std::size_t>(44 + N));
}

TEST(TangentTone, WordsOfTheWorkedExamples) {
    const std::string& sound = headless_sound();
    ASSERT_EQ(static_cast<std::int64_t>(sound.size()), N);
    // a is 1000, 1000, 998 and 999 before the first four words.
    EXPECT_EQ(word_at(sound, 0), 1000);
    EXPECT_EQ(word_at(sound, 2), 2000);
    EXPECT_EQ(word_at(sound, 4), 2998);
    EXPECT_EQ(word_at(sound, 6), 3997);
    // The second phase's first word: no time has passed, the divisor is 700.
    EXPECT_EQ(word_at(sound, second_phase), 0);
    // The last word is never written.
    EXPECT_EQ(word_at(sound, N - 2), 0);
}

TEST(TangentTone, EveryWordLiesWithinTheModulus) {
    const std::string& sound = headless_sound();
    ASSERT_EQ(static_cast<std::int64_t>(sound.size()), N);
    std::int64_t outside = 0, extremes = 0;
    for (std::int64_t offset = 0; offset < N; offset += 2) {
        const int word = word_at(sound, offset);
        if (word < -32766 || word > 32766) ++outside;
        if (word == -32766 || word == 32766) ++extremes;
    }
    EXPECT_EQ(outside, 0);
    // The step grows far beyond the modulus: the remainder is what keeps the words in.
    EXPECT_GT(extremes, 0);
}

// Headless the clock does not move while the program computes, so the
// divisor stays 700: the sine's argument is 0 at every multiple of 700 and
// those words are 0, while the words between are not all 0.
TEST(TangentTone, SecondPhaseWithNoTimePassing) {
    const std::string& sound = headless_sound();
    ASSERT_EQ(static_cast<std::int64_t>(sound.size()), N);
    std::int64_t at_multiples = 0, between = 0;
    for (std::int64_t offset = second_phase; offset < N - 2; offset += 2) {
        if (offset % 700 == 0) {
            if (word_at(sound, offset) != 0) ++at_multiples;
        } else if (word_at(sound, offset) != 0) {
            ++between;
        }
    }
    EXPECT_EQ(at_multiples, 0);
    EXPECT_GT(between, (N - second_phase) / 4);
}

// Every word worked out here from the two recurrences, with no time passing
// in the second phase (the divisor stays 700).
TEST(TangentTone, EveryWordFollowsTheRecurrences) {
    const std::string& sound = headless_sound();
    ASSERT_EQ(static_cast<std::int64_t>(sound.size()), N);
    std::int32_t a = 1000, s = 0;
    std::int64_t wrong = 0, first_wrong = -1;
    auto expect_word = [&](std::int64_t i) {
        if (word_at(sound, i) != static_cast<std::int16_t>(s) && wrong++ == 0) first_wrong = i;
    };
    std::int32_t i = 0;
    for (; i < N / 9; i += 2) {
        s = static_cast<std::int32_t>(static_cast<std::uint32_t>(s) + static_cast<std::uint32_t>(a)) % 32767;
        expect_word(i);
        a = tinydesk::round_to_int(std::tan(static_cast<double>(i)) + a);
    }
    for (; i < N - 2; i += 2) {
        s = tinydesk::round_to_int(std::sin(static_cast<double>(i % 700)) * a) % 32767;
        expect_word(i);
        a = tinydesk::round_to_int(std::tan(3.0 * i) + a);
    }
    EXPECT_EQ(wrong, 0) << "the first at offset " << first_wrong;
}

TEST(TangentTone, PlaysOnceAndEndsWithinTenMillisecondsOfTheDoneNotice) {
    const RunResult& run = headless_run();
    const auto started = run.events("sound_start");
    ASSERT_EQ(started.size(), 1u) << run.describe();
    EXPECT_EQ(started[0]->number("bytes"), N);
    EXPECT_EQ(started[0]->number("ms"), 0);
    EXPECT_EQ(started[0]->number("length_ms"), 75000);
    const LogEntry* done = run.first_event("sound_done");
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->number("ms"), 75000);
    const LogEntry* closed = run.first_event("sound_close");
    ASSERT_NE(closed, nullptr);
    const LogEntry* exit = run.first_event("exit");
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->text("reason"), "end");
    EXPECT_GE(exit->number("ms"), 75000);
    EXPECT_LE(exit->number("ms"), 75010);
}

// Without its block or its device the program ends at once, exit code 0.
TEST(TangentTone, EndsAtOnceWithoutMemoryOrDevice) {
    const struct {
        const char* missing;
        const char* reason;
    } cases[] = {{"memory", "out of memory"}, {"sound", "end"}};
    for (const auto& [missing, reason] : cases) {
        const RunResult run = run_program(TINYDESK_PROGRAM, Settings().set("TINYDESK_FAIL", missing));
        EXPECT_EQ(run.exit_code, 0) << missing << "\n" << run.describe();
        EXPECT_EQ(exit_reason(run), reason) << missing;
        const LogEntry* exit = run.first_event("exit");
        ASSERT_NE(exit, nullptr);
        EXPECT_EQ(exit->number("ms"), 0) << missing << ": it waited";
        EXPECT_EQ(run.first_event("sound_start"), nullptr) << missing;
        EXPECT_FALSE(fs::exists(run.capture_dir / "audio.wav")) << missing;
    }
    const RunResult without_memory = run_program(TINYDESK_PROGRAM, Settings().set("TINYDESK_FAIL", "memory"));
    EXPECT_EQ(without_memory.first_event("sound_open"), nullptr) << "a device was opened without the block";
}

// A sound that cannot be written where it was asked for ends the run with
// exit code 3, never a silent 0.
TEST(TangentTone, ASoundFileThatCannotBeWritten) {
    const fs::path folder = fs::temp_directory_path() / ("tinydesk-tone-" + std::to_string(getpid()));
    fs::create_directories(folder / "audio.wav");  // a folder where the file should go
    const RunResult run = run_program(TINYDESK_PROGRAM, Settings().set("TINYDESK_CAPTURE", folder.string()));
    EXPECT_EQ(run.exit_code, 3) << run.describe();
    EXPECT_NE(run.error_text.find("audio.wav"), std::string::npos) << run.error_text;
    fs::remove_all(folder);
}

// The real wave-out path: SDL audio, its disk driver writing what it plays
// to a file, 46 times faster than real time. The program ends only once the
// done notice has come from the audio thread.
TEST(TangentTone, PlaysThroughSdlAudio) {
    const RunResult run = run_program(TINYDESK_PROGRAM, Settings()
                                                            .set("TINYDESK_BACKEND", "sdl")
                                                            .set("SDL_AUDIODRIVER", "disk")
                                                            .set("SDL_DISKAUDIOFILE", "played.raw")
                                                            .set("SDL_DISKAUDIODELAY", "1"));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    const std::string played = read_bytes(run.directory / "played.raw");
    // Silence may come before and after the buffer.
    const std::size_t start = played.find_first_not_of('\0');
    ASSERT_NE(start, std::string::npos) << "nothing was played";
    ASSERT_GE(played.size() - start, static_cast<std::size_t>(N)) << "the buffer was not played to its end";
    const std::string sound = played.substr(start, static_cast<std::size_t>(N));
    // The first phase does not depend on the clock: the same as headless.
    const std::string& headless = headless_sound();
    ASSERT_EQ(static_cast<std::int64_t>(headless.size()), N);
    EXPECT_TRUE(std::memcmp(sound.data(), headless.data(), static_cast<std::size_t>(second_phase)) == 0);
    std::int64_t outside = 0;
    for (std::int64_t offset = second_phase; offset < N; offset += 2) {
        const int word = word_at(sound, offset);
        if (word < -32766 || word > 32766) ++outside;
    }
    EXPECT_EQ(outside, 0);
}

// Without a sound device the real path ends at once too, saying why.
TEST(TangentTone, EndsAtOnceWithoutSdlAudio) {
    Settings settings = Settings().set("TINYDESK_BACKEND", "sdl").set("SDL_AUDIODRIVER", "no-such-driver");
    settings.timeout_seconds = 20;
    const RunResult run = run_program(TINYDESK_PROGRAM, settings);
    EXPECT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_NE(run.error_text.find("no wave-out device"), std::string::npos) << run.error_text;
}

}  // namespace
