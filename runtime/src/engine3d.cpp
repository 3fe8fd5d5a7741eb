// The engine facility: "Engine3D.dll" bound by its entries' names.
#include "tinydesk/engine3d.h"

#include <cstring>
#include <vector>

#include "engine_screen.h"
#include "tinydesk/library.h"

namespace tinydesk {

namespace {
// The library's number: one of its own, below the numbers programs choose.
constexpr int engine_library = -1;

// The address is 0 until engine3d_init finds the name in the library, and 0 again after refuse.
struct Entry {
    const char* name;
    Address address = 0;
};

// Every entry the facility calls, by set; the first of a set's entries is its
// initialiser where it has one.
enum Named {
    // These values index the entries table, so both must keep the same order. A set's entries must
    // also stay side by side, since a Binder names them by its first and last only.
    get_version, init_engine,
    init_camera, create_camera, camera_locate,
    init_texture, texture_id, load_texture,
    init_material, create_material, disable_material_lighting, material_blending_mode, material_id,
    init_particle, create_particle_emitter, particle_emission_rate, particle_size, particle_material,
    particle_time_to_live, particle_velocity, particle_color_range, particle_emitter_direction,
    render_world, add_3d_archive, open_screen, get_render_attribute, flip_buffers2,
    entry_count
};
// A name missing here would still compile: the rows after it would shift by one and the last would
// have a null name.
Entry entries[entry_count] = {
    {"GFO_GetVersion"}, {"GFO_InitEngine3D"},
    {"GFO_InitCamera"}, {"GFO_CreateCamera"}, {"GFO_CameraLocate"},
    {"GFO_InitTexture"}, {"GFO_TextureID"}, {"GFO_LoadTexture"},
    {"GFO_InitMaterial"}, {"GFO_CreateMaterial"}, {"GFO_DisableMaterialLighting"}, {"GFO_MaterialBlendingMode"},
    {"GFO_MaterialID"},
    {"GFO_InitParticle"}, {"GFO_CreateParticleEmitter"}, {"GFO_ParticleEmissionRate"}, {"GFO_ParticleSize"},
    {"GFO_ParticleMaterial"}, {"GFO_ParticleTimeToLive"}, {"GFO_ParticleVelocity"}, {"GFO_ParticleColorRange"},
    {"GFO_ParticleEmitterDirection"},
    {"GFO_RenderWorld"}, {"GFO_Add3DArchive"}, {"GFO_OpenScreen"}, {"GFO_GetRenderAttribute"}, {"GFO_FlipBuffers2"},
};

// The range includes both ends: camera runs from init_camera to camera_locate, three entries.
struct Binder {
    EngineBinder set;
    Named first, last;  // its entries
    bool has_initialiser;
};
constexpr Binder binders[] = {
    {EngineBinder::camera, init_camera, camera_locate, true},
    {EngineBinder::texture, init_texture, load_texture, true},
    {EngineBinder::material, init_material, material_id, true},
    {EngineBinder::particle, init_particle, particle_emitter_direction, true},
    {EngineBinder::world, render_world, flip_buffers2, false},
};
// Kept in order of registration, which is also the order in which the sets are looked up and
// initialised.
std::vector<EngineBinder> registered;
bool loaded = false;
bool flipping = false;  // inside the engine's flip entry

// Passes the float's bit pattern, not its value: 1.0f goes as 0x3F800000, where a plain conversion
// would give 1.
std::intptr_t word(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return static_cast<std::intptr_t>(bits);
}
// Going through the unsigned type fills the upper half of a 64-bit word with zeros: -1 becomes
// 0xFFFFFFFF, not all ones.
std::intptr_t word(int value) { return static_cast<std::intptr_t>(static_cast<std::uint32_t>(value)); }
std::intptr_t word(std::uint32_t value) { return static_cast<std::intptr_t>(value); }
std::intptr_t word(const char* text) { return reinterpret_cast<std::intptr_t>(text); }

// Each argument becomes one machine word through the overload of word for its type, and the result
// is cut to 32 bits. Before loading the answer is 0, which the wrappers below pass on. Only the
// loaded flag is tested, not the entry's address, so the set an entry belongs to must be
// registered before engine3d_init.
template <typename... Arguments>
std::uint32_t call(Named entry, Arguments... arguments) {
    if (!loaded) return 0;
    return static_cast<std::uint32_t>(library_call_address(entries[entry].address, word(arguments)...));
}

// engine3d_init uses the answer without a test, so every set that can be registered needs a row in
// binders.
const Binder* binder_of(EngineBinder set) {
    for (const Binder& binder : binders)
        if (binder.set == set) return &binder;
    return nullptr;
}

// Also clears the addresses found before a failed look-up, since they point into the closed
// library. The registered sets stay, so engine3d_init can be tried again; the 0 is its answer to
// the caller.
int refuse() {
    library_close(engine_library);
    for (Entry& entry : entries) entry.address = 0;
    loaded = false;
    return 0;
}
}  // namespace

// A set registered twice is kept once, so its initialiser runs once per load. Sets added while the
// library is loaded are not bound, as engine3d_init then returns at once.
void engine3d_register_binder(EngineBinder binder) {
    for (EngineBinder known : registered)
        if (known == binder) return;
    registered.push_back(binder);
}

int engine3d_init() {
    if (loaded) return 1;
    if (library_open(engine_library, "Engine3D.dll") == 0) return 0;
    // Every entry is looked for before any is called: a module that lacks
    // one is never called at all.
    auto find = [](Named entry) {
        entries[entry].address = library_find_function(engine_library, entries[entry].name);
        return entries[entry].address != 0;
    };
    if (!find(get_version) || !find(init_engine)) return refuse();
    for (EngineBinder set : registered) {
        const Binder* binder = binder_of(set);
        for (int entry = binder->first; entry <= binder->last; ++entry)
            if (!find(static_cast<Named>(entry))) return refuse();
    }
    // Must come before the version check: call answers 0 while this is false, without reaching the
    // library.
    loaded = true;
    // The version must match exactly; a newer one is refused too.
    if (call(get_version) != engine3d_version) return refuse();
    if (call(init_engine) == 0) return refuse();
    for (EngineBinder set : registered) {
        const Binder* binder = binder_of(set);
        // The initialisers' results are not looked at: from here on loading counts as done.
        if (binder->has_initialiser) call(binder->first);
    }
    return 1;
}

bool engine3d_loaded() { return loaded; }

void engine3d_add_archive(const Text& path, int type) { call(add_3d_archive, path.c_str(), type); }
int engine3d_read_texture(int number, const Text& file) { return static_cast<int>(call(load_texture, number, file.c_str())); }

std::uint32_t engine3d_get_texture_handle(int texture) { return call(texture_id, texture); }
int engine3d_make_material(int material, std::uint32_t texture_handle) {
    return static_cast<int>(call(create_material, material, texture_handle));
}
int engine3d_set_material_unlit(int material, int unlit) { return static_cast<int>(call(disable_material_lighting, material, unlit)); }
int engine3d_set_material_blending(int material, int mode) { return static_cast<int>(call(material_blending_mode, material, mode)); }
int engine3d_make_emitter(int emitter, float width, float height, float depth, int kind) {
    return static_cast<int>(call(create_particle_emitter, emitter, width, height, depth, kind));
}
int engine3d_set_emission_rate(int emitter, float rate) { return static_cast<int>(call(particle_emission_rate, emitter, rate)); }
int engine3d_set_particle_dimensions(int emitter, float width, float height) {
    return static_cast<int>(call(particle_size, emitter, width, height));
}
std::uint32_t engine3d_get_material_handle(int material) { return call(material_id, material); }
int engine3d_set_emitter_material(int emitter, std::uint32_t material_handle) {
    return static_cast<int>(call(particle_material, emitter, material_handle));
}
int engine3d_set_particle_lifetime(int emitter, float shortest, float longest) {
    return static_cast<int>(call(particle_time_to_live, emitter, shortest, longest));
}
int engine3d_set_particle_speed(int emitter, float slowest, float fastest) {
    return static_cast<int>(call(particle_velocity, emitter, slowest, fastest));
}
int engine3d_set_particle_colours(int emitter, Colour first, Colour last) {
    return static_cast<int>(call(particle_color_range, emitter, first, last));
}
int engine3d_make_camera(int camera, int x, int y, float width, float height) {
    return static_cast<int>(call(create_camera, camera, x, y, width, height));
}
int engine3d_place_camera(int camera, float x, float y, float z) { return static_cast<int>(call(camera_locate, camera, x, y, z)); }
int engine3d_set_emitter_direction(int emitter, float x, float y, float z) {
    return static_cast<int>(call(particle_emitter_direction, emitter, x, y, z));
}
int engine3d_render() { return static_cast<int>(call(render_world)); }

// The screen facility's engine path.
bool engine_screen_open(Handle window, int depth, const Text& title) {
    // False means that nothing was called. True says only that the three calls were made, as their
    // results are dropped.
    if (!loaded) return false;
    call(open_screen, 0, 0, depth, title.c_str(), 1, static_cast<std::uint32_t>(window), 0);
    call(get_render_attribute, "D3DDEVICE");
    call(get_render_attribute, "DDBACKBUFFER");
    return true;
}

bool engine_screen_flip(int mode) {
    // If the flip entry leads back here before it returns, the inner call answers false instead of
    // flipping again.
    if (!loaded || flipping) return false;
    flipping = true;
    call(flip_buffers2, mode);
    flipping = false;
    return true;
}

void release_engine3d() {
    // The library goes without a call: its screen and objects go with it.
    if (loaded) refuse();
    // The sets are forgotten even if the library never loaded, so a later engine3d_init binds only
    // what is registered anew.
    registered.clear();
}

}  // namespace tinydesk
