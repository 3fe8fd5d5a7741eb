// A stand-in for "Engine3D.dll" in the particle program's tests: every GFO
// entry writes its name and arguments, one call a line, to the file named by
// TINYDESK_PROBE_CALLS (f32 arguments as numbers, texts quoted), and answers
// 1; "GFO_GetVersion" answers TINYDESK_PROBE_VERSION (430 unless set). Built
// with PROBE_WITHOUT_PARTICLE_SIZE, it is an engine that lacks one entry. Its
// flip is the screen's, so that runs keep their flip limits.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tinydesk/screen.h"

namespace {
using Word = std::intptr_t;

// Opens, appends and closes the file on each call, so a line is complete on disk before the entry
// returns, and the lines stand in call order even if the program ends abruptly. Appending also
// keeps the lines of earlier runs that named the same file. With the variable unset or the file
// not to be opened, nothing is written and the entry still answers as usual.
void note(const char* name, std::initializer_list<std::string> arguments) {
    const char* path = std::getenv("TINYDESK_PROBE_CALLS");
    if (path == nullptr) return;
    std::FILE* file = std::fopen(path, "a");
    if (file == nullptr) return;
    std::fputs(name, file);
    for (const std::string& argument : arguments) std::fprintf(file, " %s", argument.c_str());
    std::fputc('\n', file);
    std::fclose(file);
}

// Keeps the low 32 bits and reads them as signed: 0xFFFFFFFF prints as -1, whatever the upper half
// of the word holds.
std::string i(Word word) { return std::to_string(static_cast<std::int32_t>(static_cast<std::uint32_t>(word))); }
// The low 32 bits are the float's bit pattern, not its value, so they are copied rather than
// converted: 0x3F800000 gives 1.0000, where a cast would give 1065353216.
std::string f(Word word) {
    const auto bits = static_cast<std::uint32_t>(word);
    float value;
    std::memcpy(&value, &bits, 4);
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", static_cast<double>(value));
    return text;
}
// The word must be the address of a text ended by a zero byte. The quotes keep an empty text
// visible in the line.
std::string s(Word word) { return "\"" + std::string(reinterpret_cast<const char*>(word)) + "\""; }
}  // namespace

// C linkage keeps the plain name for a lookup by name, and default visibility exports it even from
// a build that hides its symbols.
#define ENTRY extern "C" __attribute__((visibility("default"))) Word
// The letters after the name choose the formatter of each argument: PROBE_2(GFO_LoadTexture, i, s)
// called with 3 and the text a.png writes GFO_LoadTexture 3 "a.png".
#define PROBE_0(name) ENTRY name() { note(#name, {}); return 1; }
#define PROBE_1(name, a) ENTRY name(Word w1) { note(#name, {a(w1)}); return 1; }
#define PROBE_2(name, a, b) ENTRY name(Word w1, Word w2) { note(#name, {a(w1), b(w2)}); return 1; }
#define PROBE_3(name, a, b, c) ENTRY name(Word w1, Word w2, Word w3) { note(#name, {a(w1), b(w2), c(w3)}); return 1; }
#define PROBE_4(name, a, b, c, d) \
    ENTRY name(Word w1, Word w2, Word w3, Word w4) { note(#name, {a(w1), b(w2), c(w3), d(w4)}); return 1; }
#define PROBE_5(name, a, b, c, d, e)                                                 \
    ENTRY name(Word w1, Word w2, Word w3, Word w4, Word w5) {                          \
        note(#name, {a(w1), b(w2), c(w3), d(w4), e(w5)});                               \
        return 1;                                                                       \
    }

ENTRY GFO_GetVersion() {
    note("GFO_GetVersion", {});
    // Read afresh on each call; a text that does not start with a number answers 0, by atoi.
    const char* version = std::getenv("TINYDESK_PROBE_VERSION");
    return version != nullptr ? std::atoi(version) : 430;
}
PROBE_0(GFO_InitEngine3D)
PROBE_0(GFO_InitCamera)
PROBE_0(GFO_InitTexture)
PROBE_0(GFO_InitMaterial)
PROBE_0(GFO_InitParticle)
PROBE_2(GFO_Add3DArchive, s, i)
PROBE_2(GFO_LoadTexture, i, s)
PROBE_1(GFO_TextureID, i)
PROBE_2(GFO_CreateMaterial, i, i)
PROBE_2(GFO_DisableMaterialLighting, i, i)
PROBE_2(GFO_MaterialBlendingMode, i, i)
PROBE_5(GFO_CreateParticleEmitter, i, f, f, f, i)
PROBE_2(GFO_ParticleEmissionRate, i, f)
#ifndef PROBE_WITHOUT_PARTICLE_SIZE
PROBE_3(GFO_ParticleSize, i, f, f)
#endif
PROBE_1(GFO_MaterialID, i)
PROBE_2(GFO_ParticleMaterial, i, i)
PROBE_3(GFO_ParticleTimeToLive, i, f, f)
PROBE_3(GFO_ParticleVelocity, i, f, f)
PROBE_3(GFO_ParticleColorRange, i, i, i)
PROBE_5(GFO_CreateCamera, i, i, i, f, f)
PROBE_4(GFO_CameraLocate, i, f, f, f)
PROBE_4(GFO_ParticleEmitterDirection, i, f, f, f)
PROBE_0(GFO_RenderWorld)
PROBE_1(GFO_GetRenderAttribute, s)

ENTRY GFO_OpenScreen(Word x, Word y, Word depth, Word title, Word mode, Word window, Word flags) {
    // Of the window only zero or not is told, so the line does not depend on the word's value.
    note("GFO_OpenScreen", {i(x), i(y), i(depth), s(title), i(mode), window != 0 ? "window" : "0", i(flags)});
    return 1;
}

ENTRY GFO_FlipBuffers2(Word mode) {
    // Noted before the flip, so that the line is in the file even when the flip does not return.
    note("GFO_FlipBuffers2", {i(mode)});
    tinydesk::screen_flip(static_cast<int>(mode));
    return 1;
}
