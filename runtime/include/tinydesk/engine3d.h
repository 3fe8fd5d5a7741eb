// Engine facility: the outside 3D engine library "Engine3D.dll" (our module
// modules/engine3d), loaded by name and bound by the names of its "GFO_..."
// entries.
//
// How a call reaches the engine: every argument travels as one machine word
// holding a 32-bit value: an integer (numbers, handles, flags, colours) as
// itself, an f32 as its bit pattern; texts as the address of their UTF-8
// bytes. Every entry answers a word, of which the low 32 bits count.
//
// With the engine loaded, the screen facility hands its work to it:
// screen_open opens the engine's screen in the program's full screen, and
// screen_flip hands the flip to the engine's "GFO_FlipBuffers2". The engine
// shows its picture through screen_flip, which is the screen's own flip while
// the engine's flip entry runs.
#pragma once

#include <cstdint>

#include "tinydesk/types.h"

namespace tinydesk {

// The sets of entries the program binds, each registered once at start-up.
enum class EngineBinder { camera, texture, material, particle, world };
void engine3d_register_binder(EngineBinder binder);

// The engine's version that this facility binds to.
constexpr int engine3d_version = 430;

// Loads "Engine3D.dll", checks that "GFO_GetVersion" answers 430 and that
// every entry of every registered binder is there, calls "GFO_InitEngine3D"
// (which must answer non-zero) and then the sets' own initialisers (camera,
// texture, material, particle). Non-zero when the engine is usable; on any
// failure the library is freed again and the engine is not used. An entry
// missing from the module means no engine entry is called at all.
int engine3d_init();

// Whether engine3d_init made the engine usable (and it has not been freed).
bool engine3d_loaded();

// "GFO_Add3DArchive": a folder the engine looks in for its files, and its kind.
void engine3d_add_archive(const Text& path, int type);
// "GFO_LoadTexture": texture `number` from a file the engine finds.
int engine3d_read_texture(int number, const Text& file);

// The sixteen operations of the program's table, in that order; each does
// nothing and answers 0 without the engine.
std::uint32_t engine3d_get_texture_handle(int texture);                                        // GFO_TextureID
int engine3d_make_material(int material, std::uint32_t texture_handle);                        // GFO_CreateMaterial
int engine3d_set_material_unlit(int material, int unlit);                                      // GFO_DisableMaterialLighting
int engine3d_set_material_blending(int material, int mode);                                    // GFO_MaterialBlendingMode
int engine3d_make_emitter(int emitter, float width, float height, float depth, int kind);      // GFO_CreateParticleEmitter
int engine3d_set_emission_rate(int emitter, float rate);                                       // GFO_ParticleEmissionRate
int engine3d_set_particle_dimensions(int emitter, float width, float height);                  // GFO_ParticleSize
std::uint32_t engine3d_get_material_handle(int material);                                      // GFO_MaterialID
int engine3d_set_emitter_material(int emitter, std::uint32_t material_handle);                 // GFO_ParticleMaterial
int engine3d_set_particle_lifetime(int emitter, float shortest, float longest);                // GFO_ParticleTimeToLive
int engine3d_set_particle_speed(int emitter, float slowest, float fastest);                    // GFO_ParticleVelocity
int engine3d_set_particle_colours(int emitter, Colour first, Colour last);                     // GFO_ParticleColorRange
int engine3d_make_camera(int camera, int x, int y, float width, float height);                 // GFO_CreateCamera
int engine3d_place_camera(int camera, float x, float y, float z);                              // GFO_CameraLocate
int engine3d_set_emitter_direction(int emitter, float x, float y, float z);                    // GFO_ParticleEmitterDirection
int engine3d_render();                                                                         // GFO_RenderWorld

}  // namespace tinydesk
