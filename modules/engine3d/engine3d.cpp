// engine3d: the particle engine behind "Engine3D.dll" (engine3d.h tells what
// every entry does with its numbers).
#include "engine3d.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "squares.h"
#include "tinydesk/draw.h"
#include "tinydesk/screen.h"
#include "work_pool.h"

using engine3d::Square;
using engine3d::Target;
using engine3d::Texels;
using tinydesk::Colour;

namespace {
using Word = std::intptr_t;

// A fixed step: one GFO_RenderWorld call moves the world by this much, however much real time has
// passed since the last.
constexpr float frame_seconds = 1.0f / 60;
constexpr float gravity = 40;
// Largest push on each axis of a direction. One sideways axis pushed by 0.27 leans a unit
// direction by atan(0.27), about 15 degrees.
constexpr float spread = 0.27f;  // about 15 degrees
constexpr float focal_per_height = 1.3f;
constexpr int largest_texture_side = 4096;
constexpr float brightness = 0.45f;

// Reads the word's low 32 bits as a float's bit pattern, so 0x3F800000 gives 1.0. The copy through
// memcpy is needed because reading an integer through a float pointer is undefined.
float f32(Word word) {
    const auto bits = static_cast<std::uint32_t>(word);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}
// Cuts to 32 bits before taking the sign, so 0xFFFFFFFF gives -1 whatever the word's upper half
// holds.
int i32(Word word) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(word)); }
std::string text(Word word) { return word == 0 ? std::string() : std::string(reinterpret_cast<const char*>(word)); }

// The engine's own random numbers: xorshift, from a fixed seed.
std::uint32_t random_state = 0x2545F491;
// Keeps the top 24 of the 32 bits, as many as a float holds exactly, so the result runs from 0 to
// just under 1. The state must never be 0, since xorshift would then stay at 0. Each call moves
// the one shared state on, so adding or reordering calls changes every later particle.
float random_unit() {
    random_state ^= random_state << 13;
    random_state ^= random_state >> 17;
    random_state ^= random_state << 5;
    return static_cast<float>(random_state >> 8) / 16777216.0f;
}
float random_between(float low, float high) { return low + (high - low) * random_unit(); }

struct Texture : Texels {
    std::uint32_t handle = 0;
    // The texture at each size a particle has been drawn at, nearest texel,
    // so that drawing is a straight copy; a few hundred sizes at the most.
    // The squares of a frame hold on to theirs until the frame is drawn.
    mutable std::map<std::pair<int, int>, std::shared_ptr<const Texels>> scaled;
};

// Holds the texture's handle, not its number. GFO_LoadTexture gives a new handle at each load, so
// a material made before a reload finds no texture and its particles show as white squares.
struct Material {
    std::uint32_t handle = 0;
    std::uint32_t texture = 0;
    int unlit = 0, blending = 0;
};

// Places are in world units, age and life in seconds. The fields have no defaults, so a new
// particle must be made with braces, as emit does, to start at age 0.
struct Particle {
    float x, y, z, vx, vy, vz, age, life;
    float red, green, blue;  // 0..255
};

struct Emitter {
    float width = 0, height = 0, depth = 0;
    // owed carries the part of a particle not yet emitted from one frame to the next.
    float rate = 0, owed = 0;
    float size_x = 1, size_y = 1;
    std::uint32_t material = 0;
    float shortest = 1, longest = 1, slowest = 0, fastest = 0;
    Colour first = 0xFFFFFF, last = 0xFFFFFF;
    float dx = 0, dy = 1, dz = 0;
    std::vector<Particle> particles;
};

struct Camera {
    float x = 0, y = 0, width = 100, height = 100;  // per cent of the screen
    float px = 0, py = 0, pz = 0;
};

std::vector<std::string> archives;
std::map<int, Texture> textures;
std::map<int, Material> materials;
std::map<int, Emitter> emitters;
std::map<int, Camera> cameras;
// Textures and materials draw handles from this one counter, so the two kinds do not share values.
// A new emitter's material is 0, which matches none of them until GFO_ParticleMaterial sets it.
std::uint32_t next_handle = 0x3D000001;

