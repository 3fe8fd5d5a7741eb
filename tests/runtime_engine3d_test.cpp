// The engine facility with our engine module: the module found as
// "Engine3D.dll" beside the program, its screen opened in ours, particles
// drawn into our back buffer where the emitter's direction sends them in the
// colours of the range, through the texture or as white squares for a texture
// that cannot be read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

const ProgramDescription tinydesk::program_description{"runtime_engine3d_test", "tests", DrawingVariant::context};

namespace {
// Lit pixels of the back buffer in the four parts about the centre (150 pixels away and more).
struct Spread {
    int right = 0, left = 0, up = 0, down = 0, grey = 0, lit = 0;
};

Spread spread_on_screen() {
    Spread spread;
    draw_begin(screen_get_canvas());
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            const Colour pixel = draw_get_pixel(x, y);
            if (pixel == 0) continue;
            ++spread.lit;
            const int red = pixel & 0xFF, green = (pixel >> 8) & 0xFF, blue = (pixel >> 16) & 0xFF;
            spread.grey += red == green && green == blue;
            spread.right += x > 512 + 150;
            spread.left += x < 512 - 150;
            spread.up += y < 384 - 150;
            spread.down += y > 384 + 150;
        }
    draw_end();
    return spread;
}

void make_fountain(float x, float y, Colour first, Colour last) {
    engine3d_make_material(0, engine3d_get_texture_handle(0));
    engine3d_make_emitter(0, 10.0f, 1.0f, 1.0f, 0);
    engine3d_set_emission_rate(0, 100.0f);
    engine3d_set_particle_dimensions(0, 256.0f, 256.0f);
    engine3d_set_emitter_material(0, engine3d_get_material_handle(0));
    engine3d_set_particle_lifetime(0, 2.0f, 8.0f);
    engine3d_set_particle_speed(0, 100.0f, 300.0f);
    engine3d_set_particle_colours(0, first, last);
    engine3d_set_emitter_direction(0, x, y, 0.0f);
}

class Engine3dTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("TINYDESK_BACKEND", "headless", 1);
        ProgramStart();
        for (EngineBinder binder : {EngineBinder::camera, EngineBinder::texture, EngineBinder::material,
                                    EngineBinder::particle, EngineBinder::world})
            engine3d_register_binder(binder);
        ASSERT_NE(engine3d_init(), 0);
        screen_init();
        ASSERT_NE(screen_open(1024, 768, 32, ""), 0);
        engine3d_add_archive("\\", 0);
        engine3d_make_camera(0, 0, 0, 100.0f, 100.0f);
        engine3d_place_camera(0, 0.0f, 0.0f, 2000.0f);
    }
};
}  // namespace

TEST_F(Engine3dTest, ParticlesGoWhereTheEmitterPoints) {
    // A texture the engine cannot read: white, so the particles are squares of their colour.
    engine3d_read_texture(0, "no-such-texture.png");
    struct Case {
        float x, y;
        int Spread::*towards;
        int Spread::*away;
    };
    for (const Case c : {Case{1, 0, &Spread::right, &Spread::left}, Case{0, 1, &Spread::up, &Spread::down},
                         Case{-1, 0, &Spread::left, &Spread::right}}) {
        make_fountain(c.x, c.y, 0xFFFFFF, 0xFFFFFF);
        for (int frame = 0; frame < 240; ++frame) engine3d_render();
        const Spread spread = spread_on_screen();
        EXPECT_GT(spread.*c.towards, 20000) << c.x << ", " << c.y;
        EXPECT_GT(spread.*c.towards, 10 * (spread.*c.away + 1)) << c.x << ", " << c.y;
        // White colours on a white texture fade as grey.
        EXPECT_EQ(spread.grey, spread.lit);
    }
}

TEST_F(Engine3dTest, TheColourRangeAndTheTextureShowInTheParticles) {
    // A 3 x 3 texture lit only in its centre: small particles, blue to red.
    image_register_png_encoder();
    image_create(1, 3, 3, 32);
    draw_begin(image_get_canvas(1));
    draw_set_pixel(1, 1, 0xFFFFFF);
    draw_end();
    ASSERT_NE(image_save(1, "engine3d-test-texture.png", image_format_png), 0);
    engine3d_read_texture(0, "engine3d-test-texture.png");
    make_fountain(0, 1, 0xFF0000, 0x0000FF);
    for (int frame = 0; frame < 120; ++frame) engine3d_render();
    const Spread spread = spread_on_screen();
    std::filesystem::remove("engine3d-test-texture.png");
    EXPECT_GT(spread.lit, 1000);
    EXPECT_EQ(spread.grey, 0);
    // Only the middle ninth of each square is lit: the same fountain of plain
    // squares covers far more (they overlap near the emitter, so not nine times).
    Spread white;
    engine3d_read_texture(0, "no-such-texture.png");
    make_fountain(0, 1, 0xFF0000, 0x0000FF);
    for (int frame = 0; frame < 120; ++frame) engine3d_render();
    white = spread_on_screen();
    EXPECT_GT(white.lit, 2 * spread.lit);
}
