// engine-particle-spin: the texture file "GJ" read back pixel by pixel (the
// centre's carried grey, its neighbours, the black rim, opaque everywhere,
// an old file replaced), the engine's calls in order with the first turned
// directions (through a stand-in engine that notes them), the ends without a
// usable engine, the real engine's particles on view, and Escape.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "checks.h"
#include "headless_run.h"
#include "picture.h"

using namespace tinydesk_test;
namespace fs = std::filesystem;

namespace {
// The program copied into a folder of its own with the runtime and, unless
// `engine` is empty, that module as its "Engine3D.dll".
std::string program_beside(const std::string& engine, const std::string& name) {
    // The process id and the name keep apart the folders of test processes running at once and of
    // the cases within one process. A folder left under the same name is cleared first, since
    // fs::copy_file fails on a target that exists.
    const fs::path folder = fs::temp_directory_path() / ("engine-particle-spin-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all);
    fs::copy_file(TINYDESK_PROGRAM, folder / "engine-particle-spin");
    fs::copy_file(RUNTIME_LIBRARY, folder / fs::path(RUNTIME_LIBRARY).filename());
    // Whatever the module's own file is called, it lands under the one name engine3d.so, so the
    // probe and its lacking variant each take the engine's place without a change to the program.
    if (!engine.empty()) fs::copy_file(engine, folder / "engine3d.so");
    // The program lies directly in the folder: the tests remove the whole folder through this
    // path's parent_path().
    return (folder / "engine-particle-spin").string();
}

// A file that can't be opened gives an empty list, just as an empty file does, because the first
// getline already fails.
std::vector<std::string> lines_of(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Pixels lie row by row without padding, four bytes each in the order red, green, blue, alpha.
// Width and height stay 0 when reading failed.
struct Rgba {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    // There is no range check: x and y must lie inside the picture. Pixel (1, 2) of a 256 wide
    // picture starts at byte (2 * 256 + 1) * 4 = 2052.
    const std::uint8_t* at(int x, int y) const { return &pixels[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

// Reads with libpng's simplified interface: the header first, then all the pixels in one call. A
// failure in either step answers a 0 x 0 picture, which the caller has to check before it uses
// at().
Rgba read_rgba(const fs::path& path) {
    Rgba picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
    // The file's own kind, before it is read as RGBA.
    EXPECT_EQ(image.format, static_cast<png_uint_32>(PNG_FORMAT_RGBA));
    // The format must be set before the buffer is sized, as PNG_IMAGE_SIZE counts by it: 256 x 256
    // x 4 = 262144 bytes here.
    image.format = PNG_FORMAT_RGBA;
    picture.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr)) return {};
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    return picture;
}

// Shared by the cases without a usable engine: the program must end normally by itself, not at the
// flip limit, and before it writes the texture or opens a screen.
void expect_no_engine_use(const RunResult& run) {
    EXPECT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_EQ(exit_reason(run), "end");
    EXPECT_FALSE(fs::exists(run.directory / "GJ"));
    EXPECT_EQ(run.first_event("screen_open"), nullptr);
    EXPECT_FALSE(fs::exists(run.flip_capture(1)));
}
}  // namespace

TEST(EngineParticleSpin, TheTextureFileIsTheGradientWithItsCarriedCentre) {
    Settings settings;
    settings.set("TINYDESK_FLIPS", "5");
    // The run starts with this text already under the texture's name, so the pixels checked below
    // also prove that it was replaced.
    settings.files = {{"GJ", "an old file of that name"}};
    const RunResult run = run_program(TINYDESK_PROGRAM, settings);
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    expect_screen(run, 1024, 768, false);
    const LogEntry* written = run.first_event("file_written");
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->text("path"), "GJ");

    const Rgba texture = read_rgba(run.directory / "GJ");
    ASSERT_EQ(texture.width, 256);
    ASSERT_EQ(texture.height, 256);
    // Compares the colour only; alpha is checked for the whole picture at the end. The centre's
    // values follow from one grey put into three bytes by adding: 260 is 0x104, and 0x104 +
    // 0x10400 + 0x1040000 = 0x1050504, which reads 4, 5, 5 from the lowest byte up.
    auto expect_pixel = [&](int x, int y, int red, int green, int blue) {
        const std::uint8_t* p = texture.at(x, y);
        EXPECT_EQ(p[0], red) << "(" << x << ", " << y << ")";
        EXPECT_EQ(p[1], green) << "(" << x << ", " << y << ")";
        EXPECT_EQ(p[2], blue) << "(" << x << ", " << y << ")";
    };
    // i = 127: g = 260 carries into red 4, green 5, blue 5.
    expect_pixel(128, 128, 4, 5, 5);
    // Here i is 127 less the radius, so radius 1 gives i = 126, whose grey of 254 still fits a
    // byte and carries nothing.
    for (auto [x, y] : {std::pair{127, 128}, {129, 128}, {128, 127}, {128, 129}}) expect_pixel(x, y, 254, 254, 254);
    // g = 127 at i = 100 (radius 27), 15 at i = 50 (radius 77), 1 at i = 20 (radius 107), 0 beyond.
    expect_pixel(128 + 27, 128, 127, 127, 127);
    // The samples lie right of, above and left of the centre, so the gradient is tested in more
    // than one direction.
    expect_pixel(128, 128 - 77, 15, 15, 15);
    expect_pixel(128 - 107, 128, 1, 1, 1);
    expect_pixel(128 + 108, 128, 0, 0, 0);
    for (int n = 0; n < 256; ++n) {
        expect_pixel(n, 0, 0, 0, 0);
        expect_pixel(0, n, 0, 0, 0);
    }
    expect_pixel(255, 255, 0, 0, 0);
    // The black pixels beyond the gradient must be opaque too. ASSERT stops at the first wrong
    // pixel instead of reporting up to 65536 of them.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) ASSERT_EQ(texture.at(x, y)[3], 255) << "alpha at (" << x << ", " << y << ")";
}

TEST(EngineParticleSpin, TheEngineIsCalledInOrderWithTheTurningDirection) {
    const std::string program = program_beside(ENGINE_PROBE, "probe");
    const RunResult run = run_program(program, Settings().set("TINYDESK_FLIPS", "5").set("TINYDESK_PROBE_CALLS", "calls.txt"));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    const std::vector<std::string> calls = lines_of(run.directory / "calls.txt");
    // Two flips come before the loop and one in each frame, so the third frame's flip is the
    // fifth, where the run's limit lies, and the list stops there. Each direction is (cos a, sin
    // a, 0) with a growing by 1.246: 0, 1.246, 2.492.
    const std::vector<std::string> expected = {
        "GFO_GetVersion", "GFO_InitEngine3D", "GFO_InitCamera", "GFO_InitTexture", "GFO_InitMaterial",
        "GFO_InitParticle", "GFO_Add3DArchive \"\\\" 0", "GFO_OpenScreen 0 0 32 \"\" 1 window 0",
        "GFO_GetRenderAttribute \"D3DDEVICE\"", "GFO_GetRenderAttribute \"DDBACKBUFFER\"", "GFO_FlipBuffers2 0",
        "GFO_FlipBuffers2 0", "GFO_LoadTexture 0 \"GJ\"", "GFO_TextureID 0", "GFO_CreateMaterial 0 1",
        "GFO_DisableMaterialLighting 0 1", "GFO_MaterialBlendingMode 0 1",
        "GFO_CreateParticleEmitter 0 10.0000 1.0000 1.0000 0", "GFO_ParticleEmissionRate 0 100.0000",
        "GFO_ParticleSize 0 256.0000 256.0000", "GFO_MaterialID 0", "GFO_ParticleMaterial 0 1",
        "GFO_ParticleTimeToLive 0 2.0000 8.0000", "GFO_ParticleVelocity 0 1.0000 300.0000",
        "GFO_ParticleColorRange 0 16711680 255", "GFO_CreateCamera 0 0 0 100.0000 100.0000",
        "GFO_CameraLocate 0 0.0000 0.0000 2000.0000",
        // Frame 1 (flip 3), then frame 2 (flip 4) turned by 1.246 rad.
        "GFO_ParticleEmitterDirection 0 1.0000 0.0000 0.0000", "GFO_FlipBuffers2 1", "GFO_RenderWorld",
        "GFO_ParticleEmitterDirection 0 0.3191 0.9477 0.0000", "GFO_FlipBuffers2 1", "GFO_RenderWorld",
        "GFO_ParticleEmitterDirection 0 -0.7963 0.6049 0.0000", "GFO_FlipBuffers2 1"};
    // The loop below indexes calls by the expected list's length, so a shorter log has to stop the
    // test here. Calls after the listed ones are allowed.
    ASSERT_GE(calls.size(), expected.size()) << run.describe();
    for (std::size_t n = 0; n < expected.size(); ++n) EXPECT_EQ(calls[n], expected[n]) << "call " << n + 1;
    EXPECT_TRUE(fs::exists(run.directory / "GJ"));
    fs::remove_all(fs::path(program).parent_path());
}

TEST(EngineParticleSpin, WithoutAUsableEngineItEndsAtOnceAndWritesNothing) {
    // No module at all: refused by name.
    const std::string alone = program_beside("", "alone");
    const RunResult without = run_program(alone, Settings().set("TINYDESK_FLIPS", "5"));
    expect_no_engine_use(without);
    EXPECT_NE(without.first_event("library_refused"), nullptr);

    // An engine of another version: asked its version, then freed.
    const std::string probe = program_beside(ENGINE_PROBE, "version");
    const RunResult other = run_program(
        probe, Settings().set("TINYDESK_FLIPS", "5").set("TINYDESK_PROBE_CALLS", "calls.txt").set("TINYDESK_PROBE_VERSION", "429"));
    expect_no_engine_use(other);
    // The whole log is compared, so a single call after the version query fails the test.
    EXPECT_EQ(lines_of(other.directory / "calls.txt"), std::vector<std::string>{"GFO_GetVersion"});

    // An engine that lacks an entry is never called.
    const std::string lacking = program_beside(ENGINE_PROBE_LACKING, "lacking");
    const RunResult short_one = run_program(lacking, Settings().set("TINYDESK_FLIPS", "5").set("TINYDESK_PROBE_CALLS", "calls.txt"));
    expect_no_engine_use(short_one);
    EXPECT_TRUE(lines_of(short_one.directory / "calls.txt").empty());
    const LogEntry* refused = short_one.first_event("library_refused");
    ASSERT_NE(refused, nullptr);
    // The refusal names the entry that was looked for in vain.
    EXPECT_EQ(refused->text("entry"), "GFO_ParticleSize");

    for (const std::string& program : {alone, probe, lacking}) fs::remove_all(fs::path(program).parent_path());
}

TEST(EngineParticleSpin, TheEngineShowsParticlesAndEscapeEndsIt) {
    // This runs the program in its own place, with the real engine instead of a copy beside the
    // probe. The end at flip 301 is well short of the limit of 400, so it comes from the key.
    const RunResult run = expect_scripted_end(TINYDESK_PROGRAM, Settings().set("TINYDESK_FLIPS", "400").set("TINYDESK_CAPTURE_FLIPS", "3,300,301,302"),
                                              {"at flip 301 key down 1\n", 301, "end"});
    // The first frame's flip shows the screen as opened: black.
    const Picture opened = read_png(run.flip_capture(3));
    const Picture later = read_png(run.flip_capture(301));
    // Each comparison adds 1 for a pixel that isn't black. The particles must light more than
    // 20000 of the 786432 pixels, about 2.5 percent; the exact picture is left open.
    int lit_at_open = 0, lit_later = 0;
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            lit_at_open += opened.at(x, y) != 0;
            lit_later += later.at(x, y) != 0;
        }
    EXPECT_EQ(lit_at_open, 0);
    EXPECT_GT(lit_later, 20000);
}