// Writes into the texture only once the whole file has been decoded, so a failed try leaves it as
// it was and the next archive can be tried. The spans are left to the caller.
bool read_texture(const std::string& path, Texture& texture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // The size is known from the header alone, so an oversized file is turned away before memory
    // is taken for its pixels.
    if (image.width == 0 || image.height == 0 || image.width > largest_texture_side ||
        image.height > largest_texture_side) {
        // Leaving between the begin and finish calls would otherwise leak libpng's reading state.
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGB;
    // The buffer has to start zeroed: with no background given, libpng composes transparent parts
    // straight onto it, so they come out black and add nothing to the picture.
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    texture.width = static_cast<int>(image.width);
    texture.height = static_cast<int>(image.height);
    texture.texels.resize(rgb.size() / 3);
    // Packs red, green, blue bytes as 0x00RRGGBB: 0x12, 0x34, 0x56 become 0x00123456, stored blue
    // first in little-endian memory. The top byte stays 0, which find_spans relies on when it
    // compares whole words with 0.
    for (std::size_t n = 0; n < texture.texels.size(); ++n)
        texture.texels[n] = std::uint32_t(rgb[3 * n + 2]) | std::uint32_t(rgb[3 * n + 1]) << 8 | std::uint32_t(rgb[3 * n]) << 16;
    return true;
}

const Texture* texture_by_handle(std::uint32_t handle) {
    for (const auto& [number, texture] : textures)
        if (texture.handle == handle) return &texture;
    return nullptr;
}

// Follows two handles, emitter to material and material to texture. Either may lead nowhere, and
// the caller must then handle a null.
const Texture* texture_of(const Emitter& emitter) {
    for (const auto& [number, material] : materials)
        if (material.handle == emitter.material) return texture_by_handle(material.texture);
    return nullptr;
}

void emit(Emitter& emitter) {
    Particle p{};
    p.x = random_between(-emitter.width / 2, emitter.width / 2);
    p.y = random_between(-emitter.height / 2, emitter.height / 2);
    p.z = random_between(-emitter.depth / 2, emitter.depth / 2);
    // The push is added before normalising, so its effect depends on the direction's length: a
    // direction of length 10 spreads about a tenth as wide as one of length 1.
    float dx = emitter.dx + spread * random_between(-1, 1);
    float dy = emitter.dy + spread * random_between(-1, 1);
    float dz = emitter.dz + spread * random_between(-1, 1);
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Scaled to length 1 so that the speed comes from slowest and fastest alone. A zero vector is
    // left as it is, and that particle simply falls.
    if (length > 0) dx /= length, dy /= length, dz /= length;
    const float speed = random_between(emitter.slowest, emitter.fastest);
    p.vx = dx * speed;
    p.vy = dy * speed;
    p.vz = dz * speed;
    p.life = random_between(emitter.shortest, emitter.longest);
    // One blend serves all three channels, so colours stay on the line between the two ends. From
    // 0x0000FF to 0x00FF00 with a blend of 0.25, red is 191.25 and green 63.75.
    const float blend = random_unit();
    auto channel = [&](int shift) {
        const float a = static_cast<float>((emitter.first >> shift) & 0xFF), b = static_cast<float>((emitter.last >> shift) & 0xFF);
        return a + (b - a) * blend;
    };
    p.red = channel(0);
    p.green = channel(8);
    p.blue = channel(16);
    emitter.particles.push_back(p);
}

// Moves and retires the old particles before emitting new ones, so a new particle is first drawn
// at age 0, where it started.
void move_on(Emitter& emitter) {
    std::vector<Particle>& particles = emitter.particles;
    for (Particle& p : particles) {
        p.vy -= gravity * frame_seconds;
        p.x += p.vx * frame_seconds;
        p.y += p.vy * frame_seconds;
        p.z += p.vz * frame_seconds;
        p.age += frame_seconds;
    }
    particles.erase(std::remove_if(particles.begin(), particles.end(), [](const Particle& p) { return p.age >= p.life; }),
                    particles.end());
    // A rate of 90 adds about 1.5 a frame: one particle leaves and 0.5 stays owed, then 2.0 is
    // owed and two leave. Without the carry, rates under 60 would emit nothing.
    emitter.owed += emitter.rate * frame_seconds;
    while (emitter.owed >= 1) {
        emit(emitter);
        emitter.owed -= 1;
    }
}

constexpr int largest_scaled_side = 1024;  // a particle drawn larger than this is left out
constexpr std::size_t most_scaled_sizes = 512;

// The texture at width x height: texel (x, y) is the one under the square's
// pixel (x, y), nearest texel, in 16.16 fixed point.
std::shared_ptr<const Texels> scaled_to(const Texture& texture, int width, int height) {
    auto found = texture.scaled.find({width, height});
    if (found != texture.scaled.end()) return found->second;
    // Emptying the cache at the limit bounds its memory. Squares already placed share ownership of
    // their texels, so these outlive the clearing.
    if (texture.scaled.size() >= most_scaled_sizes) texture.scaled.clear();
    auto made = std::make_shared<Texels>();
    made->width = width;
    made->height = height;
    made->texels.resize(static_cast<std::size_t>(width) * height);
    // Width and height must be at least 1 here, which place_square tests first. A 64-texel row
    // shown 24 pixels wide steps by 174762; pixel 23 gives 4019526 >> 16 = 61. Rounding the step
    // down keeps the last index inside the row.
    const std::int64_t step_u = (static_cast<std::int64_t>(texture.width) << 16) / width;
    const std::int64_t step_v = (static_cast<std::int64_t>(texture.height) << 16) / height;
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = &texture.texels[static_cast<std::size_t>((y * step_v) >> 16) * texture.width];
        for (int x = 0; x < width; ++x) made->texels[static_cast<std::size_t>(y) * width + x] = row[(x * step_u) >> 16];
    }
    // add_square looks spans up by the scaled row, so they must be found on the scaled copy, not
    // taken from the texture.
    engine3d::find_spans(*made);
    texture.scaled[{width, height}] = made;
    return made;
}

