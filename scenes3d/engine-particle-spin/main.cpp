// 3D scenes: engine-particle-spin
//
// Drives the outside 3D engine "Engine3D.dll": draws a 256 x 256 radial grey
// gradient, writes it as the PNG file "GJ" in the current directory, has the
// engine make a texture and a material of it, and sets up a particle emitter
// and a camera. The engine renders on its own 1024 x 768 full screen; every
// frame the emitter's direction turns by 1.246 rad about the z axis. Escape
// ends it. Without a usable engine it ends at once.

#include <cmath>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

namespace {
int i;           // the texture's circles
int g;           // the grey of circle i
int camera_value;
float t;         // the emitter's direction (cos t, sin t, 0)
std::uint32_t texture_handle, material_handle;
}  // namespace

int main() {
    ProgramStart();

    // Start-up: the engine's five sets of entries and the PNG encoder.
    engine3d_register_binder(EngineBinder::camera);
    engine3d_register_binder(EngineBinder::texture);
    engine3d_register_binder(EngineBinder::material);
    engine3d_register_binder(EngineBinder::particle);
    engine3d_register_binder(EngineBinder::world);
    image_register_png_encoder();
    // Without the engine, or with an engine that lacks an entry, nothing more
    // is done: no screen, no file, no engine call.
    if (engine3d_init() == 0) ProgramEnd();
    screen_init();
    keyboard_init();
    engine3d_add_archive("\\", 0);
    screen_open(1024, 768, 32, "");

    // The texture: 128 circles shrinking to the centre pixel, greyer and
    // brighter inwards; the last, g = 260, carries into red 4, green 5, blue 5.
    image_create(1, 256, 256);
    draw_begin(image_get_canvas(1));
    for (i = 0; i <= 127; ++i) {
        g = (i * i * i) / 7850;
        draw_circle(128, 128, 127 - i, draw_rgb(g, g, g));
    }
    draw_end();
    image_save(1, "GJ", image_format_png);
    engine3d_read_texture(0, "GJ");

    // The scene: a material of the texture, an emitter using it, a camera.
    texture_handle = engine3d_get_texture_handle(0);
    engine3d_make_material(0, texture_handle);
    engine3d_set_material_unlit(0, 1);
    engine3d_set_material_blending(0, 1);
    engine3d_make_emitter(0, 10.0f, 1.0f, 1.0f, 0);
    engine3d_set_emission_rate(0, 100.0f);
    engine3d_set_particle_dimensions(0, 256.0f, 256.0f);
    material_handle = engine3d_get_material_handle(0);
    engine3d_set_emitter_material(0, material_handle);
    engine3d_set_particle_lifetime(0, 2.0f, 8.0f);
    engine3d_set_particle_speed(0, 1.0f, 300.0f);
    camera_value = 100;
    engine3d_set_particle_colours(0, 0xFF0000, 0x0000FF);
    engine3d_make_camera(0, 0, 0, static_cast<float>(camera_value), static_cast<float>(camera_value));
    engine3d_place_camera(0, 0.0f, 0.0f, 2000.0f);

    // Each frame turns the emitter; the render comes after the flip, so a
    // frame's picture shows at the next frame's flip.
    for (;;) {
        engine3d_set_emitter_direction(0, static_cast<float>(std::cos(static_cast<double>(t))),
                                       static_cast<float>(std::sin(static_cast<double>(t))), 0.0f);
        t = t + static_cast<double>(1.246f);
        screen_flip(1);
        keyboard_examine();
        engine3d_render();
        if (keyboard_is_down(scancode::escape)) break;
    }

    ProgramEnd();
}
