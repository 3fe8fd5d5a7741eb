// The music devices: SDL_mixer on a desktop, silence headless.
#include <SDL.h>
#include <SDL_mixer.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "backend/music_device.h"

namespace tinydesk {

namespace {

constexpr const char* general_midi_font = "/usr/share/sounds/sf2/TimGM6mb.sf2";

bool readable_file(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), R_OK) == 0;
}

class SdlMusic final : public MusicDevice {
public:
    ~SdlMusic() override { close(); }

    bool open() override {
        if (open_) return true;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return silent(SDL_GetError());
        // MIDI needs FluidSynth and a General MIDI sound font; a user's own choice wins.
        Mix_Init(MIX_INIT_MID);
        const char* chosen_fonts = std::getenv("SDL_SOUNDFONTS");
        if ((chosen_fonts == nullptr || *chosen_fonts == '\0') && readable_file(general_midi_font)) {
            Mix_SetSoundFonts(general_midi_font);
        }
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
            silent(Mix_GetError());
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        open_ = true;
        return true;
    }

    MusicPiece load(const std::string& path) override {
        if (!open_ || path.empty()) return 0;
        return reinterpret_cast<MusicPiece>(Mix_LoadMUS(path.c_str()));
    }

    void play(MusicPiece piece) override {
        if (open_ && piece != 0) Mix_PlayMusic(reinterpret_cast<Mix_Music*>(piece), 1);
    }

    // Freeing the music that is playing stops it first.
    void free(MusicPiece piece) override {
        if (open_ && piece != 0) Mix_FreeMusic(reinterpret_cast<Mix_Music*>(piece));
    }

    void close() override {
        if (!open_) return;
        Mix_HaltMusic();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        open_ = false;
    }

private:
    // Programs go on without sound; the user hears of it once.
    bool silent(const char* why) {
        if (!told_silent_) std::fprintf(stderr, "tinydesk: no sound device (%s); movies play in silence\n", why);
        told_silent_ = true;
        return false;
    }

    bool open_ = false;
    bool told_silent_ = false;
};

// Nothing is heard: a file that can be read is a piece, and it "plays".
class HeadlessMusic final : public MusicDevice {
public:
    bool open() override { return true; }
    MusicPiece load(const std::string& path) override { return readable_file(path) ? ++last_piece_ : 0; }
    void play(MusicPiece) override {}
    void free(MusicPiece) override {}
    void close() override {}

private:
    MusicPiece last_piece_ = 0;
};

}  // namespace

std::unique_ptr<MusicDevice> make_sdl_music() { return std::make_unique<SdlMusic>(); }
std::unique_ptr<MusicDevice> make_headless_music() { return std::make_unique<HeadlessMusic>(); }

}  // namespace tinydesk