// Places one textured square on the picture, clipped to the view, among the
// frame's squares: each covered pixel will take the texel under it times the
// particle's colour.
void place_square(std::vector<Square>& squares, int left, int top, int right, int bottom, const Particle& p, float fade,
                  const Texture& texture, int clip_left, int clip_top, int clip_right, int clip_bottom) {
    const int width = right - left, height = bottom - top;
    // A distant particle can round to no width or height; it is dropped here, before scaled_to
    // would divide by it.
    if (width <= 0 || height <= 0 || width > largest_scaled_side || height > largest_scaled_side) return;
    const int x0 = std::max(left, clip_left), x1 = std::min(right, clip_right);
    const int y0 = std::max(top, clip_top), y1 = std::min(bottom, clip_bottom);
    if (x0 >= x1 || y0 >= y1) return;
    Square square;
    // The unclipped corner is kept because texels are counted from it: with left at -10 and x0 at
    // 0, the first texel read is column 10.
    square.left = left;
    square.top = top;
    square.x0 = x0;
    square.y0 = y0;
    square.x1 = x1;
    square.y1 = y1;
    square.texels = scaled_to(texture, width, height);
    // The clamp keeps each channel within a byte, as add_square needs for its 16-bit lanes. A
    // fresh particle of red 255 has fade 0.45 and gives 114.
    square.red = std::clamp(static_cast<int>(p.red * fade), 0, 255);
    square.green = std::clamp(static_cast<int>(p.green * fade), 0, 255);
    square.blue = std::clamp(static_cast<int>(p.blue * fade), 0, 255);
    squares.push_back(std::move(square));
}

// The camera's view: its particles' squares, placed in the order they are drawn.
void place_view(std::vector<Square>& squares, const Target& target, const Camera& camera) {
    const int left = static_cast<int>(target.width * camera.x / 100), top = static_cast<int>(target.height * camera.y / 100);
    // Right and bottom are cut to the picture, as they become the clip edges add_square writes up
    // to.
    const int right = std::min(target.width, left + static_cast<int>(target.width * camera.width / 100));
    const int bottom = std::min(target.height, top + static_cast<int>(target.height * camera.height / 100));
    if (left >= right || top >= bottom) return;
    // Pixels per world unit at depth 1. For a view 480 high this is 624, so at depth 100 one unit
    // covers 6.24 pixels.
    const float focal = focal_per_height * (bottom - top);
    const float centre_x = (left + right) / 2.0f, centre_y = (top + bottom) / 2.0f;
    // Particles of no texture are plain white squares.
    static const Texture white = [] {
        // Being static, this texture keeps its scaled sizes from one frame to the next.
        Texture made;
        engine3d::find_spans(made);
        return made;
    }();
    for (const auto& [number, emitter] : emitters) {
        const Texture* texture = texture_of(emitter);
        if (texture == nullptr) texture = &white;
        for (const Particle& p : emitter.particles) {
            // The camera looks along -z, so particles in front have a smaller z: a camera at 200
            // sees one at 50 at depth 150. Depths under 1, including all behind the camera, are
            // skipped before the division.
            const float depth = camera.pz - p.z;
            if (depth < 1) continue;
            const float scale = focal / depth;
            // World y points up while rows count down, hence the minus for sy.
            const float sx = centre_x + (p.x - camera.px) * scale, sy = centre_y - (p.y - camera.py) * scale;
            const float half_x = emitter.size_x * scale / 2, half_y = emitter.size_y * scale / 2;
            // Too far off the picture to reach it.
            if (sx + half_x < left || sx - half_x > right || sy + half_y < top || sy - half_y > bottom) continue;
            // Many overlap near the emitter: each adds under half its colour.
            const float fade = brightness * (1 - p.age / p.life);
            // Each edge is rounded by itself, so edges at 10.4 and 14.6 give columns 10 to 14,
            // five pixels for a width of 4.2.
            place_square(squares, static_cast<int>(std::lround(sx - half_x)), static_cast<int>(std::lround(sy - half_y)),
                         static_cast<int>(std::lround(sx + half_x)), static_cast<int>(std::lround(sy + half_y)), p, fade,
                         *texture, left, top, right, bottom);
        }
    }
}
}  // namespace

// C linkage keeps the plain entry name so that it can be looked up, and default visibility exports
// it even from a build that hides symbols.
#define GFO extern "C" __attribute__((visibility("default"))) Word

GFO GFO_GetVersion() { return 430; }
// The maps and the handle counter are ready once the module is loaded, so the Init entries have
// nothing to set up and may come in any order.
GFO GFO_InitEngine3D() { return 1; }
GFO GFO_InitCamera() { return 1; }
GFO GFO_InitTexture() { return 1; }
GFO GFO_InitMaterial() { return 1; }
GFO GFO_InitParticle() { return 1; }

GFO GFO_Add3DArchive(Word path, Word kind) {
    (void)kind;
    archives.push_back(text(path));
    return 1;
}

GFO GFO_LoadTexture(Word number, Word name) {
    Texture& texture = textures[i32(number)];
    // Replacing the whole texture also drops the scaled copies of the picture it held before.
    texture = Texture{};
    texture.handle = next_handle++;
    const std::string file = text(name);
    bool read = false;
    for (const std::string& archive : archives) {
        if (read) break;
        // For the current directory the name is used alone, since joining it to "/" would look in
        // the root directory.
        const bool here = archive.empty() || archive == "\\" || archive == "/";
        read = read_texture(here ? file : archive + "/" + file, texture);
    }
    if (!read) read = read_texture(file, texture);
    // What cannot be read is a plain white texture.
    if (!read) {
        // The handle survives the reset, so after a failed load GFO_TextureID still answers and a
        // material can still use the white texture.
        const std::uint32_t handle = texture.handle;
        texture = Texture{};
        texture.handle = handle;
    }
    engine3d::find_spans(texture);
    return read ? 1 : 0;
}

GFO GFO_TextureID(Word number) {
    const auto found = textures.find(i32(number));
    return found == textures.end() ? 0 : static_cast<Word>(found->second.handle);
}

GFO GFO_CreateMaterial(Word number, Word texture) {
    Material& material = materials[i32(number)];
    // The handle is stored unchecked and resolved at drawing. Making a material again under its
    // number gives it a new handle, so emitters must be given that one.
    material = Material{next_handle++, static_cast<std::uint32_t>(texture)};
    return 1;
}
GFO GFO_DisableMaterialLighting(Word number, Word unlit) {
    const auto found = materials.find(i32(number));
    if (found == materials.end()) return 0;
    found->second.unlit = i32(unlit);
    return 1;
}
GFO GFO_MaterialBlendingMode(Word number, Word mode) {
    const auto found = materials.find(i32(number));
    if (found == materials.end()) return 0;
    found->second.blending = i32(mode);
    return 1;
}
GFO GFO_MaterialID(Word number) {
    const auto found = materials.find(i32(number));
    return found == materials.end() ? 0 : static_cast<Word>(found->second.handle);
}

GFO GFO_CreateParticleEmitter(Word number, Word width, Word height, Word depth, Word kind) {
    (void)kind;
    Emitter& emitter = emitters[i32(number)];
    // Creating an emitter again discards its flying particles and all its settings; the rate is
    // then 0, so nothing leaves until one is set.
    emitter = Emitter{};
    emitter.width = f32(width);
    emitter.height = f32(height);
    emitter.depth = f32(depth);
    return 1;
}

// The emitter's settings: each answers 0 for a missing emitter.
#define WITH_EMITTER(number)                               \
    const auto found = emitters.find(i32(number));         \
    if (found == emitters.end()) return 0;                 \
    Emitter& emitter = found->second

GFO GFO_ParticleEmissionRate(Word number, Word rate) {
    WITH_EMITTER(number);
    // Negative rates become 0. So does NaN, because max keeps its first argument when the
    // comparison fails.
    emitter.rate = std::max(0.0f, f32(rate));
    return 1;
}
// The settings that are a pair of f32 values.
namespace {
Word set_pair(Word number, float Emitter::*first, float Emitter::*second, Word a, Word b) {
    WITH_EMITTER(number);
    emitter.*first = f32(a);
    emitter.*second = f32(b);
    return 1;
}
}  // namespace

// Size and material are read at drawing, so a change shows at once on particles already flying.
// Lifetime, velocity, colours and direction are read in emit and affect only later particles.
GFO GFO_ParticleSize(Word number, Word width, Word height) {
    return set_pair(number, &Emitter::size_x, &Emitter::size_y, width, height);
}
GFO GFO_ParticleMaterial(Word number, Word material) {
    WITH_EMITTER(number);
    emitter.material = static_cast<std::uint32_t>(material);
    return 1;
}
GFO GFO_ParticleTimeToLive(Word number, Word shortest, Word longest) {
    return set_pair(number, &Emitter::shortest, &Emitter::longest, shortest, longest);
}
GFO GFO_ParticleVelocity(Word number, Word slowest, Word fastest) {
    return set_pair(number, &Emitter::slowest, &Emitter::fastest, slowest, fastest);
}
GFO GFO_ParticleColorRange(Word number, Word first, Word last) {
    WITH_EMITTER(number);
    emitter.first = i32(first);
    emitter.last = i32(last);
    return 1;
}
GFO GFO_ParticleEmitterDirection(Word number, Word x, Word y, Word z) {
    WITH_EMITTER(number);
    // Any length is accepted, as emit normalises the direction after adding the spread.
    emitter.dx = f32(x);
    emitter.dy = f32(y);
    emitter.dz = f32(z);
    return 1;
}

GFO GFO_CreateCamera(Word number, Word x, Word y, Word width, Word height) {
    Camera& camera = cameras[i32(number)];
    // x and y arrive as plain integers but width and height as f32 bit patterns. The camera's
    // place goes back to the origin, so GFO_CameraLocate has to follow.
    camera = Camera{static_cast<float>(i32(x)), static_cast<float>(i32(y)), f32(width), f32(height)};
    return 1;
}
GFO GFO_CameraLocate(Word number, Word x, Word y, Word z) {
    const auto found = cameras.find(i32(number));
    if (found == cameras.end()) return 0;
    found->second.px = f32(x);
    found->second.py = f32(y);
    found->second.pz = f32(z);
    return 1;
}

GFO GFO_OpenScreen(Word x, Word y, Word depth, Word title, Word mode, Word window, Word flags) {
    (void)x, (void)y, (void)depth, (void)title, (void)mode, (void)window, (void)flags;
    // Opens nothing itself: it answers 1 only if the program's screen already has a width.
    return tinydesk::screen_get_width() > 0 ? 1 : 0;
}

// The device and the back buffer are the program's screen: named, not handed over.
GFO GFO_GetRenderAttribute(Word name) {
    const std::string asked = text(name);
    if (asked == "D3DDEVICE") return 1;
    if (asked == "DDBACKBUFFER") return 2;
    return 0;
}

GFO GFO_RenderWorld() {
    // The world moves before the drawing is opened, so a frame that fails to open still counts as
    // time passed.
    for (auto& [number, emitter] : emitters) move_on(emitter);
    if (tinydesk::draw_begin(tinydesk::screen_get_canvas()) == 0) return 0;
    const Target target{tinydesk::draw_get_pixel_buffer(), tinydesk::draw_get_row_pitch(), tinydesk::screen_get_width(),
                        tinydesk::screen_get_height()};
    // The squares are written as 4-byte pixels, so on any other depth nothing is drawn, though the
    // answer is still 1.
    if (target.pixels != nullptr && tinydesk::screen_get_depth() == 32) {
        std::vector<Square> squares;
        // All placing ends before the rows are shared out, because it fills the textures' scaled
        // caches; the cores afterwards only read the squares. Where views overlap, their particles
        // add together.
        for (const auto& [number, camera] : cameras) place_view(squares, target, camera);
        // A band of rows is cleared and drawn whole by one core, so each
        // pixel is added to in the squares' order whoever draws it.
        tinydesk::share_out(target.height, [&](int first, int end) {
            engine3d::clear_rows(target, first, end);
            engine3d::add_squares(target, squares, first, end);
        });
    }
    tinydesk::draw_end();
    return 1;
}

GFO GFO_FlipBuffers2(Word mode) {
    tinydesk::screen_flip(i32(mode));
    return 1;
}
